/*
 * Makes a throwaway database for a test and gives the driver name and parameters needed to connect
 * to it. The constructor picks the engine from the environment: for PostgreSQL, direct or through
 * ODBC, it creates a randomly named database through adminExec; otherwise it writes two SQLite
 * files into a temporary folder. The destructor drops the server database, and the folder goes
 * with its QTemporaryDir member, so connections should be closed before the object is destroyed.
 */
#include "platform/db/scratch_db.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace {

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

QStringList pgServerParams()
{
    if (env("VORNA_TEST_PGHOST").isEmpty())
        throw std::runtime_error("VORNA_TEST_PGHOST is not set: start the test PostgreSQL server "
                                 "(scripts/pg-test-cluster.sh) or run the tests through scripts/test.sh");
    return {QStringLiteral("SERVER NAME=") + env("VORNA_TEST_PGHOST"),
            QStringLiteral("PORT=") + env("VORNA_TEST_PGPORT"),
            QStringLiteral("USER NAME=") + env("VORNA_TEST_PGUSER")};
}

void adminExec(const QString& sql)
{
    const QString name = QStringLiteral("scratch-admin");
    {
        // The named connection stays registered and open between calls, so later calls reuse it;
        // the settings below count only when it is opened.
        QSqlDatabase db = QSqlDatabase::contains(name)
                              ? QSqlDatabase::database(name)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(env("VORNA_TEST_PGHOST"));
        db.setPort(env("VORNA_TEST_PGPORT").toInt());
        db.setUserName(env("VORNA_TEST_PGUSER"));
        // PostgreSQL cannot drop the database a session is connected to, so the work is done from
        // this one.
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.isOpen() && !db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    }
}

} // namespace

QString ScratchDb::engineName()
{
    const QString e = env("VORNA_TEST_ENGINE").toLower();
    return e.isEmpty() ? QStringLiteral("sqlite") : e;
}

ScratchDb::ScratchDb()
{
    m_odbc = engineName() == QLatin1String("odbc");
    m_postgres = m_odbc || engineName() == QLatin1String("postgresql");
    if (m_postgres) {
        m_params = pgServerParams();
        // Id128 gives 32 hex digits without braces or dashes; 16 of them make a 24-character name
        // that needs no quoting in SQL.
        m_pgDatabase = QStringLiteral("scratch_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        adminExec(QStringLiteral("CREATE DATABASE ") + m_pgDatabase);
        m_params << QStringLiteral("DATABASE NAME=") + m_pgDatabase;
        if (m_odbc) {
            // A connection string, no data source file; Protocol=7.4-0: a failed statement
            // spoils its transaction, as on the server itself (the driver's default would undo
            // that statement alone).
            m_params = QStringList{
                QStringLiteral("SERVER NAME=Driver={PostgreSQL Unicode};Servername=%1;Port=%2;Database=%3;"
                               "UID=%4;Protocol=7.4-0;")
                    .arg(env("VORNA_TEST_PGHOST"), env("VORNA_TEST_PGPORT"), m_pgDatabase,
                         env("VORNA_TEST_PGUSER")),
                QStringLiteral("SQL DIALECT=POSTGRESQL")};
        }
        return;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    // An empty plant folder: the main file plus one attached schema file.
    for (const char* file : {"plant.db", "extra.db"}) {
        const QString name = QStringLiteral("scratch-create");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_dir->filePath(QLatin1String(file)));
            if (!db.open())
                throw std::runtime_error("cannot create scratch SQLite file");
            // Writing the version makes SQLite put a real header in the file, which opening alone
            // does not.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 1"));
            db.close();
        }
        // Qt wants every handle to the connection gone first, hence the inner block; the next file
        // then reuses the name.
        QSqlDatabase::removeDatabase(name);
    }
    m_params << QStringLiteral("SERVER NAME=") + m_dir->path();
}

ScratchDb::~ScratchDb()
{
    if (m_postgres && !m_pgDatabase.isEmpty()) {
        try {
            // FORCE ends sessions still connected, which would otherwise make the drop fail.
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
        } catch (...) {
        }
    }
}

QString ScratchDb::driverName() const
{
    // Tested first because m_postgres is also true for ODBC.
    if (m_odbc)
        return QStringLiteral("ODBC");
    return m_postgres ? QStringLiteral("POSTGRESQL") : QStringLiteral("SQLITE");
}
