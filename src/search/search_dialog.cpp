#include "search/search_dialog.h"

#include "platform/widgets/access_keys.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/query_grid.h"
#include "search/context_menu_keys.h"
#include "session/module_format.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QToolButton>

namespace vorna::search {

namespace {

QEvent::Type deferredDoneEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

SearchDialog::SearchDialog(QWidget* parent) : TF_Global_Form5(parent)
{
    // The bare frame writes white; the dialogs' labels and lists are black.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setWindowIcon(searchIcon());
}

void SearchDialog::makeContents()
{
    if (m_hasContents)
        return;
    // Set first: what the contents' making reads of them is there already.
    m_hasContents = true;
    // The keys watch every event of the application once made: a dialog never opened costs
    // the other windows nothing.
    m_menuKeys = new ContextMenuKeys(*this);
    const QString caption = windowTitle();
    buildContents();
    setWindowTitle(caption);
}

ContextMenuKeys& SearchDialog::menuKeys() const
{
    const_cast<SearchDialog*>(this)->makeContents();
    return *m_menuKeys;
}

void SearchDialog::setVisible(bool visible)
{
    if (visible)
        makeContents();
    TF_Global_Form5::setVisible(visible);
}

void SearchDialog::FormShow(QObject*) {}

void SearchDialog::FormClose(QObject*) {}

void SearchDialog::done(int result)
{
    if (m_inShowStep) {
        m_deferredResult = result;
        QCoreApplication::postEvent(this, new QEvent(deferredDoneEvent()), Qt::HighEventPriority);
        return;
    }
    setResult(result);
    guarded(this, [this] { FormClose(this); });
    TF_Global_Form5::done(result);
}

void SearchDialog::setUpToolButton(QToolButton* button)
{
    button->setFixedSize(76, 26);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette p = button->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(p);
    vorna::widgets::clickOnAccessKey(button);
}

vorna::widgets::QueryGrid* SearchDialog::setUpGrid(vorna::widgets::DbGrid* grid,
                                                   vorna::widgets::QueryModel* model)
{
    auto* binding = new vorna::widgets::QueryGrid(*grid, *model, vorna::widgets::ColumnSizing::Contents);
    // A search or sort the database refuses empties the list; its titles stay, so that a click
    // on one can fill it again.
    model->setKeepsTitlesWhileClosed(true);
    binding->setRowIndicator(true);
    binding->setFollowsCurrentRow(true);
    grid->setShowGrid(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette p = grid->palette();
    p.setColor(QPalette::Text, Qt::black);
    grid->setPalette(p);
    QFont titles = grid->horizontalHeader()->font();
    titles.setBold(true);
    grid->horizontalHeader()->setFont(titles);
    grid->horizontalHeader()->setHighlightSections(false);
    watchDoubleClicks(grid);
    reportFetchFailures(model);
    return binding;
}

void SearchDialog::reportFetchFailures(vorna::widgets::QueryModel* model)
{
    // Rows read as the grid scrolls: a failure there goes to the error window as a handler's.
    connect(model, &vorna::widgets::QueryModel::fetchFailed, this, [this](const std::exception_ptr& failure) {
        guarded(this, [&failure] { std::rethrow_exception(failure); });
    });
}

QString SearchDialog::layoutCaption() const
{
    // The layouts' context is their window's class name.
    return QCoreApplication::translate(metaObject()->className(), "Pesquisa ");
}

SearchDialog::ContextMenus SearchDialog::makeContextMenus(QAction* search, QAction* ok, QAction* cancel,
                                                          QAction* searchBarSearch)
{
    ContextMenus menus;
    menus.list = new QMenu(this);
    menus.list->setObjectName(QStringLiteral("PopupMenu1"));
    menus.list->addAction(search);
    menus.list->addSeparator();
    menus.list->addAction(ok);
    menus.list->addAction(cancel);
    menus.searchBar = new QMenu(this);
    menus.searchBar->setObjectName(QStringLiteral("PopupMenu2"));
    menus.searchBar->addAction(searchBarSearch);
    return menus;
}

void SearchDialog::watchDoubleClicks(QAbstractItemView* grid)
{
    grid->viewport()->installEventFilter(this);
    m_gridViewports << grid->viewport();
}

bool SearchDialog::event(QEvent* event)
{
    if (event->type() == deferredDoneEvent()) {
        done(m_deferredResult);
        return true;
    }
    return TF_Global_Form5::event(event);
}

void SearchDialog::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    // Restoring a minimised window is not showing it again.
    if (!event->spontaneous()) {
        const QScopedValueRollback<bool> showing(m_inShowStep, true);
        guarded(this, [this] { FormShow(this); });
    }
}

void SearchDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape act through the context menus only: a control that passes them on
    // neither confirms nor cancels the dialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        TF_Global_Form5::keyPressEvent(event);
    }
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_gridViewports.contains(watched)) {
        emit gridDoubleClicked(watched->parent());
        return false;
    }
    return TF_Global_Form5::eventFilter(watched, event);
}

vorna::widgets::ValueTexts gridValueTexts()
{
    return {
        [](double value) { return vorna::session::formatNumber(value); },
        [](const QDate& date) { return vorna::session::dateToStr(date); },
    };
}

QIcon searchIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(200, 225, 255));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(96, 64, 32), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(picture);
}

} // namespace vorna::search
