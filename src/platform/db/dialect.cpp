/*
 * Turns engine-neutral SQL into what each database client accepts: a dialect supplies the SQL
 * fragments, the bind markers and the casts for its engine. Callers get a shared instance from
 * forEngine or odbcTo, and expandMacros splices that instance's fragments into a statement text.
 * The two ODBC classes inherit fragments and casts from the engine whose SQL the server speaks and
 * replace only the reported engine and the marker. The dialects hold no state, so one instance of
 * each can serve every caller.
 */
#include "platform/db/dialect.h"

#include "platform/db/db_error.h"
#include "platform/db/dialect_fragments.h"

#include <QMetaType>
#include <QRegularExpression>

namespace vorna::db {

namespace {

struct FragmentName
{
    Fragment fragment;
    const char* name;
};

// Read in both directions: fragmentMacroName looks up by value, expandMacros by name. A name may
// use only capitals and underscores, since the macro pattern matches nothing else; a fragment
// without a row here has an empty name and cannot be used as a macro.
constexpr FragmentName kFragmentNames[] = {
    {Fragment::ServerClock, "SERVER_CLOCK"},
    {Fragment::GetEmpresa, "GET_EMPRESA"},
    {Fragment::SetEmpresa, "SET_EMPRESA"},
    {Fragment::SetNlsParameters, "SET_NLS_PARAMETERS"},
    {Fragment::SetRole, "SET_ROLE"},
    {Fragment::MensagemErro, "MENSAGEM_ERRO"},
    {Fragment::GravaInconsistencia, "GRAVA_INCONSISTENCIA"},
    {Fragment::ZeraInconsistencia, "ZERA_INCONSISTENCIA"},
    {Fragment::DeleteSessionRows, "DELETE_SESSION_ROWS"},
    {Fragment::PropriedadeRuralLoteCidade, "PROPRIEDADE_RURAL_LOTE_CIDADE"},
    {Fragment::DerivedTableEnd, "DERIVED_TABLE_END"},
    {Fragment::AsText, "AS_TEXT"},
};

class SqliteDialect final : public Dialect
{
public:
    Engine engine() const override { return Engine::Sqlite; }
    QStringList fragment(Fragment f) const override { return sqliteFragment(f); }
    // Named placeholders let one bound value serve every occurrence of a name.
    QString placeholder(int n, const QString&) const override { return QStringLiteral(":p%1").arg(n); }
};

class PostgresDialect : public Dialect
{
public:
    Engine engine() const override { return Engine::PostgreSql; }
    QStringList fragment(Fragment f) const override { return postgresFragment(f); }
    // Every value travels as text; the cast gives the server the type it cannot infer from
    // contexts such as ":p = :p" or a polymorphic function.
    QString placeholder(int n, const QString& castType) const override
    {
        if (castType.isEmpty())
            return QStringLiteral("$%1").arg(n);
        // For n = 2 and castType "numeric" this gives "$2::numeric".
        return QStringLiteral("$%1::%2").arg(n).arg(castType);
    }
    QString castTypeFor(int metaTypeId) const override
    {
        switch (metaTypeId) {
        case QMetaType::QString:
            return QStringLiteral("text");
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return QStringLiteral("numeric");
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return QStringLiteral("timestamp");
        // Other types, booleans for instance, go without a cast and leave the server to infer the
        // type.
        default:
            return {};
        }
    }
};

class OracleDialect : public Dialect
{
public:
    Engine engine() const override { return Engine::Oracle; }
    QStringList fragment(Fragment f) const override { return oracleFragment(f); }
    QString placeholder(int n, const QString&) const override { return QStringLiteral(":p%1").arg(n); }
};

// ODBC speaks Oracle's SQL but knows only anonymous "?" markers, one value per occurrence.
class OdbcDialect final : public OracleDialect
{
public:
    // The base class derives its binding rules from this value: Odbc turns oneValuePerOccurrence()
    // on and bindsByName() off, the reverse of what the Oracle parent gives.
    Engine engine() const override { return Engine::Odbc; }
    QString placeholder(int, const QString&) const override { return QStringLiteral("?"); }
};

// A PostgreSQL server reached through ODBC: one "?" per occurrence, cast as PostgreSQL needs.
class OdbcPostgresDialect final : public PostgresDialect
{
public:
    // Still Odbc, not PostgreSql, so that callers supply one value per marker; castTypeFor() stays
    // the PostgreSQL one.
    Engine engine() const override { return Engine::Odbc; }
    QString placeholder(int, const QString& castType) const override
    {
        return castType.isEmpty() ? QStringLiteral("?") : QStringLiteral("?::%1").arg(castType);
    }
};

} // namespace

QString Dialect::castTypeFor(int) const
{
    return {};
}

QString Dialect::fragmentMacroName(Fragment f)
{
    for (const auto& fn : kFragmentNames)
        if (fn.fragment == f)
            return QString::fromLatin1(fn.name);
    return {};
}

QString Dialect::expandMacros(const QString& sql) const
{
    if (!sql.contains(u'{'))
        return sql;
    // Braces around anything but capitals and underscores do not match and stay in the text. The
    // match takes no account of SQL quoting, so a macro-shaped word inside a literal is handled as
    // a macro too.
    static const QRegularExpression macro(QStringLiteral(R"(\{([A-Z_]+)\})"));
    QString out;
    qsizetype last = 0;
    auto it = macro.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(1);
        QString text;
        bool known = false;
        for (const auto& fn : kFragmentNames) {
            if (name == QLatin1String(fn.name)) {
                const QStringList statements = fragment(fn.fragment);
                // A macro sits inside a larger statement, so a list of two cannot be spliced in:
                // ZERA_INCONSISTENCIA passes with Oracle's single block but throws on PostgreSQL
                // and SQLite. One empty string, as AS_TEXT gives on SQLite, counts as a single
                // fragment and the macro simply disappears.
                if (statements.size() != 1)
                    throw DbError(QStringLiteral("SQL macro {%1} is not a single fragment").arg(name));
                text = statements.first();
                known = true;
                break;
            }
        }
        if (!known)
            throw DbError(QStringLiteral("Unknown SQL macro {%1}").arg(name));
        // Copies the text between the previous macro and this one. On PostgreSQL "a{AS_TEXT} b"
        // matches from 1 to 10: "a" is copied, "::text" added, and the tail from 10 makes "a::text
        // b". Inserted text is not scanned again.
        out += QStringView(sql).mid(last, m.capturedStart() - last);
        out += text;
        last = m.capturedEnd();
    }
    out += QStringView(sql).mid(last);
    return out;
}

const Dialect& Dialect::odbcTo(Engine server)
{
    static const OdbcPostgresDialect postgres;
    if (server == Engine::PostgreSql)
        return postgres;
    // Any server but PostgreSQL gets the ODBC dialect with Oracle's SQL.
    return forEngine(Engine::Odbc);
}

const Dialect& Dialect::forEngine(Engine e)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    static const OracleDialect oracle;
    static const OdbcDialect odbc;
    switch (e) {
    case Engine::Sqlite:
        return sqlite;
    case Engine::PostgreSql:
        return postgres;
    case Engine::Oracle:
        return oracle;
    case Engine::Odbc:
        return odbc;
    }
    // Reached only by a value outside the enum; the switch covers every engine.
    return sqlite;
}

} // namespace vorna::db
