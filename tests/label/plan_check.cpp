/*
 * Asks an engine how it would run a statement and picks out the plan lines that read a whole
 * table. A caller passes the SQL, for instance from statementText, to plan, and the lines it
 * returns to fullReads. Both take the same postgres flag, because the engines differ in how a plan
 * is requested and in how its lines are worded.
 */
#include "label/plan_check.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sql_text.h"

#include <QFile>
#include <QRegularExpression>

namespace plancheck {

using namespace vorna;

QString statementText(const char* resource)
{
    QFile f{QString::fromLatin1(resource)};
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QStringList plan(db::Connection& conn, bool postgres, const PlanRequest& request)
{
    QStringList lines;
    if (!postgres) {
        db::Query q;
        q.setSql(QStringLiteral("EXPLAIN QUERY PLAN ") + request.statement);
        request.bind(q);
        q.open();
        for (q.first(); !q.eof(); q.next())
            lines << q.fieldByName(QStringLiteral("detail")).asString();
        return lines;
    }
    const db::ParsedSql parsed = db::ParsedSql::parse(conn.dialect().expandMacros(request.statement));
    QString text = parsed.pieces.first();
    // There is one more text piece than there are parameter occurrences, and each occurrence holds
    // a zero-based index into the names. A name used twice gets the same number: indexes 0, 1, 0
    // become $1, $2, $1.
    for (int k = 0; k < parsed.occurrences.size(); ++k)
        text += QStringLiteral("$%1").arg(parsed.occurrences.at(k) + 1) + parsed.pieces.at(k + 1);
    QStringList types, literals;
    // Types and literals are collected in the order of the names, so the entry at index 0 belongs
    // to $1.
    for (const QString& name : parsed.names) {
        const PostgresParam param = request.postgresParam(name);
        types << param.type;
        literals << param.literal;
    }
    // Without this PostgreSQL would plan the first executions for the literal values given.
    conn.execute(QStringLiteral("SET plan_cache_mode = force_generic_plan"), {}, false);
    for (const QString& setting : request.settingsOff)
        conn.execute(QStringLiteral("SET %1 = off").arg(setting), {}, false);
    conn.execute(QStringLiteral("PREPARE plan_check(%1) AS ").arg(types.join(u',')) + text, {}, false);
    const db::ResultSet rs =
        conn.execute(QStringLiteral("EXPLAIN EXECUTE plan_check(%1)").arg(literals.join(u',')), {}, true);
    for (const auto& row : rs.rows)
        lines << row.first().toString();
    // The prepared name is fixed and lasts for the session, so the next call could not prepare it
    // again without this.
    conn.execute(QStringLiteral("DEALLOCATE plan_check"), {}, false);
    conn.execute(QStringLiteral("RESET plan_cache_mode"), {}, false);
    for (const QString& setting : request.settingsOff)
        conn.execute(QStringLiteral("RESET %1").arg(setting), {}, false);
    return lines;
}

QStringList fullReads(const QStringList& plan, bool postgres, const QStringList& watched,
                      const QStringList& aliases)
{
    QStringList reads;
    if (postgres) {
        static const QRegularExpression seqScan(QStringLiteral(R"(Seq Scan on (\w+))"));
        static const QRegularExpression indexScan(
            QStringLiteral(R"(Index (?:Only )?Scan (?:Backward )?using \w+ on (\w+))"));
        for (int i = 0; i < plan.size(); ++i) {
            QString table = seqScan.match(plan.at(i)).captured(1);
            const auto index = indexScan.match(plan.at(i));
            // PostgreSQL prints an index scan's condition on the line right below it; without that
            // line the whole index is read.
            if (index.hasMatch() &&
                !(i + 1 < plan.size() && plan.at(i + 1).contains(QLatin1String("Index Cond:"))))
                table = index.captured(1);
            if (watched.contains(table, Qt::CaseInsensitive))
                reads << plan.at(i).trimmed();
        }
        return reads;
    }
    static const QRegularExpression scan(QStringLiteral(R"(^(?:SCAN (\w+)|SEARCH (\w+) USING AUTOMATIC))"));
    for (const QString& line : plan) {
        const auto m = scan.match(line.trimmed());
        // At most one of the two groups matches and the other is empty, so joining them gives the
        // name.
        const QString name = m.captured(1) + m.captured(2);
        if (m.hasMatch() &&
            (aliases.contains(name, Qt::CaseInsensitive) || watched.contains(name, Qt::CaseInsensitive)))
            reads << line;
    }
    return reads;
}

} // namespace plancheck
