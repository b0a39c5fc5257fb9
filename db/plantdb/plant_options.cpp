/*
 * Reads the command line's choice of plant in two steps. options() gives the caller the option
 * objects to add to its parser, and once that parser has processed the arguments, location() looks
 * the values up through the same members. The engine value decides which other options count: the
 * SQLite branch reads only the folder, the PostgreSQL branch the server settings and the
 * environment's password.
 */
#include "plant_options.h"

namespace vorna::plantdb {

PlantOptions::PlantOptions()
    : m_engine(QStringLiteral("engine"), QStringLiteral("sqlite or postgresql"), QStringLiteral("engine"),
               QStringLiteral("sqlite")),
      m_path(QStringLiteral("path"), QStringLiteral("SQLite plant folder"), QStringLiteral("dir")),
      m_host(QStringLiteral("host"), QStringLiteral("PostgreSQL host or socket folder"),
             QStringLiteral("host"), QStringLiteral("localhost")),
      m_port(QStringLiteral("port"), QStringLiteral("PostgreSQL port"), QStringLiteral("port"),
             QStringLiteral("5432")),
      m_database(QStringLiteral("database"), QStringLiteral("PostgreSQL database"), QStringLiteral("name")),
      m_user(QStringLiteral("user"), QStringLiteral("PostgreSQL user"), QStringLiteral("user"),
             QStringLiteral("postgres"))
{
}

QList<QCommandLineOption> PlantOptions::options() const
{
    return {m_engine, m_path, m_host, m_port, m_database, m_user};
}

PlantLocation PlantOptions::location(const QCommandLineParser& parser) const
{
    // Lower case lets "SQLite" or "PostgreSQL" match; without --engine the option's default
    // "sqlite" is used.
    const QString engineName = parser.value(m_engine).toLower();
    if (engineName == QLatin1String("sqlite")) {
        // Path and database have no default, so a missing one has to be refused here rather than
        // passed on as an empty string.
        if (!parser.isSet(m_path))
            throw PlantError(QStringLiteral("--path is required for SQLite"));
        return PlantLocation::sqlite(parser.value(m_path));
    }
    if (engineName == QLatin1String("postgresql") || engineName == QLatin1String("postgres")) {
        if (!parser.isSet(m_database))
            throw PlantError(QStringLiteral("--database is required for PostgreSQL"));
        // toInt returns 0 for text such as "54x2", so the flag, not the number, tells whether the
        // port was readable.
        bool ok = false;
        const int port = parser.value(m_port).toInt(&ok);
        if (!ok)
            throw PlantError(QStringLiteral("invalid port %1").arg(parser.value(m_port)));
        return PlantLocation::postgres(parser.value(m_host), port, parser.value(m_database),
                                       parser.value(m_user), qEnvironmentVariable("PGPASSWORD"));
    }
    throw PlantError(QStringLiteral("unknown engine %1").arg(parser.value(m_engine)));
}

} // namespace vorna::plantdb
