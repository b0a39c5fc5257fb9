// Keys and right clicks through context menus, as the search dialogs take them: the focused
// control's menu first, then each parent's up to the window; disabled items pass the key on.
// Plain widgets, headless.

#include "search/context_menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using vorna::search::ContextMenuKeys;

// QTest runs init() and cleanup() around each data row, so every row starts with a new window, new
// menus and an empty list of items run.
class TstContextMenuKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void rightClick_data();
    void rightClick();
    void hiddenWindowTakesNoKey();

private:
    QAction* item(QMenu* menu, const QString& text, const QKeySequence& key);

    // Owns the widgets and menus below through Qt's parent tree; their plain pointers are valid
    // only from init() to cleanup().
    std::unique_ptr<QWidget> m_window;
    QWidget* m_panel = nullptr;
    QLineEdit* m_plain = nullptr; // in the panel, no menu of its own
    QLineEdit* m_own = nullptr;   // in the panel, a menu of its own
    QLabel* m_label = nullptr;    // in the panel
    QTableView* m_list = nullptr; // in the window
    QMenu* m_windowMenu = nullptr;
    QMenu* m_panelMenu = nullptr;
    QMenu* m_ownMenu = nullptr;
    QMenu* m_listMenu = nullptr;
    ContextMenuKeys* m_keys = nullptr;
    // Texts of the items triggered, in order; a key that ran two items would leave two entries.
    QStringList m_ran;
};

QAction* TstContextMenuKeys::item(QMenu* menu, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, menu);
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, text] { m_ran << text; });
    menu->addAction(a);
    return a;
}

void TstContextMenuKeys::init()
{
    m_ran.clear();
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_panel = new QWidget(m_window.get());
    auto* panelLayout = new QVBoxLayout(m_panel);
    m_plain = new QLineEdit(m_panel);
    m_own = new QLineEdit(m_panel);
    m_label = new QLabel(QStringLiteral("rótulo"), m_panel);
    for (QWidget* w :
         {static_cast<QWidget*>(m_plain), static_cast<QWidget*>(m_own), static_cast<QWidget*>(m_label)})
        panelLayout->addWidget(w);
    m_list = new QTableView(m_window.get());
    layout->addWidget(m_panel);
    layout->addWidget(m_list);

    // The menus are children of the window, not of the controls they serve, so only the
    // setContextMenu calls below tie a menu to its control.
    m_windowMenu = new QMenu(m_window.get());
    item(m_windowMenu, "window F3", Qt::Key_F3);
    // An entry without a key between two items: the search for Esc has to get past it.
    m_windowMenu->addSeparator();
    item(m_windowMenu, "window Esc", Qt::Key_Escape);
    m_panelMenu = new QMenu(m_window.get());
    // The shortcut is the keypad's Enter, while the main key sends Key_Return; the tests press
    // both and expect this item.
    item(m_panelMenu, "panel Enter", Qt::Key_Enter);
    m_ownMenu = new QMenu(m_window.get());
    item(m_ownMenu, "own Enter", Qt::Key_Enter);
    // Stands in the way of the window's F3: being disabled, it must neither run nor stop the
    // search further up.
    item(m_ownMenu, "own F3", Qt::Key_F3)->setEnabled(false);
    m_listMenu = new QMenu(m_window.get());
    item(m_listMenu, "list Enter", Qt::Key_Enter);

    m_keys = new ContextMenuKeys(*m_window);
    m_keys->setContextMenu(m_window.get(), m_windowMenu);
    m_keys->setContextMenu(m_panel, m_panelMenu);
    m_keys->setContextMenu(m_own, m_ownMenu);
    m_keys->setContextMenu(m_list, m_listMenu);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // Keyboard focus needs an active window. If this fails, QTest skips the test function but
    // still calls cleanup().
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstContextMenuKeys::cleanup()
{
    m_window.reset();
}

void TstContextMenuKeys::keys_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("ran"); // empty: none; the control got the key
    // The plain edit has no menu, so the search moves to its parent, the panel, whose Enter item
    // runs.
    QTest::newRow("Enter: the parent's item") << "plain" << int(Qt::Key_Return) << "panel Enter";
    QTest::newRow("keypad Enter is Enter") << "plain" << int(Qt::Key_Enter) << "panel Enter";
    QTest::newRow("Enter: the control's own item first") << "own" << int(Qt::Key_Return) << "own Enter";
    // The edit's own F3 is disabled and the panel has none, so the third menu on the way up, the
    // window's, answers.
    QTest::newRow("a disabled item passes the key on") << "own" << int(Qt::Key_F3) << "window F3";
    QTest::newRow("Esc: the window's item") << "plain" << int(Qt::Key_Escape) << "window Esc";
    QTest::newRow("Enter in the list") << "list" << int(Qt::Key_Return) << "list Enter";
    QTest::newRow("F3 in the list: the window's") << "list" << int(Qt::Key_F3) << "window F3";
    QTest::newRow("a key no item has") << "plain" << int(Qt::Key_A) << "";
}

void TstContextMenuKeys::keys()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, ran);
    QWidget* target = control == "plain" ? static_cast<QWidget*>(m_plain)
                      : control == "own" ? static_cast<QWidget*>(m_own)
                                         : static_cast<QWidget*>(m_list);
    target->setFocus();
    // Checked first, so that a focus problem is not mistaken for a wrong menu lookup.
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(m_ran, ran.isEmpty() ? QStringList{} : QStringList{ran});
    // The edit's text shows whether the key got through: A is typed as "a", while a key taken by
    // an item leaves it empty.
    if (control == "plain")
        QCOMPARE(m_plain->text(), key == Qt::Key_A ? QStringLiteral("a") : QString());
    // The lookup is also asked directly and must name the item that ran. Where none is expected it
    // is not asked, and both sides compare as empty.
    const QAction* expected =
        ran.isEmpty() ? nullptr : m_keys->itemFor(target, QKeyCombination(Qt::Key(key)));
    QCOMPARE(expected ? expected->text() : QString(), ran);
}

void TstContextMenuKeys::rightClick_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("menu"); // empty: none of the bound menus
    QTest::newRow("a label without a menu: its parent's") << "label"
                                                          << "panel";
    QTest::newRow("an edit with its own") << "own"
                                          << "own";
    QTest::newRow("the rows of the list") << "list"
                                          << "list";
    QTest::newRow("an edit without one keeps its standard menu") << "plain"
                                                                 << "";
}

void TstContextMenuKeys::rightClick()
{
    QFETCH(QString, control);
    QFETCH(QString, menu);
    // In a table the rows are drawn on the viewport, which gets the mouse events, while the menu
    // is bound to the table itself; the lookup has to climb from one to the other.
    QWidget* target = control == "label"  ? static_cast<QWidget*>(m_label)
                      : control == "own"  ? static_cast<QWidget*>(m_own)
                      : control == "list" ? m_list->viewport()
                                          : static_cast<QWidget*>(m_plain);
    const QMap<QString, QMenu*> menus{
        {"window", m_windowMenu}, {"panel", m_panelMenu}, {"own", m_ownMenu}, {"list", m_listMenu}};
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
    // The checks come after this call returns, so the menu has to be opened without waiting for it
    // to close.
    QApplication::sendEvent(target, &event);
    // Each menu is checked, not just the expected one, so a second menu opening as well also
    // fails. An empty name matches none of the keys, so all four must stay closed.
    for (auto it = menus.cbegin(); it != menus.cend(); ++it) {
        QCOMPARE(it.value()->isVisible(), it.key() == menu);
        it.value()->hide();
    }
    // An edit's standard menu is its own popup: close it.
    for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
        popup->close();
}

// Keys of a window that is not shown are nobody's business here.
void TstContextMenuKeys::hiddenWindowTakesNoKey()
{
    m_plain->setFocus();
    m_window->hide();
    // In the visible window this same key on this same edit runs "window Esc"; hiding the window
    // is the only difference.
    QTest::keyClick(m_plain, Qt::Key_Escape);
    QCOMPARE(m_ran, QStringList{});
}

QTEST_MAIN(TstContextMenuKeys)
#include "tst_context_menu_keys.moc"
