// What the shipped libraries export, read from their dynamic symbol tables with nm: the module
// exactly its documented functions, the database layer nothing that exists only for tests and
// nothing of the embedded plant, each of the layer's plug-ins its one entry. And what they
// load (readelf): a server engine's client only in its plug-in.

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>
#include <algorithm>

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

// Symbols some linkers define in every shared object and may leave in its dynamic table
// whatever the version script says; they are the linker's, not our code.
void dropLinkerMade(QStringList& names)
{
    static const QStringList linkerMade{QStringLiteral("_init"), QStringLiteral("_fini"),
                                        QStringLiteral("_edata"), QStringLiteral("_end"),
                                        QStringLiteral("__bss_start")};
    names.removeIf([](const QString& name) { return linkerMade.contains(name); });
}

// The libraries a shared object loads (its NEEDED entries).
QStringList neededLibraries(const QString& library, QString& error)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"),
                  {QStringLiteral("--dynamic"), QStringLiteral("--wide"), library});
    if (!readelf.waitForFinished(60000) || readelf.exitStatus() != QProcess::NormalExit ||
        readelf.exitCode() != 0) {
        error = QStringLiteral("readelf %1: %2")
                    .arg(library, QString::fromLocal8Bit(readelf.readAllStandardError()));
        return {};
    }
    static const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
    QStringList names;
    for (auto it = needed.globalMatch(QString::fromLocal8Bit(readelf.readAllStandardOutput())); it.hasNext();)
        names << it.next().captured(1);
    if (names.isEmpty())
        error = QStringLiteral("readelf listed no library of ") + library;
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
        dropLinkerMade(exported);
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

    void linkPluginsExportTheirEntryOnly_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("entry");
        QTest::newRow("PostgreSQL") << QStringLiteral(VORNADB_POSTGRESQL_PATH)
                                    << QStringLiteral("vornadb_postgresql_open");
        QTest::newRow("Qt's SQL drivers")
            << QStringLiteral(VORNADB_QTSQL_PATH) << QStringLiteral("vornadb_qtsql_open");
    }
    void linkPluginsExportTheirEntryOnly()
    {
        QFETCH(QString, library);
        QFETCH(QString, entry);
        QString error;
        QStringList exported = exportedSymbols(library, false, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        dropLinkerMade(exported);
        QCOMPARE(exported, QStringList{entry});
    }

    // A SQLite station loads no server client: the layer itself needs none of them, each plug-in
    // its own.
    void serverClientsOnlyInTheirPlugins_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QStringList>("needs");
        QTest::addColumn<QStringList>("never");
        const QString pq = QStringLiteral("libpq.so");
        const QString sql = QStringLiteral("libQt6Sql.so");
        const QString odbc = QStringLiteral("libodbc.so");
        QTest::newRow("the layer") << QStringLiteral(VORNADB_PATH)
                                   << QStringList{QStringLiteral("libsqlite3.so")}
                                   << QStringList{pq, sql, odbc};
        QTest::newRow("PostgreSQL plug-in")
            << QStringLiteral(VORNADB_POSTGRESQL_PATH) << QStringList{pq} << QStringList{sql, odbc};
        QTest::newRow("Qt SQL plug-in")
            << QStringLiteral(VORNADB_QTSQL_PATH) << QStringList{sql, odbc} << QStringList{pq};
        QTest::newRow("the module") << QStringLiteral(VORNA_LABEL_PATH) << QStringList{}
                                    << QStringList{pq, sql, odbc};
    }
    void serverClientsOnlyInTheirPlugins()
    {
        QFETCH(QString, library);
        QFETCH(QStringList, needs);
        QFETCH(QStringList, never);
        QString error;
        const QStringList loaded = neededLibraries(library, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const auto loads = [&](const QString& name) {
            return std::any_of(loaded.begin(), loaded.end(),
                               [&](const QString& l) { return l.startsWith(name); });
        };
        for (const QString& name : needs)
            QVERIFY2(loads(name), qPrintable(name + QStringLiteral(" not in ") + loaded.join(u' ')));
        for (const QString& name : never)
            QVERIFY2(!loads(name), qPrintable(name + QStringLiteral(" in ") + loaded.join(u' ')));
    }
};

QTEST_GUILESS_MAIN(TstExports)
#include "tst_exports.moc"
