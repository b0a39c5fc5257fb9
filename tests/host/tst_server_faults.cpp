// The module's label screen while the database misbehaves, once per engine: a read blocked by
// another session's lock ends after the statement timeout of the module's settings with the
// error window, and (PostgreSQL) a server that stops while the screen is open and starts again
// costs the operator one error window per read in between, and nothing once it is back: the
// host's connection is made again with its session as the host set it up.

#include "host/label_module.h"

#include "host/host_session.h"
#include "label/U_ConsultaEtiqueta.h"
#include "platform/app/application.h"
#include "platform/db/query.h"
#include "session/U_Datamodule_Library.h"
#include "session/module_settings.h"
#include "support/modal_answerer.h"
#include "support/own_server.h"
#include "support/test_plant.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using vorna::db::Database;
using vorna::testplant::TestPlant;
using vorna::testsupport::ModalAnswerer;
using vorna::testsupport::OwnServer;

namespace {

const QString kHost = QStringLiteral("HOST");
const QString kBoxA = QStringLiteral("0000100001");
// Company 2 prints its plant code: this barcode gives its box only while company 2 is current.
const QString kBarcode2 = QStringLiteral("01078912345678901000020000107731020012500260");
const QString kBox2 = QStringLiteral("0000200001077");
const QString kInUse = QStringLiteral("erro: Registro em uso por outro usuário. Aguarde e tente novamente.");
const QString kNoLink =
    QStringLiteral("erro: Sem comunicação com o banco de dados. Verifique a rede e tente novamente.");

QString shownBox(TF_ConsultaEtiqueta& s)
{
    const int column = s.Q_LoteEntrada->fieldIndex(QStringLiteral("NUMERO_CAIXA"));
    return s.Q_LoteEntrada->isOpen() && s.Q_LoteEntrada->recordCount() > 0 && column >= 0
               ? s.Q_LoteEntrada->value(0, column).toString()
               : QString();
}

} // namespace

class TstServerFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void statementTimeoutSetting_data();
    void statementTimeoutSetting();
    void blockedReadShowsTheErrorWindow();
    void serverStopsAndComesBack();

private:
    void writeSettings(const QByteArray& database);
    TF_ConsultaEtiqueta* showScreen();
    void read(const QString& text);

    QTemporaryDir m_dir;
    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<Database> m_host;
    FormPtr<TF_ConsultaEtiqueta> m_screen;
};

void TstServerFaults::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    qputenv("VORNA_SOUND_DIR", m_dir.path().toLocal8Bit());
    qputenv("ClientName", "TERM02");
}

void TstServerFaults::cleanup()
{
    m_screen.reset();
    if (vorna::host::isStarted())
        vorna::host::libExit();
    m_host.reset();
    m_plant.reset();
}

void TstServerFaults::writeSettings(const QByteArray& database)
{
    const QString file = m_dir.filePath(QStringLiteral("labelquery.conf"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[database]\n" + database);
    f.close();
    qputenv("VORNA_LABEL_CONFIG", file.toUtf8());
}

TF_ConsultaEtiqueta* TstServerFaults::showScreen()
{
    m_screen.reset(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    m_screen->show();
    QApplication::setActiveWindow(m_screen.get());
    return m_screen.get();
}

void TstServerFaults::read(const QString& text)
{
    m_screen->edtCodBar->setFocus();
    m_screen->edtCodBar->selectAll();
    QTest::keyClicks(m_screen->edtCodBar, text);
    QTest::keyClick(m_screen->edtCodBar, Qt::Key_Return);
}

void TstServerFaults::statementTimeoutSetting_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("ms");
    const int fallback = vorna::session::ModuleSettings::kDefaultStatementTimeoutMs;
    QTest::newRow("missing") << QByteArray() << fallback;
    QTest::newRow("whole seconds") << QByteArray("statement_timeout=30\n") << 30000;
    QTest::newRow("a fraction, blanks around") << QByteArray("statement_timeout = 0.25 \n") << 250;
    QTest::newRow("no limit") << QByteArray("statement_timeout=0\n") << 0;
    QTest::newRow("too small to round to nothing") << QByteArray("statement_timeout=0.0001\n") << 1;
    QTest::newRow("negative") << QByteArray("statement_timeout=-5\n") << fallback;
    QTest::newRow("not a number") << QByteArray("statement_timeout=abc\n") << fallback;
    QTest::newRow("above an hour") << QByteArray("statement_timeout=3601\n") << fallback;
}

void TstServerFaults::statementTimeoutSetting()
{
    QFETCH(QByteArray, line);
    QFETCH(int, ms);
    writeSettings(line);
    QCOMPARE(vorna::session::ModuleSettings::load().statementTimeoutMs, ms);
}

void TstServerFaults::blockedReadShowsTheErrorWindow()
{
    writeSettings("statement_timeout=0.4\n");
    m_plant = std::make_unique<TestPlant>(TestPlant::Content::Demo);
    m_host = m_plant->connect(kHost);
    vorna::host::dbSync(m_host->handle());
    showScreen();

    // Another session keeps the labels' tables to itself and does not let go.
    QSqlDatabase locker;
    const QString lockerName = QStringLiteral("locker");
    std::unique_ptr<Database> lockerDb;
    if (m_plant->isPostgres()) {
        lockerDb = m_plant->connect(QStringLiteral("LOCKER"));
        vorna::testplant::execSql(QStringLiteral("LOCKER"), QStringLiteral("begin"));
        vorna::testplant::execSql(
            QStringLiteral("LOCKER"),
            QStringLiteral("lock table vorna_pcp.lote_entrada in access exclusive mode"));
    } else {
        // The production schema's file only: the catalogue of messages stays readable.
        locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockerName);
        locker.setDatabaseName(QDir(m_plant->location().path).filePath(QStringLiteral("vorna_pcp.db")));
        QVERIFY(locker.open());
        QSqlQuery begin(locker);
        QVERIFY2(begin.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(begin.lastError().text()));
    }
    {
        ModalAnswerer answerer;
        read(kBoxA);
        QCOMPARE(answerer.seen, QStringList{kInUse});
        QCOMPARE(shownBox(*m_screen), QString());
    }
    if (lockerDb) {
        vorna::testplant::execSql(QStringLiteral("LOCKER"), QStringLiteral("rollback"));
        lockerDb.reset();
    } else {
        QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
        locker.close();
        locker = QSqlDatabase();
        QSqlDatabase::removeDatabase(lockerName);
    }
    ModalAnswerer answerer;
    read(kBoxA);
    QCOMPARE(answerer.seen, QStringList());
    QCOMPARE(shownBox(*m_screen), kBoxA);
}

void TstServerFaults::serverStopsAndComesBack()
{
    if (vorna::testplant::engine() != vorna::db::Engine::PostgreSql)
        QSKIP("an embedded plant has no server to stop; its lost link is covered by the fault loops");
    writeSettings("");
    OwnServer server;
    QString failure = server.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_plant = server.makePlant(TestPlant::Content::Demo);
    m_host = m_plant->connect(kHost);
    vorna::hostapp::prepareHostConnection(*m_host, 2);
    vorna::hostapp::setSessionCompany(kHost, 2);
    vorna::host::dbSync(m_host->handle());
    showScreen();
    {
        ModalAnswerer answerer;
        read(kBarcode2);
        QCOMPARE(answerer.seen, QStringList());
        QCOMPARE(shownBox(*m_screen), kBox2);
    }

    failure = server.stop();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Each read while the server is away: one error window the operator understands, at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ModalAnswerer answerer;
        read(kBarcode2);
        QCOMPARE(answerer.seen, QStringList{kNoLink});
        // The read stopped at its first statement: the label read before stays, whole.
        QCOMPARE(shownBox(*m_screen), kBox2);
        QVERIFY(m_screen->Q_Operacoes->isOpen());
    }

    failure = server.resume();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Back without restarting anything: the same connection and handle, company 2 again.
    ModalAnswerer answerer;
    read(kBarcode2);
    QCOMPARE(answerer.seen, QStringList());
    QCOMPARE(shownBox(*m_screen), kBox2);
    QCOMPARE(vorna::session::DataModule_Library->Database1->handle(), m_host->handle());

    m_screen.reset();
    vorna::host::libExit();
    m_host.reset();
    m_plant.reset(); // dropped while its server still runs
}

QTEST_MAIN(TstServerFaults)
#include "tst_server_faults.moc"
