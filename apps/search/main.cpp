// vorna-search: opens one of the module's search dialogs on a plant, with the arguments of its
// Open taken from the command line, and prints what Open returned as one JSON object. The
// dialogs are the module's own long-lived instances: the program starts the module, hands it
// its connection as a host does (DBSync) and releases it (LibExit) at the end, so a failure in a
// dialog's handler shows in the module's error window, as it does for a calling screen.
//
// For tests and scripts, --keys types a key sequence into the dialog once it shows, as the
// operator's keyboard would (key_typist.h).

#include "C_PesquisaGlobal.h"
#include "C_PesquisaGlobal2.h"
#include "C_PesquisaGlobal5.h"
#include "database.h"
#include "database_options.h"
#include "db_error.h"
#include "key_typist.h"
#include "label_module.h"
#include "modal_result.h"
#include "plantdb.h"
#include "query.h"
#include "routines.h"
#include "search_sql.h"
#include "user_plant.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>
#include <optional>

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

struct Options
{
    vorna::cli::DatabaseOptions database{vorna::cli::userDemoPlantSettings()};
    QCommandLineOption dialog{
        QStringLiteral("dialog"),
        QStringLiteral("The dialog: 1 TF_PesquisaGlobal (the statement compares the word "
                       "through :WordSearch), 2 TF_PesquisaGlobal2, 5 TF_PesquisaGlobal5 "
                       "(word-search dialogs)."),
        QStringLiteral("1|2|5")};
    QCommandLineOption sql{QStringLiteral("sql"), QStringLiteral("The caller's select statement."),
                           QStringLiteral("statement")};
    QCommandLineOption resultField{QStringLiteral("result-field"),
                                   QStringLiteral("ResultField: 1-based position of the column Open returns. "
                                                  "Default 1."),
                                   QStringLiteral("n"), QStringLiteral("1")};
    QCommandLineOption wordSearch{
        QStringLiteral("word-search"),
        QStringLiteral("Dialog 1: WordSearch, the search panel offered and :WordSearch "
                       "set from the typed word.")};
    QCommandLineOption defaultField{
        QStringLiteral("default-field"),
        QStringLiteral("Dialogs 2 and 5: DefaultField, 1-based position of the column "
                       "preselected in the search bar (dialog 5 counts ROWID). "
                       "Default 1."),
        QStringLiteral("n"), QStringLiteral("1")};
    QCommandLineOption defaultOperator{
        QStringLiteral("default-operator"),
        QStringLiteral("Dialogs 2 and 5: DefaultOperator, 1-based position in the "
                       "dialog's operator list. Default 1."),
        QStringLiteral("n"), QStringLiteral("1")};
    QCommandLineOption style{
        QStringLiteral("style"),
        QStringLiteral("Dialogs 2 and 5: word (pgWordSearch, the list with the search bar) or "
                       "single (pgSingle, a plain list). Default word."),
        QStringLiteral("single|word"), QStringLiteral("word")};
    QCommandLineOption orderField{
        QStringLiteral("order-field"),
        QStringLiteral("Dialog 5: OrderField, the column the list starts ordered by."),
        QStringLiteral("name")};
    QCommandLineOption keys{
        QStringLiteral("keys"),
        QStringLiteral(
            "For tests and scripts: once the dialog shows, type these keys, one at a time, into the "
            "focused control of the topmost window, as the operator's keyboard would: characters "
            "as they are, and by name {Enter}, {Esc}, {F3}, {Tab}, {Up}, {Down}, {Home}, {End}, "
            "{Backspace}. Keys left when the dialog closes are not typed; a window still open "
            "when they run out is cancelled (exit status 4)."),
        QStringLiteral("keys")};
};

const char* const kDescription =
    R"(Opens one of the module's search dialogs on a plant, with the arguments of its Open,
and prints what Open returned as one JSON object on standard output:
  dialog 1:     {"dialog": 1, "confirmed": true, "result": ..., "results": [...]}
  dialogs 2, 5: {"dialog": 2, "confirmed": true, "result": ...}
"confirmed" is true when the dialog closed with OK; "result" is Open's value (null when
the list was empty); "results" holds GetResults(1), GetResults(2), ... of the confirmed
row. A cancel prints "confirmed": false and null values. Values are null, numbers, text,
or dates as ISO text (yyyy-MM-dd, yyyy-MM-ddTHH:mm:ss).

The dialogs are the module's own: the program starts the module and hands it its
connection, so a failure inside a dialog (a search the database refuses) shows in the
module's error window and the dialog stays open. Dialog 1 opens its statement when it
shows, so a statement the database refuses shows there too.

Database: the demo plant unless --path, --host/--port/--database, --oracle or --odbc
names another; the older names --plant and --pg-* still work.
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

Exit status:
  0  the dialog closed, with OK or cancelled; its answer is on standard output
  1  any other failure: bad arguments, no plant, no connection, the module's start
  2  caller error: Open or GetResults refused its arguments (a position outside its list,
     an order column the statement lacks, a result column outside the row)
  3  database error: the database refused the statement before the dialog showed
     (dialogs 2 and 5)
  4  --keys ran out while a window was still open: it was cancelled, and the answer printed
With 1 to 4 the reason is on standard error.)";

int wholeNumber(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    bool ok = false;
    const int n = parser.value(option).trimmed().toInt(&ok);
    if (!ok)
        throw Failure{QStringLiteral("--%1: not a whole number: \"%2\"")
                          .arg(option.names().first(), parser.value(option).left(60))};
    return n;
}

// What the command line asks of the dialog.
struct Request
{
    int dialog = 0;
    QString sql;
    int resultField = 1;
    bool wordSearch = false;
    int defaultField = 1;
    int defaultOperator = 1;
    vorna::search::pgStyle style = vorna::search::pgWordSearch;
    QString orderField;
    std::optional<QList<vorna::searchtool::Key>> keys;
};

Request readRequest(const QCommandLineParser& parser, const Options& o)
{
    if (!parser.positionalArguments().isEmpty())
        throw Failure{QStringLiteral("unexpected argument \"%1\" (see --help)")
                          .arg(parser.positionalArguments().first().left(60))};
    Request r;
    const QString dialog = parser.value(o.dialog).trimmed();
    if (dialog == QLatin1String("1") || dialog == QLatin1String("2") || dialog == QLatin1String("5"))
        r.dialog = dialog.toInt();
    else
        throw Failure{parser.isSet(o.dialog)
                          ? QStringLiteral("--dialog: 1, 2 or 5, not \"%1\"").arg(dialog.left(60))
                          : QStringLiteral("--dialog is required (see --help)")};
    if (!parser.isSet(o.sql) || parser.value(o.sql).trimmed().isEmpty())
        throw Failure{QStringLiteral("--sql is required (see --help)")};
    r.sql = parser.value(o.sql);
    r.resultField = wholeNumber(parser, o.resultField);

    // Each option belongs to the dialogs whose Open takes it.
    const auto onlyFor = [&](const QCommandLineOption& option, QList<int> dialogs, const QString& which) {
        if (parser.isSet(option) && !dialogs.contains(r.dialog))
            throw Failure{QStringLiteral("--%1 only applies to %2").arg(option.names().first(), which)};
    };
    onlyFor(o.wordSearch, {1}, QStringLiteral("--dialog 1"));
    onlyFor(o.defaultField, {2, 5}, QStringLiteral("--dialog 2 and 5"));
    onlyFor(o.defaultOperator, {2, 5}, QStringLiteral("--dialog 2 and 5"));
    onlyFor(o.style, {2, 5}, QStringLiteral("--dialog 2 and 5"));
    onlyFor(o.orderField, {5}, QStringLiteral("--dialog 5"));

    r.wordSearch = parser.isSet(o.wordSearch);
    r.defaultField = wholeNumber(parser, o.defaultField);
    r.defaultOperator = wholeNumber(parser, o.defaultOperator);
    const QString style = parser.value(o.style).trimmed();
    if (style == QLatin1String("word"))
        r.style = vorna::search::pgWordSearch;
    else if (style == QLatin1String("single"))
        r.style = vorna::search::pgSingle;
    else
        throw Failure{QStringLiteral("--style: single or word, not \"%1\"").arg(style.left(60))};
    r.orderField = parser.value(o.orderField);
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
};

// Opens the module's dialog as a calling screen does.
Answer openDialog(const Request& r)
{
    using vorna::framework::mrOk;
    QJsonObject answer{{QStringLiteral("dialog"), r.dialog}};
    vorna::search::SearchDialog* dialog = nullptr;
    switch (r.dialog) {
    case 1:
        dialog = F_PesquisaGlobal;
        break;
    case 2:
        dialog = F_PesquisaGlobal2;
        break;
    default:
        dialog = F_PesquisaGlobal5;
        break;
    }
    std::unique_ptr<vorna::searchtool::KeyTypist> typist;
    if (r.keys)
        typist = std::make_unique<vorna::searchtool::KeyTypist>(*dialog, *r.keys);

    QVariant result;
    if (r.dialog == 1) {
        TF_PesquisaGlobal& d = *F_PesquisaGlobal;
        d.Query->setSql(r.sql);
        d.ResultField = r.resultField;
        d.WordSearch = r.wordSearch;
        result = d.Open();
    } else if (r.dialog == 2) {
        result = F_PesquisaGlobal2->Open(r.sql, r.resultField, r.defaultField, r.defaultOperator, r.style);
    } else {
        result = F_PesquisaGlobal5->Open(r.sql, r.resultField, r.defaultField, r.defaultOperator, r.style,
                                         r.orderField);
    }
    const bool confirmed = dialog->modalResult() == mrOk;
    answer.insert(QStringLiteral("confirmed"), confirmed);
    answer.insert(QStringLiteral("result"), vorna::cli::jsonValue(result));
    if (r.dialog == 1) {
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
    return {answer, typist ? typist->leftOpenWindows() : QStringList()};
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
    parser.addOption(help);
    const Options o;
    parser.addOptions(o.database.options());
    parser.addOptions({o.dialog, o.sql, o.resultField, o.wordSearch, o.defaultField, o.defaultOperator,
                       o.style, o.orderField, o.keys});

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
    } catch (const std::exception& e) {
        err << "vorna-search: " << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return kExitFailure;
}
