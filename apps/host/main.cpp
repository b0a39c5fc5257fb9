// vorna-host: loads the label query module as the suite's host programs do. It opens the
// plant database, makes the company current, leaves its connection parameters and interface
// language as session rows, hands the connection to the module (DBSync), opens the label
// query screen when the module has it, and releases the module (LibExit) before unloading it.
// Any failure a module call reports is printed and ends the program with a non-zero status.

#include "host/host_session.h"
#include "host/vorna_label.h"
#include "options/database_options.h"
#include "options/user_plant.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "sqlite/routines.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <dlfcn.h>
#include <memory>
#include <vorna_config.h>

namespace {

const QString kHostAlias = QStringLiteral("HOST");

int fail(const QString& message, int status = 1)
{
    QTextStream(stderr) << "vorna-host: " << message << Qt::endl;
    return status;
}

QString executableFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

// Beside the program, in the build's lib folder, or where the module is installed.
QString defaultModulePath()
{
    const QDir bin(executableFolder());
    for (const QString& candidate :
         {bin.filePath(QStringLiteral("libvorna_label.so")),
          bin.filePath(QStringLiteral("../lib/libvorna_label.so")),
          bin.filePath(QStringLiteral(VORNA_MODULE_DIR_FROM_BIN "/libvorna_label.so"))})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    return bin.filePath(QStringLiteral("libvorna_label.so"));
}

// The module's exports, looked up once it is loaded.
struct Module
{
    void* library = nullptr;
    Vorna_DBSync_Fn dbSync = nullptr;
    Vorna_Ex_F_ConsultaEtiqueta_Fn consultaEtiqueta = nullptr;
    Vorna_LibExit_Fn libExit = nullptr;
    Vorna_LastError_Fn lastError = nullptr;

    // The failure the last call reported, or empty text.
    QString failure() const { return lastError ? QString::fromUtf8(lastError()) : QString(); }
};

template <class F> F symbol(void* library, const char* name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}

} // namespace

int main(int argc, char** argv)
{
    vorna::plantdb::installSqliteRoutines();
    // No Qt application object here: the module makes the one its windows need.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens the label query of the Vorna label module on a plant database.\n"
                       "Without a database option it uses the embedded SQLite demo plant.\n") +
        vorna::cli::passwordNote());
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Shows the version and exits."));
    // With no database option, the demo plant in the user's data folder: an installed host
    // started from the menu opens a working screen.
    vorna::cli::DatabaseOptionSettings databaseSettings = vorna::cli::userDemoPlantSettings();
    databaseSettings.postgresUser = QStringLiteral("postgres");
    const vorna::cli::DatabaseOptions databaseOptions(databaseSettings);
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("Company made current for the session (default 1)."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral(
            "Interface language: 1 or pt Portuguese, 2 or es Spanish, 3 or en English (default 1); "
            "any other number is passed on as it is."),
        QStringLiteral("n|pt|es|en"), QStringLiteral("1"));
    const QCommandLineOption modulePath(
        QStringLiteral("module"),
        QStringLiteral("The module to load (default: libvorna_label.so beside this program, in ../lib, or "
                       "where it is installed, " VORNA_MODULE_DIR_FROM_BIN ")."),
        QStringLiteral("path"));
    const QCommandLineOption noScreen(
        QStringLiteral("no-screen"),
        QStringLiteral(
            "Hands the connection over and releases the module without opening the label screen."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOptions(databaseOptions.options());
    parser.addOptions({company, language, modulePath, noScreen});

    if (!parser.parse(arguments))
        return fail(parser.errorText(), 2);
    if (parser.isSet(help)) {
        // Without an application object the parser does not know the program's name.
        QTextStream(stdout) << parser.helpText().replace(QLatin1String("<executable_name>"),
                                                         QLatin1String("vorna-host"));
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << "vorna-host " VORNA_VERSION << Qt::endl;
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()), 2);

    vorna::db::Location where;
    try {
        where = databaseOptions.location(parser);
    } catch (const vorna::cli::DatabaseOptionError& e) {
        return fail(e.message(), 2);
    }
    bool ok = false;
    const double companyCode = parser.value(company).toDouble(&ok);
    if (!ok)
        return fail(QStringLiteral("--company needs a number, not %1").arg(parser.value(company)), 2);
    // The session row holds the dispatcher's number.
    const QStringList languageCodes{QStringLiteral("pt"), QStringLiteral("es"), QStringLiteral("en")};
    int languageNumber = int(languageCodes.indexOf(parser.value(language).toLower())) + 1;
    if (languageNumber == 0)
        languageNumber = parser.value(language).toInt(&ok);
    if (languageNumber == 0 && !ok)
        return fail(
            QStringLiteral("--language needs a number or pt, es, en, not %1").arg(parser.value(language)), 2);

    // The default plant is built on first use, once every argument has been accepted.
    if (where.engine == vorna::db::Engine::Sqlite && where.path == vorna::cli::userDemoPlantFolder()) {
        try {
            where = vorna::cli::userPlantLocation(databaseOptions, parser, QStringLiteral("vorna-host"));
        } catch (const vorna::cli::DatabaseOptionError& e) {
            return fail(e.message());
        } catch (const vorna::db::DbError& e) {
            return fail(QStringLiteral("database: %1").arg(e.message()));
        } catch (const std::exception& e) {
            return fail(QStringLiteral("demo plant: %1").arg(QString::fromUtf8(e.what())));
        }
    }

    // The session rows say where the database is, a plant folder as an absolute path; the
    // password stays out of them.
    if (where.engine == vorna::db::Engine::Sqlite)
        where.path = QDir::cleanPath(QDir(where.path).absolutePath());
    vorna::db::Location withoutPassword = where;
    withoutPassword.password.clear();
    const QStringList sessionRows = withoutPassword.params()
                                    << QStringLiteral("DEFAULT COMPANY=") + parser.value(company)
                                    << QStringLiteral("LANGUAGE=") + QString::number(languageNumber);

    // The host's connection: open before the module comes, closed after it has gone.
    std::unique_ptr<vorna::db::Database> database;
    try {
        database = std::make_unique<vorna::db::Database>(kHostAlias);
        database->setDriverName(where.driverName());
        database->setParams(where.params());
        // The company is made current now and again whenever the layer makes the connection
        // again after its link to the server went: the module's screen then goes on working.
        vorna::hostapp::prepareHostConnection(*database, companyCode, vorna::cli::serverPassword);
        database->open();
        vorna::hostapp::writeSessionParameters(kHostAlias, sessionRows);
    } catch (const vorna::db::DbError& e) {
        return fail(QStringLiteral("database: %1").arg(e.message()));
    }

    const QString path = parser.isSet(modulePath) ? parser.value(modulePath) : defaultModulePath();
    Module module;
    module.library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module.library)
        return fail(QStringLiteral("cannot load the module: %1").arg(QString::fromLocal8Bit(dlerror())));
    module.dbSync = symbol<Vorna_DBSync_Fn>(module.library, "DBSync");
    module.libExit = symbol<Vorna_LibExit_Fn>(module.library, "LibExit");
    module.lastError = symbol<Vorna_LastError_Fn>(module.library, "Vorna_LastError");
    module.consultaEtiqueta = symbol<Vorna_Ex_F_ConsultaEtiqueta_Fn>(module.library, "Ex_F_ConsultaEtiqueta");
    if (!module.dbSync || !module.libExit) {
        dlclose(module.library);
        return fail(QStringLiteral("%1 is not the label module: DBSync or LibExit is missing").arg(path));
    }

    // Each call's failure names the call; the first one ends the session.
    QString failure;
    module.dbSync(0, database->handle(), 0);
    if (const QString text = module.failure(); !text.isEmpty())
        failure = QStringLiteral("DBSync: ") + text;
    if (failure.isEmpty() && !parser.isSet(noScreen)) {
        if (module.consultaEtiqueta) {
            module.consultaEtiqueta(0, 1);
            if (const QString text = module.failure(); !text.isEmpty())
                failure = QStringLiteral("Ex_F_ConsultaEtiqueta: ") + text;
        } else {
            QTextStream(stdout) << "The label query screen is not available yet in this module." << Qt::endl;
        }
    }

    // LibExit runs whatever happened before: the module must release its objects before unload.
    module.libExit();
    if (const QString text = module.failure(); !text.isEmpty() && failure.isEmpty())
        failure = QStringLiteral("LibExit: ") + text;
    dlclose(module.library);

    if (!failure.isEmpty())
        return fail(failure);
    return 0;
}
