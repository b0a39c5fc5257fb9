/*
 * Checks how windows built on TF_Single_Form5 and TF_Global_Form5 look, treat Enter and Escape,
 * end a modal run and pass through creation, showing and destruction. A small descendant with
 * eight controls writes its handlers' calls to a string list owned by the fixture, and the tests
 * compare that list with the expected steps. Input is sent as simulated key and mouse events, so
 * it takes the same path through the form's key preview, shortcuts and controls as an operator's.
 * The fixture installs an exception handler before a test and removes it afterwards, which lets a
 * test read the failures that a window's handlers threw.
 */
#include "framework/C_Form5.h"
#include "platform/app/application.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/suite_grid.h"
#include "support/modal_answerer.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

using namespace vorna::framework;
using vorna::widgets::DbGrid;
using vorna::widgets::SuiteGrid;

namespace {

// A descendant as a screen of the module writes one: its own controls, its own handlers
// calling the base's. What happens is written to a log that outlives the window.
class TF_Teste : public TF_Single_Form5
{
public:
    // Builds the whole window in the constructor, so that FormCreate, which the framework's Create
    // runs later, already finds the controls and the grid's model. The log is only borrowed and
    // has to outlive the window, because FormDestroy still writes to it.
    explicit TF_Teste(QStringList* log, QWidget* parent = nullptr) : TF_Single_Form5(parent), m_log(log)
    {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        edtPrimeiro = new QLineEdit;
        edtSegundo = new QLineEdit;
        tblOutra = new QTableView;
        grdSuite = new SuiteGrid;
        grdDados = new DbGrid;
        memObs = new QPlainTextEdit;
        txtRico = new QTextEdit;
        btnGravar = new QPushButton(QStringLiteral("Gravar"));
        // The default button is the bait for the Enter tests: in a dialog Enter would normally
        // click it, and the tests demand that it does not.
        btnGravar->setDefault(true);
        // The controls get their parent in this sequence, and Qt's tab chain follows it, so
        // order() doubles as the tab order the tests count in.
        for (QWidget* w : order())
            layout->addWidget(w);
        // One model of 3 rows and 4 columns feeds all three views. The column tests depend on the
        // 4: column 3 is the last, and Enter there must lead back to column 0.
        m_model.setRowCount(3);
        m_model.setColumnCount(4);
        grdDados->setModel(&m_model);
        grdSuite->setModel(&m_model);
        tblOutra->setModel(&m_model);
        addClientWidget(content);
        // Names are class plus position, for example QLineEdit0 for edtPrimeiro and QLineEdit1 for
        // edtSegundo, so a log entry tells which control it came from.
        for (QWidget* w : order())
            w->setObjectName(w->metaObject()->className() + QString::number(order().indexOf(w)));
    }

    // The positions are used as plain numbers in the data tables: 0 and 1 are the edits, 2 to 4
    // the grids, 5 and 6 the multi-line boxes, 7 the button. Moving or inserting a control means
    // adjusting those rows. The list is built from the pointers on each call, so it may be used
    // only once they are set.
    QList<QWidget*> order() const
    {
        return {edtPrimeiro, edtSegundo, tblOutra, grdSuite, grdDados, memObs, txtRico, btnGravar};
    }

    void FormCreate(QObject* sender) override
    {
        *m_log << (edtPrimeiro && grdDados->model() ? "create:whole" : "create:partial");
        // The base's step comes after the log entry, because it handles waiting messages and these
        // may write to the log themselves; lifecycleSteps checks this sequence.
        TF_Single_Form5::FormCreate(sender);
    }
    void FormShow(QObject* sender) override
    {
        TF_Single_Form5::FormShow(sender);
        *m_log << "show";
    }
    void FormDestroy(QObject* sender) override
    {
        TF_Single_Form5::FormDestroy(sender);
        // Reaches into the window's own controls: they must still exist.
        *m_log << "destroy:" + edtPrimeiro->objectName();
    }
    // Logs before it can throw, so that a failed attempt is counted too. When it throws, the
    // base's handler is not reached and the window stays open.
    void B_SairClick(QObject* sender) override
    {
        *m_log << "exit";
        if (failOnExit)
            throw std::runtime_error("porta serial travada");
        TF_Single_Form5::B_SairClick(sender);
    }
    // Key preview of the descendant. The key comes by reference, and setting it to 0 swallows it:
    // the focused control then gets nothing. The base goes first and may already have changed the
    // key.
    void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override
    {
        TF_Single_Form5::FormKeyDown(sender, key, shift);
        // A click in code runs the exit handler even with the button disabled.
        if (key == Qt::Key_F10)
            B_SairClick(B_Sair);
        if (key == Qt::Key_Asterisk)
            key = 0;
    }

    QLineEdit* edtPrimeiro = nullptr;
    QLineEdit* edtSegundo = nullptr;
    QTableView* tblOutra = nullptr;
    SuiteGrid* grdSuite = nullptr;
    DbGrid* grdDados = nullptr;
    QPlainTextEdit* memObs = nullptr;
    QTextEdit* txtRico = nullptr;
    QPushButton* btnGravar = nullptr;
    // Makes B_SairClick throw instead of closing; a test sets it after the window is shown.
    bool failOnExit = false;

private:
    // Not owned: it points to the fixture's m_log.
    QStringList* m_log;
    QStandardItemModel m_model;
};

// The bare frame: a descendant of the frame alone keeps the size its layout gives it.
class TF_Moldura : public TF_Global_Form5
{
public:
    // Only resizes, without setting limits of its own. The test expects Create to turn this size
    // into both the minimum and the maximum.
    TF_Moldura() { resize(500, 300); }
};

} // namespace

// Fixture for the form tests. QtTest runs init and cleanup around every test function and every
// data row, so each row starts with empty logs and, through showForm, with a new window.
class TstBaseForms : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutOfTheFamily();
    void bareFrameHasFixedBorder();
    void enterMovesToNextControl_data();
    void enterMovesToNextControl();
    void enterInDataGridSelectsNextColumn_data();
    void enterInDataGridSelectsNextColumn();
    void enterInMultiLineBoxAddsLine_data();
    void enterInMultiLineBoxAddsLine();
    void otherKeysReachTheControl();
    void exitCommandRunsDescendantsHandler_data();
    void exitCommandRunsDescendantsHandler();
    void modalExitIsCancel_data();
    void modalExitIsCancel();
    void failingHandlerReachesExceptionHandler();
    void controlKeyDownSeesEnterFirst();
    void lifecycleSteps_data();
    void lifecycleSteps();

private:
    TF_Teste* showForm();
    // Declared before m_form on purpose: members are destroyed in reverse order, so a window still
    // held at the end can write its destroy entry into a live list.
    QStringList m_log;
    QStringList m_failures;
    FormPtr<TF_Teste> m_form;
};

void TstBaseForms::init()
{
    m_log.clear();
    m_failures.clear();
    // Collects the texts of exceptions that leave a form's handler. The lambda holds this, so
    // cleanup has to take it off the application again.
    vorna::app::Application::instance().setExceptionHandler(
        [this](QObject*, const std::exception& e) { m_failures << QString::fromUtf8(e.what()); });
}

void TstBaseForms::cleanup()
{
    // The window goes first, while the handler is still installed. Tests that hold their window
    // themselves leave m_form empty, and the reset then does nothing.
    m_form.reset();
    vorna::app::Application::instance().clearExceptionHandler();
}

// Creates, shows and activates the window, then empties the log, so that a test sees only the
// entries it causes itself. The fixture keeps ownership; the returned pointer is good until
// cleanup or the next call.
TF_Teste* TstBaseForms::showForm()
{
    m_form.reset(TF_Global_Form5::Create<TF_Teste>(&m_log));
    m_form->show();
    // Focus and window shortcuts in Qt depend on the active window, and a test run has no window
    // manager to rely on for that.
    QApplication::setActiveWindow(m_form.get());
    m_log.clear();
    return m_form.get();
}

void TstBaseForms::layoutOfTheFamily()
{
    TF_Teste* form = showForm();
    // TF_Teste sets no title, so this is the one the base gives.
    QCOMPARE(form->windowTitle(), QStringLiteral("<Inserir um Título>"));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->minimumSize() != form->maximumSize()); // sizeable
    QCOMPARE(form->B_Sair->text(), QStringLiteral("&Sair"));
    QCOMPARE(form->B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    QVERIFY(form->B_Sair->font().bold());
    QCOMPARE(form->B_Sair->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    QCOMPARE(form->B_Sair->parentWidget(), form->ToolBar1);
    QCOMPARE(form->B_Sair->size(), QSize(65, 26));
    // Without focus the button stays out of the tab chain. That is why Enter on the last control
    // leads to the first edit and not to the exit button.
    QCOMPARE(form->B_Sair->focusPolicy(), Qt::NoFocus);
    QCOMPARE(form->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    QVERIFY(form->PopupMenu3->actions().contains(form->Sair1));
    QCOMPARE(form->Panel_ToolBar->height(), 37);
    QCOMPARE(form->Panel_ToolBar->geometry().top(), 0);
    QCOMPARE(form->Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
    // The tool bar spans the window, its content starts below it.
    QCOMPARE(form->Panel_ToolBar->width(), form->width());
    QVERIFY(form->edtPrimeiro->mapTo(form, QPoint()).y() >= 37);
}

// Equal minimum and maximum sizes are what make the border fixed, in contrast to TF_Teste, where
// they must differ.
void TstBaseForms::bareFrameHasFixedBorder()
{
    FormPtr<TF_Moldura> frame(TF_Global_Form5::Create<TF_Moldura>());
    QCOMPARE(frame->minimumSize(), QSize(500, 300));
    QCOMPARE(frame->maximumSize(), QSize(500, 300));
    QCOMPARE(frame->windowTitle(), QStringLiteral("<Inserir um Título>"));
    QVERIFY(!(frame->windowFlags() & Qt::WindowMinimizeButtonHint));
    // The bare frame has the tool bar but no button on it; the exit button comes with
    // TF_Single_Form5.
    QCOMPARE(frame->ToolBar1->findChildren<QToolButton*>().size(), 0);
}

void TstBaseForms::enterMovesToNextControl_data()
{
    QTest::addColumn<int>("from"); // index in the tab order; -1: nothing focused
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("to");
    const QKeySequence enter(Qt::Key_Return);
    QTest::newRow("line edit") << 0 << enter << 1;
    // Qt reports the main Enter as Key_Return and the keypad's as Key_Enter, so both need a row.
    QTest::newRow("keypad enter") << 0 << QKeySequence(Qt::Key_Enter) << 1;
    QTest::newRow("shift enter") << 0 << QKeySequence(Qt::ShiftModifier | Qt::Key_Return) << 1;
    QTest::newRow("plain table view leaves") << 2 << enter << 3;
    // Only the framework's data grid keeps Enter; the grid suite's is left like any control.
    QTest::newRow("grid-suite grid leaves") << 3 << enter << 4;
    QTest::newRow("last control wraps to the first") << 7 << enter << 0;
    QTest::newRow("nothing focused") << -1 << enter << 0;
}

void TstBaseForms::enterMovesToNextControl()
{
    QFETCH(int, from);
    QFETCH(QKeySequence, key);
    QFETCH(int, to);
    TF_Teste* form = showForm();
    // These spies watch what Enter would set off if it reached the control or the dialog: the
    // edit's signal, the default button and the activation of a cell. All must stay at 0, since
    // the form uses the key up for the move.
    QSignalSpy returnPressed(form->edtPrimeiro, &QLineEdit::returnPressed);
    QSignalSpy defaultPressed(form->btnGravar, &QPushButton::clicked);
    QSignalSpy tableActivated(form->tblOutra, &QAbstractItemView::activated);
    QSignalSpy suiteActivated(form->grdSuite, &QAbstractItemView::activated);
    // A view activates only a valid current cell. Without one the activation counts would be 0
    // whatever the form did.
    form->tblOutra->setCurrentIndex(form->tblOutra->model()->index(0, 0));
    form->grdSuite->setCurrentIndex(form->grdSuite->model()->index(1, 2));
    // With nothing focused the key goes to the form itself.
    QWidget* start = form;
    if (from >= 0) {
        start = form->order().at(from);
        start->setFocus();
    } else if (QWidget* focused = form->focusWidget()) {
        focused->clearFocus();
    }
    // Confirms the starting point; without it a focus that never moved there could pass for a
    // correct move.
    QCOMPARE(form->focusWidget(), from >= 0 ? start : nullptr);

    // Splits the sequence into key and modifiers, for example Shift+Return into Key_Return and
    // ShiftModifier.
    const QKeyCombination combination = key[0];
    QTest::keyClick(start, combination.key(), combination.keyboardModifiers());

    QCOMPARE(form->focusWidget(), form->order().at(to));
    QCOMPARE(returnPressed.count(), 0);
    QCOMPARE(defaultPressed.count(), 0);
    QCOMPARE(tableActivated.count(), 0);
    QCOMPARE(suiteActivated.count(), 0);
    QCOMPARE(form->grdSuite->currentIndex(), form->grdSuite->model()->index(1, 2));
    QVERIFY(form->isVisible());
}

void TstBaseForms::enterInDataGridSelectsNextColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("next");
    QTest::newRow("first column") << 0 << 1;
    QTest::newRow("middle column") << 2 << 3;
    QTest::newRow("last column goes back to the first") << 3 << 0;
}

void TstBaseForms::enterInDataGridSelectsNextColumn()
{
    QFETCH(int, column);
    QFETCH(int, next);
    TF_Teste* form = showForm();
    DbGrid* grid = form->grdDados;
    grid->setCurrentIndex(grid->model()->index(1, column));
    grid->setFocus();
    // The grid handles Enter itself too: a view activates its current cell.
    QSignalSpy activated(grid, &QAbstractItemView::activated);
    QSignalSpy defaultPressed(form->btnGravar, &QPushButton::clicked);

    QTest::keyClick(grid, Qt::Key_Return);

    QCOMPARE(grid->selectedIndex(), next);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(form->focusWidget(), grid);
    QCOMPARE(activated.count(), 1);
    // The activation must name the new column: from column 2 it reports 3, from column 3 it
    // reports 0. So the form moves the selection first, and the grid handles the same Enter
    // afterwards.
    QCOMPARE(activated.first().first().value<QModelIndex>().column(), next);
    QCOMPARE(defaultPressed.count(), 0);
}

void TstBaseForms::enterInMultiLineBoxAddsLine_data()
{
    QTest::addColumn<int>("box");
    QTest::newRow("plain text box") << 5;
    QTest::newRow("rich text box") << 6;
}

void TstBaseForms::enterInMultiLineBoxAddsLine()
{
    QFETCH(int, box);
    TF_Teste* form = showForm();
    QWidget* editor = form->order().at(box);
    editor->setFocus();

    QTest::keyClicks(editor, "ab");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "cd");

    const QString text = box == 5 ? form->memObs->toPlainText() : form->txtRico->toPlainText();
    QCOMPARE(text, QStringLiteral("ab\ncd"));
    QCOMPARE(form->focusWidget(), editor);
}

// The preview zeroes only the asterisk, so of the four characters sent three arrive, and in their
// order.
void TstBaseForms::otherKeysReachTheControl()
{
    TF_Teste* form = showForm();
    form->edtPrimeiro->setFocus();
    QTest::keyClicks(form->edtPrimeiro, "12*3");
    // The descendant's key preview swallows '*'; the rest is typed.
    QCOMPARE(form->edtPrimeiro->text(), QStringLiteral("123"));
    QCOMPARE(form->focusWidget(), form->edtPrimeiro);
}

void TstBaseForms::exitCommandRunsDescendantsHandler_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("buttonEnabled");
    QTest::addColumn<bool>("exits");
    QTest::newRow("escape in an edit") << "escape" << true << true;
    QTest::newRow("escape with the exit button disabled") << "escape" << false << true;
    QTest::newRow("escape in the data grid") << "escape grid" << true << true;
    QTest::newRow("escape, window not active") << "escape inactive" << true << true;
    QTest::newRow("menu item with the exit button disabled") << "menu" << false << true;
    QTest::newRow("exit button") << "button" << true << true;
    QTest::newRow("disabled exit button clicked") << "button" << false << false;
    QTest::newRow("F10 through the descendant's key preview, exit button disabled") << "f10" << false << true;
}

void TstBaseForms::exitCommandRunsDescendantsHandler()
{
    QFETCH(QString, how);
    QFETCH(bool, buttonEnabled);
    QFETCH(bool, exits);
    TF_Teste* form = showForm();
    // Escape, the menu item and F10 do not pass through the button, so disabling it must stop only
    // the mouse click.
    form->B_Sair->setEnabled(buttonEnabled);
    form->edtPrimeiro->setFocus();

    if (how == "escape") {
        QTest::keyClick(form->edtPrimeiro, Qt::Key_Escape);
    } else if (how == "escape grid") {
        form->grdDados->setFocus();
        QTest::keyClick(form->grdDados, Qt::Key_Escape);
    } else if (how == "escape inactive") {
        // A window shortcut does not fire in an inactive window, so here Escape has to reach the
        // exit handler by way of the form's own key handling.
        QApplication::setActiveWindow(nullptr);
        QTest::keyClick(form->edtPrimeiro, Qt::Key_Escape);
    } else if (how == "menu") {
        form->Sair1->trigger();
    } else if (how == "button") {
        QTest::mouseClick(form->B_Sair, Qt::LeftButton);
    } else if (how == "f10") {
        QTest::keyClick(form->edtPrimeiro, Qt::Key_F10);
    }

    // Exactly one entry: the shortcut and the key preview must not both run the handler for a
    // single Escape.
    QCOMPARE(m_log, exits ? QStringList{"exit"} : QStringList{});
    QCOMPARE(form->isVisible(), !exits);
    if (exits)
        QCOMPARE(form->modalResult(), int(mrCancel));
}

void TstBaseForms::modalExitIsCancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("escape") << "escape" << QStringList{"show", "exit"};
    QTest::newRow("exit button") << "button" << QStringList{"show", "exit"};
    // Closing by the frame gives the same result but does not run B_SairClick, hence no exit
    // entry.
    QTest::newRow("close box") << "close" << QStringList{"show"};
}

void TstBaseForms::modalExitIsCancel()
{
    QFETCH(QString, how);
    QFETCH(QStringList, log);
    // Does not use showForm, because exec has to show the window itself; the show entry therefore
    // belongs to the expected log.
    m_form.reset(TF_Global_Form5::Create<TF_Teste>(&m_log));
    m_log.clear();
    vorna::testsupport::ModalAnswerer answerer;
    // Runs while exec blocks, and has to close the window or exec would not return.
    answerer.inspect = [how](QWidget* widget) {
        auto* modal = dynamic_cast<TF_Teste*>(widget);
        if (!modal)
            return;
        if (how == "escape")
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        else if (how == "button")
            QTest::mouseClick(modal->B_Sair, Qt::LeftButton);
        else
            modal->close();
    };

    const int result = m_form->exec();

    QCOMPARE(result, int(mrCancel));
    QCOMPARE(m_form->modalResult(), int(mrCancel));
    QCOMPARE(m_log, log);
}

// Fails once by shortcut and once by mouse. Each exception must end up in the application's
// handler rather than pass through Qt's event loop, and the window must remain usable for the
// second attempt.
void TstBaseForms::failingHandlerReachesExceptionHandler()
{
    TF_Teste* form = showForm();
    form->failOnExit = true;
    form->edtPrimeiro->setFocus();

    QTest::keyClick(form->edtPrimeiro, Qt::Key_Escape);
    QTest::mouseClick(form->B_Sair, Qt::LeftButton);

    QCOMPARE(m_failures, (QStringList{"porta serial travada", "porta serial travada"}));
    QCOMPARE(m_log, (QStringList{"exit", "exit"}));
    QVERIFY(form->isVisible());
}

void TstBaseForms::controlKeyDownSeesEnterFirst()
{
    TF_Teste* form = showForm();
    QStringList seen;
    // Notes sender, key and focused control. For Enter the focus must still be on the first edit,
    // which shows that the control's handler runs before the form moves on.
    form->bindKeyDown(form->edtPrimeiro, [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
        seen << QStringLiteral("%1 %2 %3")
                    .arg(sender->objectName())
                    .arg(key == Qt::Key_Return ? "enter" : QKeySequence(key).toString())
                    .arg(form->focusWidget()->objectName());
    });
    // A control's handler swallows a key in the same way as the form's preview, by setting it to
    // 0: of "xyx" only the y arrives.
    form->bindKeyDown(form->edtSegundo, [](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_X)
            key = 0;
    });
    form->edtPrimeiro->setFocus();

    QTest::keyClick(form->edtPrimeiro, Qt::Key_A);
    QTest::keyClick(form->edtPrimeiro, Qt::Key_Return);
    QTest::keyClicks(form->edtSegundo, "xyx");

    const QString edit = form->edtPrimeiro->objectName();
    QCOMPARE(seen, (QStringList{edit + " A " + edit, edit + " enter " + edit}));
    QCOMPARE(form->focusWidget(), form->edtSegundo);
    QCOMPARE(form->edtPrimeiro->text(), QStringLiteral("a"));
    QCOMPARE(form->edtSegundo->text(), QStringLiteral("y"));
}

void TstBaseForms::lifecycleSteps_data()
{
    QTest::addColumn<QString>("freedBy");
    QTest::newRow("Free") << "free";
    QTest::newRow("owning pointer") << "pointer";
    QTest::newRow("deleteLater") << "later";
    QTest::newRow("its parent") << "parent";
}

void TstBaseForms::lifecycleSteps()
{
    QFETCH(QString, freedBy);
    auto parent = std::make_unique<QWidget>();
    bool pendingRan = false;
    // Queued, so it waits until somebody handles messages. Nothing in this test does so before
    // Create, which makes its log entry proof that the base's FormCreate did.
    QMetaObject::invokeMethod(
        this,
        [&] {
            pendingRan = true;
            m_log << "pending";
        },
        Qt::QueuedConnection);

    // Kept out of m_form, since each row frees the window in its own way and a second owner would
    // delete it again.
    TF_Teste* form = TF_Global_Form5::Create<TF_Teste>(&m_log, freedBy == "parent" ? parent.get() : nullptr);
    // The descendant's step first, then the base's, which handled the waiting message.
    QVERIFY(pendingRan);
    QCOMPARE(m_log, (QStringList{"create:whole", "pending"}));

    form->show();
    form->hide();
    form->show();
    // Skips the two creation entries. FormShow runs on every showing, not just the first.
    QCOMPARE(m_log.mid(2), (QStringList{"show", "show"}));
    // Taken now, because the edit is gone once the window has been freed.
    const QString destroyed = "destroy:" + form->edtPrimeiro->objectName();
    m_log.clear();

    if (freedBy == "free") {
        TF_Global_Form5::Free(form);
    } else if (freedBy == "pointer") {
        // The owner goes out of scope at the closing brace and takes the window with it.
        FormPtr<TF_Teste> owner(form);
    } else if (freedBy == "later") {
        form->deleteLater();
        // Deferred deletions normally wait for the event loop, so they are delivered by hand here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        parent.reset();
    }
    // One entry, whichever way the window went: FormDestroy must run exactly once and while the
    // controls still exist.
    QCOMPARE(m_log, QStringList{destroyed});
}

QTEST_MAIN(TstBaseForms)
#include "tst_base_forms.moc"
