// A host that runs the module's whole life many times in one process, as a host that loads the
// module for each use does: load, write the session rows, DBSync, open the label screen without
// waiting, look a box number up (F9: no sound, no message), close the screen as the operator
// does, LibExit, unload. The host has no Qt application object of its own, as vorna-host. With
// --load-only each cycle only loads and unloads the library.
// After each cycle it prints "cycle <n> <resident kB> heap <kB> files <kB>" (VmRSS, RssAnon and
// RssFile of /proc/self/status); any failure goes to stderr with status 1.
//
//   module_cycles_helper [--load-only] [cycles]

#include "host/vorna_label.h"

#include "support/test_plant.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

// A "Name:   1234 kB" line of /proc/self/status.
long statusKb(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').value(0).toLong();
    return -1;
}

[[noreturn]] void fail(int cycle, const char* step, const char* what)
{
    std::fprintf(stderr, "cycle %d, %s: %s\n", cycle, step, what);
    std::exit(1);
}

QWidget* openScreen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_ConsultaEtiqueta") && w->isVisible())
            return w;
    return nullptr;
}

struct Exports
{
    Vorna_DBSync_Fn DBSync = nullptr;
    Vorna_Ex_F_ConsultaEtiqueta_Fn Ex_F_ConsultaEtiqueta = nullptr;
    Vorna_LibExit_Fn LibExit = nullptr;
    Vorna_LastError_Fn LastError = nullptr;
};

// Everything a host does with the loaded module, from DBSync to LibExit.
void useModule(int cycle, const Exports& m, void* handle)
{
    vorna::testplant::execSql(QStringLiteral("HOST"),
                              QStringLiteral("insert into vorna.vorna_session (name, c_value, n_value) "
                                             "values ('*BDE*LANGUAGE', '1', 1)"));
    m.DBSync(0, handle, 0);
    if (*m.LastError())
        fail(cycle, "DBSync", m.LastError());
    m.Ex_F_ConsultaEtiqueta(0, 0);
    if (*m.LastError())
        fail(cycle, "Ex_F_ConsultaEtiqueta", m.LastError());
    QWidget* screen = openScreen();
    if (!screen)
        fail(cycle, "Ex_F_ConsultaEtiqueta", "no screen on show");
    auto* box = screen->findChild<QLineEdit*>(QStringLiteral("edtCodBar"));
    auto* localizar = screen->findChild<QAbstractButton*>(QStringLiteral("btnLocalizar"));
    auto* detalhes = screen->findChild<QAbstractButton*>(QStringLiteral("B_DetalhesEtiqueta"));
    if (!box || !localizar || !detalhes)
        fail(cycle, "screen", "a control is missing");
    box->setText(QStringLiteral("0000100001"));
    localizar->click();
    if (!detalhes->isEnabled())
        fail(cycle, "F9", "the label was not found");
    screen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (openScreen())
        fail(cycle, "close", "the screen is still on show");
    m.LibExit();
    if (*m.LastError())
        fail(cycle, "LibExit", m.LastError());
}

} // namespace

int main(int argc, char** argv)
{
    const bool loadOnly = argc > 1 && std::strcmp(argv[1], "--load-only") == 0;
    const int cycles = argc > 1 + int(loadOnly) ? std::atoi(argv[1 + int(loadOnly)]) : 100;
    vorna::testplant::TestPlant plant(vorna::testplant::TestPlant::Content::Demo);
    auto host = plant.connect(QStringLiteral("HOST"));

    for (int cycle = 1; cycle <= cycles; ++cycle) {
        void* library = dlopen(VORNA_LABEL_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            fail(cycle, "dlopen", dlerror());
        Exports m;
        m.DBSync = reinterpret_cast<Vorna_DBSync_Fn>(dlsym(library, "DBSync"));
        m.Ex_F_ConsultaEtiqueta =
            reinterpret_cast<Vorna_Ex_F_ConsultaEtiqueta_Fn>(dlsym(library, "Ex_F_ConsultaEtiqueta"));
        m.LibExit = reinterpret_cast<Vorna_LibExit_Fn>(dlsym(library, "LibExit"));
        m.LastError = reinterpret_cast<Vorna_LastError_Fn>(dlsym(library, "Vorna_LastError"));
        if (!m.DBSync || !m.Ex_F_ConsultaEtiqueta || !m.LibExit || !m.LastError)
            fail(cycle, "dlsym", "an export is missing");
        if (!loadOnly)
            useModule(cycle, m, host->handle());
        dlclose(library);
        if (void* again = dlopen(VORNA_LABEL_PATH, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(again);
            fail(cycle, "dlclose", "the module is still loaded");
        }
        std::printf("cycle %d %ld heap %ld files %ld\n", cycle, statusKb("VmRSS:"), statusKb("RssAnon:"),
                    statusKb("RssFile:"));
        std::fflush(stdout);
    }
    return 0;
}
