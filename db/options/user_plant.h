// What the tools a person runs by hand (vorna-label-query, vorna-search) share: the demo plant
// in the user's data folder as the default database, built there on first use, and database
// values written as JSON.
#pragma once

#include "options/database_options.h"
#include "platform/db/location.h"

#include <QCommandLineParser>
#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace vorna::cli {

// $VORNA_PLANT, else vorna/demo-plant in the user's data folder.
QString userDemoPlantFolder();

// Every engine, with that folder as the SQLite default.
DatabaseOptionSettings userDemoPlantSettings();

// The database the options name. On SQLite the default folder gets the demo plant on first
// use (a line on standard error says so, with the program's name); any other folder without a
// plant is an error. Throws DatabaseOptionError with the message for the operator.
vorna::db::Location userPlantLocation(const DatabaseOptions& options, const QCommandLineParser& parser,
                                      const QString& program);

// A database value as JSON: null, whole numbers, numbers, text, and dates as ISO text
// (yyyy-MM-dd, yyyy-MM-ddTHH:mm:ss).
QJsonValue jsonValue(const QVariant& value);

} // namespace vorna::cli
