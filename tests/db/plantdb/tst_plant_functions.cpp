// The Oracle functions and the plant's routines behave as the module's statements expect, on
// the engine under test, reached through the engine's own fragments.

#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "support/test_plant.h"

#include <QtTest>

using namespace vorna::testplant;
using vorna::db::Fragment;

namespace {

// Runs SQL expressions and the dialect's fragments against a test plant and compares the text that
// comes back with fixed expectations. initTestCase loads the fixture and opens two connections
// that stay open until cleanupTestCase; the tests reach them by alias, not through the members
// that own them. The second connection shows whether a setting or a row made in one session stays
// out of the other. Since the tests share these sessions, whatever one of them changes is still
// there for the next unless it is put back.
const QString kAlias = QStringLiteral("Data_Base");
const QString kOther = QStringLiteral("Outra_Sessao");

// The expected values in the data functions are worked out from these rows, so the two must change
// together. Label 1 mixes a null expiry, an empty SIF code, a null origin and a fractional weight.
// Pallet 4 has a state that the decode expressions do not list. Slaughter lots 10, 11 and 12 have
// a property with a town, a property without one, and no property.
const char* const kFixture = R"sql(
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_etiqueta, data_validade, quantidade, peso,
    tara_total, segunda_via, codigo_sif, procedencia)
VALUES (1, '0000000001', '2026-03-05 14:30:00', NULL, 12, 12.50, 0.75, 1, '', NULL);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_etiqueta, quantidade, peso, segunda_via)
VALUES (2, '0000000002', '2026-03-06', 3, 7, 0);
INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (1, 'I');
INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (2, 'E');
INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (3, 'C');
INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (4, 'X');
INSERT INTO vorna_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
    coluna_relacionada, posicao, qtd_digitos) VALUES (1, 1, 'NUMERO_CAIXA', 18, 10);
INSERT INTO vorna_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, id_parametro_codigo_barras,
    coluna_relacionada, posicao, qtd_digitos) VALUES (2, 1, 'CODIGO_FABRICA', 28, 3);
INSERT INTO vorna_pec.cidade (id_cidade, nome, uf) VALUES (1, 'CHAPECÓ', 'SC');
INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, nome, id_cidade) VALUES (1, 'FAZENDA BOA VISTA', 1);
INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, nome, id_cidade) VALUES (2, 'SÍTIO SEM CIDADE', NULL);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_propriedade_rural) VALUES (10, '2026-03-02', 1, 1);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_propriedade_rural) VALUES (11, '2026-03-02', 2, 2);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_propriedade_rural) VALUES (12, '2026-03-02', 3, NULL);
)sql";

// Takes one statement of a fragment, for tests that need its result or bind it by hand;
// runFragment executes the whole list instead. It works only once initTestCase has connected
// kAlias, because the database found is used at once.
QString fragmentText(Fragment f, int index = 0)
{
    const auto* db = vorna::db::Database::find(kAlias);
    return const_cast<vorna::db::Database*>(db)->connection().dialect().fragment(f).value(index);
}

// Executes the statements in list order and hands the same parameter map to each, so a fragment
// may be split into a different number of statements on another engine without the tests changing.
void runFragment(const QString& alias, Fragment f, const QVariantMap& params = {})
{
    auto* db = vorna::db::Database::find(alias);
    for (const QString& statement : db->connection().dialect().fragment(f))
        execSql(alias, statement, params);
}

} // namespace

// Qt Test calls the private slots in the order they are declared, and calls a slot ending in _data
// before its namesake to supply the rows. A data slot must therefore keep exactly the name of its
// test plus that suffix.
class TstPlantFunctions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void oracleFunctions_data();
    void oracleFunctions();
    void sqliteDateTexts_data();
    void sqliteDateTexts();
    void decodeWithBoundText_data();
    void decodeWithBoundText();
    void companyIsPerConnection();
    void sessionSettingsRun();
    void operatorMessage_data();
    void operatorMessage();
    void accountingFailureRecordsInconsistencies();
    void ruralPropertyOfLot_data();
    void ruralPropertyOfLot();
    void serverClockFollowsOffset();

private:
    // Declared before the connections so that, should the members be destroyed without
    // cleanupTestCase, the plant still goes last.
    std::unique_ptr<TestPlant> m_plant;
    // Owns the kAlias connection; the tests find it through the alias, so it must stay alive while
    // they run.
    std::unique_ptr<vorna::db::Database> m_db;
    // The second session, used where a test must prove that state is not shared between
    // connections.
    std::unique_ptr<vorna::db::Database> m_other;
};

// If this function fails, Qt Test runs none of the tests, so they may take the plant and both
// connections for granted.
void TstPlantFunctions::initTestCase()
{
    try {
        m_plant = std::make_unique<TestPlant>();
        // The fixture holds accented names such as CHAPECÓ, so its bytes are read as UTF-8 to
        // compare equal to the expected texts later.
        m_plant->load(QString::fromUtf8(kFixture));
        m_db = m_plant->connect(kAlias);
        m_other = m_plant->connect(kOther);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// Releases in the reverse order of creation: both connections go before the plant they came from.
void TstPlantFunctions::cleanupTestCase()
{
    m_other.reset();
    m_db.reset();
    m_plant.reset();
}

// Qt Test calls this after each test function and each data row, even a failed one. A failing
// QVERIFY2 leaves its function at once, so a reset at the end of the clock test could be skipped;
// here it cannot.
void TstPlantFunctions::cleanup()
{
    resetServerClockOffset(kAlias);
}

void TstPlantFunctions::oracleFunctions_data()
{
    QTest::addColumn<QString>("expression");
    // Results are compared as text. An empty expectation matches a null QString as well as an
    // empty one, so the rows expecting "" do not tell SQL null from empty text.
    QTest::addColumn<QString>("expected");

    // Evaluated on label 1 (l): 12 pieces, 12.50 net, 0.75 tare, reprint, no SIF, labelled
    // 2026-03-05 14:30:00, no expiry; pallet states come from pa.
    QTest::newRow("nvl keeps a value") << "nvl(l.quantidade, 0)"
                                       << "12";
    QTest::newRow("nvl replaces null") << "nvl(l.data_validade, l.data_etiqueta)"
                                       << "2026-03-05 14:30:00";
    // The fixture stores '' in codigo_sif, not null, so this passes only if empty text counts as
    // null, as it does in Oracle.
    QTest::newRow("nvl empty text is null") << "nvl(l.codigo_sif, 'sem SIF')"
                                            << "sem SIF";
    QTest::newRow("nvl number with integer") << "nvl(l.procedencia, 7)"
                                             << "7";
    QTest::newRow("decode number to text") << "decode(l.segunda_via, 1, '2ª VIA', '')"
                                           << "2ª VIA";
    // segunda_via is 1, so the searched value is 2, the only search value 1 does not match, and
    // the default '' is returned.
    QTest::newRow("decode no match gives empty") << "decode(l.segunda_via + 1, 1, '2ª VIA', '')"
                                                 << "";
    QTest::newRow("decode default") << "decode(l.quantidade, 1, 'um', 2, 'dois', 'muitos')"
                                    << "muitos";
    // Unlike the = operator, decode treats two nulls as equal. The column holds '', so the row
    // also needs empty text to count as null.
    QTest::newRow("decode null matches null") << "decode(l.codigo_sif, null, 'nulo', 'outro')"
                                              << "nulo";
    QTest::newRow("decode null matches empty text") << "decode(l.codigo_sif, '', 'vazio', 'outro')"
                                                    << "vazio";
    // A null expiry does not match a real date, and with no default the result is null, read back
    // as empty text.
    QTest::newRow("decode null without default") << "decode(l.data_validade, l.data_etiqueta, 'x')"
                                                 << "";
    QTest::newRow("decode date search") << "decode(l.data_etiqueta, l.data_etiqueta, 'mesma')"
                                        << "mesma";
    QTest::newRow("to_char date and time") << "to_char(l.data_etiqueta, 'DD/MM/YYYY HH24:MI:SS')"
                                           << "05/03/2026 14:30:00";
    QTest::newRow("to_char date only") << "to_char(l.data_etiqueta, 'DD/MM/YYYY')"
                                       << "05/03/2026";
    QTest::newRow("to_char of nvl")
        << "to_char(nvl(l.data_validade, l.data_etiqueta), 'DD/MM/YYYY HH24:MI:SS')"
        << "05/03/2026 14:30:00";
    // The mask must be read without regard to case; the result is the same as for the upper-case
    // mask.
    QTest::newRow("to_char lower-case mask") << "to_char(l.data_etiqueta, 'dd/mm/yyyy hh24:mi:ss')"
                                             << "05/03/2026 14:30:00";
    QTest::newRow("trunc number") << "trunc(l.peso)"
                                  << "12";
    QTest::newRow("to_char of null") << "to_char(l.data_validade, 'DD/MM/YYYY')"
                                     << "";
    // Only the time is cleared: the result keeps the full date and time form, at midnight.
    QTest::newRow("trunc date") << "trunc(l.data_etiqueta)"
                                << "2026-03-05 00:00:00";
    // The left side is 2026-03-05 00:00:00 and the column is 14:30:00 on the same day, so they
    // differ. A trunc that left the time in place would give 'igual'.
    QTest::newRow("trunc compares with a date")
        << "decode(trunc(l.data_etiqueta), l.data_etiqueta, 'igual', 'diferente')"
        << "diferente";
    QTest::newRow("concat number and text") << "concat(l.quantidade, concat(' - ', l.numero_caixa))"
                                            << "12 - 0000000001";
    // The weight is written as 12.50 in the fixture, but its text form carries no trailing zero.
    QTest::newRow("concat fraction") << "concat(l.peso, ' kg')"
                                     << "12.5 kg";
    // Both columns count as null here, and concat joins them as empty text, so only the separator
    // is left instead of the whole result turning null.
    QTest::newRow("concat null is empty") << "concat(l.codigo_sif, concat(' - ', l.data_validade))"
                                          << " - ";
    QTest::newRow("sum of weights") << "l.peso + l.tara_total"
                                    << "13.25";
    // The inner concat gives "0000000001 - X", 14 characters; the first 12, counted from 1, end
    // with the hyphen.
    QTest::newRow("substr") << "substr(concat(l.numero_caixa, ' - X'), 1, 12)"
                            << "0000000001 -";
    // The expression is placed inside the select list of the label query, so a subquery has to
    // keep its own parentheses and return a single value.
    QTest::newRow("pallet incomplete")
        << "(select decode(pa.situacao, 'I', 'INCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO') from "
           "vorna_pcp.pallet pa where pa.id_pallet = 1)"
        << "INCOMPLETO";
    QTest::newRow("pallet closed")
        << "(select decode(pa.situacao, 'I', 'INCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO') from "
           "vorna_pcp.pallet pa where pa.id_pallet = 2)"
        << "ENCERRADO";
    QTest::newRow("pallet complete")
        << "(select decode(pa.situacao, 'I', 'INCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO') from "
           "vorna_pcp.pallet pa where pa.id_pallet = 3)"
        << "COMPLETO";
    // State X matches none of the three pairs and there is no default, so the result is null.
    QTest::newRow("pallet other state")
        << "(select decode(pa.situacao, 'I', 'INCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO') from "
           "vorna_pcp.pallet pa where pa.id_pallet = 4)"
        << "";
    QTest::newRow("dual has one row") << "(select count(*) from dual)"
                                      << "1";
    QTest::newRow("dual dummy") << "(select dummy from dual)"
                                << "X";
}

void TstPlantFunctions::oracleFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    try {
        // The expression is pasted in as SQL text, which is why the rows can use the alias l. The
        // filter on label 1 keeps the result to one row.
        const QString sql =
            QStringLiteral("select %1 v from vorna_pcp.lote_entrada l where l.id_lote_entrada = 1")
                .arg(expression);
        QCOMPARE(selectValue(kAlias, sql), expected);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// SQLite keeps dates as text: the date functions read the stored form and the forms a loader
// may leave, and hand back anything else untouched.
void TstPlantFunctions::sqliteDateTexts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("formatted");
    // Left empty for texts that are not dates; the test then skips the trunc check and verifies
    // only that to_char returns the text unchanged.
    QTest::addColumn<QString>("truncated");
    QTest::newRow("stored form") << "2026-03-05 14:30:09"
                                 << "05/03/2026 14:30:09"
                                 << "2026-03-05 00:00:00";
    QTest::newRow("date only") << "2026-03-05"
                               << "05/03/2026 00:00:00"
                               << "2026-03-05 00:00:00";
    QTest::newRow("T separator") << "2026-03-05T14:30:09"
                                 << "05/03/2026 14:30:09"
                                 << "2026-03-05 00:00:00";
    QTest::newRow("no seconds") << "2026-03-05 14:30"
                                << "05/03/2026 14:30:00"
                                << "2026-03-05 00:00:00";
    // The fraction is accepted but does not appear in the result: 09.250 seconds is shown as 09.
    QTest::newRow("fraction of a second") << "2026-03-05 14:30:09.250"
                                          << "05/03/2026 14:30:09"
                                          << "2026-03-05 00:00:00";
    // Spaces, tabs and line breaks around the text are ignored when the date is read.
    QTest::newRow("blanks around") << " \t2026-03-05 14:30:09 \n"
                                   << "05/03/2026 14:30:09"
                                   << "2026-03-05 00:00:00";
    QTest::newRow("blank after the date") << "2026-03-05 "
                                          << "05/03/2026 00:00:00"
                                          << "2026-03-05 00:00:00";
    QTest::newRow("month 13 is no date") << "2026-13-05"
                                         << "2026-13-05"
                                         << "";
    // Hours run from 00 to 23, so 24:00:00 is not taken as midnight of the next day.
    QTest::newRow("hour 24 is no date") << "2026-03-05 24:00:00"
                                        << "2026-03-05 24:00:00"
                                        << "";
    QTest::newRow("one hour digit") << "2026-03-05 1:30:00"
                                    << "2026-03-05 1:30:00"
                                    << "";
    QTest::newRow("T without a time") << "2026-03-05T"
                                      << "2026-03-05T"
                                      << "";
    QTest::newRow("text after the time") << "2026-03-05 14:30:09x"
                                         << "2026-03-05 14:30:09x"
                                         << "";
    QTest::newRow("short year") << "26-03-05"
                                << "26-03-05"
                                << "";
}

void TstPlantFunctions::sqliteDateTexts()
{
    // With a data function the skip applies to the current row, so each row is reported as skipped
    // on the other engines.
    if (engine() != vorna::db::Engine::Sqlite)
        QSKIP("Server engines have date types of their own");
    QFETCH(QString, stored);
    QFETCH(QString, formatted);
    QFETCH(QString, truncated);
    // The text is bound as a parameter, so the functions receive exactly these characters, blanks
    // included, without a table column in between.
    const QVariantMap value{{QStringLiteral("d"), stored}};
    QCOMPARE(
        selectValue(kAlias, QStringLiteral("select to_char(:d, 'DD/MM/YYYY HH24:MI:SS') from dual"), value),
        formatted);
    if (!truncated.isEmpty())
        QCOMPARE(selectValue(kAlias, QStringLiteral("select trunc(:d) from dual"), value), truncated);
}

// An empty parameter acts as "no filter": decode then returns the row's own column, which equals
// itself, so both items pass. Any other text falls to the default, the parameter itself, and only
// items with that name remain. For "LOTE" no item is left, and joining no names gives "".
void TstPlantFunctions::decodeWithBoundText_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty selects every item") << ""
                                              << "CODIGO_FABRICA,NUMERO_CAIXA";
    QTest::newRow("box number item") << "NUMERO_CAIXA"
                                     << "NUMERO_CAIXA";
    QTest::newRow("plant code item") << "CODIGO_FABRICA"
                                     << "CODIGO_FABRICA";
    QTest::newRow("unknown item") << "LOTE"
                                  << "";
}

void TstPlantFunctions::decodeWithBoundText()
{
    QFETCH(QString, coluna);
    QFETCH(QString, expected);
    try {
        // The placeholder occurs twice in the statement but has one entry in the map, so one bound
        // value must serve both places. The order by makes the joined list predictable, with
        // CODIGO_FABRICA first.
        const auto rows = selectRows(
            kAlias,
            QStringLiteral(
                "select i.coluna_relacionada from vorna_pcp.item_parametro_codigo_barras i "
                "where i.coluna_relacionada = decode(:coluna_relacionada, '', i.coluna_relacionada, "
                ":coluna_relacionada) order by i.coluna_relacionada"),
            {{QStringLiteral("coluna_relacionada"), coluna}});
        QStringList names;
        for (const QStringList& r : rows)
            names << r.first();
        QCOMPARE(names.join(u','), expected);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// Alternates writes and reads on the two sessions, so a company number kept in a shared place
// would show up as a wrong value on the other connection.
void TstPlantFunctions::companyIsPerConnection()
{
    try {
        const QString get = fragmentText(Fragment::GetEmpresa);
        // Company 1 is expected before anything has been set, so no earlier test may change it on
        // this connection.
        QCOMPARE(selectValue(kAlias, get), QStringLiteral("1"));
        // The number is bound as a double, yet must read back as "3" and not "3.0".
        runFragment(kAlias, Fragment::SetEmpresa, {{QStringLiteral("empresa"), 3.0}});
        QCOMPARE(selectValue(kAlias, get), QStringLiteral("3"));
        QCOMPARE(selectValue(kOther, get), QStringLiteral("1"));
        runFragment(kOther, Fragment::SetEmpresa, {{QStringLiteral("empresa"), 2.0}});
        QCOMPARE(selectValue(kOther, get), QStringLiteral("2"));
        QCOMPARE(selectValue(kAlias, get), QStringLiteral("3"));
        // Puts kAlias back to company 1 for the tests that follow; kOther stays at company 2.
        runFragment(kAlias, Fragment::SetEmpresa, {{QStringLiteral("empresa"), 1.0}});
        QCOMPARE(selectValue(kAlias, get), QStringLiteral("1"));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// Checks no setting by value: it passes if the statements run without an exception and the session
// still answers a query afterwards.
void TstPlantFunctions::sessionSettingsRun()
{
    try {
        runFragment(kAlias, Fragment::SetNlsParameters);
        execSql(kAlias, fragmentText(Fragment::SetRole),
                {{QStringLiteral("senha"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012")}});
        QCOMPARE(selectValue(kAlias, QStringLiteral("select count(*) from dual")), QStringLiteral("1"));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// Pairs raw error texts with the message an operator should see. A known code gives a fixed
// sentence, an application error gives its own text, and anything else gives a general sentence
// followed by the first line of the error.
void TstPlantFunctions::operatorMessage_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unique key") << "ORA-00001: unique constraint (VORNA_PCP.PK_LOTE) violated"
                                << "Registro já cadastrado: o valor informado já existe.";
    // The layer's forms: the engine's code first, the words in whatever language the server and
    // the station speak.
    QTest::newRow("sqlite unique key")
        << "SQLITE_CONSTRAINT_UNIQUE: UNIQUE constraint failed: lote_entrada.id_lote_entrada"
        << "Registro já cadastrado: o valor informado já existe.";
    QTest::newRow("sqlite primary key")
        << "SQLITE_CONSTRAINT_PRIMARYKEY: UNIQUE constraint failed: produto.codigo"
        << "Registro já cadastrado: o valor informado já existe.";
    // This row and the syntax error below both start with SQLITE_ERROR, so the code alone cannot
    // separate them; the words after it have to decide.
    QTest::newRow("sqlite missing table")
        << "SQLITE_ERROR: no such table: vorna.x"
        << "Tabela ou visão não encontrada no banco de dados. Informe o suporte.";
    QTest::newRow("sqlite syntax") << "SQLITE_ERROR: near \"selec\": syntax error"
                                   << "Erro inesperado no banco de dados. Informe o suporte.\n"
                                      "SQLITE_ERROR: near \"selec\": syntax error";
    QTest::newRow("postgresql unique key") << "PG-23505: duplicate key value violates unique constraint \"x\""
                                           << "Registro já cadastrado: o valor informado já existe.";
    // The wording is Spanish and runs over two lines, so the match has to rest on code 23505 and
    // not on the English phrase.
    QTest::newRow("postgresql unique key in Spanish")
        << "PG-23505: llave duplicada viola restricción de unicidad «x»\nYa existe la llave (id)=(1)."
        << "Registro já cadastrado: o valor informado já existe.";
    QTest::newRow("postgresql lock wait in German")
        << "PG-55P03: storniere Anfrage wegen Zeitüberschreitung einer Sperre"
        << "Registro em uso por outro usuário. Aguarde e tente novamente.";
    QTest::newRow("postgresql cancelled") << "PG-57014: canceling statement due to user request"
                                          << "Operação cancelada.";
    QTest::newRow("postgresql server unreachable")
        << "PG-08001: falló la conexión al servidor en «127.0.0.1», puerto 5432: Conexión rehusada"
        << "Sem comunicação com o banco de dados. Verifique a rede e tente novamente.";
    // Only the code in front counts, here XX000. The numbers 23505 and 55P03 inside the message
    // would otherwise turn it into a duplicate key or a lock wait.
    QTest::newRow("digits of a message are no code")
        << "PG-XX000: tabela 23505 não encontrada 55P03"
        << "Erro inesperado no banco de dados. Informe o suporte.\nPG-XX000: tabela 23505 não encontrada "
           "55P03";
    QTest::newRow("lost connection")
        << "ORA-03113: end-of-file on communication channel"
        << "Sem comunicação com o banco de dados. Verifique a rede e tente novamente.";
    // Both the ORA-20005 prefix and the following ORA-06512 line are removed, leaving only the
    // text meant for the operator.
    QTest::newRow("application error shows its own text")
        << "ORA-20005: Lote bloqueado para expedição\nORA-06512: at line 1"
        << "Lote bloqueado para expedição";
    // The application code comes second here, after the engine's own code, and both prefixes have
    // to be removed.
    QTest::newRow("application error raised on PostgreSQL")
        << "PG-P0001: ORA-20005: Lote bloqueado para expedição"
        << "Lote bloqueado para expedição";
    QTest::newRow("application error raised on SQLite")
        << "SQLITE_ERROR: ORA-20005: Lote bloqueado para expedição"
        << "Lote bloqueado para expedição";
    // Leading blanks are trimmed and the second line is dropped before the text is added to the
    // general sentence.
    QTest::newRow("unknown failure keeps its first line")
        << "  Falha XPTO no servidor 42\nsegunda linha"
        << "Erro inesperado no banco de dados. Informe o suporte.\nFalha XPTO no servidor 42";
    // With nothing to add, the general sentence stands alone, without a trailing line break.
    QTest::newRow("empty failure") << ""
                                   << "Erro inesperado no banco de dados. Informe o suporte.";
}

void TstPlantFunctions::operatorMessage()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    try {
        // The message is built by a query of the dialect, not by C++ code; the raw error is bound
        // under the name "1".
        QCOMPARE(selectValue(kAlias, fragmentText(Fragment::MensagemErro), {{QStringLiteral("1"), raw}}),
                 expected);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// Follows one posting that fails: pending rows make contabiliza_online raise an error, one
// fragment records them, another clears them, and posting then succeeds again. The steps depend on
// each other and must stay in this order.
void TstPlantFunctions::accountingFailureRecordsInconsistencies()
{
    // The checks below read columns by position: the table's own columns come first, with the date
    // at 1, the kind at 3 and the full text at 5, and the shortened text follows at 6. A new or
    // moved table column shifts these numbers.
    const QString report = QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao from "
                                          "vorna_fis.inconsistencia_contabilizacao i "
                                          "order by i.data, i.especie");
    const QString pending =
        QStringLiteral("insert into vorna_fis.inconsistencia_pendente "
                       "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                       "values (:e, :d, :c, :s, :doc, :t)");
    // Longer than the 250 characters the report cuts to, so the test can show that the full 300
    // are stored and only the extra column is shortened.
    const QString longText = QString(300, u'x');
    try {
        // The rows go in out of report order. Sorted by date and then kind, REQ of 4 March comes
        // first, then NFE and NFS of 5 March.
        execSql(
            kAlias, pending,
            {{"e", 1}, {"d", QDate(2026, 3, 5)}, {"c", 7}, {"s", "NFS"}, {"doc", "123"}, {"t", longText}});
        execSql(kAlias, pending,
                {{"e", 1},
                 {"d", QDate(2026, 3, 5)},
                 {"c", 8},
                 {"s", "NFE"},
                 {"doc", "77"},
                 {"t", "Conta inválida"}});
        execSql(
            kAlias, pending,
            {{"e", 1}, {"d", QDate(2026, 3, 4)}, {"c", 9}, {"s", "REQ"}, {"doc", "5"}, {"t", "Sem centro"}});

        QString failure;
        // The inner catch takes the expected database error and keeps its message. If nothing is
        // thrown, failure stays empty and the check after it fails; other exceptions go to the
        // outer catch.
        try {
            selectValue(kAlias, QStringLiteral("select contabiliza_online() from dual"));
        } catch (const vorna::db::DbError& e) {
            failure = e.message();
        }
        QVERIFY2(failure.contains(QLatin1String("CTB_ONLINE")), qPrintable(failure));
        // Another session's posting is not affected by this one's inconsistencies.
        QCOMPARE(selectValue(kOther, QStringLiteral("select contabiliza_online() from dual")),
                 QStringLiteral("1"));

        // The failed posting must not record anything by itself; the rows appear only after the
        // fragment has run.
        QCOMPARE(selectRows(kAlias, report).size(), 0);
        runFragment(kAlias, Fragment::GravaInconsistencia);
        const auto rows = selectRows(kAlias, report);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).at(3), QStringLiteral("REQ"));
        QCOMPARE(rows.at(1).at(3), QStringLiteral("NFE"));
        QCOMPARE(rows.at(2).at(3), QStringLiteral("NFS"));
        QCOMPARE(rows.at(2).at(5).size(), 300);
        QCOMPARE(rows.at(2).at(6).size(), 250);
        // The date was bound as a QDate without a time and reads back as midnight.
        QCOMPARE(rows.at(1).at(1), QStringLiteral("2026-03-05 00:00:00"));
        // The recorded rows are also private to the session that produced them.
        QCOMPARE(selectRows(kOther, report).size(), 0);

        // Afterwards both the recorded and the pending rows must be gone, which is what lets
        // contabiliza_online return 1 again.
        runFragment(kAlias, Fragment::ZeraInconsistencia);
        QCOMPARE(selectRows(kAlias, report).size(), 0);
        QCOMPARE(
            selectValue(kAlias, QStringLiteral("select count(*) from vorna_fis.inconsistencia_pendente")),
            QStringLiteral("0"));
        QCOMPARE(selectValue(kAlias, QStringLiteral("select contabiliza_online() from dual")),
                 QStringLiteral("1"));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstPlantFunctions::ruralPropertyOfLot_data()
{
    QTest::addColumn<int>("lot");
    QTest::addColumn<QString>("expected");
    // Lot 10 leads to property 1 and from there to town 1, giving name, " - ", town, "/" and
    // state.
    QTest::newRow("property and town") << 10 << "FAZENDA BOA VISTA - CHAPECÓ/SC";
    // Without a town the separator must disappear too, leaving the bare property name.
    QTest::newRow("property without town") << 11 << "SÍTIO SEM CIDADE";
    QTest::newRow("lot without property") << 12 << "";
}

void TstPlantFunctions::ruralPropertyOfLot()
{
    QFETCH(int, lot);
    QFETCH(QString, expected);
    try {
        // The name in braces is not SQL as it stands, so it has to be replaced by the engine's own
        // function name before the statement runs.
        const QString sql =
            QStringLiteral("select {PROPRIEDADE_RURAL_LOTE_CIDADE}(la.id_lote_abate) procedencia "
                           "from vorna_pec.lote_abate la where la.id_lote_abate = :lote");
        QCOMPARE(selectValue(kAlias, sql, {{QStringLiteral("lote"), lot}}), expected);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstPlantFunctions::serverClockFollowsOffset()
{
    const qint64 threeHours = 3 * 3600;
    try {
        // No alias is given to the query, while the offset is set on kAlias, so the test relies on
        // kAlias being the connection a query uses by default.
        vorna::db::Query q;
        q.setSql(fragmentText(Fragment::ServerClock));
        q.open();
        QVERIFY(q.fieldNames().contains(QStringLiteral("Data")));
        // Positive when the server is ahead of this machine. The limit of 120 seconds leaves room
        // for small differences between the two clocks and for the time the query takes.
        const qint64 before =
            QDateTime::currentDateTime().secsTo(q.fieldByName(QStringLiteral("Data")).asDateTime());
        QVERIFY2(qAbs(before) < 120, qPrintable(QString::number(before)));

        setServerClockOffset(kAlias, threeHours);
        // Closing and opening runs the statement again, so the field is read after the offset has
        // taken effect.
        q.close();
        q.open();
        const qint64 after =
            QDateTime::currentDateTime().secsTo(q.fieldByName(QStringLiteral("Data")).asDateTime());
        // Three hours are 10800 seconds, so a difference strictly between 10680 and 10920 passes.
        // The offset is removed afterwards by cleanup.
        QVERIFY2(qAbs(after - threeHours) < 120, qPrintable(QString::number(after)));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// Runs the tests on a QCoreApplication, so no display is needed. The class is declared in this
// source file, which is why its moc output has to be included at the end.
QTEST_GUILESS_MAIN(TstPlantFunctions)
#include "tst_plant_functions.moc"
