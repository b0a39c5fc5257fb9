// A host without a Qt application object: makes a test plant, loads the module, hands it the
// connection, and (unless --skip-libexit) releases it, then unloads it. It reports on stdout
// whether the module made the application object and released it, whether the library
// is still loaded after dlclose, and whether the host's own connection still works then. The module's
// failures go to stderr with status 1.

#include "vorna_label.h"

#include "db_error.h"
#include "query.h"
#include "test_plant.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv)
{
    const bool skipLibExit = argc > 1 && std::strcmp(argv[1], "--skip-libexit") == 0;
    vorna::testplant::TestPlant plant;
    auto host = plant.connect(QStringLiteral("HOST"));

    void* library = dlopen(VORNA_LABEL_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    auto dbSync = reinterpret_cast<Vorna_DBSync_Fn>(dlsym(library, "DBSync"));
    auto libExit = reinterpret_cast<Vorna_LibExit_Fn>(dlsym(library, "LibExit"));
    auto lastError = reinterpret_cast<Vorna_LastError_Fn>(dlsym(library, "Vorna_LastError"));

    dbSync(0, host->handle(), 0);
    if (*lastError()) {
        std::fprintf(stderr, "DBSync: %s\n", lastError());
        return 1;
    }
    std::printf("application made by the module: %s\n", QCoreApplication::instance() ? "yes" : "no");
    if (!skipLibExit) {
        libExit();
        if (*lastError()) {
            std::fprintf(stderr, "LibExit: %s\n", lastError());
            return 1;
        }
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
