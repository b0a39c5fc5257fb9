#include "host/label_module.h"

#include "framework/U_Erro.h"
#include "label/entry_point.h"
#include "platform/app/application.h"
#include "platform/db/wait_notice.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_VORNA.h"
#include "session/grid_suite.h"
#include "session/module_format.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QThreadPool>
#include <stdexcept>
#include <utility>

namespace vorna::host {

using vorna::session::DataModule_Library;
using vorna::session::TDataModule_Library;

namespace {

// Plain values only: nothing here may need destroying when the library is unloaded.
bool g_started = false;
QApplication* g_ownApplication = nullptr;

// Qt keeps references to these for the application object's whole life.
int g_argc = 1;
char g_arg0[] = "vorna_label";
char* g_argv[] = {g_arg0, nullptr};

// Objects that outlive LibExit; it is empty whenever the library may really be unloaded.
QList<QPointer<QObject>>& keptAlive()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}

// The hourglass while the station waits for the server: the wait handles no events, so the
// cursor is all the operator sees of it.
void serverWait(bool waiting)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void ensureApplication()
{
    if (QCoreApplication* host = QCoreApplication::instance()) {
        // The host's: the module shares it. Its windows need a QApplication; on any other
        // application object Qt would end the host's process at the first one.
        if (!qobject_cast<QApplication*>(host))
            throw std::runtime_error("The host's application object cannot show windows: the module "
                                     "needs a QApplication, or none at all");
        return;
    }
    g_ownApplication = new QApplication(g_argc, g_argv);
    // A host without an application object of its own ends soon after LibExit: Qt's painting
    // threads end as soon as they are idle, none still ending when the host does.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
}

void releaseOwnApplication()
{
    if (!g_ownApplication)
        return;
    // A screen shown without waiting may still be open: it keeps its application object.
    if (!QApplication::topLevelWidgets().isEmpty())
        return;
    delete std::exchange(g_ownApplication, nullptr);
}

// The error window's Translate becomes the application object's one exception handler,
// replacing whatever was installed; every DBSync installs it again.
void installErrorWindowHandler()
{
    installErrorTranslator(F_Erro);
}

// A parameter text as lines: line breaks of any kind separate them, and a final break ends
// the last line rather than starting an empty one.
QStringList textLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList lines = unified.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void startUp()
{
    if (g_started)
        return;
    ensureApplication();
    vorna::session::grid::dxInitialize();
    vorna::db::setWaitNotice(serverWait);

    // Long-lived objects, in this order, none shown. Each is made only when its reference is
    // empty, so a start-up that failed half-way completes on the next call.
    // 1st to 4th: the search dialogs, without a parent, so that the operator's search mode and
    // word stay from one use to the next.
    if (!F_PesquisaGlobal)
        F_PesquisaGlobal = TF_Global_Form5::Create<TF_PesquisaGlobal>();
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = TF_Global_Form5::Create<TF_PesquisaGlobal2>();
    if (!F_PesquisaGlobal5)
        F_PesquisaGlobal5 = TF_Global_Form5::Create<TF_PesquisaGlobal5>();
    if (!F_PesquisaGlobal5Report)
        F_PesquisaGlobal5Report = TF_Global_Form5::Create<TF_PesquisaGlobal5Report>();
    // 5th: the error window.
    if (!F_Erro)
        F_Erro = new TF_Erro(nullptr, TF_Erro::Contents::OnFirstShow);
    // 6th the data module.
    if (!DataModule_Library)
        DataModule_Library = new TDataModule_Library();

    vorna::session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    g_started = true;
}

bool isStarted()
{
    return g_started;
}

bool ownsApplication()
{
    return g_ownApplication != nullptr;
}

void dbSync(vorna::db::ConnectionHandle handle)
{
    // The application object and the module's objects exist before anything else.
    startUp();
    installErrorWindowHandler();

    vorna::db::Database& db = *DataModule_Library->Database1;
    // Closing a handed-over handle only detaches it: the host's connection stays open.
    db.closeDataSets();
    db.close();
    db.attach(handle);
    // The host's parameter rows, read and deleted on its own connection. A failure here leaves
    // the new handle attached, with the previous parameters and language.
    const QString parameters = vorna::session::SincronizarParametrosSessao();
    // The module needs no password on the host's connection: one a host wrote into its rows,
    // against the rules, is not kept where anything could read it later.
    QStringList params = textLines(parameters);
    params.removeIf([](const QString& line) {
        return line.section(u'=', 0, 0).contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive);
    });
    // The parameter list can only be replaced while no connection is held.
    db.detach();
    db.setParams(params);
    db.attach(handle);
    // Language 1 (Portuguese) unless the host sent a number.
    bool ok = false;
    int language = db.param(QStringLiteral("LANGUAGE")).toInt(&ok);
    if (!ok)
        language = 1;
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language);
}

void libExit()
{
    // The handler belongs to the error window, which goes now: nothing may call it afterwards.
    vorna::app::Application::instance().clearExceptionHandler();

    // Screens shown without waiting and still open go first: they use the data module.
    vorna::label::closeAllScreens();

    // In creation order: copy the reference, clear it, free the object (with the window's
    // destruction step).
    // 1st to 4th: the search dialogs (Free skips an empty reference).
    TF_Global_Form5::Free(std::exchange(F_PesquisaGlobal, nullptr));
    TF_Global_Form5::Free(std::exchange(F_PesquisaGlobal2, nullptr));
    TF_Global_Form5::Free(std::exchange(F_PesquisaGlobal5, nullptr));
    TF_Global_Form5::Free(std::exchange(F_PesquisaGlobal5Report, nullptr));
    // 5th: the error window, whose handler was removed above.
    if (TF_Erro* errorWindow = std::exchange(F_Erro, nullptr))
        delete errorWindow;
    // 6th: the data module; its database releases the host's handle without closing it.
    if (TDataModule_Library* dataModule = std::exchange(DataModule_Library, nullptr))
        delete dataModule;

    vorna::session::grid::dxFinalize();
    // Qt paints large areas on threads of the process's pool: the module leaves none of them
    // behind, so that a host ending right after LibExit does not end them half-way (a sanitizer
    // build reports what such a thread still held).
    QThreadPool::globalInstance()->waitForDone();
    // The layer outlives the module in the host: it must not call into code that goes.
    if (vorna::db::waitNotice() == serverWait)
        vorna::db::setWaitNotice(nullptr);
    g_started = false;
    releaseOwnApplication();
}

void keepLoadedWhileAlive(QObject* object)
{
    if (object)
        keptAlive().append(object);
}

bool mustStayLoaded()
{
    keptAlive().removeAll(nullptr);
    return !keptAlive().isEmpty() || (g_ownApplication && !g_started);
}

} // namespace vorna::host
