#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// An empty database of its own for one test, on the engine named by VORNA_TEST_ENGINE
// (sqlite, the default, or postgresql, reached through VORNA_TEST_PGHOST/PORT/USER).
class ScratchDb
{
public:
    ScratchDb();
    ~ScratchDb();
    ScratchDb(const ScratchDb&) = delete;
    ScratchDb& operator=(const ScratchDb&) = delete;

    static QString engineName();
    bool isPostgres() const { return m_postgres; }
    QString driverName() const;
    QStringList params() const { return m_params; }

private:
    bool m_postgres = false;
    QString m_pgDatabase;
    QStringList m_params;
    std::unique_ptr<QTemporaryDir> m_dir;
};
