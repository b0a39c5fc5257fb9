#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// An empty database of its own for one test, on the engine named by VORNA_TEST_ENGINE: sqlite
// (the default); postgresql, reached through VORNA_TEST_PGHOST/PORT/USER; or odbc, the same
// server reached through the ODBC driver manager and PostgreSQL's ODBC driver, which proves the
// layer's ODBC link with the dialect that server needs.
class ScratchDb
{
public:
    ScratchDb();
    ~ScratchDb();
    ScratchDb(const ScratchDb&) = delete;
    ScratchDb& operator=(const ScratchDb&) = delete;

    static QString engineName();
    // The server is PostgreSQL (reached directly or through ODBC).
    bool isPostgres() const { return m_postgres; }
    bool isOdbc() const { return m_odbc; }
    QString driverName() const;
    QStringList params() const { return m_params; }

private:
    bool m_postgres = false;
    bool m_odbc = false;
    QString m_pgDatabase;
    QStringList m_params;
    std::unique_ptr<QTemporaryDir> m_dir;
};
