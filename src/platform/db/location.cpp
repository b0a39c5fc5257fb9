/*
 * Describes where a database is and how to log in to it, and gives that description in the forms
 * others need. The static factories fill only the fields their engine uses and check none of them.
 * From those fields params() writes the KEY=value lines for opening a connection, while describe()
 * gives a short text for messages. Only describe() masks passwords; the lines from params() carry
 * them in clear and must stay out of logs.
 */
#include "platform/db/location.h"

#include <QRegularExpression>

namespace vorna::db {

namespace {

Location serverLocation(Engine engine, const QString& name, const QString& user, const QString& password)
{
    Location l;
    l.engine = engine;
    l.server = name;
    l.user = user;
    l.password = password;
    return l;
}

// An ODBC connection string may carry PWD=...; messages show it masked.
QString withoutSecrets(const QString& text)
{
    // The braced form is tried first because a value in braces may contain semicolons:
    // "DSN=x;PWD={a;b};UID=u" becomes "DSN=x;PWD=***;UID=u". The closing brace is optional, so an
    // unterminated value is masked to the end of the text.
    static const QRegularExpression secret(QStringLiteral(R"(\b(PWD|PASSWORD)\s*=\s*(\{[^}]*\}?|[^;]*))"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(secret, QStringLiteral("\\1=***"));
    return masked;
}

} // namespace

Location Location::sqlite(const QString& folder)
{
    Location l;
    l.engine = Engine::Sqlite;
    l.path = folder;
    return l;
}

Location Location::postgres(const QString& host, int port, const QString& database, const QString& user,
                            const QString& password)
{
    Location l;
    l.engine = Engine::PostgreSql;
    l.host = host;
    l.port = port;
    l.database = database;
    l.user = user;
    l.password = password;
    return l;
}

Location Location::oracle(const QString& tns, const QString& user, const QString& password)
{
    return serverLocation(Engine::Oracle, tns, user, password);
}

Location Location::odbc(const QString& dsn, const QString& user, const QString& password)
{
    return serverLocation(Engine::Odbc, dsn, user, password);
}

QString Location::driverName() const
{
    switch (engine) {
    case Engine::PostgreSql:
        return QStringLiteral("POSTGRESQL");
    case Engine::Oracle:
        return QStringLiteral("ORACLE");
    case Engine::Odbc:
        return QStringLiteral("ODBC");
    case Engine::Sqlite:
        break;
    }
    return QStringLiteral("SQLITE");
}

QStringList Location::params() const
{
    QStringList p;
    switch (engine) {
    case Engine::Sqlite:
        // Returns at once, so a SQLite location never yields user or password lines, even if those
        // fields are set.
        return {QStringLiteral("SERVER NAME=") + path};
    case Engine::PostgreSql:
        p << QStringLiteral("SERVER NAME=") + host << QStringLiteral("PORT=") + QString::number(port)
          << QStringLiteral("DATABASE NAME=") + database;
        break;
    case Engine::Oracle:
    case Engine::Odbc:
        // The server text goes out whole, including any password embedded in an ODBC connection
        // string.
        p << QStringLiteral("SERVER NAME=") + server;
        break;
    }
    p << QStringLiteral("USER NAME=") + user;
    // An empty PASSWORD line and none at all reach the driver alike.
    if (!password.isEmpty())
        p << QStringLiteral("PASSWORD=") + password;
    return p;
}

QString Location::describe() const
{
    switch (engine) {
    case Engine::PostgreSql:
        // Leaves out the user and password, giving for example "dbhost:5432/plant".
        return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
    case Engine::Oracle:
        return QStringLiteral("Oracle ") + withoutSecrets(server);
    case Engine::Odbc:
        return QStringLiteral("ODBC ") + withoutSecrets(server);
    case Engine::Sqlite:
        break;
    }
    return path;
}

} // namespace vorna::db
