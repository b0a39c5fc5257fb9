// bench-search: the search dialogs on long lists, offscreen, on generated plants. The word-search
// lookup TF_PesquisaGlobal5 on the labels of a 1M-label plant: Open to the first rows painted, a
// title click, a word typed and Enter, a title click again, each to painted. The multi-selection
// lookup TF_PesquisaGlobal5Report on 100k of those labels: Open, tick all, invert and OK, each
// painted or answered. On SQLite and PostgreSQL. And each dialog's first Open in a fresh process
// (--cold-runs processes), the dialog made beforehand as the module makes it at load: its
// contents, the process's first text and the first rows, to painted.
//
//   bench-search [--engines sqlite,postgresql] [--labels 1000000] [--report-rows 100000]
//                [--runs 5] [--cold-runs 11] [--cache DIR] [--whole] [--dialogs 5,5r]
//
// --whole reads every row at each opening, as the dialogs did before they read on demand.

#include "common/bench_common.h"
#include "common/cached_plant.h"
#include "framework/C_Global_Form5.h"
#include "generator/plantgen.h"
#include "platform/app/application.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/location.h"
#include "platform/db/query.h"
#include "platform/widgets/query_model.h"
#include "screen/common.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/search_sql.h"
#include "sqlite/routines.h"
#include "support/modal_answerer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QTest>
#include <QTextStream>

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using vorna::db::Location;
using vorna::testsupport::ModalAnswerer;

namespace {

// Drives two search dialogs the way an operator would and prints wall and CPU times per step. Each
// dialog's Open blocks, so the steps run in a callback that the modal answerer calls when the
// dialog shows, and one clock is restarted between steps. Every use checks what the dialog listed,
// so a wrong result ends the run instead of giving a time. For first opens the program starts
// itself again as a hidden child, which prints a line that the parent parses. The named connection
// must stay open while the dialogs run.
QTextStream out(stdout);

// Being marked noreturn, it can end a branch of a function that must return a value, as in
// columnOf. The exception carries the text up to main, which prints it and ends with 1.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// The dialogs' connection "Data_Base" on that plant, with the module's own statement limit,
// which an open list must not run into.
std::unique_ptr<vorna::db::Database> openDataBase(const QString& engine, qint64 labels, const QString& cache)
{
    // Only PostgreSQL needs a server; for any other engine an empty description is passed on.
    const bench::Server server =
        engine == QLatin1String("postgresql") ? bench::postgresServer(cache) : bench::Server{};
    const Location where = bench::cachedPlant(engine, labels, cache, server);
    // The caller owns the connection and must hold the pointer for as long as a dialog uses it.
    auto db = std::make_unique<vorna::db::Database>(QStringLiteral("Data_Base"));
    db->setDriverName(where.driverName());
    db->setParams(where.params());
    db->open();
    db->setStatementTimeout(15000);
    return db;
}

// Measures one step at a time; start() may be called again and simply moves the origin. Reading
// does not stop it, so several values can be taken from one start. cpuMs() can exceed ms() when
// several threads work at once.
class Clock
{
public:
    void start()
    {
        m_timer.start();
        m_cpuAtStart = cpuNow();
    }
    // The division is done in floating point, so parts of a millisecond survive: 2,500,000 ns
    // gives 2.5.
    double ms() const { return double(m_timer.nsecsElapsed()) / 1e6; }
    // This process's CPU time since start() (every thread): the part of ms() that the machine's
    // other load does not stretch, the server's work on PostgreSQL aside.
    double cpuMs() const { return cpuNow() - m_cpuAtStart; }

private:
    static double cpuNow()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        // Seconds and nanoseconds are brought to milliseconds: 1 s and 500,000,000 ns give 1000 +
        // 500 = 1500.
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    QElapsedTimer m_timer;
    double m_cpuAtStart = 0;
};

// Milliseconds of each timed step, per run: wall clock and this process's CPU time.
struct Timings
{
    // Both maps must hold the same steps, since print looks a step up in the first and then takes
    // it from the second without a check.
    std::map<QString, std::vector<double>> wall;
    std::map<QString, std::vector<double>> cpu;
    // The wall time is read first, so that fetching the CPU time and filling the maps do not count
    // towards it.
    void add(const QString& step, const Clock& clock)
    {
        wall[step].push_back(clock.ms());
        cpu[step].push_back(clock.cpuMs());
    }
};

// What an action leaves to the event loop (layout, the paint of what changed), then the whole
// window painted again.
void painted(QWidget* window)
{
    QCoreApplication::processEvents();
    // repaint() paints before it returns, where update() would only queue an event and leave the
    // paint outside the measured time.
    window->repaint();
}

// Turns a field name into the model's column and fails on an unknown name, so that no caller goes
// on with a negative column.
int columnOf(const vorna::widgets::QueryModel& model, const QString& field)
{
    const int column = model.columnOf(field);
    if (column < 0)
        fail(QStringLiteral("the list has no column %1").arg(field));
    return column;
}

void clickTitle(QTableView& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    // The middle of the title, in viewport coordinates: a column at 120 that is 80 wide is clicked
    // at x = 160. The middle also keeps clear of the edges, where a press would resize the column.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    // The header is a scroll area and takes mouse input through its viewport, so the click is sent
    // there rather than to the header itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Gives the box number of a listed row as text, so the callers' comparisons are string
// comparisons, character by character.
QString firstBox(const TF_PesquisaGlobal5& d, int row = 0)
{
    return d.DataSource1->index(row, columnOf(*d.DataSource1, QStringLiteral("NUMERO_CAIXA")))
        .data()
        .toString();
}

// The labels' statement of the word-search lookup: ROWID first (never shown), then the box number
// and a few of the label's columns.
const QString kLabels = QStringLiteral(
    "SELECT le.id_lote_entrada AS ROWID, le.numero_caixa AS NUMERO_CAIXA, le.sequencial_produto AS PRODUTO, "
    "le.quantidade AS QUANTIDADE, le.peso AS PESO, le.data_producao AS DATA_PRODUCAO, "
    "le.data_validade AS DATA_VALIDADE FROM vorna_pcp.lote_entrada le");

// One search of a run: the operator's choices in the search bar and the word typed.
struct Search
{
    QString name;
    int operatorEntry; // 1-based in "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"
    bool identico;     // Idêntico (the column as it is) rather than Maiúsculas (Upper)
    QString word;
    // Tells whether a listed box number belongs to the result, independently of the dialog's own
    // filter.
    std::function<bool(const QString& box)> matches;
};

// Builds the searches from the plant's size, so that each hits a known part of it. The plant must
// have at least 1000 labels for the second number to exist. The predicates hold their own copies
// of the words, since the locals are gone once the list is returned.
std::vector<Search> searches(qint64 labels)
{
    // For 1,000,000 labels this is label 900,001, the first of the last tenth, cut to seven
    // characters to serve as a prefix.
    const QString last10 = vorna::plantgen::boxNumber(labels - labels / 10 + 1).left(7);
    // For 1,000,000 labels this is label 999,001, and 999,001 to 1,000,000 is exactly 1000 labels.
    const QString nearEnd = vorna::plantgen::boxNumber(labels - 999);
    const QString early = vorna::plantgen::boxNumber(labels / 8).left(8);
    return {
        {QStringLiteral("'>=' Idêntico, last 1000 labels (index range on both)"), 8, true, nearEnd,
         [nearEnd](const QString& box) { return box >= nearEnd; }},
        {QStringLiteral(
             "Iniciado Idêntico, last 10% (prefix: index on SQLite; a scan to them on PostgreSQL)"),
         1, true, last10, [last10](const QString& box) { return box.startsWith(last10); }},
        {QStringLiteral("Iniciado Maiúsculas, labels from 1/8 on (Upper(): a scan on both)"), 1, false, early,
         [early](const QString& box) { return box.startsWith(early); }},
    };
}

// One use of TF_PesquisaGlobal5 on the labels: Open, the search when there is one (a word
// typed, then Enter), a title click on the box number, Cancel.
void runWordSearch(const Search* search, bool whole, Timings& t)
{
    // Each use makes a new dialog, so no sorting, search word or read rows carry over from the use
    // before.
    FormPtr<TF_PesquisaGlobal5> dialog(TF_Global_Form5::Create<TF_PesquisaGlobal5>());
    TF_PesquisaGlobal5& d = *dialog;
    // Must be set before Open, which runs the query.
    d.Query->setFetchOnDemand(!whole);
    ModalAnswerer answerer;
    Clock clock;
    // Stays false when the dialog never shows. Without it, an Open that returned at once would
    // pass as a very fast run.
    bool driven = false;
    // Without a search every box number is acceptable, so the checks below work for both cases.
    const auto matches = [search](const QString& box) { return !search || search->matches(box); };
    // Runs while d.Open further down is still waiting. It captures the locals by reference, which
    // holds because Open returns before they go out of scope.
    answerer.inspect = [&](QWidget* modal) {
        // Another modal window, such as a message, is not driven here. It still enters the
        // answerer's list and makes the check after Open fail.
        if (modal != &d)
            return;
        driven = true;
        painted(&d);
        // This reading belongs to the start() just before d.Open, not to one inside this callback.
        t.add(QStringLiteral("Open to first rows painted"), clock);
        if (d.DataSource1->rowCount() == 0)
            fail(QStringLiteral("Open listed nothing"));

        if (search) {
            // The entry counts from 1 and the combo box from 0: entry 8, ">=", is index 7.
            d.ComboBox2->setCurrentIndex(search->operatorEntry - 1);
            (search->identico ? d.RadioIdentico : d.RadioMaiuscula)->setChecked(true);
            d.Word_Search->clear();
            QTest::keyClicks(d.Word_Search, search->word);
            // Started after the typing, so only the search itself is timed, from Enter on.
            clock.start();
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            painted(&d);
            t.add(QStringLiteral("Enter to painted"), clock);
            // Two rows are needed because the sort check below compares the first with the second.
            if (d.DataSource1->rowCount() < 2 || !matches(firstBox(d)))
                fail(QStringLiteral("the search listed %1 rows, the first %2")
                         .arg(d.DataSource1->rowCount())
                         .arg(firstBox(d)));
        }

        clock.start();
        clickTitle(*d.DBGrid1, columnOf(*d.DataSource1, QStringLiteral("NUMERO_CAIXA")));
        painted(&d);
        t.add(QStringLiteral("title click to painted"), clock);
        // The order must be ascending, so the second box may not be smaller than the first. On the
        // whole list the first must also be the plant's label 1, which shows that the sort covered
        // all rows and not just those already read.
        if (!matches(firstBox(d)) || firstBox(d, 1) < firstBox(d) ||
            (!search && firstBox(d) != vorna::plantgen::boxNumber(1)))
            fail(QStringLiteral("the sorted list starts with %1, %2").arg(firstBox(d), firstBox(d, 1)));

        // The callback ends with this click, but the time is read only after Open has returned to
        // its caller.
        clock.start();
        d.B_Cancela->click();
    };
    clock.start();
    d.Open(kLabels, 2, 2, 1, vorna::search::pgWordSearch, QString());
    t.add(QStringLiteral("Cancel to Open returned"), clock);
    // Exactly one window, the dialog itself, may have appeared. Any further message makes the
    // lists differ and is named in the error.
    if (!driven || answerer.seen != QStringList{QStringLiteral("TF_PesquisaGlobal5")})
        fail(QStringLiteral("the dialog was not used as planned: %1")
                 .arg(answerer.seen.join(QStringLiteral("; "))));
}

// The multi-selection lookup's statement over the first rows labels.
QString reportStatement(qint64 rows)
{
    // SEL comes first and starts at 0; it is the tick that the buttons change. The limit is on the
    // id, so the row count equals rows only if the ids run from 1 without gaps and the plant has
    // at least that many labels. The checks after ticking rely on this.
    return QStringLiteral(
               "SELECT 0 AS SEL, le.numero_caixa AS NUMERO_CAIXA, le.sequencial_produto AS PRODUTO, "
               "le.peso AS PESO, le.data_producao AS DATA_PRODUCAO FROM vorna_pcp.lote_entrada le "
               "WHERE le.id_lote_entrada <= %1")
        .arg(rows);
}

// One use of TF_PesquisaGlobal5Report with multi-selection on the first reportRows labels: Open,
// tick all, invert, tick all again, OK.
void runMultiSelection(qint64 reportRows, bool whole, Timings& t)
{
    FormPtr<TF_PesquisaGlobal5Report> dialog(TF_Global_Form5::Create<TF_PesquisaGlobal5Report>());
    TF_PesquisaGlobal5Report& d = *dialog;
    d.Query->setFetchOnDemand(!whole);
    // The dialog takes its statement and options from this structure, so it is filled before Open,
    // which has no arguments.
    d.parametrosPesquisa.Sql = reportStatement(reportRows);
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    d.parametrosPesquisa.ResultField = 1;
    d.parametrosPesquisa.DefaultField = 1;
    ModalAnswerer answerer;
    Clock clock;
    bool driven = false;
    // Counts the ticks in the query's own rows and not in the grid, so rows that were never
    // painted are included.
    const auto ticked = [&d] {
        int n = 0;
        for (int row = 0; row < d.Query->recordCount(); ++row)
            n += d.Query->value(row, 0).toInt() == 1 ? 1 : 0;
        return n;
    };
    answerer.inspect = [&](QWidget* modal) {
        if (modal != &d)
            return;
        driven = true;
        painted(&d);
        t.add(QStringLiteral("Open to first rows painted"), clock);
        if (d.cxGrid1->model()->rowCount() == 0)
            fail(QStringLiteral("Open listed nothing"));
        clock.start();
        d.b_SelecionarTodos->click();
        painted(&d);
        t.add(QStringLiteral("tick all to painted"), clock);
        // Passes only if every row has been read and ticked. With reading on demand, ticking just
        // the rows fetched so far would fall short of reportRows.
        if (ticked() != reportRows)
            fail(QStringLiteral("tick all ticked %1 rows").arg(ticked()));
        clock.start();
        d.b_InverterSelecao->click();
        painted(&d);
        t.add(QStringLiteral("invert to painted"), clock);
        // Every row was ticked before, so a correct invert leaves none.
        if (ticked() != 0)
            fail(QStringLiteral("invert left %1 rows ticked").arg(ticked()));
        // Ticks the rows again, untimed, because the invert cleared them and OK is to be measured
        // with the full selection.
        d.b_SelecionarTodos->click();
        painted(&d);
        clock.start();
        d.B_OK->click();
    };
    clock.start();
    const std::optional<QStringList> answer = d.Open();
    t.add(QStringLiteral("OK (every row ticked) to answered"), clock);
    if (!driven || answerer.seen != QStringList{QStringLiteral("TF_PesquisaGlobal5Report")})
        fail(QStringLiteral("the dialog was not used as planned: %1")
                 .arg(answerer.seen.join(QStringLiteral("; "))));
    // No answer at all is reported as -1, which tells it apart from an empty list, reported as 0.
    if (!answer || answer->size() != reportRows)
        fail(QStringLiteral("OK answered %1 values").arg(answer ? answer->size() : -1));
}

// A fresh process's first Open of one dialog ("5" or "5r"), made beforehand as the module makes
// it at load; prints "COLD <wall ms> <cpu ms>" from Open to the first rows painted.
int coldChild(const QString& dialogName, qint64 reportRows)
{
    ModalAnswerer answerer;
    Clock clock;
    // A real time cannot be negative, so -1 left in place means that the dialog never showed.
    double wall = -1;
    double cpu = -1;
    // Shared by both dialogs: paints, reads both clocks at once, and only then looks at the rows,
    // so the check costs no measured time.
    const auto firstRows = [&](QWidget* shown, QAbstractItemModel* rows) {
        painted(shown);
        wall = clock.ms();
        cpu = clock.cpuMs();
        if (rows->rowCount() == 0)
            fail(QStringLiteral("Open listed nothing"));
    };
    // Any name other than "5" takes the branch of the multi-selection dialog.
    if (dialogName == QLatin1String("5")) {
        FormPtr<TF_PesquisaGlobal5> dialog(TF_Global_Form5::Create<TF_PesquisaGlobal5>());
        TF_PesquisaGlobal5& d = *dialog;
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            firstRows(&d, d.DataSource1);
            d.B_Cancela->click();
        };
        // The dialog already exists at this point, so its construction is not part of the time.
        clock.start();
        d.Open(kLabels, 2, 2, 1, vorna::search::pgWordSearch, QString());
    } else {
        FormPtr<TF_PesquisaGlobal5Report> dialog(TF_Global_Form5::Create<TF_PesquisaGlobal5Report>());
        TF_PesquisaGlobal5Report& d = *dialog;
        d.parametrosPesquisa.Sql = reportStatement(reportRows);
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        d.parametrosPesquisa.ResultField = 1;
        d.parametrosPesquisa.DefaultField = 1;
        answerer.inspect = [&](QWidget* modal) {
            if (modal != &d)
                return;
            firstRows(&d, d.cxGrid1->model());
            d.B_Cancela->click();
        };
        // Making the dialog and filling its parameters is over by now; the time covers Open alone.
        clock.start();
        d.Open();
    }
    if (wall < 0)
        fail(QStringLiteral("the dialog never showed: %1").arg(answerer.seen.join(QStringLiteral("; "))));
    // The parent looks for "COLD " and splits the rest at the space, so this format and runCold
    // must change together. Qt::endl also flushes the line.
    out << "COLD " << wall << ' ' << cpu << Qt::endl;
    return 0;
}

// Runs coldChild in fresh processes, one untimed first.
void runCold(const QString& engine, const QString& dialogName, const QStringList& childArguments, int runs,
             Timings& t)
{
    // With 11 runs, 12 processes are started; run 0 must succeed too, but its times are dropped.
    for (int run = 0; run <= runs; ++run) {
        QProcess child;
        // The child's error text goes straight to this program's stderr, while its stdout stays
        // readable here for the result line.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList(childArguments) << QStringLiteral("--engines") << engine
                                                << QStringLiteral("--cold-child") << dialogName);
        // A child has five minutes, after which it counts as failed, like one that crashed or
        // returned a code other than 0.
        if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            fail(QStringLiteral("the fresh process for dialog %1 failed").arg(dialogName));
        // Takes what follows the first "COLD ": from "COLD 41.5 30.2" this leaves "41.5 30.2",
        // wall time before CPU time. Without the marker the result is empty, which the next check
        // catches.
        const QString line =
            QString::fromUtf8(child.readAllStandardOutput()).section(QStringLiteral("COLD "), 1);
        if (line.isEmpty())
            fail(QStringLiteral("the fresh process for dialog %1 printed no time").arg(dialogName));
        if (run == 0)
            continue;
        t.wall[QStringLiteral("first Open to first rows painted")].push_back(
            line.section(u' ', 0, 0).toDouble());
        // The last field still carries the line break, so it is trimmed before the conversion.
        t.cpu[QStringLiteral("first Open to first rows painted")].push_back(
            line.section(u' ', 1, 1).trimmed().toDouble());
    }
}

// Prints the steps in the given order and not in the map's alphabetical one. A step that was never
// timed is left out, such as the Enter step when there was no search.
void print(const QString& title, const Timings& t, const QStringList& order)
{
    out << "  " << title << Qt::endl;
    for (const QString& step : order) {
        const auto it = t.wall.find(step);
        if (it == t.wall.end())
            continue;
        const std::vector<double>& cpu = t.cpu.at(step);
        out << "    " << step.leftJustified(42) << " median "
            << QString::number(benchscreen::percentile(it->second, 0.5), 'f', 1).rightJustified(7)
            << " ms   max "
            << QString::number(*std::max_element(it->second.begin(), it->second.end()), 'f', 1)
                   .rightJustified(7)
            << " ms   CPU median "
            << QString::number(benchscreen::percentile(cpu, 0.5), 'f', 1).rightJustified(7) << " ms"
            << Qt::endl;
    }
}

} // namespace

int main(int argc, char** argv)
{
    vorna::plantdb::installSqliteRoutines();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The plugin is picked here, so the variable above has to be set by now.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The search dialogs on long lists of a generated plant."));
    parser.addHelpOption();
    const QCommandLineOption enginesOpt(QStringLiteral("engines"), QStringLiteral("engines"),
                                        QStringLiteral("list"), QStringLiteral("sqlite,postgresql"));
    const QCommandLineOption labelsOpt(QStringLiteral("labels"), QStringLiteral("plant size (labels)"),
                                       QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption reportOpt(QStringLiteral("report-rows"),
                                       QStringLiteral("rows of the multi-selection lookup"),
                                       QStringLiteral("n"), QStringLiteral("100000"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("timed uses of each kind"),
                                     QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption cacheOpt(QStringLiteral("cache"), QStringLiteral("folder of generated plants"),
                                      QStringLiteral("dir"), QStringLiteral("build-bench/bench-plants"));
    const QCommandLineOption wholeOpt(
        QStringLiteral("whole"),
        QStringLiteral("read every row at each opening (as before reading on demand)"));
    const QCommandLineOption dialogsOpt(QStringLiteral("dialogs"),
                                        QStringLiteral("dialogs to time: 5, 5r or both"),
                                        QStringLiteral("list"), QStringLiteral("5,5r"));
    const QCommandLineOption coldRunsOpt(
        QStringLiteral("cold-runs"), QStringLiteral("fresh processes for each dialog's first Open (0: none)"),
        QStringLiteral("n"), QStringLiteral("11"));
    QCommandLineOption coldChildOpt(QStringLiteral("cold-child"), QStringLiteral("(internal) one first Open"),
                                    QStringLiteral("dialog"));
    coldChildOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({enginesOpt, labelsOpt, reportOpt, runsOpt, cacheOpt, wholeOpt, dialogsOpt, coldRunsOpt,
                       coldChildOpt});
    parser.process(app);
    try {
        const qint64 labels = parser.value(labelsOpt).toLongLong();
        const qint64 reportRows = parser.value(reportOpt).toLongLong();
        // At least one timed use is made even for 0 or for text that is not a number; otherwise
        // there would be nothing to print.
        const int runs = std::max(1, parser.value(runsOpt).toInt());
        const bool whole = parser.isSet(wholeOpt);
        // Made absolute because the same text is handed to the child processes as their --cache.
        const QString cache = QDir(parser.value(cacheOpt)).absolutePath();
        QDir().mkpath(cache);
        QStringList failures;
        // Exceptions that reach the application's handler are collected here instead of ending the
        // program. The list is checked after each group of uses, so a failure inside a dialog
        // still ends the run.
        vorna::app::Application::instance().setExceptionHandler(
            [&failures](QObject*, const std::exception& e) { failures << QString::fromUtf8(e.what()); });
        // The child branch returns before any heading is printed and before any further process is
        // started. Its engine option holds a single name, since the parent passes one engine per
        // child.
        if (parser.isSet(coldChildOpt)) {
            const auto db = openDataBase(parser.value(enginesOpt), labels, cache);
            const int result = coldChild(parser.value(coldChildOpt), reportRows);
            if (!failures.isEmpty())
                fail(QStringLiteral("failures in the dialog: %1").arg(failures.join(QStringLiteral("; "))));
            return result;
        }
        // 0 is allowed here, unlike for --runs, and skips the fresh processes altogether.
        const int coldRuns = std::max(0, parser.value(coldRunsOpt).toInt());
        const QStringList childArguments{QStringLiteral("--labels"),      QString::number(labels),
                                         QStringLiteral("--report-rows"), QString::number(reportRows),
                                         QStringLiteral("--cache"),       cache};
        out << "load average at start: " << benchscreen::loadAverage() << (whole ? "  (--whole)" : "")
            << Qt::endl;
        for (const QString& engine : parser.value(enginesOpt).split(u',', Qt::SkipEmptyParts)) {
            // Opened anew for each engine and released at the end of the pass, so the connection
            // name is free again for the next one.
            const auto db = openDataBase(engine, labels, cache);

            out << engine << ", " << labels << " labels (load average " << benchscreen::loadAverage()
                << "):" << Qt::endl;
            // These texts are the keys under which runWordSearch files its times. A step renamed
            // in only one place would silently drop out of the output.
            const QStringList wordSteps = {
                QStringLiteral("Open to first rows painted"), QStringLiteral("Enter to painted"),
                QStringLiteral("title click to painted"), QStringLiteral("Cancel to Open returned")};
            const QStringList dialogs = parser.value(dialogsOpt).split(u',', Qt::SkipEmptyParts);
            for (const QString& dialogName : dialogs) {
                if (coldRuns == 0)
                    break;
                Timings t;
                runCold(engine, dialogName, childArguments, coldRuns, t);
                print(QStringLiteral("%1, first Open in a fresh process (%2 processes, load average %3)")
                          .arg(dialogName == QLatin1String("5") ? QStringLiteral("TF_PesquisaGlobal5")
                                                                : QStringLiteral("TF_PesquisaGlobal5Report"))
                          .arg(coldRuns)
                          .arg(benchscreen::loadAverage()),
                      t, {QStringLiteral("first Open to first rows painted")});
            }
            const std::vector<Search> kinds = searches(labels);
            // Starts at -1 for the use without a search, then takes each search in turn, four
            // kinds in all. size() is unsigned, so without the cast -1 would compare as a huge
            // number and the loop would not run.
            for (int kind = -1; dialogs.contains(QLatin1String("5")) && kind < int(kinds.size()); ++kind) {
                const Search* search = kind < 0 ? nullptr : &kinds.at(kind);
                Timings t;
                Timings warm;
                // One use into a separate record that is never printed, so the timed uses start
                // with caches already filled.
                runWordSearch(search, whole, warm);
                for (int run = 0; run < runs; ++run)
                    runWordSearch(search, whole, t);
                print(search ? QStringLiteral("TF_PesquisaGlobal5, search %1 \"%2\", then the title")
                                   .arg(search->name, search->word)
                             : QStringLiteral("TF_PesquisaGlobal5, the box number's title on the whole list"),
                      t, wordSteps);
            }
            if (!failures.isEmpty())
                fail(QStringLiteral("failures in the dialogs: %1").arg(failures.join(QStringLiteral("; "))));
            // Ends this engine's pass only; the next engine is still timed.
            if (!dialogs.contains(QLatin1String("5r")))
                continue;
            Timings t;
            Timings warm;
            runMultiSelection(reportRows, whole, warm);
            for (int run = 0; run < runs; ++run)
                runMultiSelection(reportRows, whole, t);
            // The names must match the keys used in runMultiSelection, as above.
            print(QStringLiteral("TF_PesquisaGlobal5Report, multi-selection, %1 rows").arg(reportRows), t,
                  {QStringLiteral("Open to first rows painted"), QStringLiteral("tick all to painted"),
                   QStringLiteral("invert to painted"), QStringLiteral("OK (every row ticked) to answered")});
            if (!failures.isEmpty())
                fail(QStringLiteral("failures in the dialogs: %1").arg(failures.join(QStringLiteral("; "))));
        }
        out << "load average at end: " << benchscreen::loadAverage() << Qt::endl;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench-search: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
