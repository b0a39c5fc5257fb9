// A host of the module: makes a test plant, loads the module, hands it the connection, and
// (unless --skip-libexit) releases it, then unloads it. With --core-application or
// --gui-application the host first makes a Qt application object of that kind, one that
// cannot show the module's windows, and tries the label screen too. It reports on stdout the
// module's refusals, whether the module made the application object and released it (or left
// the host's alone), whether the library is still loaded after dlclose, and whether the host's
// own connection still works then. The module's other failures go to stderr with status 1.

#include "host/vorna_label.h"

#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "support/test_plant.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <memory>

int main(int argc, char** argv)
{
    const auto option = [&](const char* name) {
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0)
                return true;
        return false;
    };
    const bool skipLibExit = option("--skip-libexit");
    std::unique_ptr<QCoreApplication> hostApplication;
    if (option("--core-application"))
        hostApplication = std::make_unique<QCoreApplication>(argc, argv);
    else if (option("--gui-application"))
        hostApplication = std::make_unique<QGuiApplication>(argc, argv);

    vorna::testplant::TestPlant plant;
    auto host = plant.connect(QStringLiteral("HOST"));

    void* library = dlopen(VORNA_LABEL_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    auto dbSync = reinterpret_cast<Vorna_DBSync_Fn>(dlsym(library, "DBSync"));
    auto consultaEtiqueta =
        reinterpret_cast<Vorna_Ex_F_ConsultaEtiqueta_Fn>(dlsym(library, "Ex_F_ConsultaEtiqueta"));
    auto libExit = reinterpret_cast<Vorna_LibExit_Fn>(dlsym(library, "LibExit"));
    auto lastError = reinterpret_cast<Vorna_LastError_Fn>(dlsym(library, "Vorna_LastError"));

    dbSync(0, host->handle(), 0);
    if (*lastError()) {
        if (!hostApplication) {
            std::fprintf(stderr, "DBSync: %s\n", lastError());
            return 1;
        }
        std::printf("DBSync: %s\n", lastError());
    }
    if (hostApplication) {
        consultaEtiqueta(0, 0);
        std::printf("Ex_F_ConsultaEtiqueta: %s\n", *lastError() ? lastError() : "screen shown");
    }
    QCoreApplication* application = QCoreApplication::instance();
    std::printf("application made by the module: %s\n",
                application && application != hostApplication.get() ? "yes" : "no");
    if (!skipLibExit) {
        libExit();
        if (*lastError()) {
            std::fprintf(stderr, "LibExit: %s\n", lastError());
            return 1;
        }
        if (hostApplication)
            std::printf("host's application kept: %s\n",
                        QCoreApplication::instance() == hostApplication.get() ? "yes" : "no");
        else
            std::printf("application released: %s\n", QCoreApplication::instance() ? "no" : "yes");
    }
    dlclose(library);
    void* again = dlopen(VORNA_LABEL_PATH, RTLD_NOW | RTLD_NOLOAD);
    std::printf("%s\n", again ? "still loaded" : "unloaded");
    if (again)
        dlclose(again);
    try {
        vorna::db::Query q;
        q.setDatabaseName(QStringLiteral("HOST"));
        q.setSql(QStringLiteral("select 1 as one from dual where 1 = :one"));
        q.paramByName(QStringLiteral("one")).setAsInteger(1);
        q.open();
        std::printf("host connection: %s\n", q.recordCount() == 1 ? "usable" : "no row");
    } catch (const vorna::db::DbError& e) {
        std::printf("host connection: %s\n", qPrintable(e.message()));
    }
    std::fflush(stdout);
    return 0;
}
