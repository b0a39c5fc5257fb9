/*
 * Prepares the host's connection in two steps around its opening. Before it,
 * prepareHostConnection() installs the hooks that supply the password and set the company; after
 * it, writeSessionParameters() stores the parameter lines as rows, with secrets taken out.
 */
#include "host/host_session.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QRegularExpression>

namespace vorna::hostapp {

void setSessionCompany(const QString& alias, double company)
{
    vorna::db::Database* db = vorna::db::Database::find(alias);
    const QStringList statements = db->connection().dialect().fragment(vorna::db::Fragment::SetEmpresa);
    for (const QString& statement : statements) {
        vorna::db::Query q;
        q.setDatabaseName(alias);
        q.setSql(statement);
        // A statement without the parameter runs as it is; the name is matched in either case.
        if (q.paramNames().contains(QStringLiteral("empresa"), Qt::CaseInsensitive))
            q.paramByName(QStringLiteral("empresa")).setAsFloat(company);
        q.execSql();
    }
}

void prepareHostConnection(vorna::db::Database& database, double company,
                           std::function<QString()> passwordSource)
{
    database.passwordSource = std::move(passwordSource);
    // The company is captured by value because the hook runs long after this call has returned.
    database.afterConnect = [company](vorna::db::Database& db) {
        setSessionCompany(db.databaseName(), company);
    };
}

namespace {

// A value without the secrets an ODBC connection string may carry (PWD=...; PASSWORD=...;).
QString withoutSecrets(const QString& value)
{
    // The braced form comes first so that a semicolon inside braces does not end the value:
    // "DSN=x;PWD={a;b};UID=u" becomes "DSN=x;UID=u".
    static const QRegularExpression secret(QStringLiteral(R"(\b(PWD|PASSWORD)\s*=\s*(\{[^}]*\}?|[^;]*);?)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return QString(value).remove(secret);
}

} // namespace

void writeSessionParameters(const QString& alias, const QStringList& params)
{
    vorna::db::Query q;
    q.setDatabaseName(alias);
    q.setSql(QStringLiteral("insert into vorna.vorna_session (name, c_value, n_value) "
                            "values (:name, :c_value, :n_value)"));
    int order = 0;
    for (const QString& line : params) {
        // Splits at the first equals sign, so a connection string keeps its own.
        const qsizetype eq = line.indexOf(u'=');
        const QString name = (eq < 0 ? line : line.left(eq)).trimmed();
        if (name.isEmpty() || name.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive))
            continue;
        q.paramByName(QStringLiteral("name")).setAsString(QStringLiteral("*BDE*") + name);
        q.paramByName(QStringLiteral("c_value"))
            .setAsString(eq < 0 ? QString() : withoutSecrets(line.mid(eq + 1)));
        // Counted after the skip above, so left-out lines leave no gap in the numbering.
        q.paramByName(QStringLiteral("n_value")).setAsInteger(++order);
        q.execSql();
    }
}

} // namespace vorna::hostapp
