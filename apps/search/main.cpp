// vorna-search: opens one of the module's search dialogs on a plant, with the arguments of its
// Open (or the multi-selection dialog's parameter record) taken from the command line, and prints
// what Open returned as one JSON object. The dialogs are the module's own long-lived instances:
// the program starts the module, hands it its connection as a host does (DBSync) and releases it
// (LibExit) at the end, so a failure in a dialog's handler shows in the module's error window, as
// it does for a calling screen.
//
// For tests and scripts, --keys types a key sequence into the dialog once it shows, with the
// operator's mouse steps among the keys (title clicks, button clicks, a double click on the
// list), as the operator would (key_typist.h).

#include "framework/modal_result.h"
#include "host/label_module.h"
#include "options/database_options.h"
#include "options/user_plant.h"
#include "plantdb/plantdb.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/key_typist.h"
#include "search/search_sql.h"
#include "sqlite/routines.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTextStream>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vorna_config.h>

namespace {

constexpr int kExitAnswered = 0;
constexpr int kExitFailure = 1;
constexpr int kExitCallerError = 2;
constexpr int kExitDatabaseError = 3;
constexpr int kExitKeysLeftOpen = 4;

// The alias of the program's own connection, the one it hands to the module.
const QString kHostAlias = QStringLiteral("HOST");

struct Failure
{
    QString message;
};

// The dialogs by their --dialog names: the three whose Open takes arguments, and the
// multi-selection dialog, whose Open reads a parameter record.
const QString kReport = QStringLiteral("5r");
const QStringList kDialogs{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), kReport};

struct Options
{
    vorna::cli::DatabaseOptions database{vorna::cli::userDemoPlantSettings()};
    QCommandLineOption dialog{
        QStringLiteral("dialog"),
        QStringLiteral("The dialog: 1 TF_PesquisaGlobal (the statement compares the word "
                       "through :WordSearch), 2 TF_PesquisaGlobal2, 5 TF_PesquisaGlobal5 "
                       "(word-search dialogs), 5r TF_PesquisaGlobal5Report (the multi-selection "
                       "lookup, whose Open answers a list)."),
        QStringLiteral("1|2|5|5r")};
    QCommandLineOption sql{QStringLiteral("sql"), QStringLiteral("The caller's select statement."),
                           QStringLiteral("statement")};
    QCommandLineOption resultField{
        QStringLiteral("result-field"),
        QStringLiteral("ResultField: 1-based position of the column Open returns; dialog 5r with "
                       "--multi: 0-based, so that 1 is the column after SEL. Default 1."),
        QStringLiteral("n")};
    QCommandLineOption wordSearch{
        QStringLiteral("word-search"),
        QStringLiteral("Dialog 1: WordSearch, the search panel offered and :WordSearch "
                       "set from the typed word.")};
    QCommandLineOption defaultField{
        QStringLiteral("default-field"),
        QStringLiteral("Dialogs 2, 5 and 5r: DefaultField, 1-based position of the column "
                       "preselected in the search bar (dialog 5 counts ROWID; 5r lists neither SEL "
                       "nor the active-flag column). Default 1; 5r: 2."),
        QStringLiteral("n")};
    QCommandLineOption defaultOperator{
        QStringLiteral("default-operator"),
        QStringLiteral("Dialogs 2, 5 and 5r: DefaultOperator, 1-based position in the "
                       "dialog's operator list. Default 1; 5r: 3 (\"Contendo\")."),
        QStringLiteral("n")};
    QCommandLineOption style{
        QStringLiteral("style"),
        QStringLiteral("Dialogs 2 and 5: word (pgWordSearch, the list with the search bar) or "
                       "single (pgSingle, a plain list). Default word."),
        QStringLiteral("single|word"), QStringLiteral("word")};
    QCommandLineOption orderField{
        QStringLiteral("order-field"),
        QStringLiteral("Dialog 5: OrderField, the column the list starts ordered by."),
        QStringLiteral("name")};
    QCommandLineOption activeField{
        QStringLiteral("active-field"),
        QStringLiteral(
            "Dialog 5r: nomeCampoAtivo, the active-flag column in upper case (1 active, 0 inactive; "
            "last in the statement), which adds the situation boxes \"Ativos\" and "
            "\"Inativos\". Without it, ATIVO when the statement holds those letters "
            "anywhere."),
        QStringLiteral("name")};
    QCommandLineOption multi{
        QStringLiteral("multi"),
        QStringLiteral("Dialog 5r: utilizaMultiplasSelecao, the tick column and its buttons; "
                       "the statement's first column is SEL (0 unticked, 1 ticked) and the answer "
                       "holds every ticked row.")};
    QCommandLineOption keys{
        QStringLiteral("keys"),
        QStringLiteral("For tests and scripts: once the dialog shows, type these keys and mouse steps "
                       "into the topmost window, one at a time, as the operator would (see \"--keys\" "
                       "above)."),
        QStringLiteral("keys")};
};

const char* const kDescription =
    R"(Opens one of the module's search dialogs on a plant, with the arguments of its Open,
and prints what Open returned as one JSON object on standard output:
  dialog 1:     {"dialog": 1, "confirmed": true, "result": ..., "results": [...]}
  dialogs 2, 5: {"dialog": 2, "confirmed": true, "result": ...}
  dialog 5r:    {"dialog": "5r", "confirmed": true, "result": ["...", ...]}
"confirmed" is true when the dialog closed with OK; "result" is Open's value (null when
the list was empty); "results" holds GetResults(1), GetResults(2), ... of the confirmed
row. Dialog 5r answers a list of texts (a null is empty text): the current row's value,
or with --multi every ticked row's in the statement's order ([] when none is ticked; the
only row of a list of one, ticked or not). A cancel prints "confirmed": false and null
values. Values are null, numbers, text, or dates as ISO text (yyyy-MM-dd,
yyyy-MM-ddTHH:mm:ss).

The dialogs are the module's own: the program starts the module and hands it its
connection, so a failure inside a dialog (a search the database refuses) shows in the
module's error window and the dialog stays open. Dialog 1 opens its statement when it
shows, so a statement the database refuses shows there too. Dialog 5r takes its parameter
record from --sql, --result-field, --default-field, --default-operator, --active-field and
--multi; a field not given keeps the record's default.

Database: the demo plant unless --path, --host/--port/--database, --oracle or --odbc
names another; the older names --plant and --pg-* still work.

--keys types into the topmost window (the dialog, or a message over it) once the dialog
shows, one step at a time, as the operator's keyboard and mouse would:
  characters         typed into the focused control as they are
  {Enter} {Esc} {F3} {Tab} {Shift+Tab} {Space} {Up} {Down} {Left} {Right} {Home} {End}
  {Backspace}        those keys. {Space} in dialog 5r's list ticks or unticks the current
                     row, on a check box clicks it; {Left} and {Right} on a mode or case
                     button select the one beside it
  {Title:NAME}       a click on the list's title NAME (letters of either case; the first
                     from the left when several have that name)
  {Title#N}          a click on the Nth title shown, from 1 at the left (dialog 5r with
                     --multi: the tick column's empty title is the first)
  {Click:NAME}       a click on the button or check box of that component name (a
                     disabled one does nothing):
                       dialog 1:  B_OK B_Cancela B_Pesquisa, and the mode buttons
                                  RadioButton1 ("Conteúdo"), RadioButton2 ("Iniciado por"),
                                  RadioButton3 ("Finalizado por")
                       dialog 2:  B_OK B_Cancela B_Pesquisa RadioMaiuscula RadioMinuscula
                                  RadioIdentico
                       dialog 5:  B_OK B_Cancela B_Localiza RadioMaiuscula RadioMinuscula
                                  RadioIdentico
                       dialog 5r: those of dialog 5 and chkAtivos chkInativos, and the
                                  tick buttons b_SelecionarTodos (tick all)
                                  b_DesmarcarTodos (clear) b_InverterSelecao (invert)
  {DoubleClick}      a double click on the list's current row
A click gives the focus as the mouse does: a title click puts it in the list; a mode, case
or situation button clicked takes it, so that {Left}, {Right} and {Space} act on that
button, and the word box is then {Tab} away in dialog 1, {Shift+Tab} in dialogs 2 and 5
(dialog 5r: {Shift+Tab} once more for each situation box shown); any other button leaves
it where it was. Steps left when the dialog has closed are not typed; a window still open
when they run out is cancelled, the module's error window closed (exit status 4). A name
that is no key or action, or a button the dialog does not have, is refused before the
dialog shows; a title the list does not show or a button hidden when its step comes
cancels every window and prints no answer (exit status 1 for all of these).
)";

// Each example is one line, so that it can be copied as it is (and the tests run them).
const char* const kExamples = R"(

Examples on the demo plant (the statements run on SQLite and PostgreSQL alike):
  Products in dialog 1, searched by description, returning the product code:
    vorna-search --dialog 1 --word-search --result-field 1 --sql "select CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PRODUTO from VORNA_VEN.PRODUTO where Upper(DESCRICAO) like :WordSearch order by CODIGO_PRODUTO"
  Warehouses in dialog 2, the search bar on the name with "Contendo", returning the code:
    vorna-search --dialog 2 --result-field 1 --default-field 2 --default-operator 1 --sql "select CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA from VORNA_MAT.ALMOXARIFADO"
  Products as a plain list in dialog 2, returning the description:
    vorna-search --dialog 2 --style single --result-field 2 --sql "select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO order by DESCRICAO"
  Labels in dialog 5 with a hidden ROWID, by box number ("Iniciado"), returning the box number:
    vorna-search --dialog 5 --result-field 2 --default-field 2 --default-operator 1 --order-field NUMERO_CAIXA --sql "select l.ID_LOTE_ENTRADA as ROWID, l.NUMERO_CAIXA, p.DESCRICAO, l.PESO, l.DATA_ETIQUETA from VORNA_PCP.LOTE_ENTRADA l join VORNA_VEN.PRODUTO p on p.SEQUENCIAL_PRODUTO = l.SEQUENCIAL_PRODUTO"
  The same, typed: a box number and Enter find one label, which confirms the dialog at once:
    vorna-search --dialog 5 --result-field 2 --default-field 2 --order-field NUMERO_CAIXA --keys "0000100002{Enter}" --sql "select l.ID_LOTE_ENTRADA as ROWID, l.NUMERO_CAIXA, p.DESCRICAO from VORNA_PCP.LOTE_ENTRADA l join VORNA_VEN.PRODUTO p on p.SEQUENCIAL_PRODUTO = l.SEQUENCIAL_PRODUTO"
  Products in dialog 5r with multi-selection, returning the codes of the ticked rows; ATIVO
  is 0 for a product without its material row (10505), so "Ativos" lists the other six:
    vorna-search --dialog 5r --multi --result-field 1 --sql "select 0 as SEL, p.CODIGO_PRODUTO, p.DESCRICAO, case when m.CODIGO_MATERIAL is null then 0 else 1 end as ATIVO from VORNA_VEN.PRODUTO p left join VORNA_MAT.MATERIAL m on m.CODIGO_MATERIAL = p.CODIGO_MATERIAL order by p.CODIGO_PRODUTO"
  The same, typed: Tab four times to the list, tick the third row, then the first, confirm;
  the answer keeps the statement's order, ["10501", "10503"]:
    vorna-search --dialog 5r --multi --result-field 1 --keys "{Tab}{Tab}{Tab}{Tab}{Down}{Down}{Space}{Up}{Up}{Space}{Enter}" --sql "select 0 as SEL, p.CODIGO_PRODUTO, p.DESCRICAO, case when m.CODIGO_MATERIAL is null then 0 else 1 end as ATIVO from VORNA_VEN.PRODUTO p left join VORNA_MAT.MATERIAL m on m.CODIGO_MATERIAL = p.CODIGO_MATERIAL order by p.CODIGO_PRODUTO"

Exit status:
  0  the dialog closed, with OK or cancelled; its answer is on standard output
  1  any other failure: bad arguments, --keys naming what the dialog does not have, no
     plant, no connection, the module's start, a failure of dialog 5r's Open once the
     dialog showed
  2  caller error: Open or GetResults refused its arguments (a position outside its list,
     an order column the statement lacks, a result column outside the row; dialog 5r: more
     columns than its grid has places for)
  3  database error: the database refused the statement before the dialog showed
     (dialogs 2, 5 and 5r)
  4  --keys ran out while a window was still open: it was cancelled, and the answer printed
With 1 to 4 the reason is on standard error.)";

// The option's whole number, or none when it was not given.
std::optional<int> wholeNumber(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    if (!parser.isSet(option))
        return std::nullopt;
    bool ok = false;
    const int n = parser.value(option).trimmed().toInt(&ok);
    if (!ok)
        throw Failure{QStringLiteral("--%1: not a whole number: \"%2\"")
                          .arg(option.names().first(), parser.value(option).left(60))};
    return n;
}

// What the command line asks of the dialog. Positions not given are none: dialogs 1, 2 and 5
// take 1, dialog 5r keeps its record's defaults.
struct Request
{
    QString dialog; // a kDialogs name
    QString sql;
    std::optional<int> resultField;
    bool wordSearch = false;
    std::optional<int> defaultField;
    std::optional<int> defaultOperator;
    vorna::search::pgStyle style = vorna::search::pgWordSearch;
    QString orderField;
    std::optional<QString> activeField;
    bool multi = false;
    std::optional<QList<vorna::searchtool::Key>> keys;
};

Request readRequest(const QCommandLineParser& parser, const Options& o)
{
    if (!parser.positionalArguments().isEmpty())
        throw Failure{QStringLiteral("unexpected argument \"%1\" (see --help)")
                          .arg(parser.positionalArguments().first().left(60))};
    Request r;
    const QString dialog = parser.value(o.dialog).trimmed();
    if (kDialogs.contains(dialog))
        r.dialog = dialog;
    else
        throw Failure{parser.isSet(o.dialog)
                          ? QStringLiteral("--dialog: 1, 2, 5 or 5r, not \"%1\"").arg(dialog.left(60))
                          : QStringLiteral("--dialog is required (see --help)")};
    if (!parser.isSet(o.sql) || parser.value(o.sql).trimmed().isEmpty())
        throw Failure{QStringLiteral("--sql is required (see --help)")};
    r.sql = parser.value(o.sql);
    r.resultField = wholeNumber(parser, o.resultField);

    // Each option belongs to the dialogs whose Open takes it (dialog 5r: whose record has it and
    // reads it).
    const auto onlyFor = [&](const QCommandLineOption& option, const QStringList& dialogs) {
        if (!parser.isSet(option) || dialogs.contains(r.dialog))
            return;
        QStringList which = dialogs;
        const QString last = which.takeLast();
        throw Failure{QStringLiteral("--%1 only applies to --dialog %2")
                          .arg(option.names().first(),
                               which.isEmpty() ? last : which.join(QStringLiteral(", ")) + " and " + last)};
    };
    onlyFor(o.wordSearch, {QStringLiteral("1")});
    onlyFor(o.defaultField, {QStringLiteral("2"), QStringLiteral("5"), kReport});
    onlyFor(o.defaultOperator, {QStringLiteral("2"), QStringLiteral("5"), kReport});
    onlyFor(o.style, {QStringLiteral("2"), QStringLiteral("5")});
    onlyFor(o.orderField, {QStringLiteral("5")});
    onlyFor(o.activeField, {kReport});
    onlyFor(o.multi, {kReport});

    r.wordSearch = parser.isSet(o.wordSearch);
    r.defaultField = wholeNumber(parser, o.defaultField);
    r.defaultOperator = wholeNumber(parser, o.defaultOperator);
    const QString style = parser.isSet(o.style) ? parser.value(o.style).trimmed() : QStringLiteral("word");
    if (style == QLatin1String("word"))
        r.style = vorna::search::pgWordSearch;
    else if (style == QLatin1String("single"))
        r.style = vorna::search::pgSingle;
    else
        throw Failure{QStringLiteral("--style: single or word, not \"%1\"").arg(style.left(60))};
    r.orderField = parser.value(o.orderField);
    if (parser.isSet(o.activeField))
        r.activeField = parser.value(o.activeField).trimmed();
    r.multi = parser.isSet(o.multi);
    if (parser.isSet(o.keys)) {
        QString error;
        r.keys = vorna::searchtool::parseKeys(parser.value(o.keys), &error);
        if (!error.isEmpty())
            throw Failure{QStringLiteral("--keys: ") + error};
    }
    return r;
}

struct Answer
{
    QJsonObject json;
    QStringList leftOpen; // windows the keys left open, cancelled
    QString keysFailure;  // why a step of the keys could not be done (every window cancelled)
};

// Notes that a window showed.
class ShowWatch : public QObject
{
public:
    explicit ShowWatch(QWidget& window) : m_window(window) { m_window.installEventFilter(this); }
    ~ShowWatch() override { m_window.removeEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show)
            shown = true;
        return false;
    }

private:
    QWidget& m_window;
};

// The multi-selection dialog's use: its record filled from the request, Open, and its answer
// list. Open ends every failure without a list and says why only in lastOpenError(); which
// failure it was is told by how far the use got: a statement that never opened was the
// database's refusal, a failure once the statement opened but before the dialog showed was the
// caller's (a position outside its list, too many columns), anything later is neither.
QJsonValue openReport(const Request& r)
{
    TF_PesquisaGlobal5Report& d = *F_PesquisaGlobal5Report;
    TParametrosPesquisa& p = d.parametrosPesquisa;
    p.Sql = r.sql;
    if (r.resultField)
        p.ResultField = *r.resultField;
    if (r.defaultField)
        p.DefaultField = *r.defaultField;
    if (r.defaultOperator)
        p.DefaultOperator = *r.defaultOperator;
    if (r.activeField)
        p.nomeCampoAtivo = *r.activeField;
    p.utilizaMultiplasSelecao = r.multi;

    bool statementOpened = false;
    const QMetaObject::Connection opening =
        QObject::connect(d.Query, &vorna::db::Query::opened, [&statementOpened] { statementOpened = true; });
    const ShowWatch show(d);
    const std::optional<QStringList> list = d.Open();
    QObject::disconnect(opening);

    const QString why = d.lastOpenError();
    if (!why.isEmpty()) {
        if (!statementOpened)
            throw vorna::db::DbError(why);
        if (!show.shown)
            throw vorna::search::CallerError(why);
        throw Failure{QStringLiteral("Open: ") + why};
    }
    if (!list)
        return QJsonValue::Null;
    return QJsonArray::fromStringList(*list);
}

// Opens the module's dialog as a calling screen does.
Answer openDialog(const Request& r)
{
    using vorna::framework::mrOk;
    vorna::search::SearchDialog* dialog = nullptr;
    if (r.dialog == QLatin1String("1"))
        dialog = F_PesquisaGlobal;
    else if (r.dialog == QLatin1String("2"))
        dialog = F_PesquisaGlobal2;
    else if (r.dialog == QLatin1String("5"))
        dialog = F_PesquisaGlobal5;
    else
        dialog = F_PesquisaGlobal5Report;
    // The dialog as --dialog names it: a number, but for 5r.
    QJsonObject answer{{QStringLiteral("dialog"),
                        r.dialog == kReport ? QJsonValue(r.dialog) : QJsonValue(r.dialog.toInt())}};
    std::unique_ptr<vorna::searchtool::KeyTypist> typist;
    if (r.keys) {
        // A button the dialog does not have is refused before it shows, as an unknown key is.
        // The dialog makes its buttons on first use: asked for by name, they are made first.
        dialog->makeContents();
        const vorna::searchtool::UnknownButtons buttons = vorna::searchtool::unknownButtons(*r.keys, *dialog);
        if (!buttons.unknown.isEmpty())
            throw Failure{
                QStringLiteral("--keys: {Click:%1}: %2 has no button of that name (its buttons: %3)")
                    .arg(buttons.unknown.first().left(40), dialog->objectName(),
                         buttons.buttons.join(QStringLiteral(", ")))};
        typist = std::make_unique<vorna::searchtool::KeyTypist>(*dialog, *r.keys);
    }

    QJsonValue result;
    const int resultField = r.resultField.value_or(1);
    const int defaultField = r.defaultField.value_or(1);
    const int defaultOperator = r.defaultOperator.value_or(1);
    if (r.dialog == QLatin1String("1")) {
        TF_PesquisaGlobal& d = *F_PesquisaGlobal;
        d.Query->setSql(r.sql);
        d.ResultField = resultField;
        d.WordSearch = r.wordSearch;
        result = vorna::cli::jsonValue(d.Open());
    } else if (r.dialog == QLatin1String("2")) {
        result = vorna::cli::jsonValue(
            F_PesquisaGlobal2->Open(r.sql, resultField, defaultField, defaultOperator, r.style));
    } else if (r.dialog == QLatin1String("5")) {
        result = vorna::cli::jsonValue(F_PesquisaGlobal5->Open(r.sql, resultField, defaultField,
                                                               defaultOperator, r.style, r.orderField));
    } else {
        result = openReport(r);
    }
    const bool confirmed = dialog->modalResult() == mrOk;
    answer.insert(QStringLiteral("confirmed"), confirmed);
    answer.insert(QStringLiteral("result"), result);
    if (r.dialog == QLatin1String("1")) {
        // Every column of the confirmed row: GetResults answers 1 up to the row's column count
        // and refuses the next index.
        QJsonValue results = QJsonValue::Null;
        if (confirmed) {
            QJsonArray row;
            for (int index = 1;; ++index) {
                try {
                    row << vorna::cli::jsonValue(F_PesquisaGlobal->GetResults(index));
                } catch (const vorna::search::CallerError&) {
                    break;
                }
            }
            results = row;
        }
        answer.insert(QStringLiteral("results"), results);
    }
    if (typist)
        return {answer, typist->leftOpenWindows(), typist->failure()};
    return {answer, {}, {}};
}

// LibExit however the program ends, also after a start-up that failed half-way.
struct ModuleRelease
{
    ModuleRelease() = default;
    ~ModuleRelease()
    {
        try {
            vorna::host::libExit();
        } catch (const std::exception& e) {
            QTextStream(stderr) << "vorna-search: LibExit: " << QString::fromUtf8(e.what()) << Qt::endl;
        }
    }
    ModuleRelease(const ModuleRelease&) = delete;
    ModuleRelease& operator=(const ModuleRelease&) = delete;
};

} // namespace

int main(int argc, char** argv)
{
    vorna::plantdb::installSqliteRoutines();
    QCoreApplication::setApplicationName(QStringLiteral("vorna-search"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // The command line is read before the application object exists, so that --help and bad
    // arguments need no display.
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription) + vorna::cli::passwordNote() +
                                     QString::fromUtf8(kExamples));
    // Qt's own options are not taken, so the parser's --help-all would promise too much.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Displays version information."));
    parser.addOptions({help, version});
    const Options o;
    parser.addOptions(o.database.options());
    parser.addOptions({o.dialog, o.sql, o.resultField, o.wordSearch, o.defaultField, o.defaultOperator,
                       o.style, o.orderField, o.activeField, o.multi, o.keys});

    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        err << "vorna-search: " << parser.errorText() << Qt::endl;
        return kExitFailure;
    }
    if (parser.isSet(help)) {
        // Without an application object the parser cannot know the program's name.
        QTextStream(stdout) << parser.helpText().replace(QLatin1String("<executable_name>"),
                                                         arguments.first());
        return kExitAnswered;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << "vorna-search " VORNA_VERSION << Qt::endl;
        return kExitAnswered;
    }
    Request request;
    try {
        request = readRequest(parser, o);
    } catch (const Failure& f) {
        err << "vorna-search: " << f.message << Qt::endl;
        return kExitFailure;
    }

    // Qt's own options would take some of ours (--style): the application object sees only the
    // program's name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // Qt paints large areas on threads of the process's pool; they end as soon as they are idle
    // rather than 30 s later, so that none is still ending when the program does (a sanitizer
    // build reports what such a thread still holds).
    QThreadPool::globalInstance()->setExpiryTimeout(0);

    // Declared before the module's life: the module lets go of the connection first.
    std::unique_ptr<vorna::db::Database> host;
    std::optional<ModuleRelease> release;
    try {
        const vorna::db::Location where =
            vorna::cli::userPlantLocation(o.database, parser, QStringLiteral("vorna-search"));
        host = std::make_unique<vorna::db::Database>(kHostAlias);
        host->setDriverName(where.driverName());
        host->setParams(where.params());
        host->open();
        // DBSync starts the module: its long-lived objects, the search dialogs among them.
        release.emplace();
        vorna::host::dbSync(host->handle());
    } catch (const Failure& f) {
        err << "vorna-search: " << f.message << Qt::endl;
        return kExitFailure;
    } catch (const vorna::cli::DatabaseOptionError& e) {
        err << "vorna-search: " << e.message() << Qt::endl;
        return kExitFailure;
    } catch (const vorna::db::DbError& e) {
        err << "vorna-search: database: " << e.message() << Qt::endl;
        return kExitFailure;
    } catch (const std::exception& e) {
        err << "vorna-search: " << QString::fromUtf8(e.what()) << Qt::endl;
        return kExitFailure;
    }

    try {
        const Answer answer = openDialog(request);
        if (!answer.keysFailure.isEmpty()) {
            // The answer is that of a use the keys did not finish: none is printed.
            err << "vorna-search: --keys: " << answer.keysFailure << "; every window cancelled" << Qt::endl;
            return kExitFailure;
        }
        QTextStream(stdout) << QJsonDocument(answer.json).toJson(QJsonDocument::Compact) << '\n' << Qt::flush;
        if (!answer.leftOpen.isEmpty()) {
            err << "vorna-search: the keys ran out with " << answer.leftOpen.join(QStringLiteral(", "))
                << " open; cancelled" << Qt::endl;
            return kExitKeysLeftOpen;
        }
        return kExitAnswered;
    } catch (const vorna::search::CallerError& e) {
        err << "vorna-search: caller error: " << QString::fromUtf8(e.what()) << Qt::endl;
        return kExitCallerError;
    } catch (const vorna::db::DbError& e) {
        err << "vorna-search: database error: " << e.message() << Qt::endl;
        return kExitDatabaseError;
    } catch (const Failure& f) {
        err << "vorna-search: " << f.message << Qt::endl;
    } catch (const std::exception& e) {
        err << "vorna-search: " << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return kExitFailure;
}
