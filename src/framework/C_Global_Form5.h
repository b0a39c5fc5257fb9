#pragma once

#include "framework/modal_result.h"
#include "ui_C_Global_Form5.h"

#include <QDialog>
#include <memory>
#include <type_traits>

// The bare frame of the suite's screens: a white tool-bar strip across the top of a window
// placed in the centre of the screen.
//
// Windows of this family are made with Create<T>(...) and freed with Free(), deleteLater() or a
// FormPtr<T>: Create runs the creation step once the most derived constructor has built the
// whole window, and the destruction step runs while the whole window still exists. A window of
// this family freed by its parent gets its destruction step too; a plain `delete` does not.
//
// A descendant's layout (.ui) is a QDialog without a layout of its own: its constructor calls
// its setupUi(this), then puts its tool-bar buttons in ToolBar1 with addToolBarWidget() and its
// content below the tool bar with addClientWidget().
class TF_Global_Form5 : public QDialog, public Ui::TF_Global_Form5
{
    Q_OBJECT
public:
    template <class T, class... Args> static T* Create(Args&&... args)
    {
        static_assert(std::is_base_of_v<TF_Global_Form5, T>, "Create makes windows of this family");
        T* form = new T(std::forward<Args>(args)...);
        static_cast<TF_Global_Form5*>(form)->construct();
        return form;
    }
    // Runs the destruction step, then deletes the window. Accepts nullptr.
    static void Free(TF_Global_Form5* form);
    struct Deleter
    {
        void operator()(TF_Global_Form5* form) const { Free(form); }
    };

    ~TF_Global_Form5() override;

    // One of vorna::framework::ModalResult; exec() returns the same value.
    int modalResult() const { return result(); }
    // A result other than mrNone ends the modal wait.
    void setModalResult(int modalResult);

    // Appends a widget to ToolBar1's row of buttons.
    void addToolBarWidget(QWidget* widget);
    // Puts a widget in the area below the tool bar, after what is already there.
    void addClientWidget(QWidget* widget, int stretch = 1);

public slots:
    // Closing without an answer is Cancel.
    void reject() override;

protected:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    // Run once after the most derived constructor, and once before the destructors.
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

    // A single fixed border: the window keeps the size its layout gave it. On by default.
    void setFixedBorder(bool fixed) { m_fixedBorder = fixed; }

    // Sets every text of the window again in the active language, when it changes
    // (QEvent::LanguageChange): the layouts' texts, base first, then those the window sets in
    // code. A descendant with a layout or texts of its own overrides it and calls the base's
    // version first. A title that a caller gave the window in place of its layout's stays.
    virtual void retranslate();

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void construct();
    void destruct();
    void watchParent();

    bool m_constructed = false;
    bool m_destructed = false;
    bool m_fixedBorder = true;
    QMetaObject::Connection m_parentWatch;
    // The title as the window's own texts last set it; another one is a caller's.
    QString m_ownTitle;
};

// Owns a window of this family and frees it with its destruction step.
template <class T> using FormPtr = std::unique_ptr<T, TF_Global_Form5::Deleter>;
