#include "framework/C_Global_Form5.h"

#include "platform/widgets/fonts.h"

#include <QEvent>

using namespace vorna::framework;

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    vorna::widgets::installFontSubstitutes();
    Ui::TF_Global_Form5::setupUi(this);
    vorna::widgets::useInstalledFaces(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    watchParent();
}

TF_Global_Form5::~TF_Global_Form5()
{
    disconnect(m_parentWatch);
}

void TF_Global_Form5::Free(TF_Global_Form5* form)
{
    if (!form)
        return;
    form->destruct();
    delete form;
}

void TF_Global_Form5::construct()
{
    if (m_constructed)
        return;
    m_constructed = true;
    m_ownTitle = windowTitle();
    if (m_fixedBorder)
        setFixedSize(size());
    AfterConstruction();
}

void TF_Global_Form5::destruct()
{
    if (m_destructed)
        return;
    m_destructed = true;
    BeforeDestruction();
}

void TF_Global_Form5::watchParent()
{
    disconnect(m_parentWatch);
    // A parent announces its end before it deletes its children: this window is still whole.
    if (QObject* owner = parent())
        m_parentWatch = connect(owner, &QObject::destroyed, this, [this] { destruct(); });
}

void TF_Global_Form5::setModalResult(int modalResult)
{
    if (modalResult == mrNone)
        setResult(mrNone);
    else
        done(modalResult);
}

void TF_Global_Form5::addToolBarWidget(QWidget* widget)
{
    // The trailing spacer keeps the buttons packed to the left.
    Layout_ToolBar1->insertWidget(Layout_ToolBar1->count() - 1, widget, 0, Qt::AlignTop);
}

void TF_Global_Form5::addClientWidget(QWidget* widget, int stretch)
{
    Layout_Client->addWidget(widget, stretch);
}

void TF_Global_Form5::reject()
{
    done(mrCancel);
}

bool TF_Global_Form5::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DeferredDelete:
        destruct();
        break;
    case QEvent::ParentChange:
        watchParent();
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void TF_Global_Form5::retranslate()
{
    Ui::TF_Global_Form5::retranslateUi(this);
}

void TF_Global_Form5::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Before the creation step nobody else has had the window yet.
        const QString title = windowTitle();
        const bool callersTitle = m_constructed && title != m_ownTitle;
        retranslate();
        m_ownTitle = windowTitle();
        if (callersTitle)
            setWindowTitle(title);
    }
    QDialog::changeEvent(event);
}

void TF_Global_Form5::showEvent(QShowEvent* event)
{
    // A window made with plain `new` is created at the latest before it first shows.
    construct();
    QDialog::showEvent(event);
}
