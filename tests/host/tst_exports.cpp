// What the shipped libraries export, read from their dynamic symbol tables with nm: the module
// exactly its documented functions, the database layer nothing that exists only for tests and
// nothing of the embedded plant.

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

namespace {

// Defined dynamic symbols of a library, demangled when asked; empty with a failure text in
// error when nm cannot read it.
QStringList exportedSymbols(const QString& library, bool demangle, QString& error)
{
    QStringList arguments{QStringLiteral("-D"), QStringLiteral("--defined-only")};
    if (demangle)
        arguments << QStringLiteral("--demangle");
    arguments << library;
    QProcess nm;
    nm.start(QStringLiteral("nm"), arguments);
    if (!nm.waitForFinished(60000) || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
        error = QStringLiteral("nm %1: %2 %3")
                    .arg(arguments.join(u' '), nm.errorString(),
                         QString::fromLocal8Bit(nm.readAllStandardError()));
        return {};
    }
    // "<value> <type> <name>"; a demangled name may hold blanks.
    static const QRegularExpression line(QStringLiteral(R"(^[0-9a-fA-F]*\s+\S\s+(.+)$)"));
    QStringList names;
    for (const QString& text :
         QString::fromLocal8Bit(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch()) {
            error = QStringLiteral("unexpected nm line: ") + text;
            return {};
        }
        names << m.captured(1);
    }
    if (names.isEmpty())
        error = QStringLiteral("nm listed no symbol of ") + library;
    return names;
}

} // namespace

class TstExports : public QObject
{
    Q_OBJECT

private slots:
    void moduleExportsExactlyItsInterface()
    {
        QString error;
        QStringList exported = exportedSymbols(QStringLiteral(VORNA_LABEL_PATH), false, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Symbols some linkers define in every shared object and may leave in its dynamic table
        // whatever the version script says; they are the linker's, not code of the module.
        static const QStringList linkerMade{QStringLiteral("_init"), QStringLiteral("_fini"),
                                            QStringLiteral("_edata"), QStringLiteral("_end"),
                                            QStringLiteral("__bss_start")};
        exported.removeIf([](const QString& name) { return linkerMade.contains(name); });
        exported.sort();
        // The list of vorna_label.map and vorna_label.h: a new export must be added here too.
        const QStringList documented{QStringLiteral("DBSync"), QStringLiteral("Ex_F_ConsultaEtiqueta"),
                                     QStringLiteral("LibExit"), QStringLiteral("Vorna_ActiveLanguage"),
                                     QStringLiteral("Vorna_LastError")};
        QCOMPARE(exported, documented);
    }

    void databaseLayerExportsNoTestHook()
    {
        QString error;
        const QStringList exported = exportedSymbols(QStringLiteral(VORNADB_PATH), true, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(exported.contains(QStringLiteral("vorna::db::Connection::addSqliteHook(int (*)(sqlite3*))")),
                 "the layer's own exports are not where this test looks for them");
        // Seams for tests live with the tests or with the plant, never in the shipped layer.
        static const QRegularExpression forbidden(QStringLiteral("Testing|ClockOffset|vorna::plantdb::"),
                                                  QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        for (const QString& name : exported)
            if (forbidden.match(name).hasMatch())
                found << name;
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TstExports)
#include "tst_exports.moc"
