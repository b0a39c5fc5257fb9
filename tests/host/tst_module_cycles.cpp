// The module's whole life a hundred times in one host process (module_cycles_helper, a host
// without a Qt application object): no leak report from the sanitizer, and no growth of
// resident memory from cycle to cycle. Each cycle goes through what an operator meets, the
// failures included: a serial read, a lookup, the detail and address windows, the error window
// of a failing lookup, a lost link made again, the word-search dialog; so whatever one of those
// paths keeps shows as a leak or as growth. Once per engine.
//
// The leak check runs the helper with the sanitizer as every test runs. Resident memory is
// measured in a second run, with three parts of the sanitizer's own bookkeeping off, because
// each grows with every cycle whatever the module does:
// - the quarantine: freed memory waits there (256 MB by default) before it is used again;
// - the records of the instrumented globals of each library loaded (report_globals): kept
//   after the library is unloaded, about 1 MB for every load of the module;
// - the allocation stacks (malloc_context_size): kept once per distinct stack, and the module
//   lands at another address at every load, so every stack through it is new.
// With those off, a loop of bare loads and unloads stays within a few kB, and what remains is
// what the module's life itself keeps. (Without the sanitizer the helper's resident memory is
// the same from the second cycle to the hundredth.)

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

namespace {

constexpr int kCycles = 100;
// From this cycle on, what is made once per process (fonts, plug-ins, the host connection's
// prepared statements) is in place.
constexpr int kSettledCycle = 10;
constexpr long kAllowedGrowthKb = 2048;

struct Run
{
    bool finished = false;
    int exitCode = -1;
    QString err;
    QMap<int, long> residentKb; // per cycle
};

Run runHelper(const QString& asanOptions)
{
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString inherited = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               inherited.isEmpty() ? asanOptions : inherited + QLatin1Char(':') + asanOptions);
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(MODULE_CYCLES_HELPER_PATH), {QString::number(kCycles)});
    Run r;
    r.finished = helper.waitForFinished(600000);
    if (!r.finished)
        helper.kill();
    r.exitCode = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    r.err = QString::fromUtf8(helper.readAllStandardError());
    static const QRegularExpression line(QStringLiteral(R"(^cycle (\d+) (\d+) )"));
    for (const QString& l : QString::fromUtf8(helper.readAllStandardOutput()).split(u'\n')) {
        const auto m = line.match(l);
        if (m.hasMatch())
            r.residentKb.insert(m.captured(1).toInt(), m.captured(2).toLong());
    }
    return r;
}

} // namespace

class TestModuleCycles : public QObject
{
    Q_OBJECT

private slots:
    void leaksNothing()
    {
        const Run r = runHelper(QStringLiteral("detect_leaks=1"));
        QVERIFY2(r.finished, "the helper did not finish");
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.residentKb.size(), kCycles);
        QVERIFY2(!r.err.contains(QLatin1String("LeakSanitizer")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("dxFinalize")), qPrintable(r.err));
    }

    void residentMemoryStaysFlat()
    {
        const Run r =
            runHelper(QStringLiteral("detect_leaks=0:quarantine_size_mb=0:thread_local_quarantine_size_kb=0:"
                                     "report_globals=0:malloc_context_size=0"));
        QVERIFY2(r.finished, "the helper did not finish");
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.residentKb.size(), kCycles);
        const long growth = r.residentKb.value(kCycles) - r.residentKb.value(kSettledCycle);
        qInfo("resident memory: cycle 1 %ld kB, cycle %d %ld kB, cycle %d %ld kB", r.residentKb.value(1),
              kSettledCycle, r.residentKb.value(kSettledCycle), kCycles, r.residentKb.value(kCycles));
        QVERIFY2(growth <= kAllowedGrowthKb,
                 qPrintable(QStringLiteral("grew by %1 kB from cycle %2 to cycle %3")
                                .arg(growth)
                                .arg(kSettledCycle)
                                .arg(kCycles)));
    }
};

QTEST_GUILESS_MAIN(TestModuleCycles)
#include "tst_module_cycles.moc"
