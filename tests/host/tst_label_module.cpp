// The module's life in-process, once per engine: start-up makes the long-lived objects in
// their order without showing any and touches no database, DBSync takes over the host's
// connection, parameters and language, and LibExit frees everything in the same order while the
// host's connection stays open.

#include "host/label_module.h"

#include "framework/U_Erro.h"
#include "host/host_session.h"
#include "platform/app/application.h"
#include "platform/db/db_error.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/search_sql.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_VORNA.h"
#include "session/grid_suite.h"
#include "session/module_format.h"
#include "support/modal_answerer.h"
#include "support/test_plant.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

using namespace vorna::host;
using vorna::db::Database;
using vorna::session::DataModule_Library;
using vorna::testplant::TestPlant;

namespace {

// init() opens the host's connection under this alias and the tests' own SQL runs by it, so rows
// written here are the ones a following DBSync on m_host's handle reads.
const QString kHost = QStringLiteral("HOST");

// One row to be put in vorna.vorna_session. An absent value is written as SQL null. The row's
// n_value is not given here, because insertRows numbers the rows.
struct SessionRow
{
    QString name;
    std::optional<QString> value;
};

// Writes the rows as a host program would before calling DBSync. n_value counts from 1 in list
// order, so two rows get 1 and 2, and that is the order in which the module's parameters are
// expected back. The count starts again with every call, so rows that belong together must go in
// one call.
void insertRows(const QString& alias, const QList<SessionRow>& rows)
{
    int order = 0;
    for (const SessionRow& r : rows)
        vorna::testplant::execSql(alias,
                                  QStringLiteral("insert into vorna.vorna_session (name, c_value, n_value) "
                                                 "values (:name, :c_value, :n_value)"),
                                  {{QStringLiteral("name"), r.name},
                                   {QStringLiteral("c_value"), r.value ? QVariant(*r.value) : QVariant()},
                                   {QStringLiteral("n_value"), ++order}});
}

// Counts what is left in the session table. Zero after DBSync shows that the rows were consumed
// and not just read.
int sessionRowCount(const QString& alias)
{
    return vorna::testplant::selectValue(alias, QStringLiteral("select count(*) n from vorna.vorna_session"))
        .toInt();
}

// Needs a started module, because it reads through DataModule_Library. The tests expect 1 after
// start-up, 2 for Spanish and 3 for English.
int activeLanguage()
{
    return DataModule_Library->siLangDispatcher_Main->activeLanguage();
}

// Looks a text up in the context Qt uses for its own standard buttons. It therefore shows whether
// a translation of Qt's texts is installed: "Save" gives "Guardar" under Spanish and comes back
// unchanged when there is none.
QString qtText(const char* source)
{
    return QCoreApplication::translate("QPlatformTheme", source);
}

// The module's long-lived objects in their order of creation and release, each by the name of
// its module-level reference.
struct LongLived
{
    QString name;
    // A function and not a stored pointer, so that every call reads the module's reference as it
    // is at that moment: null before start-up, the object while the module runs, null again once
    // LibExit has cleared it.
    std::function<QObject*()> reference;
};

const QList<LongLived>& longLived()
{
    // The order of these entries is the expected result for both creation and release. A new
    // long-lived object needs its entry at the place where start-up makes it, or
    // longLivedObjectsInOrder fails.
    static const QList<LongLived> objects{
        {QStringLiteral("F_PesquisaGlobal"), [] { return static_cast<QObject*>(F_PesquisaGlobal); }},
        {QStringLiteral("F_PesquisaGlobal2"), [] { return static_cast<QObject*>(F_PesquisaGlobal2); }},
        {QStringLiteral("F_PesquisaGlobal5"), [] { return static_cast<QObject*>(F_PesquisaGlobal5); }},
        {QStringLiteral("F_PesquisaGlobal5Report"),
         [] { return static_cast<QObject*>(F_PesquisaGlobal5Report); }},
        {QStringLiteral("F_Erro"), [] { return static_cast<QObject*>(F_Erro); }},
        {QStringLiteral("DataModule_Library"), [] { return static_cast<QObject*>(DataModule_Library); }},
    };
    return objects;
}

// The names alone, in table order, to compare with the lists of created and freed objects.
QStringList longLivedNames()
{
    QStringList names;
    for (const LongLived& o : longLived())
        names << o.name;
    return names;
}

// Watches every event of the application while it lives. An object receives its first event
// while it is being constructed (a window its Create event, the data module the arrival of its
// first component), so the order of first events is the order of creation.
class EventLog : public QObject
{
public:
    // A filter on the application object sees the events of the other objects in its thread before
    // they do. The log has to exist before startUp(), since objects are placed by the first event
    // it sees.
    EventLog() { qApp->installEventFilter(this); }
    ~EventLog() override { qApp->removeEventFilter(this); }

    // Objects still alive, in the order of their first event.
    QList<QObject*> inOrderOfFirstEvent() const
    {
        // Objects destroyed in the meantime have a null QPointer in m_order and are skipped, so a
        // caller never gets a dangling address.
        QList<QObject*> objects;
        for (const QPointer<QObject>& o : m_order)
            if (o)
                objects << o.data();
        return objects;
    }
    // Every widget that got a Show event, by class and name.
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An entry whose object is gone is no entry: its address may come back for another.
        QPointer<QObject>& known = m_seen[watched];
        // The lookup above inserts a null pointer for an unknown address, so this one test covers
        // both a new object and a new object at the address of a dead one. In the second case the
        // old entry in m_order stays null and the newcomer is added at the end.
        if (!known) {
            known = watched;
            m_order << known;
        }
        // Start-up must leave this list empty. Recording class and name makes a failed comparison
        // say which widget was shown.
        if (event->type() == QEvent::Show)
            shown << QString::fromLatin1(watched->metaObject()->className()) + u' ' + watched->objectName();
        // False lets the event go on to its receiver, so watching does not change what is watched.
        return false;
    }

private:
    // Keyed by the bare address, which may be reused. The guarded pointer beside it tells whether
    // the address still belongs to the object first seen there.
    QHash<QObject*, QPointer<QObject>> m_seen;
    QList<QPointer<QObject>> m_order;
};

// What a search dialog is made of beyond its frame's strip, by name: the buttons, boxes, lists,
// actions, models and menus of its layout and of its grid.
QStringList contentsOf(const QObject* dialog)
{
    // Searches for QObject and not QWidget because actions and item models are no widgets. The
    // search covers all depths and only looks, so it does not bring a layout that has not been
    // made yet.
    QStringList names;
    for (const QObject* o : dialog->findChildren<QObject*>())
        if (qobject_cast<const QAbstractButton*>(o) || qobject_cast<const QLineEdit*>(o) ||
            qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractItemView*>(o) ||
            qobject_cast<const QAction*>(o) || qobject_cast<const QAbstractItemModel*>(o) ||
            qobject_cast<const QMenu*>(o))
            names << QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName();
    return names;
}

QList<vorna::search::SearchDialog*> searchDialogs()
{
    // Copies the references as they stand at the call, so call it only after the module has
    // started; before that the list holds nulls.
    return {F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report};
}

// The error catalogue every plant has: one row whose pattern holds BUSY, several with SQLITE.
const QString kCatalogue =
    QStringLiteral("select ID_MENSAGEM_ERRO, PADRAO from VORNA.MENSAGEM_ERRO_CATALOGO");

// arg() replaces just the %1 inside '%%1%', and the outer percent signs stay as SQL wildcards:
// BUSY gives '%BUSY%'. The order by ID_MENSAGEM_ERRO matters because the patterns are later joined
// and compared with the report dialog's answer, whose query sorts the same way.
QStringList cataloguePatterns(const QString& word)
{
    QStringList patterns;
    for (const QStringList& row : vorna::testplant::selectRows(
             kHost, QStringLiteral("select padrao from vorna.mensagem_erro_catalogo where padrao like '%%1%' "
                                   "order by id_mensagem_erro")
                        .arg(word)))
        patterns << row.first();
    return patterns;
}

// A caller's use of one of the module's search dialogs, as a station's screen makes it right
// after DBSync: what the caller sets before Open, the operator's steps inside the modal wait,
// the answer. It notes what the operator saw (the caption and texts of the layout) and what Open
// answered.
using DialogUse = std::function<QStringList(vorna::testsupport::ModalAnswerer&)>;

// The variant set up through its properties: the caller supplies the SQL lines and Open takes no
// arguments. The query compares Upper(PADRAO), so the lower-case "busy" typed below finds its row
// only if the dialog raises the word to upper case.
QStringList useOfPesquisaGlobal(vorna::testsupport::ModalAnswerer& answerer)
{
    TF_PesquisaGlobal& d = *F_PesquisaGlobal;
    d.Query->setSql(QStringList{kCatalogue, QStringLiteral(" where Upper(PADRAO) like :WordSearch"),
                                QStringLiteral(" order by ID_MENSAGEM_ERRO")});
    // Columns count from 1 here: 2 is PADRAO, the answer of Open, and GetResults(1) below gives
    // ID_MENSAGEM_ERRO of the same row.
    d.ResultField = 2;
    d.WordSearch = true;
    d.setWindowTitle(QStringLiteral("Mensagens"));
    QStringList seen;
    // Must be set before Open, which does not return until the modal wait ends. The step writes to
    // the local list by reference, so it is good only until this function returns.
    answerer.inspect = [&](QWidget* modal) {
        if (modal != &d)
            return;
        // Noted before anything is typed: the row count at this point is that of the whole
        // catalogue, and the count after the search must be 1.
        seen << d.windowTitle() << d.B_Cancela->text() << d.RadioButton2->text()
             << QString::number(d.DataSource1->rowCount());
        d.Word_Search->setText(QStringLiteral("busy"));
        d.B_Pesquisa->click();
        seen << QString::number(d.DataSource1->rowCount());
        d.B_OK->click();
    };
    // The steps run inside Open and add five entries, so the answer of Open comes sixth and that
    // of GetResults seventh, as the expected list has them.
    seen << d.Open().toString() << d.GetResults(1).toString();
    return seen;
}

// The variant that takes its query and columns as arguments of Open, so only the caption is set
// beforehand.
QStringList useOfPesquisaGlobal2(vorna::testsupport::ModalAnswerer& answerer)
{
    TF_PesquisaGlobal2& d = *F_PesquisaGlobal2;
    d.setWindowTitle(QStringLiteral("Mensagens"));
    QStringList seen;
    answerer.inspect = [&](QWidget* modal) {
        if (modal != &d)
            return;
        // The choice offered on opening is noted before the next step changes it: the expected
        // text is the Spanish "Empieza".
        seen << d.windowTitle() << d.B_Cancela->text() << d.ComboBox2->currentText()
             << QString::number(d.DataSource1->rowCount());
        // The offered choice looks for patterns that begin with the word, but the catalogue is
        // only known to have one that holds BUSY somewhere, so the search is switched to
        // "contains" first.
        d.ComboBox2->setCurrentIndex(0); // "Contendo"
        d.Word_Search->setText(QStringLiteral("busy"));
        d.B_Pesquisa->click();
        seen << QString::number(d.DataSource1->rowCount());
        d.B_OK->click();
    };
    // The pattern returned and searched, "Iniciado" offered.
    seen << d.Open(kCatalogue, 2, 2, 2, vorna::search::pgWordSearch).toString();
    return seen;
}

// Here a search that finds a single row also confirms the dialog. No step presses B_OK and no
// second row count can be noted, so the expected list is one entry shorter than that of
// useOfPesquisaGlobal2.
QStringList useOfPesquisaGlobal5(vorna::testsupport::ModalAnswerer& answerer)
{
    TF_PesquisaGlobal5& d = *F_PesquisaGlobal5;
    d.setWindowTitle(QStringLiteral("Mensagens"));
    QStringList seen;
    answerer.inspect = [&](QWidget* modal) {
        if (modal != &d)
            return;
        seen << d.windowTitle() << d.B_Cancela->text() << d.ComboBox2->currentText()
             << QString::number(d.DataSource1->rowCount());
        // The list of choices is ordered differently from that of F_PesquisaGlobal2, where
        // "contains" has index 0.
        d.ComboBox2->setCurrentIndex(2); // "Contendo"
        d.Word_Search->setText(QStringLiteral("busy"));
        // One row: the search confirms it.
        d.B_Localiza->click();
    };
    seen << d.Open(kCatalogue, 2, 2, 1, vorna::search::pgWordSearch, QStringLiteral("ID_MENSAGEM_ERRO"))
                .toString();
    return seen;
}

// The variant set up through parametrosPesquisa, and the one that answers with a list. It opens on
// "Contiene", so the steps leave ComboBox2 as it is.
QStringList useOfPesquisaGlobal5Report(vorna::testsupport::ModalAnswerer& answerer)
{
    TF_PesquisaGlobal5Report& d = *F_PesquisaGlobal5Report;
    d.parametrosPesquisa.Sql = QStringLiteral("select 0 as SEL, ID_MENSAGEM_ERRO, PADRAO from "
                                              "VORNA.MENSAGEM_ERRO_CATALOGO order by ID_MENSAGEM_ERRO");
    // PADRAO is the third column of the SQL above, after SEL and ID_MENSAGEM_ERRO, yet 2 selects
    // it here. The numbers given to this dialog do not count SEL as 1.
    d.parametrosPesquisa.ResultField = 2;
    d.parametrosPesquisa.DefaultField = 2;
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    d.setWindowTitle(QStringLiteral("Mensagens"));
    QStringList seen;
    answerer.inspect = [&](QWidget* modal) {
        if (modal != &d)
            return;
        // isVisible() is true only while the window itself is on screen, so the panel for multiple
        // selection has to be checked inside the modal wait.
        seen << d.windowTitle() << d.B_Cancela->text() << d.ComboBox2->currentText()
             << QString::number(d.pnlMultiplasSelecao->isVisible());
        d.Word_Search->setText(QStringLiteral("sqlite"));
        d.B_Localiza->click(); // several rows: the first becomes current
        // Comes after the search on purpose: the expected answer is the patterns with SQLITE, not
        // the whole catalogue.
        d.b_SelecionarTodos->click();
        d.B_OK->click();
    };
    const std::optional<QStringList> answer = d.Open();
    // Keeps an answer without a list apart from an empty list, which would join to an empty text.
    seen << (answer ? answer->join(u'|') : QStringLiteral("<no list>"));
    return seen;
}

} // namespace

// Lets addColumn and QFETCH carry these two types in the data tables. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(QList<SessionRow>)
Q_DECLARE_METATYPE(DialogUse)

class TestLabelModule : public QObject
{
    Q_OBJECT

private:
    // Nothing is written into it; it only supplies the path of a settings file that does not
    // exist.
    QTemporaryDir m_dir;
    // One plant serves all tests, so a test that damages its schema must make a plant of its own,
    // as failedSessionReadKeepsParametersAndLanguage does.
    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<Database> m_host; // the host's connection, fresh for every test

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // No settings: the module's own connection parameters stay empty.
        qputenv("VORNA_LABEL_CONFIG", m_dir.filePath(QStringLiteral("none.conf")).toUtf8());
        m_plant = std::make_unique<TestPlant>();
    }
    void cleanupTestCase() { m_plant.reset(); }
    void init() { m_host = m_plant->connect(kHost); }
    // Runs after failed tests too, so it cannot assume how far a test came. The order matters: the
    // exception handler goes first, then the module, and the host's connection last, because
    // Database1 may still be attached to its handle.
    void cleanup()
    {
        vorna::app::Application::instance().clearExceptionHandler();
        // Either sign is enough to call LibExit, so a start-up that stopped half-way does not leak
        // into the next test.
        if (isStarted() || DataModule_Library)
            libExit();
        m_host.reset();
    }

    void startUpTouchesNoDatabase()
    {
        QVERIFY(!isStarted());
        QVERIFY(!DataModule_Library);
        startUp();
        QVERIFY(isStarted());
        QVERIFY(DataModule_Library);
        QVERIFY(F_Erro); // the error window exists, hidden, before any failure
        QVERIFY(!F_Erro->isVisible());
        QVERIFY(!F_Erro->hasContents()); // its widgets wait for a failure to show
        QVERIFY(!ownsApplication());     // the test's QApplication is shared
        QVERIFY(!DataModule_Library->Database1->connected());
        // The name is found whatever its case: libExitWithoutDbSync looks for "Data_Base" and
        // means the same object.
        QCOMPARE(Database::find(QStringLiteral("data_base")), DataModule_Library->Database1);
        QCOMPARE(activeLanguage(), 1);
        // Start-up alone does not take over the host's exception handling. The handler is there
        // after DBSync, as libExitLeavesTheHostConnectionOpen checks.
        QVERIFY(!vorna::app::Application::instance().hasExceptionHandler());
        QVERIFY(vorna::session::grid::finalizationsPending());
        QCOMPARE(vorna::session::shortDateFormat(), QStringLiteral("dd/mm/yyyy"));
        // A day and a month below 10 show both the order and the leading zeros: 5 March 2024
        // becomes 05/03/2024.
        QCOMPARE(vorna::session::dateToStr(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));

        // A second start-up while the module runs must change nothing. New objects would leave
        // callers with references to the old ones.
        auto* first = DataModule_Library;
        startUp();
        QCOMPARE(DataModule_Library, first);
    }

    // Release must keep its order whether or not the module was ever attached to a connection.
    void longLivedObjectsInOrder_data()
    {
        QTest::addColumn<bool>("synchronised");
        QTest::newRow("LibExit without DBSync") << false;
        QTest::newRow("LibExit after DBSync") << true;
    }
    void longLivedObjectsInOrder()
    {
        QFETCH(bool, synchronised);
        QList<QPointer<QObject>> objects;
        {
            // The log lives in its own block, so it sees the whole start-up and is gone before
            // LibExit begins.
            EventLog log;
            startUp();
            QStringList created;
            // Every object with an event is in the log, children and application included. The
            // inner loop keeps those that a module-level reference points to, in the order of the
            // log.
            for (QObject* o : log.inOrderOfFirstEvent())
                for (const LongLived& l : longLived())
                    if (l.reference() == o)
                        created << l.name;
            QCOMPARE(created, longLivedNames());
            QCOMPARE(log.shown, QStringList());
        }
        for (const LongLived& l : longLived()) {
            QObject* o = l.reference();
            QVERIFY2(o, qPrintable(l.name));
            // Guarded pointers taken now, because the references will be null after LibExit and
            // could no longer show that the objects are gone.
            objects << o;
            if (o->isWidgetType())
                QVERIFY2(!static_cast<QWidget*>(o)->isVisible(), qPrintable(l.name));
        }
        // The dialogs are the module's own, named as the plant's programs name them.
        QCOMPARE(F_PesquisaGlobal->objectName(), QStringLiteral("F_PesquisaGlobal"));
        QCOMPARE(F_PesquisaGlobal2->objectName(), QStringLiteral("F_PesquisaGlobal2"));
        QCOMPARE(F_PesquisaGlobal5->objectName(), QStringLiteral("F_PesquisaGlobal5"));
        QCOMPARE(F_PesquisaGlobal5Report->objectName(), QStringLiteral("F_PesquisaGlobal5Report"));
        // Without a parent no other object deletes the dialogs, so LibExit alone decides when each
        // one goes.
        QVERIFY(!F_PesquisaGlobal->parent() && !F_PesquisaGlobal2->parent() && !F_PesquisaGlobal5->parent() &&
                !F_PesquisaGlobal5Report->parent());

        if (synchronised)
            vorna::host::dbSync(m_host->handle());

        // Each goes after its reference was cleared: nothing can reach a half-freed object.
        QStringList freed;
        // destroyed is emitted from the QObject destructor, when the reference must already be
        // null. If it is not, the longer text goes into the list and the comparison with
        // longLivedNames() fails by name. The entry is captured by copy, the list by reference,
        // which holds because libExit() runs in this same function.
        for (const LongLived& l : longLived())
            connect(l.reference(), &QObject::destroyed, this, [&freed, l] {
                freed << (l.reference() ? l.name + QStringLiteral(" (reference still set)") : l.name);
            });
        libExit();
        QCOMPARE(freed, longLivedNames());
        // objects was filled in the order of longLived(), so the same index names the object that
        // survived.
        for (int i = 0; i < objects.size(); ++i)
            QVERIFY2(objects.at(i).isNull(), qPrintable(longLived().at(i).name));
        QVERIFY(m_host->connected());
    }

    void dbSync_data()
    {
        // The expected parameters are the session names without their *BDE* prefix, then an equals
        // sign and the value: "*BDE*SERVER NAME" with "srv" gives "SERVER NAME=srv". The language
        // falls back to 1 when the row is missing or its value is not a whole number.
        QTest::addColumn<QList<SessionRow>>("rows");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<int>("language");

        QTest::newRow("no rows") << QList<SessionRow>{} << QStringList{} << 1;
        QTest::newRow("Spanish")
            << QList<SessionRow>{{QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("srv")},
                                 {QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2")}}
            << QStringList{QStringLiteral("SERVER NAME=srv"), QStringLiteral("LANGUAGE=2")} << 2;
        QTest::newRow("English") << QList<SessionRow>{{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3")}}
                                 << QStringList{QStringLiteral("LANGUAGE=3")} << 3;
        // The parameter keeps the spelling of the row, yet the language is still recognised: case
        // counts for neither DBSync's reading nor the result.
        QTest::newRow("name in lower case")
            << QList<SessionRow>{{QStringLiteral("*BDE*language"), QStringLiteral("2")}}
            << QStringList{QStringLiteral("language=2")} << 2;
        QTest::newRow("not a number")
            << QList<SessionRow>{{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("abc")}}
            << QStringList{QStringLiteral("LANGUAGE=abc")} << 1;
        // 2.5 is neither cut nor rounded to a language; it counts as no number at all and gives 1.
        // The parameter itself is still passed on as written.
        QTest::newRow("not an integer")
            << QList<SessionRow>{{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2.5")}}
            << QStringList{QStringLiteral("LANGUAGE=2.5")} << 1;
        // A null value still makes a parameter, with nothing after the equals sign.
        QTest::newRow("empty") << QList<SessionRow>{{QStringLiteral("*BDE*LANGUAGE"), std::nullopt}}
                               << QStringList{QStringLiteral("LANGUAGE=")} << 1;
    }
    void dbSync()
    {
        QFETCH(QList<SessionRow>, rows);
        QFETCH(QStringList, params);
        QFETCH(int, language);
        startUp();
        // The starting language must differ from the expected one, or a DBSync that sets nothing
        // would pass. It is 3 for the rows that expect 1 or 2, and 1 for the row that expects 3.
        DataModule_Library->siLangDispatcher_Main->setActiveLanguage(3); // a language to leave
        if (language == 3)
            DataModule_Library->siLangDispatcher_Main->setActiveLanguage(1);
        QList<vorna::db::Fragment> afterConnectSteps;
        DataModule_Library->onAfterConnectStep = [&](vorna::db::Fragment f) { afterConnectSteps << f; };
        insertRows(kHost, rows);

        vorna::host::dbSync(m_host->handle());

        Database* db = DataModule_Library->Database1;
        QCOMPARE(db->params(), params);
        QCOMPARE(activeLanguage(), language);
        // The module works on the host's own handle and does not own it, which is why LibExit can
        // let go of it without closing it.
        QCOMPARE(db->handle(), m_host->handle());
        QVERIFY(!db->ownsConnection());
        QVERIFY(afterConnectSteps.isEmpty()); // attaching is no connection of the module's own
        QCOMPARE(sessionRowCount(kHost), 0);
    }

    void failureShowsTheErrorWindow()
    {
        // The error window made at start-up shows a failure raised in any event handler,
        // its widgets made on the way.
        vorna::host::dbSync(m_host->handle());
        // Has to exist before the failure is raised, since it is what answers the modal window;
        // without it the test would wait for an operator.
        vorna::testsupport::ModalAnswerer answerer;
        vorna::app::Application::instance().guarded(
            nullptr, [] { throw vorna::db::DbError(QStringLiteral("ORA-20123: Lote bloqueado")); });
        // The text shown has lost its "ORA-20123: " prefix, and exactly one window was seen.
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("erro: Lote bloqueado")});
        // Once made, the widgets stay for the next failure; only the window is hidden again.
        QVERIFY(F_Erro->hasContents());
        QVERIFY(!F_Erro->isVisible());
    }

    void searchDialogsWaitForTheirFirstUse()
    {
        // Made at start-up, caption and all, in the language DBSync chose; what the operator has
        // not asked for yet is not made.
        insertRows(kHost, {{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2")}});
        vorna::host::dbSync(m_host->handle());
        QCoreApplication::processEvents(); // the language change reaches the windows
        // The checks use lookups that leave the dialog as it is. Calling menuKeys() here, as
        // firstUseOfASearchDialog does, would bring the layout and spoil the test.
        for (vorna::search::SearchDialog* d : searchDialogs()) {
            QVERIFY2(contentsOf(d).isEmpty(), qPrintable(d->objectName() + u' ' + contentsOf(d).join(u',')));
            QVERIFY(!d->hasContents());
            QCOMPARE(d->windowTitle(), QStringLiteral("Búsqueda "));
            QVERIFY(!d->isVisible());
        }
    }

    void firstUseOfASearchDialog_data()
    {
        QTest::addColumn<DialogUse>("use");
        QTest::addColumn<bool>("controlReadFirst");
        QTest::addColumn<QStringList>("expected");

        // Read from the plant once the test runs: "<rows>" the catalogue's rows, "<busy>" the one
        // pattern with BUSY, "<sqlite>" those with SQLITE.
        const QString rows = QStringLiteral("<rows>");
        const QString busy = QStringLiteral("<busy>");
        const QString sqlite = QStringLiteral("<sqlite>");
        const QString caption = QStringLiteral("Mensagens");
        const QString cancel = QStringLiteral("&Cancelar");
        // Four dialogs with the layout made in two ways give eight rows. The expected texts are
        // the same in both, since the moment at which the layout is made must not show.
        for (const bool controlReadFirst : {false, true}) {
            const char* how = controlReadFirst ? "a control read before Open" : "made by Open";
            QTest::addRow("F_PesquisaGlobal, %s", how) << DialogUse(useOfPesquisaGlobal) << controlReadFirst
                                                       << QStringList{caption,
                                                                      cancel,
                                                                      QStringLiteral("Empieza con"),
                                                                      rows,
                                                                      QStringLiteral("1"),
                                                                      busy,
                                                                      QStringLiteral("12")};
            QTest::addRow("F_PesquisaGlobal2, %s", how)
                << DialogUse(useOfPesquisaGlobal2) << controlReadFirst
                << QStringList{caption, cancel, QStringLiteral("Empieza"), rows, QStringLiteral("1"), busy};
            QTest::addRow("F_PesquisaGlobal5, %s", how)
                << DialogUse(useOfPesquisaGlobal5) << controlReadFirst
                << QStringList{caption, cancel, QStringLiteral("Empieza"), rows, busy};
            QTest::addRow("F_PesquisaGlobal5Report, %s", how)
                << DialogUse(useOfPesquisaGlobal5Report) << controlReadFirst
                << QStringList{caption, cancel, QStringLiteral("Contiene"), QStringLiteral("1"), sqlite};
        }
    }
    void firstUseOfASearchDialog()
    {
        // Each dialog's first use, straight after DBSync chose Spanish, behaves as a dialog made
        // whole at start-up did: the caller's settings and caption, the layout in the language
        // of the moment, the search, the answer.
        QFETCH(DialogUse, use);
        QFETCH(bool, controlReadFirst);
        QFETCH(QStringList, expected);
        const QStringList busy = cataloguePatterns(QStringLiteral("BUSY"));
        const QStringList sqlite = cataloguePatterns(QStringLiteral("SQLITE"));
        // The expected lists rest on this: one BUSY row gives the count "1" and a single answer,
        // and several SQLITE rows tell a full selection from the current row alone.
        QVERIFY(busy.size() == 1 && sqlite.size() > 2);
        expected.replaceInStrings(QStringLiteral("<busy>"), busy.first());
        expected.replaceInStrings(QStringLiteral("<sqlite>"), sqlite.join(u'|'));
        expected.replaceInStrings(
            QStringLiteral("<rows>"),
            vorna::testplant::selectValue(
                kHost, QStringLiteral("select count(*) n from vorna.mensagem_erro_catalogo")));
        // Events are not processed between DBSync and the use, unlike in
        // searchDialogsWaitForTheirFirstUse, so the layout must come out in Spanish even if the
        // language change is still on its way to the window.
        insertRows(kHost, {{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2")}});
        vorna::host::dbSync(m_host->handle());
        if (controlReadFirst) {
            // As a calling screen that reads a control before Open: the whole layout comes.
            for (vorna::search::SearchDialog* d : searchDialogs()) {
                // Looks the edit box up by name, which makes nothing, to show that it is missing
                // before menuKeys() and present after it.
                QVERIFY(!d->findChild<QLineEdit*>(QStringLiteral("Word_Search")));
                d->menuKeys();
                QVERIFY(d->findChild<QLineEdit*>(QStringLiteral("Word_Search")));
            }
        }
        vorna::testsupport::ModalAnswerer answerer;
        QCOMPARE(use(answerer), expected);
        // A failure would have brought the error window as a second modal, so the size also rules
        // out an error that was shown and answered unnoticed.
        QCOMPARE(answerer.seen.size(), 1); // the dialog, and no failure
    }

    void queriesRunOnTheHostConnection()
    {
        // The company is set through the host's alias and read back by the module's own query, so
        // 4 shows that both speak to the same session.
        vorna::hostapp::setSessionCompany(kHost, 4);
        vorna::host::dbSync(m_host->handle());
        QCOMPARE(vorna::session::EmpresaAtual(), 4);
    }

    void secondDbSyncFindsNoRows()
    {
        insertRows(kHost, {{QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("srv")},
                           {QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2")}});
        vorna::host::dbSync(m_host->handle());
        QCOMPARE(activeLanguage(), 2);
        QCOMPARE(DataModule_Library->Database1->params().size(), 2);

        // The first call consumed the rows, so this one finds none. That is a successful read of
        // nothing: the parameters are emptied and the language returns to 1, where a failed read
        // keeps both.
        vorna::host::dbSync(m_host->handle());
        QVERIFY(DataModule_Library->Database1->params().isEmpty());
        QCOMPARE(activeLanguage(), 1);
        QCOMPARE(DataModule_Library->Database1->handle(), m_host->handle());
    }

    void hostRowsBecomeModuleParameters()
    {
        // What the host program writes: everything but secrets.
        vorna::hostapp::writeSessionParameters(
            kHost, {QStringLiteral("SERVER NAME=/plant"), QStringLiteral("USER NAME=vorna"),
                    QStringLiteral("PASSWORD=segredo"), QStringLiteral("ROLE PASSWORD=ROLE1"),
                    QStringLiteral("DEFAULT COMPANY=2"), QStringLiteral("LANGUAGE=3")});
        const QList<QStringList> stored = vorna::testplant::selectRows(
            kHost, QStringLiteral("select name, c_value from vorna.vorna_session order by n_value"));
        // Name and value are joined before the search, so a secret would be found in either
        // column.
        for (const QStringList& row : stored)
            QVERIFY2(!row.join(u' ').contains(QLatin1String("segredo")) &&
                         !row.join(u' ').contains(QLatin1String("ROLE1")),
                     "no secret may be stored in the session table");

        vorna::host::dbSync(m_host->handle());
        // Six parameters were written and four arrive, in their original order: the two password
        // entries are left out altogether, not passed on with an empty value.
        QCOMPARE(DataModule_Library->Database1->params(),
                 (QStringList{QStringLiteral("SERVER NAME=/plant"), QStringLiteral("USER NAME=vorna"),
                              QStringLiteral("DEFAULT COMPANY=2"), QStringLiteral("LANGUAGE=3")}));
        QCOMPARE(activeLanguage(), 3);
    }

    void failedSessionReadKeepsParametersAndLanguage()
    {
        // A plant of its own, because the view dropped below would be missing for every later test
        // on the shared one.
        TestPlant plant;
        auto first = plant.connect(QStringLiteral("HOST_A"));
        insertRows(QStringLiteral("HOST_A"), {{QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("srv")},
                                              {QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3")}});
        vorna::host::dbSync(first->handle());
        const QStringList params = DataModule_Library->Database1->params();
        QCOMPARE(activeLanguage(), 3);

        // Dropped through the first connection, but gone for the second too, as both belong to one
        // plant. The next DBSync can therefore attach and then fails on reading.
        vorna::testplant::execSql(QStringLiteral("HOST_A"), QStringLiteral("drop view vorna.vorna_session"));
        auto second = plant.connect(QStringLiteral("HOST_B"));
        QVERIFY_THROWS_EXCEPTION(vorna::db::DbError, vorna::host::dbSync(second->handle()));

        // Attaching comes before reading, so the failed call has already moved the module to the
        // second connection, while parameters and language are still those of the first.
        QCOMPARE(DataModule_Library->Database1->handle(), second->handle());
        QCOMPARE(DataModule_Library->Database1->params(), params);
        QCOMPARE(activeLanguage(), 3);
    }

    void invalidHandleIsRefused_data()
    {
        // The handle travels through the data table as an integer and becomes a pointer only at
        // the call. It is never a real connection, so DBSync must recognise it as unknown and not
        // follow it.
        QTest::addColumn<quintptr>("handle");
        QTest::newRow("null") << quintptr(0);
        QTest::newRow("made up") << quintptr(0x1000);
    }
    void invalidHandleIsRefused()
    {
        QFETCH(quintptr, handle);
        // A valid connection comes first, so that the refusal has something to detach from.
        vorna::host::dbSync(m_host->handle());
        try {
            vorna::host::dbSync(reinterpret_cast<void*>(handle));
            QFAIL("a handle of no open connection must be refused");
        } catch (const vorna::db::DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid database handle"));
        }
        // A refused handle does not leave the module on its former connection: it ends up with
        // none, while the host's connection stays open.
        QVERIFY(!DataModule_Library->Database1->connected());
        QVERIFY(m_host->connected());
    }

    void libExitWithoutDbSync()
    {
        startUp();
        // Guarded pointers tell whether the objects themselves were freed; the cleared reference
        // alone would not show that.
        QPointer<vorna::session::TDataModule_Library> dataModule = DataModule_Library;
        QPointer<Database> database = DataModule_Library->Database1;
        libExit();
        QVERIFY(dataModule.isNull());
        QVERIFY(database.isNull());
        QVERIFY(!DataModule_Library);
        QVERIFY(!Database::find(QStringLiteral("Data_Base")));
        QVERIFY(!vorna::session::grid::finalizationsPending());
        QVERIFY(!isStarted());

        // A later call starts the module afresh.
        startUp();
        QVERIFY(DataModule_Library);
        QVERIFY(DataModule_Library != nullptr && Database::find(QStringLiteral("Data_Base")));
    }

    void libExitLeavesTheHostConnectionOpen()
    {
        insertRows(kHost, {{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2")}});
        vorna::host::dbSync(m_host->handle());
        QCOMPARE(qtText("Save"), QStringLiteral("Guardar"));
        QVERIFY(vorna::app::Application::instance().hasExceptionHandler()); // the error window's
        // Replaces the error window's handler with a foreign one, so the check after libExit()
        // shows that LibExit removes whatever handler is set, not just its own.
        vorna::app::Application::instance().setExceptionHandler([](QObject*, const std::exception&) {});

        libExit();
        QVERIFY(!DataModule_Library);
        QVERIFY(!F_Erro);
        QVERIFY(!vorna::app::Application::instance().hasExceptionHandler());
        // The source text comes back, so the module's translation of Qt's texts went with it and
        // the host's own buttons are not left in Spanish.
        QCOMPARE(qtText("Save"), QStringLiteral("Save"));
        QVERIFY(m_host->connected());
        QCOMPARE(sessionRowCount(kHost), 0); // the host's connection still answers
    }

    void windowsOutlivingLibExitKeepTheLibrary()
    {
        startUp();
        QVERIFY(!mustStayLoaded());
        // Two plain objects stand in for windows, so the test can tell a count of survivors from a
        // simple flag: the library may go after the last one, not after the first.
        auto screen = std::make_unique<QObject>();
        auto other = std::make_unique<QObject>();
        keepLoadedWhileAlive(screen.get());
        keepLoadedWhileAlive(other.get());
        libExit();
        QVERIFY(mustStayLoaded());
        screen.reset();
        QVERIFY(mustStayLoaded());
        other.reset();
        QVERIFY(!mustStayLoaded());
    }

    void libExitTwiceIsHarmless()
    {
        startUp();
        libExit();
        // The second call finds the module already stopped and must neither fail nor start it
        // again.
        libExit();
        QVERIFY(!DataModule_Library);
        QVERIFY(!vorna::session::grid::finalizationsPending());
    }
};

// Makes the QApplication before the tests run, which is why the module finds one to share and
// ownsApplication() is false.
QTEST_MAIN(TestLabelModule)
#include "tst_label_module.moc"
