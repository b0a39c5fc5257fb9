// The leak check of the sanitizer build sees our windows: a window made in a handler deep in
// Qt's event handling and never freed is reported by LeakSanitizer, with the frame of ours that
// made it, under the options and suppressions every test runs with (tests/lsan.supp); freed,
// nothing is reported. A suppression by library fails it: leak:libQt6Gui drops the window made
// in a menu item's handler, whose allocations have QAction's frame (QtGui) in their stacks.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// LeakSanitizer's own exit status when it found a leak.
constexpr int kLeakExitCode = 23;

struct Run
{
    bool finished = false;
    int exitCode = -1;
    QString err;
};

Run runHelper(const QString& where, const QString& what)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The suite's options (scripts/test.sh); the project's suppressions when none are named.
    QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
    if (!lsan.contains(QLatin1String("suppressions=")))
        lsan = QStringLiteral("suppressions=" LSAN_SUPPRESSIONS) + (lsan.isEmpty() ? QString() : u':' + lsan);
    env.insert(QStringLiteral("LSAN_OPTIONS"), lsan + QStringLiteral(":exitcode=%1").arg(kLeakExitCode));
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("detect_leaks=1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess helper;
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(LEAK_CHECK_HELPER_PATH), {where, what});
    Run r;
    r.finished = helper.waitForFinished(300000);
    if (!r.finished)
        helper.kill();
    r.exitCode = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    r.err = QString::fromUtf8(helper.readAllStandardError());
    return r;
}

// The leak blocks of a report, each a leaked allocation's stack. A window and its private data
// point at each other, so the window may come as an indirect leak.
QStringList leakBlocks(const QString& report)
{
    QStringList blocks;
    for (const QString& block : report.split(QStringLiteral("\n\n"))) {
        const QString b = block.trimmed();
        if (b.startsWith(QLatin1String("Direct leak")) || b.startsWith(QLatin1String("Indirect leak")))
            blocks << b;
    }
    return blocks;
}

} // namespace

class TestLeakCheck : public QObject
{
    Q_OBJECT

private slots:
    void windowOfOurs_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("leaked");
        const struct
        {
            const char* where;
            const char* handler;
        } handlers[] = {
            {"click", "a button's click handler"},
            // QAction lives in QtGui: its handler's allocations have a QtGui frame.
            {"action", "a menu item's handler, by its key"},
            {"timer", "a timer's handler"},
        };
        for (const auto& h : handlers) {
            QTest::addRow("made in %s, never freed", h.handler) << QString::fromLatin1(h.where) << true;
            QTest::addRow("made in %s, freed", h.handler) << QString::fromLatin1(h.where) << false;
        }
    }

    void windowOfOurs()
    {
        QFETCH(QString, where);
        QFETCH(bool, leaked);
        const Run r = runHelper(where, leaked ? QStringLiteral("leak") : QStringLiteral("free"));
        QVERIFY2(r.finished, "the helper did not finish");
        if (!leaked) {
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            QVERIFY2(!r.err.contains(QLatin1String("LeakSanitizer")), qPrintable(r.err));
            return;
        }
        QVERIFY2(r.exitCode == kLeakExitCode, qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("ERROR: LeakSanitizer: detected memory leaks")),
                 qPrintable(r.err));
        bool ours = false;
        for (const QString& block : leakBlocks(r.err))
            ours = ours || block.contains(QLatin1String("makeWindowOfOurs"));
        QVERIFY2(ours, qPrintable(QStringLiteral("no leak made by makeWindowOfOurs:\n") + r.err));
    }
};

QTEST_GUILESS_MAIN(TestLeakCheck)
#include "tst_leak_check.moc"
