/*
 * Turns a program's database options into one database target. The constructor builds the option
 * objects from the program's texts, options() gives them to the parser, and after parsing
 * serverTarget() asks chosenEngine() which engine was named and assembles the driver's parameter
 * lines. Empty texts steer the behaviour: no user text merges --user into --pg-user, and no port
 * message leaves the port unchecked. The password joins the parameters in paramsWithPassword()
 * alone.
 */
#include "database_options.h"

namespace vorna::apps {

namespace {

QStringList pgUserNames(const DatabaseOptionTexts& texts)
{
    // The alias exists just when options() leaves m_user out, so --user is never registered twice
    // with the parser.
    if (texts.user.isEmpty())
        return {QStringLiteral("pg-user"), QStringLiteral("user")};
    return {QStringLiteral("pg-user")};
}

} // namespace

QString serverPassword()
{
    const QString own = qEnvironmentVariable("VORNA_DB_PASSWORD");
    // A variable set to empty text counts as unset, so an empty VORNA_DB_PASSWORD still falls back
    // to PGPASSWORD.
    return own.isEmpty() ? qEnvironmentVariable("PGPASSWORD") : own;
}

QStringList DatabaseTarget::paramsWithPassword() const
{
    QStringList all = params;
    if (driver != QLatin1String("SQLITE")) {
        // An empty PASSWORD line and none at all reach the driver alike.
        if (const QString secret = serverPassword(); !secret.isEmpty())
            all << QStringLiteral("PASSWORD=") + secret;
    }
    return all;
}

DatabaseTarget sqliteTarget(const QString& folder)
{
    return {QStringLiteral("SQLITE"), {QStringLiteral("SERVER NAME=") + folder}, folder};
}

DatabaseOptions::DatabaseOptions(const DatabaseOptionTexts& texts)
    : m_texts(texts), m_plant(QStringLiteral("plant"), texts.plant, QStringLiteral("dir")),
      m_pgHost(QStringLiteral("pg-host"), texts.pgHost, QStringLiteral("host")),
      m_pgPort(QStringLiteral("pg-port"), texts.pgPort, QStringLiteral("port"), QStringLiteral("5432")),
      m_pgDatabase(QStringLiteral("pg-database"), texts.pgDatabase, QStringLiteral("name")),
      m_pgUser(pgUserNames(texts), texts.pgUser,
               texts.user.isEmpty() ? QStringLiteral("name") : QStringLiteral("user"), texts.pgUserDefault),
      m_oracle(QStringLiteral("oracle"), texts.oracle, QStringLiteral("tns")),
      m_odbc(QStringLiteral("odbc"), texts.odbc, QStringLiteral("dsn")),
      m_user(QStringLiteral("user"), texts.user, QStringLiteral("name"))
{
}

QList<QCommandLineOption> DatabaseOptions::options() const
{
    QList<QCommandLineOption> all{m_plant, m_pgHost, m_pgPort, m_pgDatabase, m_pgUser, m_oracle, m_odbc};
    if (!m_texts.user.isEmpty())
        all << m_user;
    return all;
}

DatabaseEngine DatabaseOptions::chosenEngine(const QCommandLineParser& parser) const
{
    bool pg = parser.isSet(m_pgHost);
    // isSet() sees what was typed, not defaults, so the port's 5432 never selects PostgreSQL by
    // itself.
    if (m_texts.anyPgOptionSelectsPostgres)
        pg = pg || parser.isSet(m_pgPort) || parser.isSet(m_pgDatabase);
    // PostgreSQL counts once however many of its options are given: --pg-host with --pg-port makes
    // 1, --pg-host with --oracle makes 2 and throws.
    const int chosen =
        int(parser.isSet(m_plant)) + int(pg) + int(parser.isSet(m_oracle)) + int(parser.isSet(m_odbc));
    if (chosen > 1)
        throw DatabaseOptionError{m_texts.chooseOne};
    if (pg)
        return DatabaseEngine::PostgreSql;
    if (parser.isSet(m_oracle))
        return DatabaseEngine::Oracle;
    if (parser.isSet(m_odbc))
        return DatabaseEngine::Odbc;
    return DatabaseEngine::Sqlite;
}

DatabaseTarget DatabaseOptions::serverTarget(const QCommandLineParser& parser) const
{
    const DatabaseEngine engine = chosenEngine(parser);
    if (engine == DatabaseEngine::PostgreSql) {
        if (!parser.isSet(m_pgDatabase))
            throw DatabaseOptionError{m_texts.pgDatabaseRequired};
        QString port = parser.value(m_pgPort);
        if (!m_texts.invalidPort.isEmpty()) {
            bool ok = false;
            const int number = port.toInt(&ok);
            if (!ok || number <= 0 || number > 65535)
                throw DatabaseOptionError{m_texts.invalidPort.arg(port)};
            // Rewrites the accepted number in plain form: "05432" reaches the driver as "5432",
            // while "0", "65536" and "abc" were refused above.
            port = QString::number(number);
        }
        // The fallback serves programs where --pg-port or --pg-database alone select PostgreSQL.
        const QString host = parser.isSet(m_pgHost) ? parser.value(m_pgHost) : QStringLiteral("localhost");
        const QString database = parser.value(m_pgDatabase);
        return {QStringLiteral("POSTGRESQL"),
                {QStringLiteral("SERVER NAME=") + host, QStringLiteral("PORT=") + port,
                 QStringLiteral("DATABASE NAME=") + database,
                 QStringLiteral("USER NAME=") + parser.value(m_pgUser)},
                QStringLiteral("%1:%2/%3").arg(host, port, database)};
    }
    if (engine == DatabaseEngine::Oracle || engine == DatabaseEngine::Odbc) {
        const bool isOracle = engine == DatabaseEngine::Oracle;
        // When --pg-user serves every engine, its default does too, so pgUserDefault can become
        // the Oracle or ODBC user.
        const QString server = parser.value(isOracle ? m_oracle : m_odbc);
        // With a separate --user, --pg-user is for PostgreSQL only.
        const QString user = parser.value(m_texts.user.isEmpty() ? m_pgUser : m_user);
        return {isOracle ? QStringLiteral("ORACLE") : QStringLiteral("ODBC"),
                {QStringLiteral("SERVER NAME=") + server, QStringLiteral("USER NAME=") + user},
                (isOracle ? QStringLiteral("Oracle ") : QStringLiteral("ODBC ")) + server};
    }
    // Reached when chosenEngine() answers SQLite, so callers must sort that case out first.
    throw DatabaseOptionError{QStringLiteral("no server database was named")};
}

} // namespace vorna::apps
