// The operator's message does not depend on the language the server and the station speak: a
// server of the test's own speaks the language of the test process (Spanish or English, as
// ctest runs it), and every class of failure a plant meets shows the same catalogue message in
// the label screen's error window in either run. The technical message keeps the server's own
// words, in its language: that is how the test knows it really ran in that language.

#include "host/label_module.h"

#include "framework/U_Erro.h"
#include "host/host_session.h"
#include "label/U_ConsultaEtiqueta.h"
#include "platform/db/query.h"
#include "support/modal_answerer.h"
#include "support/own_server.h"
#include "support/test_plant.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <memory>

using vorna::db::Database;
using vorna::testplant::TestPlant;
using vorna::testsupport::ModalAnswerer;
using vorna::testsupport::OwnServer;

namespace {

const QString kHost = QStringLiteral("HOST");
const QString kModule = QStringLiteral("Data_Base");
const QString kAdmin = QStringLiteral("ADMIN");
const QString kStation = QStringLiteral("estacao");
const QString kBoxA = QStringLiteral("0000100001");
// A reversed label: its lookup takes the reversal's day through the plant's TRUNC.
const QString kReversed = QStringLiteral("0000100010");
const int kAdvisoryKey = 7341;

enum class Fault
{
    LockWait,          // another session holds the labels' table
    RefusedRight,      // the station's role may not read the labels
    StatementTimeout,  // the lookup runs past the statement timeout
    SessionEnded,      // the server's administrator ends the station's session
    ServerStopped,     // the server stops under the open screen
    ServerUnreachable, // the server is still away at the read after
};

QString firstLine(const QString& text)
{
    return text.section(u'\n', 0, 0);
}

QString shownBox(TF_ConsultaEtiqueta& s)
{
    const int column = s.Q_LoteEntrada->fieldIndex(QStringLiteral("NUMERO_CAIXA"));
    return s.Q_LoteEntrada->isOpen() && s.Q_LoteEntrada->recordCount() > 0 && column >= 0
               ? s.Q_LoteEntrada->value(0, column).toString()
               : QString();
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TstServerLanguages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void sameMessageInEveryLanguage_data();
    void sameMessageInEveryLanguage();

private:
    void read(const QString& text);

    bool m_spanish = false;
    QTemporaryDir m_dir;
    std::unique_ptr<OwnServer> m_server;
    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<Database> m_admin;
    std::unique_ptr<Database> m_host;
    FormPtr<TF_ConsultaEtiqueta> m_screen;
};

void TstServerLanguages::initTestCase()
{
    if (vorna::testplant::engine() != vorna::db::Engine::PostgreSql)
        QSKIP("the server's language matters on PostgreSQL only");
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    qputenv("VORNA_SOUND_DIR", m_dir.path().toLocal8Bit());
    qputenv("ClientName", "TERM02");

    // The application object has taken the process's locale from its environment: the server
    // speaks the same language, as a plant's server and its stations do.
    const QString messages = QString::fromLatin1(std::setlocale(LC_MESSAGES, nullptr));
    m_spanish = messages.startsWith(QLatin1String("es"));
    QVERIFY2(m_spanish || messages == QLatin1String("C") || messages.startsWith(QLatin1String("C.")) ||
                 messages.startsWith(QLatin1String("en")),
             qPrintable(QStringLiteral("run with LC_ALL set to es_ES.UTF-8 or C.UTF-8, not ") + messages));
    qInfo("server and station speak %s (%s)", m_spanish ? "Spanish" : "English", qPrintable(messages));

    // The station reaches it over TCP, as a plant's stations do.
    OwnServer::Options options;
    options.port = OwnServer::freeTcpPort();
    QVERIFY(options.port > 0);
    options.listenAddress = QStringLiteral("127.0.0.1");
    options.settings << QStringLiteral("lc_messages=") + messages;
    m_server = std::make_unique<OwnServer>(options);
    const QString failure = m_server->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_plant = m_server->makePlant(TestPlant::Content::Demo);
    m_admin = m_plant->connect(kAdmin);

    // The station works under a role of its own, with the rights a plant gives it.
    vorna::testplant::execSql(kAdmin, QStringLiteral("create role %1 login").arg(kStation));
    const QList<QStringList> schemas = vorna::testplant::selectRows(
        kAdmin,
        QStringLiteral("select nspname from pg_namespace where nspname like 'vorna%' or nspname = 'public'"));
    QVERIFY(schemas.size() > 1);
    for (const QStringList& schema : schemas) {
        vorna::testplant::execSql(
            kAdmin, QStringLiteral("grant usage on schema %1 to %2").arg(schema.first(), kStation));
        vorna::testplant::execSql(kAdmin, QStringLiteral("grant select, insert, update, delete on all tables "
                                                         "in schema %1 to %2")
                                              .arg(schema.first(), kStation));
    }
    // The plant's TRUNC made to wait for an advisory lock the test may hold, with no lock
    // timeout of its own: the lookup of a reversed label then runs until the statement timeout.
    vorna::testplant::execSql(kAdmin,
                              QStringLiteral("create or replace function public.trunc(d timestamp) "
                                             "returns timestamp language plpgsql set lock_timeout = 0 as "
                                             "$$ begin perform pg_advisory_xact_lock_shared(%1); "
                                             "return date_trunc('day', d); end $$")
                                  .arg(kAdvisoryKey));

    // A short statement timeout keeps the waits of the test short; the lock wait ends at half.
    QFile settings(m_dir.filePath(QStringLiteral("labelquery.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[database]\nstatement_timeout=1\n");
    settings.close();
    qputenv("VORNA_LABEL_CONFIG", settings.fileName().toUtf8());
}

void TstServerLanguages::cleanupTestCase()
{
    m_admin.reset();
    m_plant.reset();
    m_server.reset();
}

void TstServerLanguages::init()
{
    vorna::db::Location station = m_server->stationLocation(*m_plant);
    station.user = kStation;
    m_host = std::make_unique<Database>(kHost);
    m_host->setDriverName(station.driverName());
    m_host->setParams(station.params());
    vorna::hostapp::prepareHostConnection(*m_host, 1);
    m_host->open();
    vorna::host::dbSync(m_host->handle());
    m_screen.reset(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    m_screen->show();
    QApplication::setActiveWindow(m_screen.get());
    ModalAnswerer answerer;
    read(kBoxA);
    QCOMPARE(answerer.seen, QStringList());
    QCOMPARE(shownBox(*m_screen), kBoxA);
}

void TstServerLanguages::cleanup()
{
    m_screen.reset();
    if (vorna::host::isStarted())
        vorna::host::libExit();
    m_host.reset();
    // Whatever a case left: the server back, the rights given back, no lock held (a lock and a
    // transaction end with the session that holds them).
    if (m_server && m_server->postmasterPid() == 0)
        QVERIFY2(m_server->resume().isEmpty(), "the server does not start again");
    if (m_admin) {
        m_admin.reset();
        m_admin = m_plant->connect(kAdmin);
        vorna::testplant::execSql(
            kAdmin, QStringLiteral("grant select on vorna_pcp.lote_entrada to %1").arg(kStation));
    }
}

void TstServerLanguages::read(const QString& text)
{
    m_screen->edtCodBar->setFocus();
    m_screen->edtCodBar->selectAll();
    QTest::keyClicks(m_screen->edtCodBar, text);
    QTest::keyClick(m_screen->edtCodBar, Qt::Key_Return);
}

void TstServerLanguages::sameMessageInEveryLanguage_data()
{
    QTest::addColumn<Fault>("fault");
    // What the operator reads, whatever the language.
    QTest::addColumn<QString>("shown");
    // How the technical message begins, in each language.
    QTest::addColumn<QString>("spanish");
    QTest::addColumn<QString>("english");

    const QString inUse = QStringLiteral("Registro em uso por outro usuário. Aguarde e tente novamente.");
    const QString noRight = QStringLiteral("Usuário sem permissão para esta operação.");
    const QString cancelled = QStringLiteral("Operação cancelada.");
    const QString noLink =
        QStringLiteral("Sem comunicação com o banco de dados. Verifique a rede e tente novamente.");
    QTest::newRow("lock wait")
        << Fault::LockWait << inUse
        << QStringLiteral("PG-55P03: cancelando la sentencia debido a que se agotó el tiempo de espera de "
                          "candados (locks)")
        << QStringLiteral("PG-55P03: canceling statement due to lock timeout");
    QTest::newRow("refused right") << Fault::RefusedRight << noRight
                                   << QStringLiteral("PG-42501: permiso denegado a la tabla lote_entrada")
                                   << QStringLiteral("PG-42501: permission denied for table lote_entrada");
    QTest::newRow("statement timeout")
        << Fault::StatementTimeout << cancelled
        << QStringLiteral("PG-57014: cancelando la sentencia debido a que se agotó el tiempo de espera de "
                          "sentencias")
        << QStringLiteral("PG-57014: canceling statement due to statement timeout");
    QTest::newRow("session ended by the administrator")
        << Fault::SessionEnded << noLink
        << QStringLiteral("PG-57P01: terminando la conexión debido a una orden del administrador")
        << QStringLiteral("PG-57P01: terminating connection due to administrator command");
    QTest::newRow("server stopped under the screen")
        << Fault::ServerStopped << noLink
        << QStringLiteral("PG-57P01: terminando la conexión debido a una orden del administrador")
        << QStringLiteral("PG-57P01: terminating connection due to administrator command");
    // Refused at the server's address: the client library's words, in the station's language.
    QTest::newRow("server unreachable")
        << Fault::ServerUnreachable << noLink
        << QStringLiteral("PG-08001: falló la conexión al servidor en «127.0.0.1»")
        << QStringLiteral("PG-08001: connection to server at \"127.0.0.1\"");
}

void TstServerLanguages::sameMessageInEveryLanguage()
{
    QFETCH(Fault, fault);
    QFETCH(QString, shown);
    QFETCH(QString, spanish);
    QFETCH(QString, english);

    QString box = kBoxA;
    switch (fault) {
    case Fault::LockWait:
        vorna::testplant::execSql(kAdmin, QStringLiteral("begin"));
        vorna::testplant::execSql(
            kAdmin, QStringLiteral("lock table vorna_pcp.lote_entrada in access exclusive mode"));
        break;
    case Fault::RefusedRight:
        vorna::testplant::execSql(
            kAdmin, QStringLiteral("revoke select on vorna_pcp.lote_entrada from %1").arg(kStation));
        break;
    case Fault::StatementTimeout:
        vorna::testplant::execSql(kAdmin, QStringLiteral("select pg_advisory_lock(%1)").arg(kAdvisoryKey));
        box = kReversed;
        break;
    case Fault::SessionEnded: {
        const qint64 pid = OwnServer::backendPid(kModule);
        // Waits until the session has gone, so that the read cannot start before its end.
        QCOMPARE(vorna::testplant::selectValue(
                     kAdmin, QStringLiteral("select pg_terminate_backend(%1, 60000) ended").arg(pid)),
                 QStringLiteral("true"));
        break;
    }
    case Fault::ServerStopped:
        QVERIFY2(m_server->stop().isEmpty(), "the server does not stop");
        break;
    case Fault::ServerUnreachable: {
        QVERIFY2(m_server->stop().isEmpty(), "the server does not stop");
        // The read that finds the link gone; the one after finds no server.
        ModalAnswerer first;
        read(kBoxA);
        QCOMPARE(first.seen.size(), 1);
        break;
    }
    }

    ModalAnswerer answerer;
    QString technical;
    answerer.inspect = [&](QWidget* modal) {
        if (auto* erro = qobject_cast<TF_Erro*>(modal))
            technical = erro->sMensagemTecnica;
    };
    read(box);
    QCOMPARE(answerer.seen, QStringList{QStringLiteral("erro: ") + shown});
    const QString expected = m_spanish ? spanish : english;
    QVERIFY2(
        firstLine(technical).startsWith(expected),
        qPrintable(
            QStringLiteral("technical message: %1\nexpected to begin with: %2").arg(technical, expected)));

    // The fault gone, the same read works at once.
    switch (fault) {
    case Fault::LockWait:
        vorna::testplant::execSql(kAdmin, QStringLiteral("rollback"));
        break;
    case Fault::RefusedRight:
        vorna::testplant::execSql(
            kAdmin, QStringLiteral("grant select on vorna_pcp.lote_entrada to %1").arg(kStation));
        break;
    case Fault::StatementTimeout:
        vorna::testplant::execSql(kAdmin, QStringLiteral("select pg_advisory_unlock(%1)").arg(kAdvisoryKey));
        break;
    case Fault::SessionEnded:
        break;
    case Fault::ServerStopped:
    case Fault::ServerUnreachable:
        QVERIFY2(m_server->resume().isEmpty(), "the server does not start again");
        break;
    }
    ModalAnswerer after;
    read(box);
    QCOMPARE(after.seen, QStringList());
    QCOMPARE(shownBox(*m_screen), box);
}

QTEST_MAIN(TstServerLanguages)
#include "tst_server_languages.moc"
