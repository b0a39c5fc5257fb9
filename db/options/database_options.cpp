/*
 * Turns a settings object into command-line options with their help texts, and the parsed options
 * into one database location. The constructor fixes the texts from the settings, options() gives
 * copies to the program's parser, and after parsing location() asks chosenEngine() for the engine
 * before reading that engine's values. optionsOf() is the shared map from engine to options, so
 * help and choice agree on what is offered. Bad input leaves as DatabaseOptionError, worded
 * through spelling() and the table of engine names.
 */
#include "options/database_options.h"

#include <optional>

namespace vorna::cli {

using vorna::db::Engine;
using vorna::db::Location;

namespace {

// Each engine's word for --engine and its name in messages, in help order.
struct EngineNames
{
    Engine engine;
    const char* keyword;
    const char* display;
};
constexpr EngineNames kEngines[] = {{Engine::Sqlite, "sqlite", "SQLite"},
                                    {Engine::PostgreSql, "postgresql", "PostgreSQL"},
                                    {Engine::Oracle, "oracle", "Oracle"},
                                    {Engine::Odbc, "odbc", "ODBC"}};

const EngineNames& namesOf(Engine e)
{
    for (const EngineNames& n : kEngines)
        if (n.engine == e)
            return n;
    return kEngines[0];
}

QString keyword(Engine e)
{
    return QString::fromLatin1(namesOf(e).keyword);
}

QString displayName(Engine e)
{
    return QString::fromLatin1(namesOf(e).display);
}

// "a", "a or b", "a, b or c".
QString orList(const QStringList& items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QLatin1String(", ")) + QLatin1String(" or ") + items.last();
}

QString engineHelp(const DatabaseOptionSettings& s)
{
    QStringList names;
    for (Engine e : s.engines)
        names << keyword(e);
    // The fallback named here is the first engine of the settings, the same expression
    // chosenEngine() falls back to, so the two must change together.
    return QStringLiteral("Database engine: %1 (default: the one the options below name, else %2).")
        .arg(orList(names), keyword(s.engines.value(0, Engine::Sqlite)));
}

QString pathHelp(const DatabaseOptionSettings& s)
{
    if (s.defaultPath.isEmpty())
        return QStringLiteral("SQLite plant folder (plant.db and one file per schema).");
    return QStringLiteral("SQLite plant folder (default: %1).")
        .arg(s.defaultPathHelp.isEmpty() ? s.defaultPath : s.defaultPathHelp);
}

QString userHelp(const DatabaseOptionSettings& s)
{
    QStringList servers;
    for (Engine e : s.engines)
        if (e != Engine::Sqlite)
            servers << displayName(e);
    QString text = QStringLiteral("Database user on ") + orList(servers);
    if (!s.postgresUser.isEmpty())
        text += servers.size() == 1 ? QStringLiteral(" (default: %1)").arg(s.postgresUser)
                                    : QStringLiteral(" (PostgreSQL default: %1)").arg(s.postgresUser);
    return text + u'.';
}

} // namespace

DatabaseOptionSettings DatabaseOptionSettings::plantBuilders()
{
    DatabaseOptionSettings s;
    s.engines = {Engine::Sqlite, Engine::PostgreSql};
    s.postgresUser = QStringLiteral("postgres");
    return s;
}

QString serverPassword()
{
    const QString own = qEnvironmentVariable("VORNA_DB_PASSWORD");
    // An empty VORNA_DB_PASSWORD counts as unset, so PGPASSWORD is used then too.
    return own.isEmpty() ? qEnvironmentVariable("PGPASSWORD") : own;
}

QString passwordNote()
{
    return QStringLiteral("Server passwords come from the environment only: VORNA_DB_PASSWORD, else\n"
                          "PGPASSWORD; they are never printed.");
}

// Where an option has two names, the older one comes last. spelling() picks by that position, so
// the order matters when names are added.
DatabaseOptions::DatabaseOptions(const DatabaseOptionSettings& settings)
    : m_settings(settings),
      m_engine(QStringLiteral("engine"), engineHelp(settings), QStringLiteral("engine")),
      m_path(QStringList{QStringLiteral("path"), QStringLiteral("plant")}, pathHelp(settings),
             QStringLiteral("dir")),
      m_host(QStringList{QStringLiteral("host"), QStringLiteral("pg-host")},
             QStringLiteral("PostgreSQL host name or unix-socket folder (default: localhost)."),
             QStringLiteral("host")),
      m_port(QStringList{QStringLiteral("port"), QStringLiteral("pg-port")},
             QStringLiteral("PostgreSQL port (default: 5432)."), QStringLiteral("port")),
      m_database(QStringList{QStringLiteral("database"), QStringLiteral("pg-database")},
                 QStringLiteral("PostgreSQL database holding the plant."), QStringLiteral("name")),
      m_oracle(QStringLiteral("oracle"), QStringLiteral("Oracle TNS alias or connect descriptor."),
               QStringLiteral("tns")),
      m_odbc(QStringLiteral("odbc"), QStringLiteral("ODBC data source name or connection string."),
             QStringLiteral("dsn")),
      m_user(QStringList{QStringLiteral("user"), QStringLiteral("pg-user")}, userHelp(settings),
             QStringLiteral("name"))
{
}

// The pointers lead to this object's own members and must not outlive it. An engine that is not
// offered yields an empty list, which keeps chosenEngine() from asking the parser about options it
// was never given.
QList<const QCommandLineOption*> DatabaseOptions::optionsOf(Engine engine) const
{
    if (!offers(engine))
        return {};
    switch (engine) {
    case Engine::PostgreSql:
        return {&m_host, &m_port, &m_database};
    case Engine::Oracle:
        return {&m_oracle};
    case Engine::Odbc:
        return {&m_odbc};
    case Engine::Sqlite:
        break;
    }
    return {&m_path};
}

QList<QCommandLineOption> DatabaseOptions::options() const
{
    QList<QCommandLineOption> all{m_engine};
    // Walking the table rather than the settings keeps the help order fixed, whatever order the
    // settings list the engines in.
    for (const EngineNames& n : kEngines)
        for (const QCommandLineOption* o : optionsOf(n.engine))
            all << *o;
    // offers() counts as 1 or 0, so this asks whether a server engine is offered: SQLite alone
    // gives 1 > 1 and no --user, SQLite with PostgreSQL gives 2 > 1 and adds it.
    if (m_settings.engines.size() > int(offers(Engine::Sqlite)))
        all << m_user;
    return all;
}

QString DatabaseOptions::spelling(const QCommandLineOption& option, const QCommandLineParser& parser) const
{
    // The older names of the options (--plant, --pg-*) are the second ones; whoever writes
    // one of them reads the messages in that spelling.
    bool older = false;
    // optionNames() holds the names as typed, so a single older name switches every message to the
    // older spellings. An option with one name has the same first and last, so --oracle stays
    // --oracle.
    for (const QCommandLineOption* o : {&m_path, &m_host, &m_port, &m_database, &m_user})
        older = older || parser.optionNames().contains(o->names().last());
    const QStringList names = option.names();
    return QStringLiteral("--") + (older ? names.last() : names.first());
}

Engine DatabaseOptions::chosenEngine(const QCommandLineParser& parser) const
{
    std::optional<Engine> byName;
    if (parser.isSet(m_engine)) {
        const QString text = parser.value(m_engine).trimmed().toLower();
        QStringList accepted;
        for (Engine e : m_settings.engines) {
            accepted << keyword(e);
            // The word "postgres" also selects PostgreSQL where that engine is offered, but the
            // error below lists only the table's keywords.
            if (text == keyword(e) || (e == Engine::PostgreSql && text == QLatin1String("postgres")))
                byName = e;
        }
        if (!byName)
            throw DatabaseOptionError(
                QStringLiteral("--engine takes %1, not %2").arg(orList(accepted), parser.value(m_engine)));
    }

    // The engines the other options name, with the first option given for each.
    QList<std::pair<Engine, const QCommandLineOption*>> named;
    QStringList choices;
    for (const EngineNames& n : kEngines) {
        const Engine e = n.engine;
        QStringList spelt;
        for (const QCommandLineOption* o : optionsOf(e)) {
            spelt << spelling(*o, parser);
            // The options of one engine are visited together, so comparing with the last entry is
            // enough to record each engine once. --port with --host gives one entry, holding
            // m_host because optionsOf() lists it first.
            if (parser.isSet(*o) && (named.isEmpty() || named.last().first != e))
                named.append({e, o});
        }
        if (!spelt.isEmpty())
            choices << spelt.join(u'/');
    }
    if (named.size() > 1)
        throw DatabaseOptionError(QStringLiteral("choose one database: ") + orList(choices));
    // --user is not in optionsOf(), so it selects no engine by itself. Without an engine's own
    // option --engine decides, and without that the first engine of the settings.
    if (named.isEmpty())
        return byName.value_or(m_settings.engines.value(0, Engine::Sqlite));
    // --engine may repeat what the other options say but not contradict them: --engine oracle with
    // --host db fails, and the message names both.
    if (byName && *byName != named.first().first)
        throw DatabaseOptionError(QStringLiteral("choose one database: --engine %1 does not go with %2")
                                      .arg(keyword(*byName), spelling(*named.first().second, parser)));
    return named.first().first;
}

Location DatabaseOptions::location(const QCommandLineParser& parser) const
{
    const Engine engine = chosenEngine(parser);
    // Reads an option the chosen engine cannot do without. For example, --host db alone selects
    // PostgreSQL and then fails here with "--database is required for PostgreSQL"; after --pg-host
    // the same message says --pg-database.
    const auto required = [&](const QCommandLineOption& option) {
        if (!parser.isSet(option))
            throw DatabaseOptionError(
                QStringLiteral("%1 is required for %2").arg(spelling(option, parser), displayName(engine)));
        return parser.value(option);
    };
    switch (engine) {
    case Engine::PostgreSql: {
        const QString database = required(m_database);
        int port = 5432;
        if (parser.isSet(m_port)) {
            bool ok = false;
            port = parser.value(m_port).toInt(&ok);
            // toInt() clears ok for text and for numbers too large for an int; the range test then
            // rejects values such as 0 or 70000.
            if (!ok || port < 1 || port > 65535)
                throw DatabaseOptionError(QStringLiteral("invalid port: %1").arg(parser.value(m_port)));
        }
        return Location::postgres(
            parser.isSet(m_host) ? parser.value(m_host) : QStringLiteral("localhost"), port, database,
            parser.isSet(m_user) ? parser.value(m_user) : m_settings.postgresUser, serverPassword());
    }
    case Engine::Oracle:
        return Location::oracle(required(m_oracle), parser.value(m_user), serverPassword());
    case Engine::Odbc:
        return Location::odbc(required(m_odbc), parser.value(m_user), serverPassword());
    case Engine::Sqlite:
        break;
    }
    // The default folder stands in only while --path is absent. With no default, required()
    // throws, even when SQLite was merely the fallback engine.
    if (!parser.isSet(m_path) && !m_settings.defaultPath.isEmpty())
        return Location::sqlite(m_settings.defaultPath);
    return Location::sqlite(required(m_path));
}

} // namespace vorna::cli
