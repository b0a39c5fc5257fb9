// vorna-search as a process, headless, once per engine, on the demo plant: each dialog answered
// through --keys (a search, the one-match confirm, a plain list, the match count rule, a cancel,
// keys that run out; the multi-selection dialog's ticks, answer order and situation boxes; the
// operator's other keys and mouse steps: title clicks, button clicks by component name, a double
// click on the list), its JSON answer with dates as ISO text, caller errors, a refused statement,
// bad arguments and keys naming what the dialog lacks with their exit statuses, and the examples
// of --help run as they are.

#include "support/test_plant.h"
#include "support/tool_run.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vorna;

namespace {

// For dialog 1's --word-search, which fills :WordSearch. The description is compared in upper case
// and LIKE minds the case on PostgreSQL, so a word typed in lower case finds a row there only if
// it is raised before it is bound. The order by code settles which row is first, and the third
// column serves --result-field 3.
const QString kProducts =
    QStringLiteral("select CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_PRODUTO from VORNA_VEN.PRODUTO "
                   "where Upper(DESCRICAO) like :WordSearch order by CODIGO_PRODUTO");
// Has no order of its own, so the rows using it narrow the list to one match before they confirm,
// or confirm nothing. The code comes first and is the result when --result-field is not given.
const QString kWarehouses =
    QStringLiteral("select CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA from VORNA_MAT.ALMOXARIFADO");
// Sorted by description and not by code, so the first row is 10504, CONTRAFILÉ, and the second
// 10506. A test that confirms by place can tell this order from the code's.
const QString kProductList =
    QStringLiteral("select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO order by DESCRICAO");
// Result and default fields count the statement's columns from 1 with ROWID included, so
// NUMERO_CAIXA is 2 and DATA_ETIQUETA is 5. The list hides ROWID and shows four titles, which is
// why {Title#N} counts differently.
const QString kLabels = QStringLiteral(
    "select l.ID_LOTE_ENTRADA as ROWID, l.NUMERO_CAIXA, p.DESCRICAO, l.PESO, l.DATA_ETIQUETA "
    "from VORNA_PCP.LOTE_ENTRADA l join VORNA_VEN.PRODUTO p on p.SEQUENCIAL_PRODUTO = l.SEQUENCIAL_PRODUTO");

// The products with an active flag: 0 for 10505, which has no material row. The statement's
// order is the code's; "Ativos" lists 10501, 10502, 10503, 10504, 10506, 10507.
const QString kActiveFlag = QStringLiteral("case when m.CODIGO_MATERIAL is null then 0 else 1 end");
// The left join keeps 10505 in the list although it has no material row, and that missing row is
// what makes its flag 0. The text begins with a blank because it is put straight after a column
// alias. It has to stand above the statements built from it, since the globals of one source file
// are constructed in order.
const QString kProductsFrom =
    QStringLiteral(" from VORNA_VEN.PRODUTO p left join VORNA_MAT.MATERIAL m on m.CODIGO_MATERIAL = "
                   "p.CODIGO_MATERIAL order by p.CODIGO_PRODUTO");
// With SEL first, for multi-selection.
const QString kTickProducts = QStringLiteral("select 0 as SEL, p.CODIGO_PRODUTO, p.DESCRICAO, ") +
                              kActiveFlag + " as ATIVO" + kProductsFrom;
// Without SEL.
const QString kFlagProducts =
    QStringLiteral("select p.CODIGO_PRODUTO, p.DESCRICAO, ") + kActiveFlag + " as ATIVO" + kProductsFrom;
// The flag under a name without those letters: only --active-field makes it one.
const QString kInUseProducts =
    QStringLiteral("select p.CODIGO_PRODUTO, p.DESCRICAO, ") + kActiveFlag + " as EM_USO" + kProductsFrom;

// From the word box of dialog 5r to its list: the two situation boxes, the case buttons.
const QString kToList = QStringLiteral("{Tab}{Tab}{Tab}{Tab}");

// Products by code, for title clicks that change which row comes first.
const QString kProductsByCode =
    QStringLiteral("select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO order by CODIGO_PRODUTO");
// Labels with their weight negated: the heaviest (0000100003, 110.2) first once sorted by it;
// ROWID is not shown, so CARGA is the second title and the third column.
const QString kLabelsByLoad = QStringLiteral(
    "select l.ID_LOTE_ENTRADA as ROWID, l.NUMERO_CAIXA, 0 - l.PESO as CARGA from VORNA_PCP.LOTE_ENTRADA l");
// Two columns under one name: the description, then the code's order reversed. Titles as the
// engine names them: PostgreSQL "nome" twice; SQLite "NOME" and "NOME:1" (it renames the second
// of a sub-select's columns of one name).
const QString kTwoNomes =
    QStringLiteral("select p.CODIGO_PRODUTO, p.DESCRICAO as NOME, 1000 - p.SEQUENCIAL_PRODUTO as NOME "
                   "from VORNA_VEN.PRODUTO p order by p.CODIGO_PRODUTO");

using Run = vorna::testsupport::ToolRun;

// Text that is not valid JSON gives an empty object and no error, so it fails a comparison with an
// expected answer. answers() checks the parse error itself before it compares.
QJsonObject parsed(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Drives the search program as a separate process and reads its JSON answer, its exit status and
// its messages. The operator's part is played by --keys, so a case is just a list of arguments.
// The plant is built once and shared by all cases, and the expected codes and names are those of
// its demo content.
class TstSearchCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void answers_data();
    void answers();
    void failures_data();
    void failures();
    void errorWindowOpen_data();
    void errorWindowOpen();
    void helpExamplesRun();

private:
    QStringList databaseArguments() const;
    Run run(const QStringList& arguments) const;

    // Holds no file that this test writes: it only provides a path that is sure to be empty for
    // the settings variable set in run().
    QTemporaryDir m_dir;
    std::unique_ptr<testplant::TestPlant> m_plant;
};

// Asks for the demo content because the cases rely on its products 10501 to 10507 and its labels
// from 0000100001. A folder or plant that cannot be made fails here, and Qt Test then skips the
// test functions.
void TstSearchCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    try {
        m_plant = std::make_unique<testplant::TestPlant>(testplant::TestPlant::Content::Demo);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstSearchCli::cleanupTestCase()
{
    m_plant.reset();
}

// Only one engine's options are returned. They go in front of a case's own arguments, which may
// repeat an option: as failures() uses it for --keys, the last one counts.
QStringList TstSearchCli::databaseArguments() const
{
    const auto& where = m_plant->location();
    if (m_plant->isPostgres())
        return {"--host",     where.host,     "--port", QString::number(where.port),
                "--database", where.database, "--user", where.user};
    return {"--path", where.path};
}

Run TstSearchCli::run(const QStringList& arguments) const
{
    // A copy of the environment, so that the variables set below reach the child process and not
    // the test itself.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Headless, and none of the workstation's module settings.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Points at a file that does not exist in a fresh temporary folder. Without it, settings on
    // the machine running the test could change how a dialog starts.
    env.insert(QStringLiteral("VORNA_LABEL_CONFIG"), m_dir.filePath(QStringLiteral("none.conf")));
    return vorna::testsupport::runTool(QStringLiteral(VORNA_SEARCH_EXE), arguments, env);
}

// A case is one run: arguments, exit status and the object printed. Dialog 1 also returns
// "results", the whole confirmed row; dialogs 2 and 5 return one value; dialog 5r returns a list.
// Text and numbers are distinct in the comparison, so the code "10502" and the sequence 502 are
// written as the statement's columns give them.
void TstSearchCli::answers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("answer"); // the JSON object printed, in any key order

    // The first Enter, in the word box, searches and the second confirms the row found. With no
    // --result-field the result is the first column, the code.
    QTest::newRow("1: the word typed in lower case, Enter searches, Enter confirms")
        << QStringList{"--dialog", "1",      "--word-search",        "--sql",
                       kProducts,  "--keys", "picanha{Enter}{Enter}"}
        << 0 << R"({"dialog": 1, "confirmed": true, "result": "10502",
               "results": ["10502", "PICANHA BOVINA CONGELADA", 502]})";
    // The result is now the number 503, without quotes, while "results" still holds the whole row.
    // The word is typed in capitals, so this case does not depend on how Í is raised to upper
    // case.
    QTest::newRow("1: the result column is the third")
        << QStringList{"--dialog", "1",       "--word-search", "--result-field",      "3",
                       "--sql",    kProducts, "--keys",        "FÍGADO{Enter}{Enter}"}
        << 0 << R"({"dialog": 1, "confirmed": true, "result": 503,
               "results": ["10503", "FÍGADO BOVINO CONGELADO", 503]})";
    // With no word box the dialog opens on its list, so a single Enter is enough. "results" has
    // two entries because the statement has two columns.
    QTest::newRow("1: without the search panel, Enter confirms the first row")
        << QStringList{"--dialog", "1",
                       "--sql",    "select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO order by 1",
                       "--keys",   "{Enter}"}
        << 0 << R"({"dialog": 1, "confirmed": true, "result": "10501",
                    "results": ["10501", "QUARTO TRASEIRO BOVINO COM OSSO"]})";
    // Enter searches with an empty word and Esc then leaves from the list. A cancel is a regular
    // end with status 0; only "confirmed" and the nulls tell it from a choice.
    QTest::newRow("1: cancelled from the list")
        << QStringList{"--dialog", "1", "--word-search", "--sql", kProducts, "--keys", "{Enter}{Esc}"} << 0
        << R"({"dialog": 1, "confirmed": false, "result": null, "results": null})";
    // --default-field 2 makes the search look in NOME. The word is a piece of the name in lower
    // case, so the case finds warehouse 20 only if the search looks inside the name and ignores
    // case.
    QTest::newRow("2: Contendo on the name")
        << QStringList{"--dialog", "2",         "--default-field", "2",
                       "--sql",    kWarehouses, "--keys",          "friad{Enter}{Enter}"}
        << 0 << R"({"dialog": 2, "confirmed": true, "result": 20})";
    // --style single leaves out the search bar, so the first Enter already confirms. Column 2 is
    // the description, and the statement's own order puts CONTRAFILÉ first.
    QTest::newRow("2: a plain list, Enter confirms its first row")
        << QStringList{"--dialog", "2",     "--style",    "single", "--result-field",
                       "2",        "--sql", kProductList, "--keys", "{Enter}"}
        << 0 << R"({"dialog": 2, "confirmed": true, "result": "CONTRAFILÉ BOVINO CONGELADO"})";
    QTest::newRow("2: cancelled from the search bar")
        << QStringList{"--dialog", "2", "--sql", kWarehouses, "--keys", "{Esc}"} << 0
        << R"({"dialog": 2, "confirmed": false, "result": null})";
    // The word is typed but no Enter follows, so the dialog is still open when the keys end. The
    // object printed equals that of a cancel; status 4 is what tells a caller the difference.
    QTest::newRow("2: the keys run out with the dialog open")
        << QStringList{"--dialog", "2", "--sql", kWarehouses, "--keys", "RESF"} << 4
        << R"({"dialog": 2, "confirmed": false, "result": null})";
    // The full box number fits one label, and dialog 5 then confirms without a second Enter.
    // Column 5 is DATA_ETIQUETA, printed with a T between date and time.
    QTest::newRow("5: one match confirms at once, a date as ISO text")
        << QStringList{"--dialog",        "5",
                       "--result-field",  "5",
                       "--default-field", "2",
                       "--sql",           kLabels,
                       "--order-field",   "NUMERO_CAIXA",
                       "--keys",          "0000100002{Enter}"}
        << 0 << R"({"dialog": 5, "confirmed": true, "result": "2026-03-05T09:20:00"})";
    // Nine digits fit several boxes, so the search leaves the dialog open. Enter in the word box
    // would only search again, hence the {Tab} to another control before the Enter that confirms.
    // The order column is given in lower case to show that its case does not matter.
    QTest::newRow("5: several matches stay on the first row, Enter elsewhere confirms it")
        << QStringList{"--dialog",        "5",
                       "--result-field",  "2",
                       "--default-field", "2",
                       "--sql",           kLabels,
                       "--order-field",   "numero_caixa",
                       "--keys",          "000010000{Enter}{Tab}{Enter}"}
        << 0 << R"({"dialog": 5, "confirmed": true, "result": "0000100001"})";
    // No --result-field means column 1, which is ROWID: the list hides it but the answer can still
    // return it. One {Down} from the first box gives the second one, id 1002.
    QTest::newRow("5: a plain list in the order column's order, the hidden ROWID returned")
        << QStringList{"--dialog",     "5",      "--style",      "single", "--sql", kLabels, "--order-field",
                       "NUMERO_CAIXA", "--keys", "{Down}{Enter}"}
        << 0 << R"({"dialog": 5, "confirmed": true, "result": 1002})";
    // Dialog 5r answers with an array even for a single choice. The list starts on 10501 with only
    // the active products shown, so one {Down} reaches 10502.
    QTest::newRow("5r: a single choice, the list's second row")
        << QStringList{"--dialog", "5r", "--sql", kFlagProducts, "--keys", kToList + "{Down}{Enter}"} << 0
        << R"({"dialog": "5r", "confirmed": true, "result": ["10502"]})";
    QTest::newRow("5r: the record's defaults, Contendo on the description: one match confirms at once")
        << QStringList{"--dialog", "5r", "--sql", kFlagProducts, "--keys", "picanha{Enter}"} << 0
        << R"({"dialog": "5r", "confirmed": true, "result": ["10502"]})";
    // From 10501, three {Down} reach 10504 and two {Up} go back to 10502. The answer lists 10502
    // first, so it follows the statement and not the order of ticking. SEL counts as 0, which
    // makes CODIGO_PRODUTO 1 and DESCRICAO 2.
    QTest::newRow("5r: two rows ticked, the later first, answered in the statement's order; ResultField 2 "
                  "with SEL as 0")
        << QStringList{"--dialog",
                       "5r",
                       "--multi",
                       "--result-field",
                       "2",
                       "--sql",
                       kTickProducts,
                       "--keys",
                       kToList + "{Down}{Down}{Down}{Space}{Up}{Up}{Space}{Enter}"}
        << 0 << R"({"dialog": "5r", "confirmed": true,
               "result": ["PICANHA BOVINA CONGELADA", "CONTRAFILÉ BOVINO CONGELADO"]})";
    // Confirming with nothing ticked gives an empty array, not null and not the current row. Null
    // is kept for a dialog that was cancelled.
    QTest::newRow("5r: a tick given and taken back, none left")
        << QStringList{"--dialog",       "5r",     "--multi",
                       "--result-field", "1",      "--sql",
                       kTickProducts,    "--keys", kToList + "{Space}{Space}{Enter}"}
        << 0 << R"({"dialog": "5r", "confirmed": true, "result": []})";
    // A tick counts only once it is confirmed: Esc drops it and the result is null.
    QTest::newRow("5r: cancelled with a row ticked")
        << QStringList{"--dialog",
                       "5r",
                       "--multi",
                       "--sql",
                       kTickProducts,
                       "--keys",
                       kToList + "{Space}{Esc}"}
        << 0 << R"({"dialog": "5r", "confirmed": false, "result": null})";
    // {Tab}{Space} clears Ativos while Inativos is still off, so nothing could be listed and a
    // message opens, which {Enter} closes. The next {Tab}{Space} sets Inativos. Only 10505 has the
    // flag 0, and a single match confirms at once, without a tick.
    QTest::newRow(
        "5r: Ativos off asks for a situation; Inativos alone finds one row, which confirms unticked")
        << QStringList{"--dialog",       "5r",     "--multi",
                       "--result-field", "1",      "--sql",
                       kTickProducts,    "--keys", "{Tab}{Space}{Enter}{Tab}{Space}"}
        << 0 << R"({"dialog": "5r", "confirmed": true, "result": ["10505"]})";
    // Ativos stays on and Inativos is added, so all seven products are listed. Four {Down} from
    // 10501 reach the fifth row, 10505; with the active ones alone, the fifth row would be 10506.
    QTest::newRow("5r: both situations list the inactive row among the active ones")
        << QStringList{"--dialog",
                       "5r",
                       "--multi",
                       "--result-field",
                       "1",
                       "--sql",
                       kTickProducts,
                       "--keys",
                       "{Tab}{Tab}{Space}{Tab}{Tab}{Down}{Down}{Down}{Down}{Space}{Enter}"}
        << 0 << R"({"dialog": "5r", "confirmed": true, "result": ["10505"]})";
    // The same steps as the case with ATIVO, on a statement that calls its flag EM_USO. The
    // situation boxes work here only because the option names that column.
    QTest::newRow("5r: --active-field names a flag the statement does not call ATIVO")
        << QStringList{"--dialog", "5r",           "--active-field", "EM_USO",
                       "--sql",    kInUseProducts, "--keys",         "{Tab}{Space}{Enter}{Tab}{Space}"}
        << 0 << R"({"dialog": "5r", "confirmed": true, "result": ["10505"]})";
    // A row is ticked but not confirmed when the keys end, so the tick is dropped as with Esc, and
    // status 4 reports that the operator did not finish.
    QTest::newRow("5r: the keys run out with the dialog open")
        << QStringList{"--dialog", "5r", "--multi", "--sql", kTickProducts, "--keys", kToList + "{Space}"}
        << 4 << R"({"dialog": "5r", "confirmed": false, "result": null})";

    // The named actions. A title click puts the focus in the list, where Enter confirms.
    QTest::newRow("1: {Title:NAME} sorts by the description; Enter confirms its first row, not 10501")
        << QStringList{"--dialog", "1", "--sql", kProductsByCode, "--keys", "{Title:DESCRICAO}{Enter}"} << 0
        << R"({"dialog": 1, "confirmed": true, "result": "10504",
               "results": ["10504", "CONTRAFILÉ BOVINO CONGELADO"]})";
    // The weights are negated, so sorting them upwards puts the heaviest first: -110.2 comes
    // before the others. Titles are counted as shown, so CARGA is 2 there, while --result-field
    // counts ROWID and its 2 means NUMERO_CAIXA.
    QTest::newRow("5: {Title#N} sorts by the Nth title shown (ROWID is none of them)")
        << QStringList{"--dialog",       "5",           "--style",       "single",
                       "--result-field", "2",           "--order-field", "NUMERO_CAIXA",
                       "--sql",          kLabelsByLoad, "--keys",        "{Title#2}{Enter}"}
        << 0 << R"({"dialog": 5, "confirmed": true, "result": "0000100003"})";
    // Dialog 5r sorts on screen and its current row (10501, the first) keeps its record: last
    // by description, so {Up} reaches 10507; last by the reversed code too, {Up} reaching 10502.
    // The search bar on the code: PostgreSQL refuses a condition on a name the list has twice.
    // The name matches as shown, else in either case: both ways pick the first from the left.
    for (const char* name : {"NOME", "nome"})
        QTest::addRow("5r: a title name twice, {Title:%s} clicks the first from the left", name)
            << QStringList{"--dialog",
                           "5r",
                           "--default-field",
                           "1",
                           "--sql",
                           kTwoNomes,
                           "--keys",
                           QStringLiteral("{Title:%1}{Up}{Enter}").arg(QLatin1String(name))}
            << 0 << R"({"dialog": "5r", "confirmed": true, "result": ["10507"]})";
    // The tick column, hidden without --multi, is not counted.
    QTest::newRow("5r: a title name twice, {Title#N} clicks the second")
        << QStringList{"--dialog", "5r",      "--default-field", "1",
                       "--sql",    kTwoNomes, "--keys",          "{Title#3}{Up}{Enter}"}
        << 0 << R"({"dialog": "5r", "confirmed": true, "result": ["10502"]})";
    // The click leaves the focus on the button. The letters that follow reach the word box only if
    // {Shift+Tab} moves back there, so the right warehouse in the answer proves the step.
    QTest::newRow("2: {Shift+Tab} from a clicked case button back to the word box")
        << QStringList{"--dialog",        "2",
                       "--default-field", "2",
                       "--sql",           kWarehouses,
                       "--keys",          "{Click:RadioMinuscula}{Shift+Tab}friad{Enter}{Enter}"}
        << 0 << R"({"dialog": 2, "confirmed": true, "result": 20})";
    // Dialog 1 with "C": Conteúdo finds 10501 first, Iniciado por 10504, Finalizado por none.
    QTest::newRow("1: {Right} from Conteúdo selects Iniciado por; searched and confirmed by clicks")
        << QStringList{"--dialog",
                       "1",
                       "--word-search",
                       "--sql",
                       kProducts,
                       "--keys",
                       "c{Click:RadioButton1}{Right}{Click:B_Pesquisa}{Click:B_OK}"}
        << 0 << R"({"dialog": 1, "confirmed": true, "result": "10504",
               "results": ["10504", "CONTRAFILÉ BOVINO CONGELADO", 504]})";
    // The mirror of the case before, coming from the other end of the group. Had the choice stayed
    // on Finalizado por, "c" would have found nothing and the result would be null.
    QTest::newRow("1: {Left} from Finalizado por selects Iniciado por")
        << QStringList{"--dialog",
                       "1",
                       "--word-search",
                       "--sql",
                       kProducts,
                       "--keys",
                       "c{Click:RadioButton3}{Left}{Click:B_Pesquisa}{Click:B_OK}"}
        << 0 << R"({"dialog": 1, "confirmed": true, "result": "10504",
               "results": ["10504", "CONTRAFILÉ BOVINO CONGELADO", 504]})";
    // One letter is enough because only PICANHA BOVINA CONGELADA ends in it. With either of the
    // other two buttons the search would not mean the end of the text.
    QTest::newRow("1: {Click:RadioButton3}, Finalizado por: only 10502 ends in A")
        << QStringList{"--dialog",
                       "1",
                       "--word-search",
                       "--sql",
                       kProducts,
                       "--keys",
                       "a{Click:RadioButton3}{Click:B_Pesquisa}{Click:B_OK}"}
        << 0 << R"({"dialog": 1, "confirmed": true, "result": "10502",
               "results": ["10502", "PICANHA BOVINA CONGELADA", 502]})";
    // The opposite of the earlier "friad" case: with this button the case of the letters counts
    // and no name fits. B_OK on an empty list still confirms, so "confirmed" is true while the
    // result is null.
    QTest::newRow("2: {Click:RadioIdentico}: the word in lower case finds no name in upper case")
        << QStringList{"--dialog",        "2",
                       "--default-field", "2",
                       "--sql",           kWarehouses,
                       "--keys",          "friad{Click:RadioIdentico}{Click:B_Pesquisa}{Click:B_OK}"}
        << 0 << R"({"dialog": 2, "confirmed": true, "result": null})";
    // The button stands in for Enter in the word box and follows the same rule of one match, so no
    // B_OK is needed after it.
    QTest::newRow("5: {Click:B_Localiza} searches; one match confirms at once")
        << QStringList{"--dialog",        "5",     "--result-field", "2",
                       "--default-field", "2",     "--order-field",  "NUMERO_CAIXA",
                       "--sql",           kLabels, "--keys",         "0000100002{Click:B_Localiza}"}
        << 0 << R"({"dialog": 5, "confirmed": true, "result": "0000100002"})";
    QTest::newRow("5: {Click:B_Cancela}")
        << QStringList{"--dialog", "5",     "--default-field", "2",
                       "--sql",    kLabels, "--keys",          "{Click:B_Cancela}"}
        << 0 << R"({"dialog": 5, "confirmed": false, "result": null})";
    // Six codes and not seven: the button ticks the rows listed, and 10505 is not among them while
    // only Ativos is on.
    QTest::newRow("5r: {Click:b_SelecionarTodos} ticks every row listed")
        << QStringList{"--dialog",       "5r",     "--multi",
                       "--result-field", "1",      "--sql",
                       kTickProducts,    "--keys", "{Click:b_SelecionarTodos}{Click:B_OK}"}
        << 0
        << R"({"dialog": "5r", "confirmed": true, "result": ["10501", "10502", "10503", "10504", "10506", "10507"]})";
    QTest::newRow("5r: {Click:b_DesmarcarTodos} after every row ticked")
        << QStringList{"--dialog",
                       "5r",
                       "--multi",
                       "--result-field",
                       "1",
                       "--sql",
                       kTickProducts,
                       "--keys",
                       "{Click:b_SelecionarTodos}{Click:b_DesmarcarTodos}{Click:B_OK}"}
        << 0 << R"({"dialog": "5r", "confirmed": true, "result": []})";
    // {Space} ticks 10501 and the button then swaps every tick, so the answer is the five other
    // active products.
    QTest::newRow("5r: {Click:b_InverterSelecao} with the first row ticked")
        << QStringList{"--dialog",       "5r",     "--multi",
                       "--result-field", "1",      "--sql",
                       kTickProducts,    "--keys", kToList + "{Space}{Click:b_InverterSelecao}{Click:B_OK}"}
        << 0
        << R"({"dialog": "5r", "confirmed": true, "result": ["10502", "10503", "10504", "10506", "10507"]})";
    // Inativos is switched on before Ativos goes off, so one box is set at any time and the
    // message about a missing situation does not open. With the second click the list shrinks to
    // 10505, and that confirms it.
    QTest::newRow("5r: the situation boxes clicked, Inativos alone: one row, which confirms")
        << QStringList{"--dialog",       "5r",     "--multi",
                       "--result-field", "1",      "--sql",
                       kTickProducts,    "--keys", "{Click:chkInativos}{Click:chkAtivos}"}
        << 0 << R"({"dialog": "5r", "confirmed": true, "result": ["10505"]})";
    // The double click acts on the current row, so {Down} chooses the target: the second by
    // description, 10506. It confirms by itself, without an Enter.
    QTest::newRow("2: {DoubleClick} answers the current row")
        << QStringList{"--dialog", "2",          "--style", "single",
                       "--sql",    kProductList, "--keys",  "{Down}{DoubleClick}"}
        << 0 << R"({"dialog": 2, "confirmed": true, "result": "10506"})";
    // In multi-selection a confirm returns ticked rows only, so the double click has to tick the
    // row as well or the array would be empty.
    QTest::newRow("5r: {DoubleClick} ticks the current row and confirms")
        << QStringList{"--dialog",       "5r",     "--multi",
                       "--result-field", "1",      "--sql",
                       kTickProducts,    "--keys", kToList + "{Down}{DoubleClick}"}
        << 0 << R"({"dialog": "5r", "confirmed": true, "result": ["10502"]})";
}

void TstSearchCli::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, answer);
    const Run r = run(databaseArguments() + arguments);
    // QVERIFY2 is used instead of QCOMPARE so that a wrong status is reported with the program's
    // own message beside it.
    QVERIFY2(r.exitCode == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(r.exitCode).arg(r.err)));
    QJsonParseError error;
    const QJsonDocument printed = QJsonDocument::fromJson(r.out, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, r.out.constData());
    QCOMPARE(r.out.count('\n'), 1); // one object on one line
    // Both sides are compared as objects, so neither the order of the keys nor the spacing in the
    // table matters. Types do: "502" would not equal 502.
    QCOMPARE(printed.object(), parsed(answer.toUtf8()));
    // Status 4 has to come with a message naming the window left open. The name is put together
    // from the dialog's number, as in F_PesquisaGlobal2, with 5r as the exception. Dialog 1's
    // window is plain F_PesquisaGlobal, so this rule does not cover it; errorWindowOpen_data() has
    // a case for it.
    if (exitCode == 4) {
        const QString dialog = arguments.at(arguments.indexOf(QStringLiteral("--dialog")) + 1);
        const QString window = dialog == QLatin1String("5r") ? QStringLiteral("F_PesquisaGlobal5Report")
                                                             : QStringLiteral("F_PesquisaGlobal") + dialog;
        QVERIFY2(r.err.contains(QStringLiteral("vorna-search: the keys ran out with %1 open").arg(window)),
                 qPrintable(r.err));
    }
}

// The status tells who has to act: 1 for arguments or keys the program cannot use, 2 for a value
// that does not fit the dialog or statement, 3 for a statement the database refuses. Messages are
// compared by their start, which leaves the rest of a database's own text open.
void TstSearchCli::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("onThePlant"); // the test plant's options go first
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // a line of standard error starts with it

    QTest::newRow("5: an order column the statement lacks")
        << QStringList{"--dialog", "5", "--sql", kLabels, "--default-field", "2", "--order-field", "NADA"}
        << true << 2 << "vorna-search: caller error: ";
    QTest::newRow("2: an operator outside its list")
        << QStringList{"--dialog", "2", "--sql", kWarehouses, "--default-operator", "10"} << true << 2
        << "vorna-search: caller error: ";
    // Column 1 of this statement is ROWID, which the list hides, so it cannot be the field to
    // search in.
    QTest::newRow("5: DefaultField naming ROWID")
        << QStringList{"--dialog", "5", "--sql", kLabels, "--default-field", "1"} << true << 2
        << "vorna-search: caller error: ";
    // The statement has three columns, and this is noticed only when a row is confirmed. The case
    // therefore brings its own keys, which search and confirm instead of cancelling.
    QTest::newRow("1: a result column outside the confirmed row")
        << QStringList{"--dialog", "1",       "--word-search", "--result-field", "4",
                       "--sql",    kProducts, "--keys",        "{Enter}{Enter}"}
        << true << 2 << "vorna-search: caller error: ";
    QTest::newRow("5r: an operator outside its list")
        << QStringList{"--dialog", "5r", "--sql", kFlagProducts, "--default-operator", "10"} << true << 2
        << "vorna-search: caller error: DefaultOperator 10 is outside 1 to 9";
    // SEL is 0, so the valid numbers run from 1 to 3 (ATIVO) although the statement has four
    // columns. Counted from 1, the 4 would have been accepted.
    QTest::newRow("5r: a result column outside the statement, SEL counted from 0")
        << QStringList{"--dialog", "5r", "--multi", "--sql", kTickProducts, "--result-field", "4"} << true
        << 2 << "vorna-search: caller error: ";
    // The statement has eleven columns, short names for constants, so that nothing but their
    // number can be at fault.
    QTest::newRow("5r: more columns than the grid has places for")
        << QStringList{"--dialog", "5r", "--sql",
                       "select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k from "
                       "VORNA_VEN.PRODUTO"}
        << true << 2 << "vorna-search: caller error: ";
    // The table does not exist on either engine, so the refusal comes from the database and not
    // from a check of the arguments. Only the program's own prefix is compared.
    QTest::newRow("5r: a statement the database refuses")
        << QStringList{"--dialog", "5r", "--sql", "select NADA from VORNA_VEN.PESQUISA_AUSENTE"} << true << 3
        << "vorna-search: database error: ";
    QTest::newRow("2: a statement the database refuses")
        << QStringList{"--dialog", "2", "--sql", "select NADA from VORNA_VEN.PESQUISA_AUSENTE"} << true << 3
        << "vorna-search: database error: ";
    QTest::newRow("no dialog") << QStringList{"--sql", kWarehouses} << true << 1
                               << "vorna-search: --dialog is required";
    QTest::newRow("dialog 3") << QStringList{"--dialog", "3", "--sql", kWarehouses} << true << 1
                              << "vorna-search: --dialog: 1, 2, 5 or 5r, not \"3\"";
    QTest::newRow("no statement") << QStringList{"--dialog", "2"} << true << 1
                                  << "vorna-search: --sql is required";
    // This and the next five cases give an option to a dialog that does not use it. It must be
    // refused and not ignored, and the message names the dialogs it is meant for.
    QTest::newRow("an order column for dialog 2")
        << QStringList{"--dialog", "2", "--sql", kWarehouses, "--order-field", "NOME"} << true << 1
        << "vorna-search: --order-field only applies to --dialog 5";
    QTest::newRow("multi-selection for dialog 5")
        << QStringList{"--dialog", "5", "--sql", kLabels, "--multi"} << true << 1
        << "vorna-search: --multi only applies to --dialog 5r";
    QTest::newRow("an active-flag column for dialog 2")
        << QStringList{"--dialog", "2", "--sql", kWarehouses, "--active-field", "ATIVO"} << true << 1
        << "vorna-search: --active-field only applies to --dialog 5r";
    QTest::newRow("a style for dialog 5r, which reads none")
        << QStringList{"--dialog", "5r", "--sql", kFlagProducts, "--style", "single"} << true << 1
        << "vorna-search: --style only applies to --dialog 2 and 5";
    QTest::newRow("WordSearch for dialog 5")
        << QStringList{"--dialog", "5", "--sql", kLabels, "--word-search"} << true << 1
        << "vorna-search: --word-search only applies to --dialog 1";
    QTest::newRow("a result column that is no number")
        << QStringList{"--dialog", "2", "--sql", kWarehouses, "--result-field", "x"} << true << 1
        << "vorna-search: --result-field: not a whole number: \"x\"";
    QTest::newRow("an unknown style") << QStringList{"--dialog", "2", "--sql", kWarehouses, "--style", "grid"}
                                      << true << 1 << "vorna-search: --style: single or word, not \"grid\"";
    // The letter in front is a valid key, so the whole text has to be checked before the answer
    // can be trusted: one unknown name refuses the run.
    QTest::newRow("an unknown key") << QStringList{"--dialog", "2", "--sql", kWarehouses, "--keys", "a{Nope}"}
                                    << true << 1 << "vorna-search: --keys: no key or action named {Nope}";
    QTest::newRow("a title position from 0")
        << QStringList{"--dialog", "2", "--sql", kWarehouses, "--keys", "{Title#0}"} << true << 1
        << "vorna-search: --keys: {Title#0}: a title's position is a whole number from 1";
    // B_Localiza is a real name, used by dialog 5 above, so it is not an unknown action. The
    // message has to say which window lacks it.
    QTest::newRow("2: a button of dialog 5, which dialog 2 lacks")
        << QStringList{"--dialog", "2", "--sql", kWarehouses, "--keys", "{Click:B_Localiza}{Enter}"} << true
        << 1 << "vorna-search: --keys: {Click:B_Localiza}: F_PesquisaGlobal2 has no button of that name";
    // Refused once the dialog shows: every window cancelled, no answer.
    QTest::newRow("5: a title the list hides (ROWID)")
        << QStringList{"--dialog", "5",     "--default-field", "2",
                       "--sql",    kLabels, "--keys",          "{Title:ROWID}{Enter}"}
        << true << 1
        << "vorna-search: --keys: {Title:ROWID}: no title of that name in the list of F_PesquisaGlobal5";
    // The statement has five columns and ROWID is hidden, so four titles are shown and 5 is the
    // first position out of range.
    QTest::newRow("5: a title position past the titles shown")
        << QStringList{"--dialog", "5",     "--default-field", "2",
                       "--sql",    kLabels, "--keys",          "{Title#5}{Enter}"}
        << true << 1 << "vorna-search: --keys: {Title#5}: the list of F_PesquisaGlobal5 shows 4 titles";
    // The button exists in the dialog but is hidden without --multi, so the message differs from
    // the one for an unknown name.
    QTest::newRow("5r: a tick button hidden without --multi")
        << QStringList{"--dialog", "5r", "--sql", kFlagProducts, "--keys", "{Click:b_SelecionarTodos}{Enter}"}
        << true << 1 << "vorna-search: --keys: {Click:b_SelecionarTodos}: the button is not shown";
    QTest::newRow("an unclosed brace")
        << QStringList{"--dialog", "2", "--sql", kWarehouses, "--keys", "{Enter"} << true << 1
        << "vorna-search: --keys: a \"{\" without its \"}\"";
    // Brings its own --path, so the plant's options are left out; with them the run would not test
    // a missing plant on both engines.
    QTest::newRow("no plant") << QStringList{"--path", "/nonexistent/plant", "--dialog", "2",
                                             "--sql",  kWarehouses}
                              << false << 1 << "vorna-search: no plant database in /nonexistent/plant";
}

void TstSearchCli::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, onThePlant);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Keys first, a case's own after them (the last one counts): a dialog that showed by
    // mistake is cancelled rather than left waiting.
    const QStringList keys{"--keys", "{Esc}"};
    const Run r = run((onThePlant ? databaseArguments() : QStringList()) + keys + arguments);
    QVERIFY2(r.exitCode == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(r.exitCode).arg(r.err)));
    // One matching line is enough, because the run may write other lines to standard error around
    // it.
    bool found = false;
    for (const QString& line : r.err.split(u'\n'))
        found = found || line.startsWith(message);
    QVERIFY2(found, qPrintable(r.err));
    // A failed run prints no JSON at all, so a caller cannot mistake a failure for a cancel.
    QVERIFY2(r.out.isEmpty(), r.out.constData());
}

// The module's error window answers only to its OK, not to a cancel: keys that run out with it
// open, or a step that fails there, close it all the same and the program ends. Dialog 1 opens
// its statement as it shows, so the database's refusal shows that window at once.
void TstSearchCli::errorWindowOpen_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // a line of standard error starts with it
    QTest::addColumn<QString>("answer");  // empty when none is printed

    // Esc does not close the error window, so the keys end with two windows open, named from the
    // top one down. The program still closes them and prints the answer of a cancel, with status
    // 4.
    QTest::newRow("the keys run out")
        << "{Esc}" << 4 << "vorna-search: the keys ran out with TF_Erro, F_PesquisaGlobal open; cancelled"
        << R"({"dialog": 1, "confirmed": false, "result": null, "results": null})";
    // The step is sent to the window on top, the error window, and that has no list to sort. This
    // counts as a key that cannot be used: status 1, no answer, and the {Enter} after it must not
    // matter.
    QTest::newRow("a step finds no list there")
        << "{Title#1}{Enter}" << 1
        << "vorna-search: --keys: {Title#1}: TF_Erro shows no list; every window cancelled" << QString();
}

void TstSearchCli::errorWindowOpen()
{
    QFETCH(QString, keys);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, answer);
    // The same statement as in the refused cases of failures_data(), but with dialog 1, which
    // shows the refusal in a window and so needs keys to go on.
    const Run r =
        run(databaseArguments() + QStringList{"--dialog", "1", "--sql",
                                              "select NADA from VORNA_VEN.PESQUISA_AUSENTE", "--keys", keys});
    QVERIFY2(r.exitCode == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(r.exitCode).arg(r.err)));
    QVERIFY2(r.errorLineStartsWith(message), qPrintable(r.err));
    // A null or empty expected answer means that nothing may be printed. In the other branch both
    // texts are parsed first, so the order of the keys does not matter.
    if (answer.isEmpty())
        QVERIFY2(r.out.isEmpty(), r.out.constData());
    else
        QCOMPARE(parsed(r.out), parsed(answer.toUtf8()));
}

// Every example of --help runs on this engine's plant: a use that confirms a row, with the
// example's own keys or with keys that confirm the first row of its dialog.
void TstSearchCli::helpExamplesRun()
{
    // Asked without database options, since the help must be available without a plant.
    const Run help = run({"--help"});
    QCOMPARE(help.exitCode, 0);
    const QString text = QString::fromUtf8(help.out);
    for (const char* status : {"  0  the dialog closed", "  1  any other failure", "  2  caller error",
                               "  3  database error", "  4  --keys ran out"})
        QVERIFY2(text.contains(QLatin1String(status)), status);

    int examples = 0;
    for (const QString& line : text.split(u'\n')) {
        // An example is known by its line starting with the program's name and --dialog. One
        // written another way would be passed over, which the count at the end brings to light.
        if (!line.trimmed().startsWith(QLatin1String("vorna-search --dialog")))
            continue;
        ++examples;
        // splitCommand() honours double quotes, so a quoted statement stays one argument. mid(1)
        // drops the program's name, as run() supplies the executable itself.
        QStringList arguments = QProcess::splitCommand(line.trimmed()).mid(1);
        const QString dialog = arguments.at(arguments.indexOf(QStringLiteral("--dialog")) + 1);
        // The word box of dialogs 5 and 5r searches on Enter; any other control confirms.
        if (!arguments.contains(QStringLiteral("--keys")))
            arguments << "--keys" << (dialog.startsWith(u'5') ? "{Tab}{Enter}" : "{Enter}{Enter}");
        // The examples carry no database options, so this engine's go in front of them here.
        const Run r = run(databaseArguments() + arguments);
        QVERIFY2(r.exitCode == 0, qPrintable(line + u'\n' + r.err));
        const QJsonObject answer = parsed(r.out);
        // A clean exit is not enough, because a cancel also ends with 0. The example has to have
        // confirmed a row and returned a value.
        QVERIFY2(answer.value("confirmed").toBool() && !answer.value("result").isNull(),
                 qPrintable(line + u'\n' + QString::fromUtf8(r.out)));
    }
    // Without the count, a change in the help's layout could leave the loop with nothing to run
    // and the test would still pass. Adding or removing an example means changing this number too.
    QCOMPARE(examples, 7);
}

// The dialogs live in the child process, which gets its own offscreen platform in run(), so the
// test itself needs no GUI application.
QTEST_GUILESS_MAIN(TstSearchCli)
#include "tst_search_cli.moc"
