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
#include "session/U_Datamodule_Library.h"
#include "session/U_VORNA.h"
#include "session/grid_suite.h"
#include "session/module_format.h"
#include "support/modal_answerer.h"
#include "support/test_plant.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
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

const QString kHost = QStringLiteral("HOST");

struct SessionRow
{
    QString name;
    std::optional<QString> value;
};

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

int sessionRowCount(const QString& alias)
{
    return vorna::testplant::selectValue(alias, QStringLiteral("select count(*) n from vorna.vorna_session"))
        .toInt();
}

int activeLanguage()
{
    return DataModule_Library->siLangDispatcher_Main->activeLanguage();
}

QString qtText(const char* source)
{
    return QCoreApplication::translate("QPlatformTheme", source);
}

// The module's long-lived objects in their order of creation and release, each by the name of
// its module-level reference.
struct LongLived
{
    QString name;
    std::function<QObject*()> reference;
};

const QList<LongLived>& longLived()
{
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
    EventLog() { qApp->installEventFilter(this); }
    ~EventLog() override { qApp->removeEventFilter(this); }

    // Objects still alive, in the order of their first event.
    QList<QObject*> inOrderOfFirstEvent() const
    {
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
        if (!known) {
            known = watched;
            m_order << known;
        }
        if (event->type() == QEvent::Show)
            shown << QString::fromLatin1(watched->metaObject()->className()) + u' ' + watched->objectName();
        return false;
    }

private:
    QHash<QObject*, QPointer<QObject>> m_seen;
    QList<QPointer<QObject>> m_order;
};

} // namespace

Q_DECLARE_METATYPE(QList<SessionRow>)

class TestLabelModule : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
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
    void cleanup()
    {
        vorna::app::Application::instance().clearExceptionHandler();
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
        QCOMPARE(Database::find(QStringLiteral("data_base")), DataModule_Library->Database1);
        QCOMPARE(activeLanguage(), 1);
        QVERIFY(!vorna::app::Application::instance().hasExceptionHandler());
        QVERIFY(vorna::session::grid::finalizationsPending());
        QCOMPARE(vorna::session::shortDateFormat(), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(vorna::session::dateToStr(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));

        auto* first = DataModule_Library;
        startUp();
        QCOMPARE(DataModule_Library, first);
    }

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
            EventLog log;
            startUp();
            QStringList created;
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
            objects << o;
            if (o->isWidgetType())
                QVERIFY2(!static_cast<QWidget*>(o)->isVisible(), qPrintable(l.name));
        }
        // The dialogs are the module's own, named as the plant's programs name them.
        QCOMPARE(F_PesquisaGlobal->objectName(), QStringLiteral("F_PesquisaGlobal"));
        QCOMPARE(F_PesquisaGlobal2->objectName(), QStringLiteral("F_PesquisaGlobal2"));
        QCOMPARE(F_PesquisaGlobal5->objectName(), QStringLiteral("F_PesquisaGlobal5"));
        QCOMPARE(F_PesquisaGlobal5Report->objectName(), QStringLiteral("F_PesquisaGlobal5Report"));
        QVERIFY(!F_PesquisaGlobal->parent() && !F_PesquisaGlobal2->parent() && !F_PesquisaGlobal5->parent() &&
                !F_PesquisaGlobal5Report->parent());

        if (synchronised)
            vorna::host::dbSync(m_host->handle());

        // Each goes after its reference was cleared: nothing can reach a half-freed object.
        QStringList freed;
        for (const LongLived& l : longLived())
            connect(l.reference(), &QObject::destroyed, this, [&freed, l] {
                freed << (l.reference() ? l.name + QStringLiteral(" (reference still set)") : l.name);
            });
        libExit();
        QCOMPARE(freed, longLivedNames());
        for (int i = 0; i < objects.size(); ++i)
            QVERIFY2(objects.at(i).isNull(), qPrintable(longLived().at(i).name));
        QVERIFY(m_host->connected());
    }

    void dbSync_data()
    {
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
        QTest::newRow("name in lower case")
            << QList<SessionRow>{{QStringLiteral("*BDE*language"), QStringLiteral("2")}}
            << QStringList{QStringLiteral("language=2")} << 2;
        QTest::newRow("not a number")
            << QList<SessionRow>{{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("abc")}}
            << QStringList{QStringLiteral("LANGUAGE=abc")} << 1;
        QTest::newRow("not an integer")
            << QList<SessionRow>{{QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2.5")}}
            << QStringList{QStringLiteral("LANGUAGE=2.5")} << 1;
        QTest::newRow("empty") << QList<SessionRow>{{QStringLiteral("*BDE*LANGUAGE"), std::nullopt}}
                               << QStringList{QStringLiteral("LANGUAGE=")} << 1;
    }
    void dbSync()
    {
        QFETCH(QList<SessionRow>, rows);
        QFETCH(QStringList, params);
        QFETCH(int, language);
        startUp();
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
        vorna::testsupport::ModalAnswerer answerer;
        vorna::app::Application::instance().guarded(
            nullptr, [] { throw vorna::db::DbError(QStringLiteral("ORA-20123: Lote bloqueado")); });
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("erro: Lote bloqueado")});
        QVERIFY(F_Erro->hasContents());
        QVERIFY(!F_Erro->isVisible());
    }

    void queriesRunOnTheHostConnection()
    {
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
        for (const QStringList& row : stored)
            QVERIFY2(!row.join(u' ').contains(QLatin1String("segredo")) &&
                         !row.join(u' ').contains(QLatin1String("ROLE1")),
                     "no secret may be stored in the session table");

        vorna::host::dbSync(m_host->handle());
        QCOMPARE(DataModule_Library->Database1->params(),
                 (QStringList{QStringLiteral("SERVER NAME=/plant"), QStringLiteral("USER NAME=vorna"),
                              QStringLiteral("DEFAULT COMPANY=2"), QStringLiteral("LANGUAGE=3")}));
        QCOMPARE(activeLanguage(), 3);
    }

    void failedSessionReadKeepsParametersAndLanguage()
    {
        TestPlant plant;
        auto first = plant.connect(QStringLiteral("HOST_A"));
        insertRows(QStringLiteral("HOST_A"), {{QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("srv")},
                                              {QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3")}});
        vorna::host::dbSync(first->handle());
        const QStringList params = DataModule_Library->Database1->params();
        QCOMPARE(activeLanguage(), 3);

        vorna::testplant::execSql(QStringLiteral("HOST_A"), QStringLiteral("drop view vorna.vorna_session"));
        auto second = plant.connect(QStringLiteral("HOST_B"));
        QVERIFY_THROWS_EXCEPTION(vorna::db::DbError, vorna::host::dbSync(second->handle()));

        QCOMPARE(DataModule_Library->Database1->handle(), second->handle());
        QCOMPARE(DataModule_Library->Database1->params(), params);
        QCOMPARE(activeLanguage(), 3);
    }

    void invalidHandleIsRefused_data()
    {
        QTest::addColumn<quintptr>("handle");
        QTest::newRow("null") << quintptr(0);
        QTest::newRow("made up") << quintptr(0x1000);
    }
    void invalidHandleIsRefused()
    {
        QFETCH(quintptr, handle);
        vorna::host::dbSync(m_host->handle());
        try {
            vorna::host::dbSync(reinterpret_cast<void*>(handle));
            QFAIL("a handle of no open connection must be refused");
        } catch (const vorna::db::DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid database handle"));
        }
        QVERIFY(!DataModule_Library->Database1->connected());
        QVERIFY(m_host->connected());
    }

    void libExitWithoutDbSync()
    {
        startUp();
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
        vorna::app::Application::instance().setExceptionHandler([](QObject*, const std::exception&) {});

        libExit();
        QVERIFY(!DataModule_Library);
        QVERIFY(!F_Erro);
        QVERIFY(!vorna::app::Application::instance().hasExceptionHandler());
        QCOMPARE(qtText("Save"), QStringLiteral("Save"));
        QVERIFY(m_host->connected());
        QCOMPARE(sessionRowCount(kHost), 0); // the host's connection still answers
    }

    void windowsOutlivingLibExitKeepTheLibrary()
    {
        startUp();
        QVERIFY(!mustStayLoaded());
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
        libExit();
        QVERIFY(!DataModule_Library);
        QVERIFY(!vorna::session::grid::finalizationsPending());
    }
};

QTEST_MAIN(TestLabelModule)
#include "tst_label_module.moc"
