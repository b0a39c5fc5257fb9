#pragma once

#include "framework/C_Global_Form5.h"
#include "ui_C_Form5.h"

#include <QPointer>
#include <functional>
#include <vector>

class QMenu;

// The ordinary screen of the suite: the frame of TF_Global_Form5 with the exit button B_Sair,
// Escape as the exit command (PopupMenu3's Sair1) and Enter walking from field to field.
//
// The handlers are virtual; a descendant that overrides one calls the base's version itself.
// Every handler runs guarded: a failure goes to the application's exception handler and never
// unwinds through Qt. Create windows with TF_Global_Form5::Create<T>(...) so that FormCreate
// runs after the descendant's constructor.
class TF_Single_Form5 : public TF_Global_Form5, public Ui::TF_Single_Form5
{
    Q_OBJECT
public:
    // A control's key-down handler: key is a Qt::Key; setting it to 0 swallows the key.
    using KeyDownHandler = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;

    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QMenu* PopupMenu3 = nullptr;

    // Lets the application handle the messages already waiting.
    virtual void FormCreate(QObject* sender);
    // Sees every key before the focused control (after the window's shortcuts). Key is a
    // Qt::Key; setting it to 0 swallows the key. The base does nothing.
    virtual void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
    // Sees every typed character before the focused control; a null character cancels it.
    // Enter ('\r') moves the focus to the next control, except in the framework's data grid
    // (DbGrid or a class derived from it), where it selects the next column, and in multi-line
    // text boxes. Any other grid, the grid suite's SuiteGrid included, is left like an edit box.
    virtual void FormKeyPress(QObject* sender, QChar& key);
    virtual void FormShow(QObject* sender);
    virtual void FormDestroy(QObject* sender);
    // Closes the window; a modal wait ends with mrCancel.
    virtual void B_SairClick(QObject* sender);
    // Escape or the menu item: runs the exit button's handler in code, even with the button
    // disabled, so the most derived exit handler runs.
    virtual void Sair1Click(QObject* sender);

    // Binds a control's own key-down handler. It runs after FormKeyDown and before
    // FormKeyPress, so it sees Enter although the window then moves the focus.
    void bindKeyDown(QWidget* control, KeyDownHandler handler);

protected:
    void AfterConstruction() final;
    void BeforeDestruction() final;
    void retranslate() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool previewKey(QObject* target, QKeyEvent* event);

    std::vector<std::pair<QPointer<QWidget>, KeyDownHandler>> m_keyDownHandlers;
};
