// The label's operation history: each of the fifteen sources with its texts letter for
// letter, the numbering and order of the cards, and the grouping of identical rows.

#include "label/label_fixture.h"
#include "label/label_lookup.h"
#include "platform/db/query.h"
#include "support/test_plant.h"

#include <QtTest>

using namespace vorna;
using labeltest::text;

namespace {

// Builds small SQL fixtures around one box, opens its operation history with label::openOperacoes
// and compares the resulting cards with the expected ones. The builders and SQL constants in the
// namespace are joined into a case by their fixed keys: a label holding 70 in id_item_pedido_lote
// reaches order 72 through kOrder. load() puts the joined text into the plant that initTestCase
// set up and the tests share, and only then is the query opened. branch() checks the sources row
// by row in full, while the tests after it cover numbering, order, grouping, a missing date and an
// empty history.
const QString kBox = QStringLiteral("CX0001");
// Marks an SQL null in the expected lines, so that a null line and a line holding one space do not
// compare as equal.
const QString kNull = QStringLiteral("<null>");

// Live label 1 of box CX0001, labelled on 2024-02-01 08:00:00; extra columns and values are
// appended to the defaults.
QString liveLabel(const QString& columns = {}, const QString& values = {}, int id = 1, int product = 100)
{
    // Each arg() call fills the lowest-numbered marker left, so the calls must stay in marker
    // order: columns, id, product, values. The comma is added only when there is extra text, so
    // columns and values must be passed together and in matching number.
    return QStringLiteral(
               "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
               "codigo_almoxarifado, data_etiqueta%1) VALUES (%2, 'CX0001', %3, 3, "
               "'2024-02-01 08:00:00'%4);\n")
        .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns)
        .arg(id)
        .arg(product)
        .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values);
}

// Row for a box whose label was reversed. Unlike liveLabel, it puts the comma before %1 itself, so
// columns and values must name at least one column; empty text would leave a dangling comma and
// invalid SQL.
QString reversedLabel(const QString& columns, const QString& values, int id = 2)
{
    // The reversal date and user are fixed here, which is why the cards built from this row expect
    // 2024-02-03 15:45:10 and "Usuário: maria".
    return QStringLiteral("INSERT INTO vorna_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, "
                          "sequencial_produto, data_estorno, usuario_estorno, %1) VALUES (%2, 'CX0001', 100, "
                          "'2024-02-03 15:45:10', 'maria', %3);\n")
        .arg(columns)
        .arg(id)
        .arg(values);
}

// Sector key 6 and reason key 8 are the ones blocking() writes. The cards show the codes 12 and 31
// instead, so a mix-up of key and code would be noticed.
const char* const kBlockingRefs = R"(
INSERT INTO vorna_pcp.setor_industria (id_setor_industria, codigo_setor, descricao) VALUES (6, 12, 'Qualidade');
INSERT INTO vorna_pcp.motivo_bloqueio (id_motivo_bloqueio, codigo_motivo_bloqueio, descricao) VALUES (8, 31, 'Temperatura alta');
)";

// One blocking event of label 1, so the label must have been built with its default id. It needs
// kBlockingRefs loaded with it for the sector and reason texts.
QString blocking(int id, const QString& blocked, const QString& when,
                 const QString& user = QStringLiteral("ana"))
{
    // The switch value %2 stands outside quotes, so a caller can pass "1", "0" or "NULL" and get a
    // real SQL null. The date and user are quoted here and must come without quotes.
    return QStringLiteral("INSERT INTO vorna_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, "
                          "id_lote_entrada, bloqueado, data_operacao, usuario, id_setor_industria, "
                          "id_motivo_bloqueio) VALUES (%1, 1, %2, '%3', '%4', 6, 8);\n")
        .arg(id)
        .arg(blocked, when, user);
}

// A label joins this chain by holding 41 in id_item_recepcao_produto, which leads to reception
// 400. The reception carries invoice number 1234 and series 1, but no posted invoice exists until
// kPostedInvoice is added.
const char* const kReception = R"(
INSERT INTO vorna_ven.recepcao_produto (id_recepcao_produto, data_recepcao, numero_nota_entrada, serie, id_entidade) VALUES (400, '2024-01-31 07:00:00', 1234, '1', 500);
INSERT INTO vorna_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto) VALUES (41, 400);
)";

// Matches the reception in kReception by number 1234, series 1 and supplier 900. Changing one of
// these here alone would turn the "posted invoice" case into the "without posted invoice" one.
const char* const kPostedInvoice = R"(
INSERT INTO vorna_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, serie, especie, codigo_fornecedor, sequencial_categoria_entrada) VALUES (83, 1234, '1', 'NFE', 900, 2);
)";

// Chain from 70 (the value on the label) to order item 71 and order 72. The movement on 02-02 at
// 10:00 dates the shipping card; the billing date, 02-03 at midnight, dates the invoice card when
// there is no NFe.
const char* const kOrder = R"(
INSERT INTO vorna_ven.pedido (sequencial_pedido, codigo_cliente, sequencial_categoria_pedido, data_faturamento) VALUES (72, 800, 5, '2024-02-03 00:00:00');
INSERT INTO vorna_ven.item_pedido (id_item_pedido, sequencial_pedido, sequencial_produto) VALUES (71, 72, 100);
INSERT INTO vorna_ven.item_pedido_lote (id_item_pedido_lote, id_item_pedido, data_movimentacao, usuario_criacao) VALUES (70, 71, '2024-02-02 10:00:00', 'carlos');
)";

// Invoice 601 belongs to order 72 and so needs kOrder. Its NFe is dated 14:00 on the day that
// kOrder bills at midnight, which lets a test tell which of the two dates was used.
const char* const kInvoiceWithNfe = R"(
INSERT INTO vorna_nfe.nota_fiscal (id_nota_fiscal, data_criacao) VALUES (650, '2024-02-03 14:00:00');
INSERT INTO vorna_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, especie, sequencial_pedido, codigo_cliente, id_nota_fiscal) VALUES (601, 7002, '1', 'NFE', 72, 800, 650);
)";

// Chain from 80 (the value on the label) to item 81 and occurrence 300. %1 is the entry invoice's
// key and must be filled with arg(), either with a key such as 82 or with "NULL".
const char* const kReturnChain = R"(
INSERT INTO vorna_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, data, sequencial_nota_entrada, codigo_cliente) VALUES (300, '2024-01-31 09:00:00', %1, 800);
INSERT INTO vorna_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev_item, id_boletim_ocorrencia_dev) VALUES (81, 300);
INSERT INTO vorna_ven.item_lote_devolucao (id_item_lote_devolucao, id_boletim_ocorrencia_dev_item) VALUES (80, 81);
)";

// %1 is the movement date and has no quotes around it, so callers pass either a quoted date or
// NULL. The unfilled text is not valid SQL.
const char* const kRequisition = R"(
INSERT INTO vorna_ven.requisicao_produto (id_requisicao_produto, data_movimento) VALUES (91, %1);
INSERT INTO vorna_ven.requisicao_produto_item (id_requisicao_produto_item, id_requisicao_produto, usuario) VALUES (90, 91, 'pedro');
)";

// One disqualification row of label 1. The reason must equal a sigla in motivo_desclassificacao,
// which the caller inserts, because the card shows that row's description and not the sigla.
QString anomaly(int id, const QString& reason, const QString& when)
{
    return QStringLiteral("INSERT INTO vorna_pcp.historico_anomalia_quartos (id_historico_anomalia_quartos, "
                          "id_lote_entrada, motivo_desclassificacao, data_desclassificacao) "
                          "VALUES (%1, 1, '%2', '%3');\n")
        .arg(id)
        .arg(reason, when);
}

// One card as the test expects it: operation, date, the six lines (kNull for no value),
// status, colour code and number.
QStringList card(const char* operation, const char* date, const QStringList& lines, const char* status,
                 const char* colour, const char* sequence)
{
    // With six lines this gives 2 + 6 + 3 = 11 entries, in the order in which branch() collects
    // them. A list with fewer or more lines can't match, so callers pad with blanks() or nulls().
    return QStringList{QString::fromUtf8(operation), QString::fromUtf8(date)}
           << lines << QString::fromUtf8(status) << QString::fromUtf8(colour) << QString::fromUtf8(sequence);
}

// Unused lines holding a single space, as the reception, invoice and requisition cards have them.
// They are neither empty nor null, and branch() tells these apart.
QStringList blanks(int n)
{
    return QStringList(n, QStringLiteral(" "));
}

// Unused lines that are SQL null, as on the quarter disqualification card, which does not pad its
// lines with a space.
QStringList nulls(int n)
{
    return QStringList(n, kNull);
}

} // namespace

// QtTest runs the private slots as tests in declaration order and feeds each one from the slot of
// the same name ending in _data. load() and cardTitles() sit in the plain private section so that
// they are not taken for tests.
class TstLabelHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void columnsInOrder();
    void branch_data();
    void branch();
    void threeCardsNewestFirst();
    void blockedThenReleased();
    void identicalRowsCollapse_data();
    void identicalRowsCollapse();
    void eightReasonsShowSix();
    void undatedOperationComesFirst();
    void sameDateOrderedByLabelKey_data();
    void sameDateOrderedByLabelKey();
    void noOperationsNoCards();

private:
    void load(const QString& sql);
    // "OPERACAO SEQUENCIA_OPERACAO" of every card, top to bottom.
    QStringList cardTitles(db::Query& q);
    // The connection in m_db is obtained from this plant. With m_plant declared first, the
    // connection is also the first to go when the members are destroyed.
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
};

void TstLabelHistory::initTestCase()
{
    // An exception must not leave a test slot, so it is turned into a failure here. When
    // initTestCase fails, QtTest skips the tests and goes on to cleanupTestCase, which copes with
    // pointers that were never set.
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_db = m_plant->connect();
        labeltest::relaxDurability(m_db->connection());
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstLabelHistory::cleanupTestCase()
{
    // The connection is dropped before the plant it was opened on.
    m_db.reset();
    m_plant.reset();
}

// The cases reuse box CX0001 and the same keys, so rows remaining from an earlier case would add
// cards and upset the counts. Call this once per case with the whole SQL text, before
// openOperacoes.
void TstLabelHistory::load(const QString& sql)
{
    labeltest::loadCase(m_db->connection(), sql);
}

// Walks the whole result and then returns to the first row, because callers go on to read fields
// of the top card. An empty result gives an empty list.
QStringList TstLabelHistory::cardTitles(db::Query& q)
{
    QStringList titles;
    for (q.first(); !q.eof(); q.next())
        titles << text(q, QStringLiteral("OPERACAO")) + u' ' + text(q, QStringLiteral("SEQUENCIA_OPERACAO"));
    q.first();
    return titles;
}

void TstLabelHistory::columnsInOrder()
{
    // Order 55 on the label yields the single production card, so the record count can be checked
    // along with the columns.
    load(liveLabel(QStringLiteral("id_tabela_pcp"), QStringLiteral("55")));
    db::Query q;
    label::openOperacoes(q, kBox);
    const QStringList expected = {"OPERACAO",        "DATA_OPERACAO", "LINHA_1", "LINHA_2",
                                  "LINHA_3",         "LINHA_4",       "LINHA_5", "LINHA_6",
                                  "ID_LOTE_ENTRADA", "STATUS",        "COR",     "SEQUENCIA_OPERACAO"};
    // The names are compared as one joined string, so an added, missing or moved column fails.
    // Only the actual names are upper-cased, so the expected list must be written in capitals.
    QCOMPARE(q.fieldNames().join(u',').toUpper(), expected.join(u','));
    QCOMPARE(q.recordCount(), 1);
}

// Each row gives the SQL, the size of the whole history and one card in full. The number at the
// start of a row's name is the source it exercises. Names that no fixture here inserts, such as
// "Expedição" for warehouse 3, come from data set up elsewhere.
void TstLabelHistory::branch_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("cards");        // cards of the whole history
    QTest::addColumn<QStringList>("card"); // the card titled card[0]

    const QStringList almox = {QStringLiteral("Almoxarifado: 3 - Expedição")};
    const QString refs = QString::fromUtf8(kBlockingRefs);

    QTest::newRow("1 reversed production")
        << reversedLabel("codigo_almoxarifado, id_tabela_pcp, id_motivo_estorno", "3, 55, 4") << 1
        << card("Estorno Produção", "2024-02-03 15:45:10",
                {"Usuário: maria", "Motivo: 4 - Erro de pesagem", "Almoxarifado: 3 - Expedição", " ",
                 "OP: 55 - OP Desossa manhã", " "},
                "Estornada", "1", "1");
    // The label carries warehouse 99, yet the card shows neither code nor name. The missing user,
    // reason and order likewise leave the label text and separators in place instead of turning
    // the line into null.
    QTest::newRow("1 missing pieces leave their labels")
        << QStringLiteral(
               "INSERT INTO vorna_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, "
               "sequencial_produto, codigo_almoxarifado, data_estorno) VALUES (2, 'CX0001', 100, 99, "
               "'2024-02-03 15:45:10');")
        << 1
        << card("Estorno Produção", "2024-02-03 15:45:10",
                {"Usuário: ", "Motivo:  - ", "Almoxarifado:  - ", " ", "OP:  - ", " "}, "Estornada", "1",
                "1");
    // This card writes "800-Mercado Central" without spaces around the dash, while the live-label
    // cards write "800 - Mercado Central". The difference is part of the expected text.
    QTest::newRow("2 reversed physical return")
        << reversedLabel("codigo_almoxarifado, id_boletim_ocorrencia_dev", "3, 300") +
               "INSERT INTO vorna_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, codigo_cliente) "
               "VALUES (300, 800);"
        << 1
        << card("Excluída - Devolução Física", "2024-02-03 15:45:10",
                QStringList{"Usuário: maria"} << almox << "B.O.: 300"
                                              << "Cliente: 800-Mercado Central" << blanks(2),
                "Excluída", "1", "1");
    // The count of 1 shows that the reversed reception does not also produce an "Estorno Produção"
    // card. The supplier appears here as 900, whereas the live reception cards show 501 for the
    // same reception.
    QTest::newRow("3 reversed reception, not a reversed production")
        << reversedLabel("codigo_almoxarifado, id_recepcao_produto", "3, 400") + QString::fromUtf8(kReception)
        << 1
        << card("Excluída - Recepção de Produtos", "2024-02-03 15:45:10",
                QStringList{"Usuário: maria"} << almox << "Recepção Nro.: 400"
                                              << "Fornecedor: 900-Frigorífico Sul Ltda" << blanks(2),
                "Excluída", "1", "1");
    QTest::newRow("4 blocked") << liveLabel() + refs + blocking(1, "1", "2024-02-02 09:30:00") << 1
                               << card("Produção Bloqueada", "2024-02-02 09:30:00",
                                       {kNull, kNull, "Usuário: ana", kNull,
                                        "Setor Responsável: 12 - Qualidade",
                                        "Motivo Bloqueio: 31 - Temperatura alta"},
                                       "Bloqueada", "1", "1");
    QTest::newRow("4 released") << liveLabel() + refs + blocking(1, "0", "2024-02-02 09:30:00") << 1
                                << card("Produção Desbloqueada", "2024-02-02 09:30:00",
                                        {kNull, kNull, "Usuário: ana", kNull,
                                         "Setor Responsável: 12 - Qualidade",
                                         "Motivo Desbloqueio: 31 - Temperatura alta"},
                                        "Desbloqueada", "0", "1");
    // The switch is a real SQL null here, and the card must come out the same as for 0, including
    // "Motivo Desbloqueio" and colour 0.
    QTest::newRow("4 switch without value reads as released")
        << liveLabel() + refs + blocking(1, "NULL", "2024-02-02 09:30:00") << 1
        << card("Produção Desbloqueada", "2024-02-02 09:30:00",
                {kNull, kNull, "Usuário: ana", kNull, "Setor Responsável: 12 - Qualidade",
                 "Motivo Desbloqueio: 31 - Temperatura alta"},
                "Desbloqueada", "0", "1");
    // The card takes the label's own date, 02-01 at 08:00, and not the reception's, 01-31 at
    // 07:00.
    QTest::newRow("5 reception with posted invoice")
        << liveLabel("id_item_recepcao_produto", "41") + kReception + kPostedInvoice << 1
        << card("Recepção", "2024-02-01 08:00:00",
                QStringList{"Nota Fiscal: NFE - 1234 - Série: 1", "Categoria: 2 - Compra de carne",
                            "Fornecedor: 501 - Frigorífico Sul", "Recepção Nro: 400"}
                    << blanks(2),
                "Recepcionada", "0", "1");
    // The label also names order 55, yet one card is expected: a received label gets no production
    // card. Without an invoice, the first two lines end after the colon, with no dashes or
    // "Série".
    QTest::newRow("6 reception without posted invoice")
        << liveLabel("id_item_recepcao_produto, id_tabela_pcp", "41, 55") + kReception << 1
        << card("Recepção", "2024-02-01 08:00:00",
                QStringList{"Nota Fiscal: ", "Categoria: ", "Fornecedor: 501 - Frigorífico Sul",
                            "Recepção Nro: 400"}
                    << blanks(2),
                "Recepcionada", "0", "1");
    // The invoice has the same number 1234 and series 1 but supplier 901, so number and series
    // alone must not be enough to match it.
    QTest::newRow("6 another supplier's invoice is not this reception's")
        << liveLabel("id_item_recepcao_produto", "41") + kReception +
               "INSERT INTO vorna_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (502, 503, "
               "'Outro');"
               "INSERT INTO vorna_mat.fornecedor (codigo_fornecedor, id_entidade) VALUES (901, 502);"
               "INSERT INTO vorna_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, serie, especie, "
               "codigo_fornecedor, sequencial_categoria_entrada) VALUES (84, 1234, '1', 'NFE', 901, 2);"
        << 1
        << card("Recepção", "2024-02-01 08:00:00",
                QStringList{"Nota Fiscal: ", "Categoria: ", "Fornecedor: 501 - Frigorífico Sul",
                            "Recepção Nro: 400"}
                    << blanks(2),
                "Recepcionada", "0", "1");
    QTest::newRow("7 reception whose NFe was cancelled")
        << liveLabel("id_item_recepcao_produto", "41") + kReception +
               "UPDATE vorna_ven.recepcao_produto SET sequencial_nota_saida = 600;"
               "INSERT INTO vorna_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, "
               "data_cancelamento, "
               "sequencial_categoria_pedido, codigo_cliente) VALUES (600, 7001, '2', '2024-02-10 11:20:30', "
               "5, 800);"
        << 1
        << card("Recepção - NFe Cancelada", "2024-02-01 08:00:00",
                {"Nota Fiscal: 7001 Série: 2", "Categoria: 5 - Venda mercado interno",
                 "Cliente: 501 - Frigorífico Sul", "Recepção Nro: 400",
                 "Data Cancelamento: 10/02/2024 11:20:30", " "},
                "Recepcionada", "0", "1");
    // The order already has a billing date, yet there is one card: without a nota_saida row for
    // the order, no invoice card appears.
    QTest::newRow("8 shipped") << liveLabel("id_item_pedido_lote", "70") + kOrder << 1
                               << card("Expedição", "2024-02-02 10:00:00",
                                       {"Pedido Nro: 72", "Categoria: 5 - Venda mercado interno",
                                        "Cliente: 800 - Mercado Central", " ", "Usuário: carlos", " "},
                                       "Expedida", "0", "1");
    // Two cards, because the shipping card stays beside the invoice card. The invoice is the later
    // one and so gets number 2, dated 14:00 by the NFe and not midnight by the billing.
    QTest::newRow("9 invoiced, dated by the NFe")
        << liveLabel("id_item_pedido_lote", "70") + kOrder + kInvoiceWithNfe << 2
        << card("Faturamento", "2024-02-03 14:00:00",
                QStringList{"Nota Fiscal: NFE - 7002 - Série: 1", "Categoria: 5 - Venda mercado interno",
                            "Cliente: 800 - Mercado Central", "Pedido Nro: 72"}
                    << blanks(2),
                "Vendida", "2", "2");
    // The same invoice without id_nota_fiscal: the date falls back to the order's
    // data_faturamento, 2024-02-03 00:00:00.
    QTest::newRow("9 invoiced without NFe, dated by the billing")
        << liveLabel("id_item_pedido_lote", "70") + kOrder +
               "INSERT INTO vorna_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, especie, "
               "sequencial_pedido, codigo_cliente) VALUES (601, 7002, '1', 'NFE', 72, 800);"
        << 2
        << card("Faturamento", "2024-02-03 00:00:00",
                QStringList{"Nota Fiscal: NFE - 7002 - Série: 1", "Categoria: 5 - Venda mercado interno",
                            "Cliente: 800 - Mercado Central", "Pedido Nro: 72"}
                    << blanks(2),
                "Vendida", "2", "2");
    QTest::newRow("10 returned")
        << liveLabel("id_item_lote_devolucao", "80") + QString::fromUtf8(kReturnChain).arg(82) +
               "INSERT INTO vorna_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, serie, especie, "
               "codigo_cliente, sequencial_categoria_entrada) VALUES (82, 555, '3', 'NFD', 800, 2);"
        << 1
        << card("Devolução", "2024-02-01 08:00:00",
                QStringList{"Nota Fiscal: NFD - 555 - Série: 3", "Categoria: 2 - Compra de carne",
                            "Cliente: 800 - Mercado Central", "B.O.: 300"}
                    << blanks(2),
                "Devolvida", "0", "1");
    // The occurrence still names customer 800, but the customer line is empty: it depends on the
    // entry invoice. Order 55 on the label adds no production card to a returned label.
    QTest::newRow("10 returned without entry invoice")
        << liveLabel("id_item_lote_devolucao, id_tabela_pcp", "80, 55") +
               QString::fromUtf8(kReturnChain).arg("NULL")
        << 1
        << card("Devolução", "2024-02-01 08:00:00",
                QStringList{"Nota Fiscal:  -  - Série: ", "Categoria:  - ", "Cliente:  - ", "B.O.: 300"}
                    << blanks(2),
                "Devolvida", "0", "1");
    QTest::newRow("11 requisition") << liveLabel("id_requisicao_produto_item", "90") +
                                           QString::fromUtf8(kRequisition).arg("'2024-02-05 13:00:00'")
                                    << 1
                                    << card("Requisição", "2024-02-05 13:00:00",
                                            QStringList{"Nro Requisição: 91", "Usuário: pedro"} << blanks(4),
                                            "Requisitada", "2", "1");
    // The cancellation row 93 leads through 95 to inventory 96, whose end of counting dates the
    // card.
    QTest::newRow("12 cancelled in inventory")
        << liveLabel() +
               "INSERT INTO vorna_pcp.inventario (id_inventario, codigo_almoxarifado, data_fim_contagem) "
               "VALUES (96, 3, '2024-02-06 18:00:00');"
               "INSERT INTO vorna_pcp.inventario_produto (id_inventario_produto, id_inventario) VALUES (95, "
               "96);"
               "INSERT INTO vorna_pcp.inventario_canceladas (id_inventario_canceladas, "
               "id_inventario_produto, "
               "id_lote_entrada) VALUES (93, 95, 1);"
        << 1
        << card("Cancelada em Inventário", "2024-02-06 18:00:00",
                QStringList{"Nro Inventário: 96", "Almoxarifado: 3 - Expedição"} << blanks(4), "Cancelada",
                "1", "1");
    // Two close times are kept apart: the weighing at 07:00:00 dates the card, and the label's
    // exit time, 07:08:09, appears in the last line.
    QTest::newRow("13 consumed by a production order")
        << liveLabel("data_movimentacao_saida", "'2024-02-04 07:08:09'") +
               "INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (97, 55);"
               "INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, "
               "id_ordem_producao, "
               "data_movimento, usuario) VALUES (98, 1, 97, '2024-02-04 07:00:00', 'luis');"
        << 1
        << card("Consumo em O.P.", "2024-02-04 07:00:00",
                {"O.P.: 55", "Linha de Produção: 7 - Desossa", "Descrição: OP Desossa manhã",
                 "Família: 4 - Cortes nobres", "Usuário: luis", "Data Movimentação: 04/02/2024 07:08:09"},
                "Consumida Produção", "2", "1");
    // Two anomaly rows become one card with a line for each reason. The later one, 02-06 at 16:30,
    // dates the card, cut to midnight.
    QTest::newRow("14 quarter disqualification")
        << liveLabel() +
               "INSERT INTO vorna_pec.motivo_desclassificacao (sigla, descricao) VALUES ('HEM', 'Hematoma');"
               "INSERT INTO vorna_pec.motivo_desclassificacao (sigla, descricao) VALUES ('CON', "
               "'Contusão');" +
               anomaly(1, "HEM", "2024-02-05 10:00:00") + anomaly(2, "CON", "2024-02-06 16:30:00")
        << 1
        << card("Desclassificação Quartos", "2024-02-06 00:00:00",
                QStringList{"Motivo - Hematoma", "Motivo - Contusão"} << nulls(4), "Quarto Desclassificado",
                "2", "1");
    QTest::newRow("15 production") << liveLabel("id_tabela_pcp", "55") << 1
                                   << card("Produção", "2024-02-01 08:00:00",
                                           QStringList{"O.P.: 55", "Linha de Produção: 7 - Desossa",
                                                       "Descrição: OP Desossa manhã",
                                                       "Família: 4 - Cortes nobres"}
                                               << blanks(2),
                                           "Produzida", "0", "1");
    // The label has a requisition too, and with an ordinary product that would be a second card.
    // The count of 1 shows that the blocking source still reports this product when the
    // requisition source leaves it out.
    QTest::newRow("product without material: only the blocking shows")
        << "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material) "
           "VALUES (102, 'P102', 'Sem material', 11);" +
               liveLabel("id_requisicao_produto_item", "90", 1, 102) +
               QString::fromUtf8(kRequisition).arg("'2024-02-05 13:00:00'") + refs +
               blocking(1, "1", "2024-02-02 09:30:00")
        << 1
        << card("Produção Bloqueada", "2024-02-02 09:30:00",
                {kNull, kNull, "Usuário: ana", kNull, "Setor Responsável: 12 - Qualidade",
                 "Motivo Bloqueio: 31 - Temperatura alta"},
                "Bloqueada", "1", "1");
}

void TstLabelHistory::branch()
{
    // The fetched variable named card hides the helper function card() inside this method.
    QFETCH(QString, fixture);
    QFETCH(int, cards);
    QFETCH(QStringList, card);
    load(fixture);
    db::Query q;
    label::openOperacoes(q, kBox);
    // Checked before the loop, which skips cards with other titles and would otherwise let an
    // unexpected one pass unnoticed.
    QCOMPARE(q.recordCount(), cards);
    int found = 0;
    for (q.first(); !q.eof(); q.next()) {
        if (text(q, QStringLiteral("OPERACAO")) != card.at(0))
            continue;
        ++found;
        QStringList got{text(q, QStringLiteral("OPERACAO")), text(q, QStringLiteral("DATA_OPERACAO"))};
        for (int i = 1; i <= 6; ++i) {
            const QString column = QStringLiteral("LINHA_%1").arg(i);
            // Null is tested on the field itself, so that it can't be confused with a line that is
            // blank or empty.
            got << (q.fieldByName(column).isNull() ? kNull : text(q, column));
        }
        got << text(q, QStringLiteral("STATUS")) << text(q, QStringLiteral("COR"))
            << text(q, QStringLiteral("SEQUENCIA_OPERACAO"));
        QCOMPARE(got, card);
    }
    // Without this check a missing card would pass, since the comparison in the loop would never
    // run; it also rejects a second card with the same title.
    QCOMPARE(found, 1);
}

// Production on 02-01, shipping on 02-02 and the invoice on 02-03 are numbered 1 to 3 from the
// oldest, while the rows run from the newest. The two checks after cardTitles() read the top card,
// the invoice.
void TstLabelHistory::threeCardsNewestFirst()
{
    load(liveLabel("id_tabela_pcp, id_item_pedido_lote", "55, 70") + kOrder + kInvoiceWithNfe);
    db::Query q;
    label::openOperacoes(q, kBox);
    QCOMPARE(cardTitles(q), (QStringList{"Faturamento 3", "Expedição 2", "Produção 1"}));
    QCOMPARE(q.fieldByName(QStringLiteral("COR")).asInteger(), 2);
    QCOMPARE(q.fieldByName(QStringLiteral("STATUS")).asString(), QStringLiteral("Vendida"));
}

void TstLabelHistory::blockedThenReleased()
{
    load(liveLabel() + kBlockingRefs + blocking(1, "1", "2024-02-02 09:30:00") +
         blocking(2, "0", "2024-02-03 11:00:00"));
    db::Query q;
    label::openOperacoes(q, kBox);
    QCOMPARE(cardTitles(q), (QStringList{"Produção Desbloqueada 2", "Produção Bloqueada 1"}));
    QCOMPARE(text(q, QStringLiteral("STATUS")), QStringLiteral("Desbloqueada"));
    QCOMPARE(text(q, QStringLiteral("COR")), QStringLiteral("0"));
    // Moves from the newest card to the older one, which must keep its own status and colour after
    // the release.
    q.next();
    QCOMPARE(text(q, QStringLiteral("STATUS")), QStringLiteral("Bloqueada"));
    QCOMPARE(text(q, QStringLiteral("COR")), QStringLiteral("1"));
}

void TstLabelHistory::identicalRowsCollapse_data()
{
    QTest::addColumn<QString>("secondUser");
    QTest::addColumn<int>("cards");

    QTest::newRow("identical rows make one card") << "ana" << 1;
    QTest::newRow("a different user makes two") << "bia" << 2;
}

// The two blocking rows always differ in their key, so that key must not keep them apart. What
// counts is the visible content: "bia" changes the user line and makes a second card.
void TstLabelHistory::identicalRowsCollapse()
{
    QFETCH(QString, secondUser);
    QFETCH(int, cards);
    load(liveLabel() + kBlockingRefs + blocking(1, "1", "2024-02-02 09:30:00") +
         blocking(2, "1", "2024-02-02 09:30:00", secondUser));
    db::Query q;
    label::openOperacoes(q, kBox);
    QCOMPARE(q.recordCount(), cards);
}

void TstLabelHistory::eightReasonsShowSix()
{
    // Reasons inserted last key first: the lines follow the anomaly rows' keys. Reasons 7 and
    // 8 show no line but their day still dates the card.
    QString sql = liveLabel();
    // The single arg(k) fills both markers in the reason's text. The dates are built as
    // "2024-02-0" plus k, so k must stay a single digit; k = 8 gives the expected card date,
    // 2024-02-08 at midnight.
    for (int k = 8; k >= 1; --k) {
        sql += QStringLiteral("INSERT INTO vorna_pec.motivo_desclassificacao (sigla, descricao) "
                              "VALUES ('M%1', 'Razão %1');\n")
                   .arg(k);
        sql += anomaly(k, QStringLiteral("M%1").arg(k), QStringLiteral("2024-02-0%1 10:00:00").arg(k));
    }
    load(sql);
    db::Query q;
    label::openOperacoes(q, kBox);
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(text(q, QStringLiteral("OPERACAO")), QStringLiteral("Desclassificação Quartos"));
    QCOMPARE(text(q, QStringLiteral("DATA_OPERACAO")), QStringLiteral("2024-02-08 00:00:00"));
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(text(q, QStringLiteral("LINHA_%1").arg(i)), QStringLiteral("Motivo - Razão %1").arg(i));
}

// The requisition has no date and must still stand above a blocking dated 2030, with the highest
// number, 3. A missing date thus counts as the latest in both order and numbering.
void TstLabelHistory::undatedOperationComesFirst()
{
    load(liveLabel("id_tabela_pcp, id_requisicao_produto_item", "55, 90") +
         QString::fromUtf8(kRequisition).arg("NULL") + kBlockingRefs +
         blocking(1, "1", "2030-01-01 00:00:00"));
    db::Query q;
    label::openOperacoes(q, kBox);
    QCOMPARE(cardTitles(q), (QStringList{"Requisição 3", "Produção Bloqueada 2", "Produção 1"}));
    QVERIFY(q.fieldByName(QStringLiteral("DATA_OPERACAO")).isNull());
    QCOMPARE(text(q, QStringLiteral("COR")), QStringLiteral("2"));
}

// Both labels carry the same date, so only their keys can decide: the higher key is on top and
// gets number 2. Swapping keys 2 and 5 proves that the order does not come from the kind of
// operation.
void TstLabelHistory::sameDateOrderedByLabelKey_data()
{
    QTest::addColumn<int>("liveKey");
    QTest::addColumn<int>("reversedKey");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("live label has the lower key")
        << 2 << 5 << QStringList{"Estorno Produção 2", "Produção 1"};
    QTest::newRow("reversed label has the lower key")
        << 5 << 2 << QStringList{"Produção 2", "Estorno Produção 1"};
}

void TstLabelHistory::sameDateOrderedByLabelKey()
{
    QFETCH(int, liveKey);
    QFETCH(int, reversedKey);
    QFETCH(QStringList, titles);
    // The reversal is written out here because reversedLabel() fixes its date at 02-03, and this
    // test needs it equal to the live label's 02-01 08:00:00.
    load(
        liveLabel("id_tabela_pcp", "55", liveKey) +
        QStringLiteral("INSERT INTO vorna_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, "
                       "sequencial_produto, codigo_almoxarifado, data_estorno) VALUES (%1, 'CX0001', 100, 3, "
                       "'2024-02-01 08:00:00');")
            .arg(reversedKey));
    db::Query q;
    label::openOperacoes(q, kBox);
    QCOMPARE(cardTitles(q), titles);
}

// A label with no order, reception, shipment or other link has no operation, not even a production
// card. The query must still be open, with zero records and no error.
void TstLabelHistory::noOperationsNoCards()
{
    load(liveLabel());
    db::Query q;
    label::openOperacoes(q, kBox);
    QVERIFY(q.isOpen());
    QCOMPARE(q.recordCount(), 0);
}

// These tests use queries and no widgets, so an application object without a GUI is enough. The
// moc include must stay after the class, because a Q_OBJECT class defined in a source file needs
// its generated code there.
QTEST_GUILESS_MAIN(TstLabelHistory)
#include "tst_label_history.moc"
