#include "framework/C_Form5.h"

#include "platform/app/application.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/fonts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>

using vorna::app::guarded;

namespace {

bool isMultiLineTextBox(const QWidget* widget)
{
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// The character a key types, as the window previews it; null when it types none.
QChar typedCharacter(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return chord ? QChar() : QChar(u'\r');
    return event->text().isEmpty() ? QChar() : event->text().front();
}

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    Ui::TF_Single_Form5::setupUi(this);
    vorna::widgets::useInstalledFaces(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedBorder(false);

    addToolBarWidget(B_Sair);
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->addAction(Sair1);

    connect(B_Sair, &QToolButton::clicked, this,
            [this] { guarded(B_Sair, [this] { B_SairClick(B_Sair); }); });
    connect(Sair1, &QAction::triggered, this, [this] { guarded(Sair1, [this] { Sair1Click(Sair1); }); });

    // Key preview: the window sees the keys of all its controls, including those a
    // descendant adds later, before they do.
    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5()
{
    qApp->removeEventFilter(this);
}

void TF_Single_Form5::AfterConstruction()
{
    guarded(this, [this] { FormCreate(this); });
}

void TF_Single_Form5::BeforeDestruction()
{
    guarded(this, [this] { FormDestroy(this); });
}

void TF_Single_Form5::retranslate()
{
    TF_Global_Form5::retranslate();
    Ui::TF_Single_Form5::retranslateUi(this);
}

void TF_Single_Form5::FormCreate(QObject*)
{
    vorna::app::Application::processMessages();
}

void TF_Single_Form5::FormKeyDown(QObject*, int&, Qt::KeyboardModifiers) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& key)
{
    if (key != QChar(u'\r'))
        return;
    QWidget* focused = focusWidget();
    // Grids are told apart by class: only the data grid keeps Enter.
    if (auto* grid = qobject_cast<vorna::widgets::DbGrid*>(focused)) {
        // The grid gets the key as well.
        grid->setSelectedIndex(grid->selectedIndex() < grid->columnCount() - 1 ? grid->selectedIndex() + 1
                                                                               : 0);
        return;
    }
    if (isMultiLineTextBox(focused))
        return;
    key = QChar();
    focusNextPrevChild(true);
}

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Single_Form5::Sair1Click(QObject*)
{
    B_SairClick(B_Sair);
}

void TF_Single_Form5::bindKeyDown(QWidget* control, KeyDownHandler handler)
{
    std::erase_if(m_keyDownHandlers, [control](const auto& bound) { return bound.first == control; });
    if (handler)
        m_keyDownHandlers.emplace_back(control, std::move(handler));
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Only the first delivery: a key the control ignores travels up to its parents.
    QWidget* target = focusWidget() ? focusWidget() : this;
    if (watched != target || !isVisible())
        return false;
    return previewKey(watched, static_cast<QKeyEvent*>(event));
}

bool TF_Single_Form5::previewKey(QObject* target, QKeyEvent* event)
{
    bool swallowed = true; // a failing handler takes the key with it
    guarded(this, [&] {
        // Shortcuts come first: Escape is the exit command wherever the focus is.
        if (Sair1->isEnabled() && Sair1->shortcut() == QKeySequence(event->keyCombination())) {
            Sair1Click(Sair1);
            return;
        }
        int key = event->key();
        FormKeyDown(this, key, event->modifiers());
        if (key == 0)
            return;
        for (const auto& [control, handler] : m_keyDownHandlers) {
            if (control == target) {
                handler(control, key, event->modifiers());
                break;
            }
        }
        if (key == 0)
            return;
        QChar typed = typedCharacter(event);
        if (!typed.isNull()) {
            FormKeyPress(this, typed);
            if (typed.isNull())
                return;
        }
        swallowed = false;
    });
    return swallowed;
}

void TF_Single_Form5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    // Restoring a minimised window is not showing it again.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(this); });
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event)
{
    // Enter that a grid passed on is not a press of any default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu3->popup(event->globalPos());
}
