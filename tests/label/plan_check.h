#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vorna::db {
class Connection;
class Query;
} // namespace vorna::db

// What the plan tests of the label statements share: reading a statement's plan on the engine
// under test, and finding in it the tables read from end to end.
namespace plancheck {

// A statement kept as a Qt resource; empty when there is none.
QString statementText(const char* resource);

// A parameter as PostgreSQL's plan receives it: its type and a literal of that type.
struct PostgresParam
{
    QString type;
    QString literal;
};

struct PlanRequest
{
    QString statement;
    // PostgreSQL: each named parameter's type and value.
    std::function<PostgresParam(const QString& name)> postgresParam;
    // SQLite: binds the statement's parameters.
    std::function<void(vorna::db::Query&)> bind;
    // PostgreSQL planner settings turned off while the plan is made, then reset.
    QStringList settingsOff;
};

// The plan's lines. PostgreSQL: the generic plan, the one a statement run again and again ends
// up with. SQLite: EXPLAIN QUERY PLAN.
QStringList plan(vorna::db::Connection& conn, bool postgres, const PlanRequest& request);

// The plan lines that read one of the watched tables whole: on PostgreSQL a sequential scan or an
// index scan without a condition (the whole index, in order); on SQLite a scan, or a temporary
// automatic index (built by reading the whole table, every time), of a watched table or of one
// of the statement's aliases for them.
QStringList fullReads(const QStringList& plan, bool postgres, const QStringList& watched,
                      const QStringList& aliases);

} // namespace plancheck
