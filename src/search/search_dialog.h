#pragma once

#include "framework/C_Global_Form5.h"
#include "platform/app/application.h"
#include "platform/widgets/query_model.h"

#include <QIcon>

class QAbstractItemView;
class QAction;
class QMenu;
class QToolButton;

namespace vorna::widgets {
class DbGrid;
class QueryGrid;
} // namespace vorna::widgets

namespace vorna::search {

class ContextMenuKeys;

// The frame every search dialog shares: the white tool-bar strip of TF_Global_Form5 on a
// fixed-size window centred on the screen, black text, and keys only through context menus
// (ContextMenuKeys): Enter, Escape and F3 mean what the focused control's menu, or a
// parent's, says they mean, and nothing otherwise. The window's close box cancels.
//
// Made with TF_Global_Form5::Create<T>() and freed with TF_Global_Form5::Free() (or a FormPtr)
// like the other windows of the module; a dialog the module keeps for its whole life has no
// parent. Handlers run through guarded(): a failure reaches the application's exception
// handler and the dialog stays open.
//
// The module makes its dialogs at load, and many stations never open one: a dialog is made with
// its frame, caption, size and icon, its query and what a caller sets before Open, and makes
// the rest of its contents (the layout's widgets and actions, the grid and its models, the
// menus and keys) on first use: the first read of one of them (an OnFirstUse member), or the
// first show, whichever comes first. The layout is then made in the active language; a caption
// set by the caller stays.
class SearchDialog : public TF_Global_Form5
{
    Q_OBJECT
public:
    // Makes the dialog's contents if they are not made yet.
    void makeContents();
    bool hasContents() const { return m_hasContents; }

    ContextMenuKeys& menuKeys() const;

    // Runs on every show, after the window was laid out, before it is painted.
    virtual void FormShow(QObject* sender);
    // Runs as the window closes with an answer (modalResult() is already that answer), OK,
    // Cancel and the close box alike.
    virtual void FormClose(QObject* sender);

    // Ends the modal wait with the result, after FormClose. Asked for while the show step runs
    // (a search there that confirms at once), it happens first thing once the modal wait has
    // begun, before any other waiting event: ending the wait before it has begun would leave
    // exec() waiting on a hidden window.
    void done(int result) override;

    // Every way of showing comes here first: the contents are made before the window shows.
    void setVisible(bool visible) override;

signals:
    // A double click on the rows of a grid set up with setUpGrid() or watchDoubleClicks().
    void gridDoubleClicked(QObject* grid);

protected:
    explicit SearchDialog(QWidget* parent = nullptr);

    // The dialog's own contents, made once by makeContents(): its layout (setupUi) placed on the
    // frame, its grid, models and menus, its handlers wired. The frame's strip exists already.
    // The caption the window has when this runs is kept.
    virtual void buildContents() = 0;

    template <class F> static void guarded(QObject* sender, F&& handler)
    {
        vorna::app::Application::instance().guarded(sender, std::forward<F>(handler));
    }

    // The caption the dialog's layout gives it, in the active language: the window's caption
    // before the layout is made.
    QString layoutCaption() const;

    // A tool-bar button of the dialogs: flat, 76 x 26, navy bold text, no focus, clicked at
    // once by its access key.
    static void setUpToolButton(QToolButton* button);

    // The dialog's list: a data grid over every column of the query, read only, bold and
    // clickable titles, the row indicator, columns as wide as their contents and resizable,
    // the current row following the query's. The titles stay while a refused statement leaves
    // the list empty (QueryModel::setKeepsTitlesWhileClosed); a use's end forgets them. Title clicks reach
    // titleClicked of the returned binding; double clicks on the rows, gridDoubleClicked.
    vorna::widgets::QueryGrid* setUpGrid(vorna::widgets::DbGrid* grid, vorna::widgets::QueryModel* model);
    // The dialogs' two context menus, named PopupMenu1 and PopupMenu2: search, a separator, OK and
    // Cancel; and the search bar's single search action.
    struct ContextMenus
    {
        QMenu* list = nullptr;
        QMenu* searchBar = nullptr;
    };
    ContextMenus makeContextMenus(QAction* search, QAction* ok, QAction* cancel, QAction* searchBarSearch);
    // Reports double clicks on the grid's rows through gridDoubleClicked.
    void watchDoubleClicks(QAbstractItemView* grid);
    // A failure of the model's query while it reads the rows the grid asks for goes to the
    // application's exception handler, as a handler's failure does (setUpGrid does this).
    void reportFetchFailures(vorna::widgets::QueryModel* model);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_hasContents = false;
    ContextMenuKeys* m_menuKeys = nullptr;
    QList<QObject*> m_gridViewports;
    bool m_inShowStep = false;
    int m_deferredResult = 0;
};

// A member of a dialog that exists once the dialog has made its contents (a widget or action of
// its layout, a model, a menu), named as the layout names it. Reading it, through ->, * or as a
// plain pointer, makes the dialog's contents first; it then reads as the pointer it stands for.
template <class T> class OnFirstUse
{
public:
    // made: the dialog's own pointer to the object, set while the contents are made.
    OnFirstUse(SearchDialog& dialog, T* const& made) : m_dialog(dialog), m_made(made) {}

    T* get() const
    {
        m_dialog.makeContents();
        return m_made;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

private:
    SearchDialog& m_dialog;
    T* const& m_made;
};

// How the dialogs' grids write numbers and dates: the module's number formatter and short
// date format.
vorna::widgets::ValueTexts gridValueTexts();

// The magnifying glass of the search buttons and of the dialogs' window icon.
QIcon searchIcon();

} // namespace vorna::search
