// Every operator action of the module run again and again with one statement failing: the
// first, then the second, and so on until the action runs through with no fault left to fire,
// once with an engine error and once with the link to the server lost, on either engine. At
// every step: the operator sees the error window once with the catalogue's message (or the
// action's documented other path), nothing is half-written, no screen shows one label's fields
// beside another's history or address, and the same action without a fault works at once.
// The search dialogs' actions go through the same loop inside their modal wait: the list is
// empty or whole after a failure, Open and OK answer nothing or the right row, and the same
// action then works in the same dialog.

#include "host/label_module.h"

#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "host/host_session.h"
#include "label/U_ConsultaEtiqueta.h"
#include "label/U_ConsultaEtiquetaDetalhe.h"
#include "label/U_ConsultaEtiquetaEnderecamento.h"
#include "label/entry_point.h"
#include "platform/app/application.h"
#include "platform/db/db_error.h"
#include "platform/db/fault_plan.h"
#include "platform/db/query.h"
#include "platform/serial/com_port.h"
#include "platform/sound/recording_output.h"
#include "platform/widgets/query_model.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/search_sql.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_VORNA.h"
#include "support/modal_answerer.h"
#include "support/pty_pair.h"
#include "support/test_plant.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <optional>

using vorna::db::Database;
using vorna::db::DbError;
using vorna::db::FaultPlan;
using vorna::testplant::TestPlant;
using vorna::testsupport::ModalAnswerer;
using vorna::testsupport::PtyPair;

namespace {

const QString kHost = QStringLiteral("HOST");
const QString kModule = QStringLiteral("Data_Base");
const QString kBoxA = QStringLiteral("0000100001");
const QString kBoxB = QStringLiteral("0000100002");
const QString kMissing = QStringLiteral("0000100099");
const QString kLinkLostShown =
    QStringLiteral("Sem comunicação com o banco de dados. Verifique a rede e tente novamente.");

enum class Action
{
    DbSync,
    OpenModal,
    OpenModeless,
    FoundRead,
    NotFoundRead,
    SerialRead,
    F9,
    Detail,
    Address,
    Accounting,
    LibExit,
};

struct Fault
{
    FaultPlan::Fault kind;
    QString message; // what the engine says: the failure's own text
    QString nativeCode;
    QString shown; // what the error window says
};

// An engine error the catalogue knows, in each engine's own words.
Fault engineError()
{
    if (vorna::testplant::engine() == vorna::db::Engine::PostgreSql)
        return {FaultPlan::Fault::FailStatement,
                QStringLiteral("PG-42501: permission denied for table lote_entrada"), QStringLiteral("42501"),
                QStringLiteral("Usuário sem permissão para esta operação.")};
    return {FaultPlan::Fault::FailStatement, QStringLiteral("SQLITE_BUSY: database is locked"),
            QStringLiteral("SQLITE_BUSY"),
            QStringLiteral("Registro em uso por outro usuário. Aguarde e tente novamente.")};
}

Fault lostLink()
{
    return {FaultPlan::Fault::LoseConnection, QString(), QString(), kLinkLostShown};
}

int count(const QString& sql)
{
    return vorna::testplant::selectValue(kHost, sql).toInt();
}

// Rows of the tables behind the session-private views, every session's: a session that went
// with its link leaves its rows there, where nobody sees them any more.
int storedSessionRows()
{
    return count(QStringLiteral("select count(*) from vorna.vorna_session_dados where name like '*BDE*%'"));
}
int visibleSessionRows()
{
    return count(QStringLiteral("select count(*) from vorna.vorna_session where name like '*BDE*%'"));
}
int storedPending()
{
    return count(QStringLiteral("select count(*) from vorna_fis.inconsistencia_pendente_dados"));
}
int storedRecorded()
{
    return count(QStringLiteral("select count(*) from vorna_fis.inconsistencia_contabilizacao_dados"));
}

void insertSessionRows()
{
    vorna::hostapp::writeSessionParameters(kHost,
                                           {QStringLiteral("SERVER NAME=srv"), QStringLiteral("LANGUAGE=2")});
}

QString firstRowText(vorna::db::Query& q, const char* field)
{
    const int column = q.fieldIndex(QLatin1String(field));
    return column < 0 || q.recordCount() == 0 ? QString() : q.value(0, column).toString();
}

// Empty when the screen shows one label whole, or none at all; otherwise what does not fit.
QString halfFilled(TF_ConsultaEtiqueta& s)
{
    QStringList wrong;
    const bool label = s.Q_LoteEntrada->isOpen() && s.Q_LoteEntrada->recordCount() > 0;
    const bool history = s.Q_Operacoes->isOpen() || s.ctrlgrdOperacao->model()->rowCount() > 0;
    if (!label) {
        if (!s.txtProduto->text().isEmpty())
            wrong << QStringLiteral("a product");
        if (history)
            wrong << QStringLiteral("a history");
        if (!s.lblEndereco->text().isEmpty())
            wrong << QStringLiteral("the address ") + s.lblEndereco->text();
        if (s.pnlStatus->isVisible())
            wrong << QStringLiteral("the status panel");
        if (s.B_DetalhesEtiqueta->isEnabled())
            wrong << QStringLiteral("Detalhes enabled");
        return wrong.isEmpty() ? QString()
                               : QStringLiteral("no label, but ") + wrong.join(QStringLiteral(", "));
    }
    const QString box = firstRowText(*s.Q_LoteEntrada, "NUMERO_CAIXA");
    if (s.txtProduto->text().isEmpty())
        wrong << QStringLiteral("no product");
    if (!s.Q_Operacoes->isOpen())
        wrong << QStringLiteral("no history");
    else if (s.Q_Operacoes->paramByName(QStringLiteral("numero_caixa")).value().toString() != box)
        wrong << QStringLiteral("the history of ") +
                     s.Q_Operacoes->paramByName(QStringLiteral("numero_caixa")).value().toString();
    if (s.lblEndereco->text() != firstRowText(*s.Q_LoteEntrada, "ENDERECO"))
        wrong << QStringLiteral("the address ") + s.lblEndereco->text();
    if (!s.pnlStatus->isVisible())
        wrong << QStringLiteral("no status panel");
    if (!s.B_DetalhesEtiqueta->isEnabled())
        wrong << QStringLiteral("Detalhes disabled");
    return wrong.isEmpty() ? QString()
                           : QStringLiteral("label %1 with ").arg(box) + wrong.join(QStringLiteral(", "));
}

QString shownBox(TF_ConsultaEtiqueta& s)
{
    return s.Q_LoteEntrada->isOpen() ? firstRowText(*s.Q_LoteEntrada, "NUMERO_CAIXA") : QString();
}

template <class W> int liveWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<W*>(w))
            ++n;
    return n;
}

// The failure as the layer raised it: the engine's text, or the lost link's.
bool isTheFault(const Fault& fault, const QString& text)
{
    return fault.kind == FaultPlan::Fault::FailStatement ? text == fault.message
                                                         : text.contains(QLatin1String("lost"));
}

// ---- The search dialogs ----

// The operator's actions in the search dialogs: the word-search lookup F_PesquisaGlobal5 and
// the multi-selection lookup F_PesquisaGlobal5Report.
enum class DialogAction
{
    WordOpen,            // Open with the caller's statement and an order column
    WordSearchEnter,     // a word typed and Enter: more rows than the first read
    WordSearchF3,        // a code typed and F3: one row, which confirms the dialog at once
    WordSort,            // a click on a column title
    WordOkPastFirstRead, // Ctrl+End to the last row (the rest read as the list scrolls), Enter
    ReportOpen,          // Open with multi-selection
    ReportTickAll,       // "Selecionar Todos": the rest read first
    ReportOk,            // a row ticked on screen, OK: the rest read for the answer
};

// The callers' statements, over the demo plant: every product twenty times (the numbers made by
// the statement itself), 140 rows, more than a list reads at first. CAIXA (the product's key
// times 100 plus the number, as text of five digits) and SEQUENCIA order the rows each its own
// way without ties, the same under any collation.
const QString kSeries =
    QStringLiteral("with recursive SERIE (N) as (select 1 union all select N + 1 from SERIE where N < 20)\n");
const QString kWordList =
    kSeries + QStringLiteral("select p.SEQUENCIAL_PRODUTO * 100 + s.N as ROWID,\n"
                             "       cast(p.SEQUENCIAL_PRODUTO * 100 + s.N as varchar(10)) as CAIXA,\n"
                             "       p.DESCRICAO, (21 - s.N) * 1000 + p.SEQUENCIAL_PRODUTO as SEQUENCIA\n"
                             "  from SERIE s cross join VORNA_VEN.PRODUTO p");
// SEL first: the statement ticks the last row itself, which only reading on reaches.
const QString kReportList =
    kSeries +
    QStringLiteral("select case when p.SEQUENCIAL_PRODUTO = 507 and s.N = 20 then 1 else 0 end as SEL,\n"
                   "       cast(p.SEQUENCIAL_PRODUTO * 100 + s.N as varchar(10)) as CAIXA, p.DESCRICAO\n"
                   "  from SERIE s cross join VORNA_VEN.PRODUTO p order by 2");
const QString kWordSearched = QStringLiteral("CONGELAD"); // four products' descriptions

// F_PesquisaGlobal5's Open: ResultField CAIXA, DESCRICAO preselected, "Contendo", the search
// bar, in CAIXA's order.
QVariant openWordSearch()
{
    return F_PesquisaGlobal5->Open(kWordList, 2, 3, 3, vorna::search::pgWordSearch, QStringLiteral("CAIXA"));
}

TParametrosPesquisa reportParameters()
{
    TParametrosPesquisa p;
    p.Sql = kReportList;
    p.utilizaMultiplasSelecao = true;
    p.ResultField = 1; // after SEL: CAIXA
    return p;
}

// A key as the operator's keyboard sends it: to the window's focused control.
void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, key, modifiers);
}

void clickTitle(QTableView& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

QString brief(const QStringList& rows)
{
    return rows.isEmpty()
               ? QStringLiteral("none")
               : QStringLiteral("%1 from %2 to %3").arg(rows.size()).arg(rows.first(), rows.last());
}

// Rows of a list compared with the rows its statement gives (their CAIXA, in order): empty when
// the rows read are the first of them, in order, and more are to be read exactly while some
// remain; otherwise what is wrong.
QString readProblem(const vorna::db::Query& q, const QStringList& read, const QStringList& rows)
{
    if (read != rows.mid(0, read.size()) || read.isEmpty() != rows.isEmpty())
        return QStringLiteral("rows read: %1, the statement's: %2").arg(brief(read), brief(rows));
    if (q.canFetchMore() != (read.size() < rows.size()))
        return QStringLiteral("%1 of %2 rows read and %3 to read")
            .arg(read.size())
            .arg(rows.size())
            .arg(q.canFetchMore() ? QStringLiteral("more") : QStringLiteral("none"));
    return {};
}

QStringList readColumn(const vorna::db::Query& q, const char* field)
{
    QStringList values;
    const int column = q.fieldIndex(QLatin1String(field));
    for (int row = 0; row < q.recordCount(); ++row)
        values << q.value(row, column).toString();
    return values;
}

// What the word-search dialog's list shows: "empty" (closed, nothing on the grid), "whole" (the
// first rows of `rows`, read in order and on the grid as read), or what is wrong.
QString wordListShown(const TF_PesquisaGlobal5& d, const QStringList& rows)
{
    const vorna::db::Query& q = *d.Query;
    const QAbstractItemModel& grid = *d.DBGrid1->model();
    if (!q.isOpen())
        return grid.rowCount() == 0
                   ? QStringLiteral("empty")
                   : QStringLiteral("a closed list, %1 rows on the grid").arg(grid.rowCount());
    const QStringList read = readColumn(q, "CAIXA");
    const QString problem = readProblem(q, read, rows);
    if (!problem.isEmpty())
        return problem;
    if (grid.rowCount() > read.size() || (grid.rowCount() == 0) != read.isEmpty())
        return QStringLiteral("%1 rows on the grid, %2 read").arg(grid.rowCount()).arg(read.size());
    const int column = d.DataSource1->columnOf(QStringLiteral("CAIXA"));
    for (int row = 0; row < grid.rowCount(); ++row)
        if (grid.index(row, column).data().toString() != read.at(row))
            return QStringLiteral("the grid's row %1 shows %2")
                .arg(row)
                .arg(grid.index(row, column).data().toString());
    return QStringLiteral("whole");
}

// The same for the multi-selection dialog, whose ticks are those of `ticked` (CAIXA values) in
// the query's rows and on the grid alike.
QString reportListShown(const TF_PesquisaGlobal5Report& d, const QStringList& rows, const QStringList& ticked)
{
    const vorna::db::Query& q = *d.Query;
    const QAbstractItemModel& grid = *d.gridRows();
    if (!q.isOpen())
        return grid.rowCount() == 0
                   ? QStringLiteral("empty")
                   : QStringLiteral("a closed list, %1 rows on the grid").arg(grid.rowCount());
    const QStringList read = readColumn(q, "CAIXA");
    const QString problem = readProblem(q, read, rows);
    if (!problem.isEmpty())
        return problem;
    const QStringList sel = readColumn(q, "SEL");
    for (int row = 0; row < read.size(); ++row)
        if ((sel.at(row) == QLatin1String("1")) != ticked.contains(read.at(row)))
            return QStringLiteral("row %1 (%2) has SEL %3").arg(row).arg(read.at(row), sel.at(row));
    if (grid.rowCount() > read.size() || (grid.rowCount() == 0) != read.isEmpty())
        return QStringLiteral("%1 rows on the grid, %2 read").arg(grid.rowCount()).arg(read.size());
    // The grid unsorted: its rows in the statement's order.
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QString shown =
            grid.index(row, TF_PesquisaGlobal5Report::cxGrid1DBTableView1Column2).data().toString();
        const bool tick =
            grid.index(row, TF_PesquisaGlobal5Report::grdColunSelecionado).data(Qt::CheckStateRole) ==
            QVariant(int(Qt::Checked));
        if (shown != read.at(row) || tick != ticked.contains(shown))
            return QStringLiteral("the grid's row %1 shows %2, %3")
                .arg(row)
                .arg(shown, tick ? QStringLiteral("ticked") : QStringLiteral("not ticked"));
    }
    return QStringLiteral("whole");
}

// A click on the tick of a row of the multi-selection list.
void clickTick(TF_PesquisaGlobal5Report& d, int row)
{
    const QRect cell =
        d.cxGrid1->visualRect(d.gridRows()->index(row, TF_PesquisaGlobal5Report::grdColunSelecionado));
    QTest::mouseClick(d.cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
}

// The fault plan of one use of a dialog, made as the operator's action begins and gone as it
// ends, so that it counts the action's own statements only.
class ArmedFault
{
public:
    ArmedFault(const Fault& fault, int n) : m_fault(fault), m_n(n) {}
    void arm() { m_plan.emplace(m_fault.kind, m_n, m_fault.message, m_fault.nativeCode); }
    void disarm()
    {
        if (m_plan)
            m_fired = m_plan->fired();
        m_plan.reset();
    }
    bool fired() const { return m_fired; }

private:
    const Fault& m_fault;
    const int m_n;
    std::optional<FaultPlan> m_plan;
    bool m_fired = false;
};

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(DialogAction)

class TstFaultLoops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyStatementFailingInTurn_data();
    void everyStatementFailingInTurn();
    void searchDialogStatementFailingInTurn_data();
    void searchDialogStatementFailingInTurn();

private:
    // What one run of an action left.
    struct Outcome
    {
        QStringList seen;    // what the operator was shown, as the answerer saw it
        QString hostFailure; // the failure a module call reported to the host
    };

    void prepare(Action action);
    void perform(Action action, ModalAnswerer& answerer, Outcome& outcome);
    void checkAfterFault(Action action, const Fault& fault, const Outcome& outcome);
    void checkWorks(Action action);
    void release();

    // One use of a search dialog with statement n of the action failing, the checks after the
    // failure and the same action again without one; fired tells whether the fault fired.
    void wordSearchUse(DialogAction action, const Fault& fault, int n, bool& fired);
    void reportUse(DialogAction action, const Fault& fault, int n, bool& fired);

    void startModule();
    TF_ConsultaEtiqueta* showScreen(const QString& station = QStringLiteral("TERM02"));
    void type(const QString& text);
    bool readSerial(const QString& box, ModalAnswerer& answerer);

    std::unique_ptr<TestPlant> m_plant;
    std::unique_ptr<Database> m_host;
    std::unique_ptr<vorna::sound::RecordingOutput> m_sound;
    std::unique_ptr<PtyPair> m_pair;
    QTemporaryDir m_workDir;
    FormPtr<TF_ConsultaEtiqueta> m_screen;
    QPointer<TF_ConsultaEtiqueta> m_opened; // by the entry point, without waiting
    std::optional<DbError> m_posting;
    // What the dialogs' statements give, read by the test plant once (CAIXA values).
    QStringList m_byCaixa;     // kWordList in CAIXA's order
    QStringList m_bySequencia; // in SEQUENCIA's order
    QStringList m_searched;    // the rows whose description holds kWordSearched, in CAIXA's order
    QString m_oneRow;          // a CAIXA no other CAIXA holds
    QStringList m_reportRows;  // kReportList in its order
    QStringList m_reportTicks; // its rows with SEL 1
};

void TstFaultLoops::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QVERIFY(QDir::setCurrent(m_workDir.path()));
    // No settings: the module works on the host's connection only.
    qputenv("VORNA_LABEL_CONFIG", m_workDir.filePath(QStringLiteral("none.conf")).toUtf8());
    qputenv("VORNA_SOUND_DIR", m_workDir.path().toLocal8Bit());
    m_plant = std::make_unique<TestPlant>(TestPlant::Content::Demo);
    m_host = m_plant->connect(kHost);
    // As vorna-host sets its connection up: made again after its link went, company 1 again.
    vorna::hostapp::prepareHostConnection(*m_host, 1);

    const auto caixas = [](const QString& sql, const QVariantMap& params = {}) {
        QStringList values;
        for (const QStringList& row : vorna::testplant::selectRows(kHost, sql, params))
            values << row.first();
        return values;
    };
    const QString word = QStringLiteral("select CAIXA from (") + kWordList + QStringLiteral(") X ");
    m_byCaixa = caixas(word + QStringLiteral("order by CAIXA"));
    m_bySequencia = caixas(word + QStringLiteral("order by SEQUENCIA"));
    m_searched = caixas(word + QStringLiteral("where upper(DESCRICAO) like :w order by CAIXA"),
                        {{QStringLiteral("w"), QString(u'%' + kWordSearched + u'%')}});
    m_oneRow = m_byCaixa.value(m_byCaixa.size() / 2);
    const QString report = QStringLiteral("select CAIXA from (") + kReportList + QStringLiteral(") X ");
    m_reportRows = caixas(report + QStringLiteral("order by CAIXA"));
    m_reportTicks = caixas(report + QStringLiteral("where SEL = 1 order by CAIXA"));
    // Lists that reading on has to finish, a tick only reading on reaches, one row for one code.
    const int firstRead = vorna::db::Query::kDefaultFirstRows;
    QVERIFY(m_byCaixa.size() > firstRead && m_searched.size() > firstRead);
    QCOMPARE(m_bySequencia.size(), m_byCaixa.size());
    QVERIFY(m_bySequencia.first() != m_byCaixa.first());
    QCOMPARE(m_byCaixa.filter(m_oneRow).size(), 1);
    QVERIFY(m_reportRows.size() > firstRead);
    QCOMPARE(m_reportTicks.size(), 1);
    QVERIFY(m_reportRows.indexOf(m_reportTicks.first()) >= firstRead);
}

void TstFaultLoops::cleanupTestCase()
{
    m_host.reset();
    m_plant.reset();
}

void TstFaultLoops::init()
{
    m_sound = std::make_unique<vorna::sound::RecordingOutput>();
}

void TstFaultLoops::cleanup()
{
    release();
    m_sound.reset();
}

void TstFaultLoops::release()
{
    m_screen.reset();
    if (vorna::host::isStarted())
        vorna::host::libExit();
    m_pair.reset();
    QFile::remove(QStringLiteral("PORT.INI"));
    m_posting.reset();
    // Every run starts alike: the host's connection without the statement timeout the module
    // gives it on attaching.
    m_host->connection().setStatementTimeout(0);
    // What a lost link left behind in the session-private tables, and the postings.
    for (const char* table : {"vorna.vorna_session_dados", "vorna_fis.inconsistencia_pendente_dados",
                              "vorna_fis.inconsistencia_contabilizacao_dados"})
        vorna::testplant::execSql(kHost, QStringLiteral("delete from %1").arg(QLatin1String(table)));
}

void TstFaultLoops::startModule()
{
    vorna::host::startUp();
    vorna::host::dbSync(m_host->handle());
}

TF_ConsultaEtiqueta* TstFaultLoops::showScreen(const QString& station)
{
    qputenv("ClientName", station.toLocal8Bit());
    m_screen.reset(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    m_screen->show();
    QApplication::setActiveWindow(m_screen.get());
    return m_screen.get();
}

void TstFaultLoops::type(const QString& text)
{
    TF_ConsultaEtiqueta* screen = m_screen ? m_screen.get() : m_opened.data();
    screen->edtCodBar->setFocus();
    screen->edtCodBar->selectAll();
    QTest::keyClicks(screen->edtCodBar, text);
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
}

bool TstFaultLoops::readSerial(const QString& box, ModalAnswerer& answerer)
{
    // The read comes from another process: wait for what it does, never for a set time. A
    // label read ends with the success sound, anything else with a window.
    m_sound->clear();
    const qsizetype before = answerer.seen.size();
    return m_pair->send(box.toLatin1() + "\r\n") &&
           QTest::qWaitFor(
               [&] {
                   return answerer.seen.size() > before ||
                          (shownBox(*m_screen) == box && m_sound->heard().size() > 0);
               },
               10000);
}

void TstFaultLoops::prepare(Action action)
{
    switch (action) {
    case Action::DbSync:
        vorna::host::startUp();
        insertSessionRows();
        return;
    case Action::OpenModal:
    case Action::OpenModeless:
        startModule();
        qputenv("ClientName", "TERM02");
        return;
    case Action::SerialRead: {
        startModule();
        m_pair = std::make_unique<PtyPair>(m_workDir.path());
        const QString failure = m_pair->start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QFile ini(QStringLiteral("PORT.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[ComPort2]\r\nPort=" + m_pair->portPath.toLocal8Bit() + "\r\nBaudRate=9600\r\n");
        ini.close();
        showScreen(QStringLiteral("BALANCA01"));
        QVERIFY(m_screen->ComPort2->isOpen());
        ModalAnswerer answerer;
        QVERIFY(readSerial(kBoxA, answerer));
        QCOMPARE(answerer.seen, QStringList());
        return;
    }
    case Action::FoundRead:
    case Action::NotFoundRead:
    case Action::F9:
    case Action::Detail:
    case Action::Address: {
        startModule();
        showScreen();
        // A label on screen already: a failed read must not leave parts of it behind.
        ModalAnswerer answerer;
        type(kBoxA);
        QCOMPARE(answerer.seen, QStringList());
        QCOMPARE(shownBox(*m_screen), kBoxA);
        m_sound->clear();
        return;
    }
    case Action::Accounting:
        startModule();
        vorna::testplant::addPendingInconsistencies(kModule, 2);
        m_posting = vorna::testplant::failedAccountingPosting();
        QVERIFY(m_posting->message().contains(QLatin1String("CTB_ONLINE")));
        return;
    case Action::LibExit:
        startModule();
        qputenv("ClientName", "TERM02");
        m_opened = vorna::label::consultaEtiqueta(false);
        QVERIFY(m_opened);
        return;
    }
}

void TstFaultLoops::perform(Action action, ModalAnswerer& answerer, Outcome& outcome)
{
    // What an export does with a failure: the host reads its text.
    const auto asExport = [&](const auto& work) {
        try {
            work();
        } catch (const DbError& e) {
            outcome.hostFailure = e.message();
        } catch (const std::exception& e) {
            outcome.hostFailure = QString::fromUtf8(e.what());
        }
    };
    switch (action) {
    case Action::DbSync:
        asExport([&] { vorna::host::dbSync(m_host->handle()); });
        break;
    case Action::OpenModal:
        asExport([&] { vorna::label::consultaEtiqueta(true); });
        break;
    case Action::OpenModeless:
        asExport([&] { m_opened = vorna::label::consultaEtiqueta(false); });
        break;
    case Action::FoundRead:
        type(kBoxB);
        break;
    case Action::NotFoundRead:
        type(kMissing);
        break;
    case Action::SerialRead:
        QVERIFY2(readSerial(kBoxB, answerer), "the serial read was not handled");
        break;
    case Action::F9:
        m_screen->edtCodBar->setFocus();
        m_screen->edtCodBar->setText(kBoxB);
        QTest::keyClick(m_screen->edtCodBar, Qt::Key_F9);
        break;
    case Action::Detail:
        m_screen->B_DetalhesEtiqueta->click();
        break;
    case Action::Address:
        QTest::mouseClick(m_screen->lblEndereco, Qt::LeftButton);
        break;
    case Action::Accounting:
        vorna::app::Application::instance().guarded(nullptr, [&] { throw *m_posting; });
        break;
    case Action::LibExit:
        asExport([] { vorna::host::libExit(); });
        break;
    }
    outcome.seen = answerer.seen;
}

void TstFaultLoops::checkAfterFault(Action action, const Fault& fault, const Outcome& outcome)
{
    const QString erro = QStringLiteral("erro: ") + fault.shown;
    // The failure as the layer raised it: the engine's text, or the lost link's.
    const auto isTheFault = [&](const QString& text) {
        return fault.kind == FaultPlan::Fault::FailStatement ? text == fault.message
                                                             : text.contains(QLatin1String("lost"));
    };
    switch (action) {
    case Action::DbSync: {
        // An export's failure goes to the host, not to a window.
        QVERIFY2(isTheFault(outcome.hostFailure), qPrintable(outcome.hostFailure));
        QCOMPARE(outcome.seen, QStringList());
        const int stored = storedSessionRows();
        QVERIFY2(stored == 0 || stored == 2, qPrintable(QString::number(stored)));
        break;
    }
    case Action::OpenModal:
    case Action::OpenModeless:
        if (!outcome.hostFailure.isEmpty()) {
            // The server clock, read before the screen shows: the call fails, nothing shows.
            QVERIFY2(isTheFault(outcome.hostFailure), qPrintable(outcome.hostFailure));
            QCOMPARE(outcome.seen, QStringList());
            QVERIFY(vorna::label::openScreens().isEmpty());
        } else {
            // Made while the screen shows: the screen stays, the error window says it once.
            QStringList expected{erro};
            if (action == Action::OpenModal)
                expected << QStringLiteral("TF_ConsultaEtiqueta");
            QCOMPARE(outcome.seen, expected);
        }
        break;
    case Action::FoundRead:
    case Action::NotFoundRead:
    case Action::SerialRead:
    case Action::F9:
        QCOMPARE(outcome.seen, QStringList{erro});
        QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
        QVERIFY(m_sound->played().isEmpty());
        if (action == Action::SerialRead) {
            QVERIFY(!m_screen->ComPort2->discardNull()); // the reader resumed
            QVERIFY(m_screen->ComPort2->isOpen());
        }
        break;
    case Action::Detail:
    case Action::Address:
        QCOMPARE(outcome.seen, QStringList{erro});
        QCOMPARE(liveWindows<TF_ConsultaEtiquetaDetalhe>(), 0);
        QCOMPARE(liveWindows<TF_ConsultaEtiquetaEnderecamento>(), 0);
        QCOMPARE(shownBox(*m_screen), kBoxA);
        QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
        break;
    case Action::Accounting: {
        // A failure of the accounting branch leaves the handler: the plain box shows it, after
        // the report when that was shown before the reset failed.
        const QString report = QStringLiteral("TF_ProcessarContabilizacaoInconsistencia");
        QVERIFY2((outcome.seen.size() == 1 || (outcome.seen.size() == 2 && outcome.seen.first() == report)) &&
                     outcome.seen.last().startsWith(QLatin1String("critico: ")),
                 qPrintable(outcome.seen.join(u'|')));
        QCOMPARE(liveWindows<TF_ProcessarContabilizacaoInconsistencia>(), 0);
        QCOMPARE(F_ProcessarContabilizacaoInconsistencia, nullptr);
        // Nothing recorded yet, recorded and not reset, or reset: never half of the reset.
        const QPair<int, int> rows{storedPending(), storedRecorded()};
        QVERIFY2(rows == qMakePair(2, 0) || rows == qMakePair(2, 2) || rows == qMakePair(0, 0),
                 qPrintable(QStringLiteral("pending %1, recorded %2").arg(rows.first).arg(rows.second)));
        break;
    }
    case Action::LibExit:
        QFAIL("LibExit runs no statement");
        break;
    }
}

void TstFaultLoops::checkWorks(Action action)
{
    ModalAnswerer answerer;
    switch (action) {
    case Action::DbSync:
        // The rows that are still there, or new ones when the fault consumed them or took them
        // with its session.
        if (visibleSessionRows() == 0)
            insertSessionRows();
        vorna::host::dbSync(m_host->handle());
        QCOMPARE(vorna::session::DataModule_Library->siLangDispatcher_Main->activeLanguage(), 2);
        QCOMPARE(visibleSessionRows(), 0);
        QCOMPARE(answerer.seen, QStringList());
        break;
    case Action::OpenModal:
        vorna::label::consultaEtiqueta(true);
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("TF_ConsultaEtiqueta")});
        QVERIFY(vorna::label::openScreens().isEmpty());
        break;
    case Action::OpenModeless:
        // The screen the fault left open goes on working; without one, a new one opens.
        if (!m_opened)
            m_opened = vorna::label::consultaEtiqueta(false);
        QVERIFY(m_opened && m_opened->isVisible());
        QApplication::setActiveWindow(m_opened);
        type(kBoxA);
        QCOMPARE(answerer.seen, QStringList());
        QCOMPARE(shownBox(*m_opened), kBoxA);
        QVERIFY2(halfFilled(*m_opened).isEmpty(), qPrintable(halfFilled(*m_opened)));
        break;
    case Action::FoundRead:
    case Action::F9:
    case Action::SerialRead:
        if (action == Action::SerialRead)
            QVERIFY(readSerial(kBoxB, answerer));
        else if (action == Action::F9)
            QTest::keyClick(m_screen->edtCodBar, Qt::Key_F9);
        else
            type(kBoxB);
        QCOMPARE(answerer.seen, QStringList());
        QCOMPARE(shownBox(*m_screen), kBoxB);
        QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
        break;
    case Action::NotFoundRead:
        type(kMissing);
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("mensagem: Caixa não localizada !")});
        QCOMPARE(shownBox(*m_screen), QString());
        QVERIFY2(halfFilled(*m_screen).isEmpty(), qPrintable(halfFilled(*m_screen)));
        break;
    case Action::Detail:
        m_screen->B_DetalhesEtiqueta->click();
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("TF_ConsultaEtiquetaDetalhe")});
        break;
    case Action::Address:
        QTest::mouseClick(m_screen->lblEndereco, Qt::LeftButton);
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("TF_ConsultaEtiquetaEnderecamento")});
        break;
    case Action::Accounting: {
        // A posting of its own, from a clean start.
        for (const char* table :
             {"vorna_fis.inconsistencia_pendente_dados", "vorna_fis.inconsistencia_contabilizacao_dados"})
            vorna::testplant::execSql(kHost, QStringLiteral("delete from %1").arg(QLatin1String(table)));
        vorna::testplant::addPendingInconsistencies(kModule, 2);
        const DbError posting = vorna::testplant::failedAccountingPosting();
        vorna::app::Application::instance().guarded(nullptr, [&] { throw posting; });
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("TF_ProcessarContabilizacaoInconsistencia")});
        QCOMPARE(storedPending(), 0);
        QCOMPARE(storedRecorded(), 0);
        break;
    }
    case Action::LibExit:
        QVERIFY(!vorna::session::DataModule_Library);
        QVERIFY(vorna::label::openScreens().isEmpty());
        startModule();
        QCOMPARE(vorna::session::EmpresaAtual(), 1);
        break;
    }
}

void TstFaultLoops::everyStatementFailingInTurn_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<Fault>("fault");
    const struct
    {
        const char* name;
        Action action;
    } actions[] = {
        {"module start and DBSync", Action::DbSync},
        {"entry point, modal", Action::OpenModal},
        {"entry point, not modal", Action::OpenModeless},
        {"read found", Action::FoundRead},
        {"read not found", Action::NotFoundRead},
        {"read by the serial reader", Action::SerialRead},
        {"F9", Action::F9},
        {"detail window", Action::Detail},
        {"address window", Action::Address},
        {"accounting branch and its report", Action::Accounting},
        {"LibExit", Action::LibExit},
    };
    for (const auto& a : actions) {
        QTest::addRow("%s, engine error", a.name) << a.action << engineError();
        QTest::addRow("%s, link lost", a.name) << a.action << lostLink();
    }
}

void TstFaultLoops::everyStatementFailingInTurn()
{
    QFETCH(Action, action);
    QFETCH(Fault, fault);
    constexpr int kMostStatements = 100; // far more than any action runs
    for (int n = 1;; ++n) {
        QVERIFY2(n <= kMostStatements, "the action never ran through");
        prepare(action);
        if (QTest::currentTestFailed())
            return;
        Outcome outcome;
        bool fired = false;
        {
            ModalAnswerer answerer;
            FaultPlan plan(fault.kind, n, fault.message, fault.nativeCode);
            perform(action, answerer, outcome);
            fired = plan.fired();
        }
        if (QTest::currentTestFailed())
            return;
        if (fired) {
            checkAfterFault(action, fault, outcome);
            if (QTest::currentTestFailed()) {
                qWarning("with statement %d failing", n);
                return;
            }
        }
        // The same action with no fault works, without anything started again.
        checkWorks(action);
        if (QTest::currentTestFailed()) {
            qWarning("after statement %d failed", n);
            return;
        }
        release();
        if (!fired) {
            // Every action but LibExit runs statements: the loop must have failed some.
            QVERIFY2(n > 1 || action == Action::LibExit, "the action ran no statement");
            qInfo("ran through with %d statements", n - 1);
            break;
        }
    }
}

void TstFaultLoops::wordSearchUse(DialogAction action, const Fault& fault, int n, bool& fired)
{
    TF_PesquisaGlobal5& d = *F_PesquisaGlobal5;
    const QString erro = QStringLiteral("erro: ") + fault.shown;
    const QString dialog = QStringLiteral("TF_PesquisaGlobal5");
    ArmedFault faults(fault, n);
    ModalAnswerer answerer;
    QVariant answer;
    QString raised;
    // Open as a calling screen's handler runs it: what it raises reaches the error window.
    const auto open = [&] {
        answer.clear();
        raised.clear();
        vorna::app::Application::instance().guarded(nullptr, [&] {
            try {
                answer = openWordSearch();
            } catch (const DbError& e) {
                raised = e.message();
                throw;
            }
        });
    };
    // Inside the modal wait: the action with the fault armed, then, when it fired, what the
    // operator sees, and the same action again.
    const auto act = [&](const std::function<void()>& step, const std::function<void()>& afterFault,
                         const std::function<void()>& again) {
        const qsizetype before = answerer.seen.size();
        faults.arm();
        step();
        faults.disarm();
        if (!faults.fired())
            return;
        QCOMPARE(answerer.seen.mid(before), QStringList{erro});
        QVERIFY2(!QGuiApplication::overrideCursor(), "the hourglass stayed");
        QVERIFY(d.isVisible());
        afterFault();
        if (QTest::currentTestFailed())
            return;
        again();
        QCOMPARE(answerer.seen.mid(before), QStringList{erro});
    };
    // After a failed search or sort: nothing, or one of the lists the dialog may show whole.
    const auto emptyOrWhole = [&](const QList<QStringList>& lists) {
        QStringList wrong;
        for (const QStringList& rows : lists) {
            const QString shown = wordListShown(d, rows);
            if (shown == QLatin1String("empty") || shown == QLatin1String("whole"))
                return;
            wrong << shown;
        }
        QFAIL(qPrintable(wrong.join(QStringLiteral("; "))));
    };
    const auto search = [&](Qt::Key key) {
        d.Word_Search->setFocus();
        press(d, key);
    };
    const auto confirm = [&] {
        d.DBGrid1->setFocus();
        press(d, Qt::Key_Return);
    };
    const auto toLastRow = [&] {
        // The first Ctrl+End reaches the last row read and scrolls the rest in, the next the last.
        d.DBGrid1->setFocus();
        for (int i = 0; i < 3; ++i)
            press(d, Qt::Key_End, Qt::ControlModifier);
    };
    switch (action) {
    case DialogAction::WordOpen: {
        QString shown;
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            faults.disarm();
            shown = wordListShown(d, m_byCaixa);
            press(d, Qt::Key_Escape);
        };
        faults.arm();
        open();
        faults.disarm();
        fired = faults.fired();
        if (fired) {
            // Refused before the dialog shows: raised to the caller, whose handler says it once.
            QVERIFY2(isTheFault(fault, raised), qPrintable(raised));
            QCOMPARE(answerer.seen, QStringList{erro});
            QVERIFY(!answer.isValid());
        } else {
            QCOMPARE(shown, QStringLiteral("whole"));
            QCOMPARE(answerer.seen, QStringList{dialog});
            QVERIFY(raised.isEmpty());
            QVERIFY(answer.isNull()); // cancelled
        }
        QVERIFY(!d.isVisible());
        QVERIFY(!d.Query->isOpen());
        // The same Open works: the list whole, Enter on its first row answers that row.
        const qsizetype before = answerer.seen.size();
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            QCOMPARE(wordListShown(d, m_byCaixa), QStringLiteral("whole"));
            QVERIFY(d.Query->canFetchMore());
            confirm();
        };
        open();
        QCOMPARE(answerer.seen.mid(before), QStringList{dialog});
        QCOMPARE(answer.toString(), m_byCaixa.first());
        return;
    }
    case DialogAction::WordSearchEnter:
    case DialogAction::WordSearchF3: {
        const bool one = action == DialogAction::WordSearchF3;
        const QStringList found = one ? QStringList{m_oneRow} : m_searched;
        const Qt::Key key = one ? Qt::Key_F3 : Qt::Key_Return;
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            if (one) {
                const int caixa = d.ComboBox1->findText(QStringLiteral("CAIXA"), Qt::MatchFixedString);
                QVERIFY(caixa >= 0);
                d.ComboBox1->setCurrentIndex(caixa);
            }
            d.Word_Search->setFocus();
            QTest::keyClicks(d.Word_Search, one ? m_oneRow : kWordSearched);
            act([&] { search(key); },
                [&] {
                    emptyOrWhole({m_byCaixa, found});
                    QCOMPARE(d.Word_Search->text(), one ? m_oneRow : kWordSearched);
                },
                [&] { search(key); });
            if (QTest::currentTestFailed() || one)
                return; // one row found has confirmed the dialog
            QCOMPARE(wordListShown(d, found), QStringLiteral("whole"));
            QCOMPARE(d.Query->recNo(), 0);
            confirm();
        };
        open();
        fired = faults.fired();
        QVERIFY(raised.isEmpty());
        QCOMPARE(answer.toString(), found.first());
        return;
    }
    case DialogAction::WordSort:
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            QCOMPARE(wordListShown(d, m_byCaixa), QStringLiteral("whole"));
            const auto sort = [&] {
                clickTitle(*d.DBGrid1, d.DataSource1->columnOf(QStringLiteral("SEQUENCIA")));
            };
            act(
                sort,
                [&] {
                    emptyOrWhole({m_byCaixa, m_bySequencia});
                },
                [&] {
                    // An empty list has no titles to click: F3 brings the list back first.
                    if (!d.Query->isOpen())
                        search(Qt::Key_F3);
                    sort();
                });
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(wordListShown(d, m_bySequencia), QStringLiteral("whole"));
            confirm();
        };
        open();
        fired = faults.fired();
        QVERIFY(raised.isEmpty());
        QCOMPARE(answer.toString(), m_bySequencia.first());
        return;
    case DialogAction::WordOkPastFirstRead: {
        // OK closes the dialog: after a failure the same action is a use of its own.
        const qsizetype before = answerer.seen.size();
        QString shown;
        bool moreToRead = false;
        int rowAtOk = -1;
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            QCOMPARE(wordListShown(d, m_byCaixa), QStringLiteral("whole"));
            QVERIFY(d.Query->canFetchMore());
            faults.arm();
            toLastRow();
            shown = wordListShown(d, m_byCaixa);
            moreToRead = d.Query->isOpen() && d.Query->canFetchMore();
            rowAtOk = d.Query->isOpen() ? d.Query->recNo() : -1;
            confirm();
            faults.disarm();
        };
        open();
        fired = faults.fired();
        QVERIFY(raised.isEmpty());
        if (fired) {
            QCOMPARE(answerer.seen.mid(before), (QStringList{dialog, erro}));
            // Reading on failed: nothing, or every row; never the rows read before it.
            QVERIFY2(shown == QLatin1String("empty") || shown == QLatin1String("whole"), qPrintable(shown));
            QVERIFY2(!moreToRead, "the list kept the rows read before the failure");
            // Nothing from an emptied list; a whole one answers its current row.
            QCOMPARE(answer, rowAtOk < 0 ? QVariant() : QVariant(m_byCaixa.at(rowAtOk)));
            answerer.inspect = [&](QWidget* modal) {
                if (modal != &d)
                    return;
                toLastRow();
                QCOMPARE(wordListShown(d, m_byCaixa), QStringLiteral("whole"));
                confirm();
            };
            open();
        } else {
            QCOMPARE(shown, QStringLiteral("whole"));
            QCOMPARE(rowAtOk, m_byCaixa.size() - 1);
        }
        QCOMPARE(answer.toString(), m_byCaixa.last());
        QCOMPARE(answerer.seen.count(erro), fired ? 1 : 0);
        return;
    }
    default:
        QFAIL("not an action of the word-search dialog");
    }
}

void TstFaultLoops::reportUse(DialogAction action, const Fault& fault, int n, bool& fired)
{
    TF_PesquisaGlobal5Report& d = *F_PesquisaGlobal5Report;
    const QString erro = QStringLiteral("erro: ") + fault.shown;
    const QString dialog = QStringLiteral("TF_PesquisaGlobal5Report");
    ArmedFault faults(fault, n);
    ModalAnswerer answerer;
    std::optional<QStringList> answer;
    const auto open = [&] {
        answer.reset();
        d.parametrosPesquisa = reportParameters();
        vorna::app::Application::instance().guarded(nullptr, [&] { answer = d.Open(); });
    };
    // Open answers nothing after a failure, and keeps the parameters for no next use.
    const auto ended = [&] {
        QVERIFY(!d.isVisible());
        QVERIFY(!d.Query->isOpen());
        QVERIFY(d.parametrosPesquisa.Sql.isEmpty());
        QVERIFY(!d.parametrosPesquisa.utilizaMultiplasSelecao);
    };
    const auto click = [](QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); };
    // The statement's rows, and its own ticks with one more row the operator ticked.
    const QString operatorTick = m_reportRows.at(1);
    QStringList withOperatorTick;
    for (const QString& row : std::as_const(m_reportRows))
        if (row == operatorTick || m_reportTicks.contains(row))
            withOperatorTick << row;

    switch (action) {
    case DialogAction::ReportOpen: {
        QString shown;
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            faults.disarm();
            shown = reportListShown(d, m_reportRows, m_reportTicks);
            click(d.B_Cancela);
        };
        faults.arm();
        open();
        faults.disarm();
        fired = faults.fired();
        QVERIFY(!answer);
        if (!fired) {
            QCOMPARE(answerer.seen, QStringList{dialog});
            QCOMPARE(shown, QStringLiteral("whole"));
            QCOMPARE(d.lastOpenError(), QString());
        } else if (!answerer.seen.contains(dialog)) {
            // Open's own statement: Open ends without a list and without a word, the reason kept.
            QCOMPARE(answerer.seen, QStringList());
            QVERIFY2(isTheFault(fault, d.lastOpenError()), qPrintable(d.lastOpenError()));
        } else {
            // The search of the show step: the error window over the dialog, which shows an
            // empty or whole list; cancelled, Open answers nothing.
            QCOMPARE(answerer.seen, (QStringList{erro, dialog}));
            QVERIFY2(shown == QLatin1String("empty") || shown == QLatin1String("whole"), qPrintable(shown));
            QCOMPARE(d.lastOpenError(), QString());
        }
        ended();
        QVERIFY2(!QGuiApplication::overrideCursor(), "the hourglass stayed");
        // The same Open works: OK at once answers the statement's own tick, past the first read.
        const qsizetype before = answerer.seen.size();
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            QCOMPARE(reportListShown(d, m_reportRows, m_reportTicks), QStringLiteral("whole"));
            click(d.B_OK);
        };
        open();
        QCOMPARE(answerer.seen.mid(before), QStringList{dialog});
        QCOMPARE(answer, std::optional<QStringList>(m_reportTicks));
        return;
    }
    case DialogAction::ReportTickAll:
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            QCOMPARE(reportListShown(d, m_reportRows, m_reportTicks), QStringLiteral("whole"));
            const qsizetype before = answerer.seen.size();
            faults.arm();
            click(d.b_SelecionarTodos);
            faults.disarm();
            if (faults.fired()) {
                QCOMPARE(answerer.seen.mid(before), QStringList{erro});
                QVERIFY2(!QGuiApplication::overrideCursor(), "the hourglass stayed");
                QVERIFY(d.isVisible());
                // Nothing, or every row read with the ticks as they were or all of them: never
                // the rows read before the failure, never some ticks.
                const QString asBefore = reportListShown(d, m_reportRows, m_reportTicks);
                const QString allTicked = reportListShown(d, m_reportRows, m_reportRows);
                QVERIFY2(asBefore == QLatin1String("empty") ||
                             ((asBefore == QLatin1String("whole") || allTicked == QLatin1String("whole")) &&
                              !d.Query->canFetchMore()),
                         qPrintable(asBefore + QStringLiteral("; ") + allTicked));
                // An empty list is searched again (F3); no tick outlives the failure.
                if (!d.Query->isOpen()) {
                    d.Word_Search->setFocus();
                    press(d, Qt::Key_F3);
                    QCOMPARE(reportListShown(d, m_reportRows, m_reportTicks), QStringLiteral("whole"));
                }
                click(d.b_SelecionarTodos);
                QCOMPARE(answerer.seen.mid(before), QStringList{erro});
            }
            QCOMPARE(reportListShown(d, m_reportRows, m_reportRows), QStringLiteral("whole"));
            QCOMPARE(d.Query->recordCount(), m_reportRows.size());
            click(d.B_OK);
        };
        open();
        fired = faults.fired();
        QCOMPARE(answer, std::optional<QStringList>(m_reportRows));
        QCOMPARE(d.lastOpenError(), QString());
        return;
    case DialogAction::ReportOk:
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            clickTick(d, 1);
            QCOMPARE(reportListShown(d, m_reportRows, withOperatorTick), QStringLiteral("whole"));
            const qsizetype before = answerer.seen.size();
            faults.arm();
            click(d.B_OK);
            faults.disarm();
            if (faults.fired()) {
                // Reading the rest for the answer failed: said while the dialog is still open,
                // which stays; the list goes rather than answer the rows read so far.
                QCOMPARE(answerer.seen.mid(before), QStringList{erro});
                QVERIFY2(!QGuiApplication::overrideCursor(), "the hourglass stayed");
                QVERIFY(d.isVisible());
                QCOMPARE(reportListShown(d, m_reportRows, m_reportTicks), QStringLiteral("empty"));
                // Searched again (F3), ticked again, confirmed.
                d.Word_Search->setFocus();
                press(d, Qt::Key_F3);
                clickTick(d, 1);
                QCOMPARE(reportListShown(d, m_reportRows, withOperatorTick), QStringLiteral("whole"));
                click(d.B_OK);
                QCOMPARE(answerer.seen.mid(before), QStringList{erro});
            }
        };
        open();
        fired = faults.fired();
        QCOMPARE(answerer.seen.first(), dialog);
        QCOMPARE(answer, std::optional<QStringList>(withOperatorTick));
        QCOMPARE(d.lastOpenError(), QString());
        return;
    default:
        QFAIL("not an action of the multi-selection dialog");
    }
}

void TstFaultLoops::searchDialogStatementFailingInTurn_data()
{
    QTest::addColumn<DialogAction>("action");
    QTest::addColumn<Fault>("fault");
    const struct
    {
        const char* name;
        DialogAction action;
    } actions[] = {
        {"word search: Open", DialogAction::WordOpen},
        {"word search: a word and Enter", DialogAction::WordSearchEnter},
        {"word search: a code and F3, one row", DialogAction::WordSearchF3},
        {"word search: a click on a title", DialogAction::WordSort},
        {"word search: OK on a row past the first read", DialogAction::WordOkPastFirstRead},
        {"multi-selection: Open", DialogAction::ReportOpen},
        {"multi-selection: tick all", DialogAction::ReportTickAll},
        {"multi-selection: OK", DialogAction::ReportOk},
    };
    for (const auto& a : actions) {
        QTest::addRow("%s, engine error", a.name) << a.action << engineError();
        QTest::addRow("%s, link lost", a.name) << a.action << lostLink();
    }
}

void TstFaultLoops::searchDialogStatementFailingInTurn()
{
    QFETCH(DialogAction, action);
    QFETCH(Fault, fault);
    const bool report = action == DialogAction::ReportOpen || action == DialogAction::ReportTickAll ||
                        action == DialogAction::ReportOk;
    constexpr int kMostStatements = 100; // far more than any action runs
    for (int n = 1;; ++n) {
        QVERIFY2(n <= kMostStatements, "the action never ran through");
        startModule();
        bool fired = false;
        if (report)
            reportUse(action, fault, n, fired);
        else
            wordSearchUse(action, fault, n, fired);
        // The hourglass of a search or a sort goes with the step, failures included.
        if (!QTest::currentTestFailed())
            QVERIFY2(!QGuiApplication::overrideCursor(), "the hourglass stayed");
        if (QTest::currentTestFailed()) {
            qWarning("with statement %d failing", n);
            return;
        }
        release();
        if (!fired) {
            QVERIFY2(n > 1, "the action ran no statement");
            qInfo("ran through with %d statements", n - 1);
            break;
        }
    }
}

QTEST_MAIN(TstFaultLoops)
#include "tst_fault_loops.moc"
