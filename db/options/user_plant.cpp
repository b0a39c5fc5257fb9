/*
 * Settles which database a hand-run tool opens, building the demo plant when its folder has none,
 * and converts database values to JSON. The DatabaseOptions passed to userPlantLocation() should
 * be made from userDemoPlantSettings(), which supplies the default folder. That folder is worked
 * out afresh on each call, so VORNA_PLANT must not change in between.
 */
#include "options/user_plant.h"

#include "plantdb/plantdb.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace vorna::cli {

QString userDemoPlantFolder()
{
    const QString env = qEnvironmentVariable("VORNA_PLANT");
    if (!env.isEmpty())
        return env;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("vorna/demo-plant"));
}

DatabaseOptionSettings userDemoPlantSettings()
{
    DatabaseOptionSettings settings;
    settings.defaultPath = userDemoPlantFolder();
    settings.defaultPathHelp = QStringLiteral(
        "$VORNA_PLANT, else the demo plant in the user's data folder, built there on first use");
    return settings;
}

vorna::db::Location userPlantLocation(const DatabaseOptions& options, const QCommandLineParser& parser,
                                      const QString& program)
{
    const vorna::db::Location where = options.location(parser);
    if (where.engine != vorna::db::Engine::Sqlite)
        return where;
    const bool built = QFileInfo::exists(QDir(where.path).filePath(QStringLiteral("plant.db")));
    // The paths are compared as text, so --path with exactly the default folder also builds the
    // plant, while another spelling of that folder counts as a different one.
    if (!built && where.path == userDemoPlantFolder()) {
        QTextStream(stderr) << program << ": building the demo plant in " << where.path << Qt::endl;
        if (!QDir().mkpath(where.path))
            throw DatabaseOptionError(
                QStringLiteral("cannot create the demo plant folder %1").arg(where.path));
        vorna::plantdb::buildDemoPlant(where);
    } else if (!built) {
        throw DatabaseOptionError(QStringLiteral("no plant database in %1").arg(where.path));
    }
    return where;
}

QJsonValue jsonValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        // Fractions of a second and any time zone are dropped: 08:30:15.250 is written as
        // 08:30:15.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    default:
        // Types not listed above become text, so a boolean gives the string "true", not a JSON
        // boolean.
        return v.toString();
    }
}

} // namespace vorna::cli
