// The options that say where a plant is, shared by vorna-plantdb and vorna-plantgen:
// --engine sqlite|postgresql, --path DIR, --host, --port, --database, --user. The PostgreSQL
// password comes from PGPASSWORD only, so that it never shows in a process list.
#pragma once

#include "plantdb.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

namespace vorna::plantdb {

class PlantOptions
{
public:
    PlantOptions();

    // In help order: engine, path, host, port, database, user.
    QList<QCommandLineOption> options() const;

    // The plant the options name. Throws PlantError with the message for the operator.
    PlantLocation location(const QCommandLineParser& parser) const;

private:
    QCommandLineOption m_engine;
    QCommandLineOption m_path;
    QCommandLineOption m_host;
    QCommandLineOption m_port;
    QCommandLineOption m_database;
    QCommandLineOption m_user;
};

} // namespace vorna::plantdb
