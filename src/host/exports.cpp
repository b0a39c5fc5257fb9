// The module's exported C functions. No C++ exception may cross into the host: each export
// runs its work through callExport(), which keeps the failure's text for Vorna_LastError.

#define VORNA_LABEL_BUILDING
#include "host/vorna_label.h"

#include "host/label_module.h"
#include "label/U_ConsultaEtiqueta.h"
#include "label/entry_point.h"
#include "platform/app/application.h"
#include "platform/db/db_error.h"
#include "session/U_Datamodule_Library.h"
#include "session/grid_suite.h"

#include <cstdio>
#include <dlfcn.h>
#include <exception>
#include <string>
#include <utility>

namespace {

std::string& lastError()
{
    static std::string text;
    return text;
}

template <class F> void callExport(F&& work) noexcept
{
    std::string& error = lastError();
    error.clear();
    try {
        try {
            work();
            return;
        } catch (const vorna::app::Abort&) {
            return; // a quiet abort ends the call without a message
        } catch (const vorna::db::DbError& e) {
            error = e.message().toStdString();
        } catch (const std::exception& e) {
            error = e.what();
        }
    } catch (...) {
        error.clear();
    }
    // The host tells success from failure by the text: a failure never reports empty text.
    if (error.empty())
        error = "Unknown failure";
}

// While the grid suite holds finalisations the library must stay loaded: the module's
// objects (and Qt's references to them) would otherwise outlive their code. An extra
// reference on our own library keeps the host's dlclose from unmapping it until LibExit has
// finalised the suite.
void* g_selfReference = nullptr;

void holdLibrary()
{
    if (g_selfReference || !vorna::session::grid::finalizationsPending())
        return;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&holdLibrary), &info) && info.dli_fname)
        g_selfReference = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

void releaseLibrary()
{
    if (vorna::session::grid::finalizationsPending() || vorna::host::mustStayLoaded())
        return;
    if (void* self = std::exchange(g_selfReference, nullptr))
        dlclose(self);
}

// Runs when the library really goes: at the host's dlclose after LibExit, or when the process
// ends while the library is still held. With finalisations pending the unload is refused:
// the module's objects are left as they are rather than torn down half-way.
__attribute__((destructor)) void onLibraryUnload()
{
    if (vorna::session::grid::finalizationsPending()) {
        std::fputs(vorna::session::grid::kPendingFinalizationError, stderr);
        std::fputc('\n', stderr);
    }
}

} // namespace

extern "C" {

void DBSync(int32_t reserved1, void* handle, int32_t reserved3)
{
    (void)reserved1;
    (void)reserved3;
    callExport([handle] { vorna::host::dbSync(handle); });
    holdLibrary();
}

void Ex_F_ConsultaEtiqueta(int32_t reserved1, uint8_t modal)
{
    (void)reserved1;
    callExport([modal] {
        vorna::host::startUp();
        // A screen shown without waiting outlives this call: the library must stay mapped.
        if (TF_ConsultaEtiqueta* screen = vorna::label::consultaEtiqueta(modal != 0))
            vorna::host::keepLoadedWhileAlive(screen);
    });
    holdLibrary();
}

void LibExit(void)
{
    callExport([] { vorna::host::libExit(); });
    releaseLibrary();
}

const char* Vorna_LastError(void)
{
    return lastError().c_str();
}

int32_t Vorna_ActiveLanguage(void)
{
    const auto* dataModule = vorna::session::DataModule_Library;
    return dataModule ? dataModule->siLangDispatcher_Main->activeLanguage() : 0;
}

} // extern "C"
