/*
 * Turns an engine fragment into the statements of the query's own database dialect and runs them
 * one after another on the caller's query. Both run functions get their list from statementsOf,
 * which throws on an empty one, so a fragment the engine lacks is not silently skipped.
 */
#include "session/session_sql.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"

namespace vorna::session {

using vorna::db::Database;
using vorna::db::DbError;
using vorna::db::Fragment;
using vorna::db::Query;

const vorna::db::Dialect& dialectOf(const Query& q)
{
    Database* db = Database::find(q.databaseName());
    if (!db)
        throw DbError(QStringLiteral("Unknown database '%1'").arg(q.databaseName()));
    return db->connection().dialect();
}

namespace {

QStringList statementsOf(const Query& q, Fragment f)
{
    const QStringList statements = dialectOf(q).fragment(f);
    if (statements.isEmpty())
        throw DbError(QStringLiteral("The database engine has no statement for %1")
                          .arg(vorna::db::Dialect::fragmentMacroName(f)));
    return statements;
}

} // namespace

void execFragment(Query& q, Fragment f, const std::function<void(Query&)>& bind)
{
    for (const QString& statement : statementsOf(q, f)) {
        q.close();
        q.setSql(statement);
        // Called after setSql, since the parameters to fill belong to the statement just set.
        if (bind)
            bind(q);
        q.execSql();
    }
}

void openFragment(Query& q, Fragment f)
{
    const QStringList statements = statementsOf(q, f);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        q.close();
        q.setSql(statements.at(i));
        // Of three statements the first two are executed and the third is opened, leaving its row
        // for the caller to read.
        if (i + 1 < statements.size())
            q.execSql();
        else
            q.open();
    }
}

} // namespace vorna::session
