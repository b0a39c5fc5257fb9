#pragma once

#include "platform/db/database.h"
#include "platform/db/dialect.h"
#include "session/grid_localizer.h"
#include "session/lang_dispatcher.h"
#include "session/module_settings.h"
#include "session/module_translations.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace vorna::session {

// The shared data module: the database every statement of the module runs on (alias
// Data_Base), the language dispatcher and the grid localizer. Created once at the module's
// start-up and freed by LibExit.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    // translationFolder: where traducaodevexpress.ini is looked for; empty means the folder of
    // the host's executable. Throws when a translation file exists but cannot be read.
    explicit TDataModule_Library(QObject* owner = nullptr, const QString& translationFolder = {});
    ~TDataModule_Library() override;

    // Components, in declaration order.
    LangDispatcher* siLangDispatcher_Main = nullptr; // 1 Portuguese, 2 Spanish, 3 English
    vorna::db::Database* Database1 = nullptr;
    // imageListVeiculos, ImageListCheckListVeiculos, ImageListPneus: carried pictures that no
    // code of the module reads; they come with the screens that show them.
    GridLocalizer* cxLocalizer = nullptr;
    // Main_StyleRepository (cell styles and the "Windows Standard" grid style sheets) is
    // presentation only; our grids carry their look themselves.

    // Makes the company the current company of the database session.
    void SetEmpresa(double codigo_empresa);

    // The design-time parameter list, filled from the module's settings.
    static QStringList designTimeParams(const ModuleSettings& settings);

    // Test seam: told each step of Database1AfterConnect just before it runs.
    std::function<void(vorna::db::Fragment)> onAfterConnectStep;

private:
    void DataModuleCreate(const QString& translationFolder);
    void Database1AfterConnect(vorna::db::Database& sender);

    // Qt's texts and the module's own, in the dispatcher's active language.
    ModuleTranslations* m_translations = nullptr;
};

// The module-level reference: set at start-up, cleared by LibExit.
extern TDataModule_Library* DataModule_Library;

// Refuses a role password that is not upper-case letters and digits (it is spliced into the
// role statement). The message never contains the password.
void checkRolePassword(const QString& password);

} // namespace vorna::session
