// The recall trace on a small plant whose answers were worked out by hand: every origin kind
// forward, boxes backward, the states and their precedence, the totals, and forward and backward
// agreeing wherever the traceability detail window's rules apply.

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/fault_plan.h"
#include "support/test_plant.h"
#include "trace/trace.h"

#include <QtTest>
#include <memory>

using namespace vorna;
using trace::Request;

namespace {

// Products 1 boneless (CSO), 2 bone-in quarter (CCO), 3 offal (MIU), 4 bought-in quarter (CCO).
// Slaughter lots (date, sequence, purchase order company, rural property):
//   10  04/03 #1 company 1, property 1: quarters C1101 and C1102 (quartering table 301), both
//       deboned in table 300, which labelled C1300 (live) and C1301 (reversed);
//   11  04/03 #2 company 1, property 2: nothing made from it;
//   12  05/03 #1 company 1, property 1, carcass weighing: quarter C1201 (table 311, shipped
//       without invoice); offal table 310 of 05/03 company 1 labelled C1310 (in stock), C1311
//       (cancelled) and C1312 (not offal);
//   14  05/03 #2 company 1, property 1, carcass weighing: the same offal boxes;
//   15  05/03 #1 company 2, property 2: nothing made from it (same day and sequence as 12);
//   13  06/03 #1 company 1, property 2: quarter C1321 (table 321) deboned in table 320, which
//       labelled box C1320 twice (rows 1320, first, and 1322, older and heavier).
// Receipt 1 from supplier 3001 (SIF 4567): unit C1401 deboned in table 330, which labelled
// C1330 (invoiced to customer 800), C1331 (returned), C1332 (requisitioned), C1333
// (reversed) and C1340, whose box number was labelled again later in table 310 (its first
// row), so that the window of C1340 lists nothing. Tables 320, 321 and 330 are programmed on 06/03, 310 and
// 311 on 05/03, 300 and 301 on 04/03.
const char* const kPlant = R"(
INSERT INTO vorna_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) VALUES (3, 'EXPEDICAO', 1);
INSERT INTO vorna_mat.material (codigo_material, codigo_almoxarifado, descricao) VALUES (10, 3, 'CARNE');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, tipo_classificacao) VALUES (1, 'P1', 'CONTRAFILE', 10, 'CSO');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, tipo_classificacao) VALUES (2, 'P2', 'QUARTO TRASEIRO', 10, 'CCO');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, tipo_classificacao) VALUES (3, 'P3', 'FIGADO', 10, 'MIU');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, tipo_classificacao) VALUES (4, 'P4', 'QUARTO COMPRADO', 10, 'CCO');
INSERT INTO vorna_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao) VALUES (1, 'L0306', 'LOTE DIA');
INSERT INTO vorna_pcp.linha_producao (id_linha_producao, descricao) VALUES (7, 'DESOSSA');
INSERT INTO vorna_pcp.familia (codigo_familia, descricao) VALUES (4, 'BOVINOS');
INSERT INTO vorna_pcp.motivo_estorno_producao (id_motivo_estorno, descricao) VALUES (4, 'ERRO DE PESO');
INSERT INTO vorna_mat.camara (id_camara, descricao) VALUES (1, 'CAMARA 1');
INSERT INTO vorna_mat.camara (id_camara, descricao) VALUES (2, 'CAMARA 2');
INSERT INTO vorna_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, id_camara) VALUES (11, 'RUA A', 1);
INSERT INTO vorna_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, id_camara) VALUES (12, 'RUA B', 2);
INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (77, 'C');
INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (78, 'I');
INSERT INTO vorna_pec.cidade (id_cidade, nome, uf) VALUES (1, 'CHAPECO', 'SC');
INSERT INTO vorna_pec.cidade (id_cidade, nome, uf) VALUES (2, 'LAGES', 'SC');
INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, nome, id_cidade) VALUES (1, 'FAZENDA BOA VISTA', 1);
INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, nome, id_cidade) VALUES (2, 'SITIO NOVO', 2);
INSERT INTO vorna_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa) VALUES (1, 1);
INSERT INTO vorna_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa) VALUES (2, 2);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (10, '2026-03-04', 1, 1, 1);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (11, '2026-03-04', 2, 1, 2);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (12, '2026-03-05', 1, 1, 1);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (14, '2026-03-05', 2, 1, 1);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (15, '2026-03-05', 1, 2, 2);
INSERT INTO vorna_pec.lote_abate (id_lote_abate, data, sequencia, id_ordem_compra_gado, id_propriedade_rural) VALUES (13, '2026-03-06', 1, 1, 2);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (100, 10);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (101, 11);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (102, 12);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (103, 13);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate) VALUES (104, 14);
INSERT INTO vorna_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso) VALUES (1, 12, 250);
INSERT INTO vorna_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, peso) VALUES (2, 14, 251);
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, codigo_empresa, id_linha_producao, codigo_familia) VALUES (300, 'DESOSSA 04', '2026-03-04', 1, 7, 4);
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, codigo_empresa, id_linha_producao, codigo_familia) VALUES (301, 'QUARTEIO 04', '2026-03-04', 2, 7, 4);
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, codigo_empresa, id_linha_producao, codigo_familia) VALUES (310, 'MIUDOS 05', '2026-03-05', 1, 7, 4);
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, codigo_empresa, id_linha_producao, codigo_familia) VALUES (311, 'QUARTEIO 05', '2026-03-05', 2, 7, 4);
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, codigo_empresa, id_linha_producao, codigo_familia) VALUES (320, 'DESOSSA 06', '2026-03-06', 2, 7, 4);
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, codigo_empresa, id_linha_producao, codigo_familia) VALUES (321, 'QUARTEIO 06', '2026-03-06', 2, 7, 4);
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, descricao, data_programacao, codigo_empresa, id_linha_producao, codigo_familia) VALUES (330, 'DESOSSA COMPRADOS', '2026-03-06', 2, 7, 4);
INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (3000, 300);
INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (3200, 320);
INSERT INTO vorna_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) VALUES (3300, 330);
INSERT INTO vorna_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (1, 3001, 'FRIGO A');
INSERT INTO vorna_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, sif) VALUES (1, '4567');
INSERT INTO vorna_ven.recepcao_produto (id_recepcao_produto, data_recepcao, id_entidade) VALUES (1, '2026-03-02', 1);
INSERT INTO vorna_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, id_recepcao_item_rastreado, sequencial_produto) VALUES (1, 1, 1, 4);
INSERT INTO vorna_fin.cliente (codigo_cliente, razao_social) VALUES (800, 'CLIENTE UM');
INSERT INTO vorna_fin.cliente (codigo_cliente, razao_social) VALUES (801, 'CLIENTE DOIS');
INSERT INTO vorna_ven.categoria_pedido (sequencial_categoria_pedido, descricao) VALUES (1, 'VENDA');
INSERT INTO vorna_ven.pedido (sequencial_pedido, codigo_cliente, sequencial_categoria_pedido, data_faturamento) VALUES (1, 800, 1, '2026-03-08');
INSERT INTO vorna_ven.pedido (sequencial_pedido, codigo_cliente, sequencial_categoria_pedido) VALUES (2, 801, 1);
INSERT INTO vorna_ven.item_pedido (id_item_pedido, sequencial_pedido, sequencial_produto) VALUES (1, 1, 1);
INSERT INTO vorna_ven.item_pedido (id_item_pedido, sequencial_pedido, sequencial_produto) VALUES (2, 2, 2);
INSERT INTO vorna_ven.item_pedido_lote (id_item_pedido_lote, id_item_pedido, data_movimentacao) VALUES (1, 1, '2026-03-07 10:00:00');
INSERT INTO vorna_ven.item_pedido_lote (id_item_pedido_lote, id_item_pedido, data_movimentacao) VALUES (2, 2, '2026-03-07 15:00:00');
INSERT INTO vorna_nfe.nota_fiscal (id_nota_fiscal, data_criacao) VALUES (1, '2026-03-08 10:00:00');
INSERT INTO vorna_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, sequencial_pedido, codigo_cliente, id_nota_fiscal, sequencial_categoria_pedido) VALUES (1, 5001, '1', 1, 800, 1, 1);
INSERT INTO vorna_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, sequencial_pedido, codigo_cliente, sequencial_categoria_pedido, data_cancelamento) VALUES (2, 4999, '1', 1, 800, 1, '2026-03-08 09:00:00');
INSERT INTO vorna_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, data, codigo_cliente) VALUES (1, '2026-03-09', 800);
INSERT INTO vorna_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev_item, id_boletim_ocorrencia_dev, sequencial_produto) VALUES (1, 1, 1);
INSERT INTO vorna_ven.item_lote_devolucao (id_item_lote_devolucao, id_boletim_ocorrencia_dev_item) VALUES (1, 1);
INSERT INTO vorna_ven.requisicao_produto (id_requisicao_produto, data_movimento) VALUES (1, '2026-03-08 14:00:00');
INSERT INTO vorna_ven.requisicao_produto_item (id_requisicao_produto_item, id_requisicao_produto, usuario) VALUES (1, 1, 'PCP');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, id_parametro_lote, data_abate, data_etiqueta, data_validade, peso) VALUES (1101, 'C1101', 2, 3, 301, 1, '2026-03-04', '2026-03-04 07:00:00', '2026-04-04', 95);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, id_parametro_lote, data_abate, data_etiqueta, data_validade, peso) VALUES (1102, 'C1102', 2, 3, 301, 1, '2026-03-04', '2026-03-04 07:05:00', '2026-04-04', 93);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, id_parametro_lote, data_producao, data_etiqueta, data_impressa, data_validade, peso, id_camara, id_endereco_almoxarifado, id_pallet) VALUES (1300, 'C1300', 1, 3, 300, 1, '2026-03-04 08:00:00', '2026-03-04 08:00:00', '2026-03-04', '2026-06-04', 20, 1, 11, 77);
INSERT INTO vorna_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso, data_estorno, usuario_estorno, id_motivo_estorno) VALUES (1301, 'C1301', 1, 3, 300, '2026-03-04 08:10:00', '2026-03-04 08:10:00', '2026-03-04', '2026-06-04', 21, '2026-03-04 12:00:00', 'JOAO', 4);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_abate, data_etiqueta, data_validade, peso, id_item_pedido_lote) VALUES (1201, 'C1201', 2, 3, 311, '2026-03-05', '2026-03-05 07:00:00', '2026-04-05', 90, 2);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso, id_camara, id_endereco_almoxarifado, id_pallet) VALUES (1310, 'C1310', 3, 3, 310, '2026-03-05 09:00:00', '2026-03-05 09:00:00', '2026-03-05', '2026-03-25', 5.5, 2, 12, 78);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso, usuario_cancelamento, data_cancelamento) VALUES (1311, 'C1311', 3, 3, 310, '2026-03-05 09:10:00', '2026-03-05 09:10:00', '2026-03-05', '2026-03-25', 6.25, 'ANA', '2026-03-07 10:00:00');
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso) VALUES (1312, 'C1312', 1, 3, 310, '2026-03-05 09:20:00', '2026-03-05 09:20:00', '2026-03-05', '2026-06-05', 7);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_abate, data_etiqueta, data_validade, peso) VALUES (1321, 'C1321', 2, 3, 321, '2026-03-06', '2026-03-06 07:00:00', '2026-04-06', 92);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso) VALUES (1320, 'C1320', 1, 3, 320, '2026-03-06 08:00:00', '2026-03-06 08:00:00', '2026-03-06', '2026-06-06', 12.5);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso) VALUES (1322, 'C1320', 1, 3, 320, '2026-03-06 07:30:00', '2026-03-06 07:30:00', '2026-03-06', '2026-06-06', 99);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso, id_item_pedido_lote) VALUES (1330, 'C1330', 1, 3, 330, '2026-03-06 09:00:00', '2026-03-06 09:00:00', '2026-03-06', '2026-06-06', 18, 1);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso, id_item_lote_devolucao) VALUES (1331, 'C1331', 1, 3, 330, '2026-03-06 09:10:00', '2026-03-09 08:00:00', '2026-03-06', '2026-06-06', 17, 1);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso, id_requisicao_produto_item) VALUES (1332, 'C1332', 1, 3, 330, '2026-03-06 09:20:00', '2026-03-06 09:20:00', '2026-03-06', '2026-06-06', 16, 1);
INSERT INTO vorna_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso, data_estorno, usuario_estorno, id_motivo_estorno) VALUES (1333, 'C1333', 1, 3, 330, '2026-03-06 09:30:00', '2026-03-06 09:30:00', '2026-03-06', '2026-06-06', 15, '2026-03-07 11:00:00', 'MARIA', 4);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_impressa, data_validade, peso) VALUES (1340, 'C1340', 1, 3, 330, '2026-03-06 10:00:00', '2026-03-06 10:00:00', '2026-03-06', '2026-06-06', 14);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_producao, data_etiqueta, data_validade, peso) VALUES (1341, 'C1340', 1, 3, 310, '2026-03-05 11:00:00', '2026-03-10 08:00:00', '2026-06-05', 13);
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_item_recepcao_produto, data_abate, data_etiqueta, data_validade, peso) VALUES (1401, 'C1401', 4, 3, 1, '2026-03-01', '2026-03-02 10:00:00', '2026-04-01', 110);
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, id_tabela_pcp, banda, peso) VALUES (1, 1101, 100, 301, 1, 95);
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, id_tabela_pcp, banda, peso) VALUES (2, 1102, 100, 301, 2, 93);
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, id_tabela_pcp, banda, peso) VALUES (3, 1201, 102, 311, 1, 90);
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, id_tabela_pcp, banda, peso) VALUES (4, 1321, 103, 321, 1, 92);
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso, data_movimento) VALUES (1, 1101, 3000, 80, '2026-03-04 09:00:00');
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso, data_movimento) VALUES (2, 1102, 3000, 78, '2026-03-04 09:05:00');
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso, data_movimento) VALUES (3, 1321, 3200, 85, '2026-03-06 07:45:00');
INSERT INTO vorna_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada, id_ordem_producao, peso, data_movimento) VALUES (4, 1401, 3300, 100, '2026-03-06 08:30:00');
)";

// Every box number of the plant, for the agreement of forward and backward.
const QStringList kBoxes = {"C1101", "C1102", "C1201", "C1300", "C1301", "C1310", "C1311", "C1312",
                            "C1320", "C1321", "C1330", "C1331", "C1332", "C1333", "C1340", "C1401"};
// Every slaughter lot in kPlant. A lot added to the plant belongs here too: otherwise a box whose
// window lists it would have that origin on the backward side only, and forwardAndBackwardAgree
// would fail.
const QList<qint64> kLots = {10, 11, 12, 13, 14, 15};

// A box as one line: number, rules and state codes ("C1330 boneless_by_date shipped").
QString line(const trace::Box& b)
{
    // The rules are joined in the order the trace gives them, so the expected texts pin that order
    // as well: "bone_in_quarter+boneless_by_date" would not match the same two rules reversed.
    QStringList rules;
    for (trace::Rule r : b.rules)
        rules.append(trace::ruleCode(r));
    // A box without rules leaves two blanks in the middle, "C1101  consumed"; simplified() closes
    // them to "C1101 consumed", the form in which the quarters are expected.
    return QStringLiteral("%1 %2 %3")
        .arg(b.numeroCaixa, rules.join(QLatin1Char('+')), trace::stateCode(b.state))
        .simplified();
}

// Keeps the order of the result, so comparing two such lists also checks how the trace sorts its
// boxes.
QStringList lines(const QList<trace::Box>& boxes)
{
    QStringList out;
    for (const trace::Box& b : boxes)
        out.append(line(b));
    return out;
}

// A day of March 2026, the month in which the plant's lots, production tables and labels fall;
// day(6) is the 06/03 of the notes above.
QDate day(int d)
{
    return QDate(2026, 3, d);
}

// The pointer leads into the caller's list, so the result that owns the list has to be held in a
// named variable while the pointer is used. Null means the number is not there; the tests check
// that before reading a field.
const trace::Box* findBox(const QList<trace::Box>& boxes, const QString& number)
{
    for (const trace::Box& b : boxes) {
        if (b.numeroCaixa == number)
            return &b;
    }
    return nullptr;
}

// Tells whether a box was found by one of the rules that the detail window shares. The
// deboned-quarters rule is left out because it also finds boxes the window hides: C1300 has only
// that rule and gives false, while C1301 has boneless_by_date beside it and gives true. The
// production table and day rules do not lead to a lot or receipt and do not count either.
bool hasDetailRule(const trace::Box& b)
{
    for (trace::Rule r : b.rules) {
        if (r == trace::Rule::BoughtInDeboned || r == trace::Rule::BoneInQuarter ||
            r == trace::Rule::BonelessByDate || r == trace::Rule::OffalOfDay)
            return true;
    }
    return false;
}

} // namespace

// Lets a Request travel through the columns of a QTest data table. The macro has to stand outside
// any namespace, so it names the type in full.
Q_DECLARE_METATYPE(vorna::trace::Request)

class TstTrace : public QObject
{
    Q_OBJECT

private slots:
    // One plant serves all the tests of the class, since they add no rows of their own. The rows
    // are loaded before the connection opens, and the connection takes the default alias because
    // the trace calls name none.
    void initTestCase()
    {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_plant->load(QString::fromUtf8(kPlant));
        m_db = m_plant->connect();
    }

    void cleanupTestCase()
    {
        // The connection closes before the plant goes: by default PostgreSQL refuses to drop a
        // database that still has a session on it.
        m_db.reset();
        m_plant.reset();
    }

    void forward_data()
    {
        // Each row holds a request and what it must give: the lot ids, the boxes as line() writes
        // them with their rules, and the quarters, which carry no rules. All three are compared
        // with their order, so an expected list has to be written in the order of the result, by
        // box number for boxes and quarters.
        QTest::addColumn<Request>("request");
        QTest::addColumn<QList<qint64>>("lots");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("quarters");

        // Lot 10: its quarters are bone-in boxes themselves and, printed on the day the lot was
        // deboned, listed by date; table 300 deboned them, so the window lists nothing for its
        // live box C1300 (its guard) while the reversed C1301, read among reversed labels only,
        // is listed by date.
        QTest::newRow("slaughter lot, own quarters deboned")
            << Request::slaughterLot(10) << QList<qint64>{10}
            << QStringList{"C1101 bone_in_quarter+boneless_by_date consumed",
                           "C1102 bone_in_quarter+boneless_by_date consumed",
                           "C1300 deboned_quarters in_stock",
                           "C1301 boneless_by_date+deboned_quarters reversed"}
            << QStringList{"C1101 consumed", "C1102 consumed"};
        // Lot 11 has a slaughter record, 101, but no quarteio row refers to it. It shares the day
        // 04/03 with lot 10, so this row also shows that the boxes of a day are not credited to a
        // lot by the date alone.
        QTest::newRow("slaughter lot with nothing made from it")
            << Request::slaughterLot(11) << QList<qint64>{11} << QStringList{} << QStringList{};
        QTest::newRow("slaughter lot, bone-in quarter and offal")
            << Request::slaughterLot(12) << QList<qint64>{12}
            << QStringList{"C1201 bone_in_quarter shipped", "C1310 offal_of_day in_stock",
                           "C1311 offal_of_day cancelled"}
            << QStringList{"C1201 shipped"};
        // Sequences repeat every day and across companies: 05/03 #1 is lot 12 and lot 15.
        QTest::newRow("slaughter lot by day and sequence")
            << Request::slaughterLotOfDay(day(5), 1) << QList<qint64>{12, 15}
            << QStringList{"C1201 bone_in_quarter shipped", "C1310 offal_of_day in_stock",
                           "C1311 offal_of_day cancelled"}
            << QStringList{"C1201 shipped"};
        // Box C1320 has two live rows: counted once.
        QTest::newRow("slaughter lot, boxes of its day")
            << Request::slaughterLot(13) << QList<qint64>{13}
            << QStringList{"C1320 deboned_quarters in_stock",
                           "C1321 bone_in_quarter+boneless_by_date consumed",
                           "C1330 boneless_by_date shipped",
                           "C1331 boneless_by_date returned",
                           "C1332 boneless_by_date consumed",
                           "C1333 boneless_by_date reversed"}
            << QStringList{"C1321 consumed"};
        // An id that matches nothing is an empty answer, not an error.
        QTest::newRow("unknown slaughter lot")
            << Request::slaughterLot(999) << QList<qint64>{} << QStringList{} << QStringList{};
        // The path runs from receipt item 1 to unit C1401, through its deboning weighing to order
        // 3300 and table 330, and on to that table's labels. The bought-in rule misses the
        // reversed C1333 and C1340, whose first row belongs to table 310; only the wider
        // deboned-quarters rule brings them in. The states come from the links on the rows: an
        // order item for C1330, a return item for C1331, a requisition item for C1332. No
        // slaughter lot takes part, so the lots are empty.
        QTest::newRow("receipt of bought-in quarters")
            << Request::receipt(1) << QList<qint64>{}
            << QStringList{"C1330 bought_in_deboned+deboned_quarters shipped",
                           "C1331 bought_in_deboned+deboned_quarters returned",
                           "C1332 bought_in_deboned+deboned_quarters consumed",
                           "C1333 deboned_quarters reversed", "C1340 deboned_quarters in_stock"}
            << QStringList{"C1401 consumed"};
        // Lots 12 and 14 both reach the offal boxes: each listed once.
        QTest::newRow("rural property, both ends included")
            << Request::ruralProperty(1, day(4), day(5)) << QList<qint64>{10, 12, 14}
            << QStringList{"C1101 bone_in_quarter+boneless_by_date consumed",
                           "C1102 bone_in_quarter+boneless_by_date consumed",
                           "C1201 bone_in_quarter shipped",
                           "C1300 deboned_quarters in_stock",
                           "C1301 boneless_by_date+deboned_quarters reversed",
                           "C1310 offal_of_day in_stock",
                           "C1311 offal_of_day cancelled"}
            << QStringList{"C1101 consumed", "C1102 consumed", "C1201 shipped"};
        // With both ends on the same day the range still holds that day. Lot 10 of 04/03 drops
        // out, and its four boxes with it.
        QTest::newRow("rural property, one day")
            << Request::ruralProperty(1, day(5), day(5)) << QList<qint64>{12, 14}
            << QStringList{"C1201 bone_in_quarter shipped", "C1310 offal_of_day in_stock",
                           "C1311 offal_of_day cancelled"}
            << QStringList{"C1201 shipped"};
        // The range ends on 03/03, the day before the property's first lot, so a range that
        // reached one day too far would show up here.
        QTest::newRow("rural property, days before its lots")
            << Request::ruralProperty(1, day(1), day(3)) << QList<qint64>{} << QStringList{} << QStringList{};
        // C1300 is read from the live labels and C1301 from the reversed ones, and both have to
        // appear. The quarters C1101 and C1102 went into table 300 but were labelled by table 301,
        // so they are not its boxes.
        QTest::newRow("production table, live and reversed")
            << Request::productionTable(300) << QList<qint64>{}
            << QStringList{"C1300 production_table in_stock", "C1301 production_table reversed"}
            << QStringList{};
        // Takes the labels of the tables programmed on 06/03, which are 320, 321 and 330. C1320
        // has two rows there and is listed once. C1401 was deboned that day but came in by
        // receipt, with no production table of its own, so it is missing. C1340 counts through its
        // row in table 330, although its first row is in table 310.
        QTest::newRow("production day")
            << Request::productionDay(day(6)) << QList<qint64>{}
            << QStringList{"C1320 production_day in_stock", "C1321 production_day consumed",
                           "C1330 production_day shipped",  "C1331 production_day returned",
                           "C1332 production_day consumed", "C1333 production_day reversed",
                           "C1340 production_day in_stock"}
            << QStringList{};
    }

    void forward()
    {
        // QTest runs this once for each row of forward_data; the names and types fetched have to
        // match the columns there exactly.
        QFETCH(Request, request);
        QFETCH(QList<qint64>, lots);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, quarters);

        const trace::ForwardResult r = trace::traceForward(request);
        QList<qint64> lotIds;
        for (const trace::SlaughterLot& l : r.lots)
            lotIds.append(l.id);
        // The lots are checked first, so that a wrong choice of lots is reported as such and not
        // as a long difference between box lists.
        QCOMPARE(lotIds, lots);
        QCOMPARE(lines(r.boxes), boxes);
        QCOMPARE(lines(r.quarters), quarters);
    }

    // The details of each state, from the box's first row and its history.
    void stateDetails()
    {
        const trace::ForwardResult r = trace::traceForward(Request::ruralProperty(2, day(4), day(6)));
        QList<qint64> lotIds;
        for (const trace::SlaughterLot& l : r.lots)
            lotIds.append(l.id);
        // The lots come in order of their slaughter day, not of their id: 11 is of 04/03, 15 of
        // 05/03 and 13 of 06/03.
        QCOMPARE(lotIds, (QList<qint64>{11, 15, 13}));

        // The plant's rows give these values: label 1330 points to order item lot 1, that to item
        // 1 of order 1, and the order to customer 800. Order 1 has two outgoing invoices, 5001 and
        // the cancelled 4999. The shipment date 08/03 10:00 is the creation time of the electronic
        // invoice, not the movement of 07/03 10:00, so the day shows which of the two was read.
        const trace::Box* shipped = findBox(r.boxes, "C1330");
        QVERIFY(shipped);
        QCOMPARE(shipped->shipment.invoice, QString("5001")); // not the cancelled 4999
        QCOMPARE(shipped->shipment.series, QString("1"));
        QCOMPARE(shipped->shipment.order, qint64(1));
        QCOMPARE(shipped->shipment.customerCode, QString("800"));
        QCOMPARE(shipped->shipment.customer, QString("CLIENTE UM"));
        QCOMPARE(shipped->shipment.date, QDateTime(day(8), QTime(10, 0)));
        QCOMPARE(shipped->product, QString("P1 - CONTRAFILE"));
        QCOMPARE(shipped->productionDate, QDateTime(day(6), QTime(9, 0)));
        // The expiry date is stored without a time and has to come back as midnight.
        QCOMPARE(shipped->expiryDate, QDateTime(QDate(2026, 6, 6), QTime(0, 0)));
        QCOMPARE(shipped->netWeight, 18.0);

        // Rows 1320 and 1322 carry the same number. The first row is the one labelled last, at
        // 08:00 against 07:30, just as row 1341 of C1340, labelled on 10/03, comes before row 1340
        // of 06/03. A sum over both rows would give 111.5.
        const trace::Box* twoRows = findBox(r.boxes, "C1320");
        QVERIFY(twoRows);
        QCOMPARE(twoRows->idLoteEntrada, qint64(1320));
        QCOMPARE(twoRows->netWeight, 12.5); // its first row's, not 99 nor the sum

        // C1333 exists only among the reversed labels, so it is not live, and the user, day and
        // reason come from that row. The reason joins the code 4 with its description.
        const trace::Box* reversed = findBox(r.boxes, "C1333");
        QVERIFY(reversed);
        QVERIFY(!reversed->live);
        QCOMPARE(reversed->reversal.user, QString("MARIA"));
        QCOMPARE(reversed->reversal.when.date(), day(7));
        QCOMPARE(reversed->reversal.reason, QString("4 - ERRO DE PESO"));

        const trace::Box* returned = findBox(r.boxes, "C1331");
        QVERIFY(returned);
        // 09/03 08:00 is the label time on the box's own row. The return report has the same day
        // without an hour, and production was on 06/03, so the full value tells which date was
        // taken.
        QCOMPARE(returned->stateDate, QDateTime(day(9), QTime(8, 0)));

        // Lot 12 is traced separately because its boxes belong to property 1, outside the request
        // above. The result gets a name of its own because the pointers below lead into it.
        const trace::ForwardResult lot12 = trace::traceForward(Request::slaughterLot(12));
        const trace::Box* inStock = findBox(lot12.boxes, "C1310");
        QVERIFY(inStock);
        // Row 1310 points to cold room 2, address 12 and pallet 78, while C1300 has 1, 11 and 77;
        // a place taken from the wrong box would therefore differ in all three.
        QCOMPARE(inStock->stock.coldRoom, QString("CAMARA 2"));
        QCOMPARE(inStock->stock.address, QString("RUA B"));
        QCOMPARE(inStock->stock.pallet, QString("78"));
        const trace::Box* cancelled = findBox(lot12.boxes, "C1311");
        QVERIFY(cancelled);
        QCOMPARE(cancelled->cancellation.user, QString("ANA"));
        QCOMPARE(cancelled->cancellation.when, QDateTime(day(7), QTime(10, 0)));
        const trace::Box* notInvoiced = findBox(lot12.boxes, "C1201");
        QVERIFY(notInvoiced);
        // Order 2 has no outgoing invoice, so the number stays empty while the customer, 801,
        // still comes from the order. The date is then the movement of order item lot 2, 07/03
        // 15:00, since there is no invoice to take one from.
        QCOMPARE(notInvoiced->shipment.invoice, QString());
        QCOMPARE(notInvoiced->shipment.customerCode, QString("801"));
        QCOMPARE(notInvoiced->shipment.date, QDateTime(day(7), QTime(15, 0)));

        const QStringList lot13 = lines(trace::traceForward(Request::slaughterLot(13)).boxes);
        QCOMPARE(lines(r.boxes), lot13); // lots 11 and 15 add nothing
    }

    // Lot 13 by hand: 12.5 in stock, 18 shipped to 800, 17 returned, 92 + 16 consumed, 15
    // reversed, nothing cancelled.
    void totalsByHand()
    {
        const trace::Totals t = trace::traceForward(Request::slaughterLot(13)).totals;
        // Six boxes, though the lot's tables hold more rows: C1320 counts once, with 12.5. The
        // whole includes reversed and consumed boxes: 12.5 + 18 + 17 + 108 + 15 = 170.5.
        QCOMPARE(t.boxes, 6);
        QCOMPARE(t.netWeight, 170.5);
        // The pairs follow the order of kAllStates, which the loop checks entry by entry: in
        // stock, shipped, returned, consumed, reversed, cancelled. The consumed pair is C1321 with
        // 92 and C1332 with 16. A state without boxes keeps its entry with zeros, so the index of
        // a state does not depend on the data.
        const QList<QPair<int, double>> expected = {{1, 12.5}, {1, 18}, {1, 17}, {2, 108}, {1, 15}, {0, 0}};
        for (int i = 0; i < trace::kStateCount; ++i) {
            const trace::StateTotal& s = t.perState[size_t(i)];
            QCOMPARE(s.state, trace::kAllStates[size_t(i)]);
            QCOMPARE(s.boxes, expected.at(i).first);
            QCOMPARE(s.netWeight, expected.at(i).second);
        }
        // Only shipped boxes count for a customer. The return report of C1331 also names customer
        // 800, yet the box is returned, so the total stays at one box and 18, not two and 35.
        QCOMPARE(t.perCustomer.size(), 1);
        QCOMPARE(t.perCustomer.at(0).customerCode, QString("800"));
        QCOMPARE(t.perCustomer.at(0).customer, QString("CLIENTE UM"));
        QCOMPARE(t.perCustomer.at(0).boxes, 1);
        QCOMPARE(t.perCustomer.at(0).netWeight, 18.0);
    }

    // For every origin: the totals are the sum of the boxes, and the states add up to the whole.
    void totalsAreTheSumOfTheBoxes_data()
    {
        // The requests cover origins of different kinds, and each has to give at least one box.
        // The property's range spans the whole month and so takes in lots 10, 12 and 14, two of
        // which share the same offal boxes; counting those twice would break the sums.
        QTest::addColumn<Request>("request");
        QTest::newRow("lot 10") << Request::slaughterLot(10);
        QTest::newRow("lot 12") << Request::slaughterLot(12);
        QTest::newRow("receipt 1") << Request::receipt(1);
        QTest::newRow("property 1") << Request::ruralProperty(1, day(1), day(31));
        QTest::newRow("day 06/03") << Request::productionDay(day(6));
    }

    void totalsAreTheSumOfTheBoxes()
    {
        QFETCH(Request, request);
        const trace::ForwardResult r = trace::traceForward(request);
        // With no boxes, zero totals would agree with zero sums and the test would prove nothing.
        QVERIFY(!r.boxes.isEmpty());
        double weight = 0;
        std::array<int, trace::kStateCount> perState{};
        QMap<QString, int> perCustomer;
        for (const trace::Box& b : r.boxes) {
            weight += b.netWeight;
            // Uses the state as an index, which holds as long as the enumerators run from 0 in the
            // same order as the entries of perState.
            ++perState[size_t(b.state)];
            if (b.state == trace::State::Shipped)
                ++perCustomer[b.shipment.customerCode];
        }
        QCOMPARE(r.totals.boxes, r.boxes.size());
        // QCOMPARE allows doubles a small relative tolerance, so the order in which the weights
        // are added does not matter here.
        QCOMPARE(r.totals.netWeight, weight);
        int stateBoxes = 0;
        double stateWeight = 0;
        for (int i = 0; i < trace::kStateCount; ++i) {
            QCOMPARE(r.totals.perState[size_t(i)].boxes, perState[size_t(i)]);
            stateBoxes += r.totals.perState[size_t(i)].boxes;
            stateWeight += r.totals.perState[size_t(i)].netWeight;
        }
        // The entries above were each compared with a count made here; this adds up the totals'
        // own entries, so that states and whole also agree with each other, in boxes and in
        // weight.
        QCOMPARE(stateBoxes, r.totals.boxes);
        QCOMPARE(stateWeight, r.totals.netWeight);
        // The sizes are compared first because the loop walks only the customers in the totals:
        // one left out would pass unnoticed. A customer the boxes do not know gets 0 from value(),
        // which a real count does not match.
        QCOMPARE(r.totals.perCustomer.size(), perCustomer.size());
        for (const trace::CustomerTotal& c : r.totals.perCustomer)
            QCOMPARE(c.boxes, perCustomer.value(c.customerCode));
    }

    void backward_data()
    {
        // A box can be found and still have no origins, which is what the window's guard produces,
        // so "found" has a column of its own beside the list.
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("found");
        // One origin a line: "receipt N provenance" or "lot date #sequence -> lot keys".
        QTest::addColumn<QStringList>("origins");

        // Table 330 deboned only the bought-in unit C1401, but lot 13 was deboned on the same day,
        // 06/03, so both are possible origins. The weights are those of the deboning weighings,
        // 100 for C1401 and 85 for C1321, not the unit weights 110 and 92 and not the box's own
        // 18.
        QTest::newRow("bought-in and own by date")
            << "C1330" << true
            << QStringList{"receipt 1 3001 - FRIGO A - SIF: 4567 weight 100",
                           "lot 2026-03-06 #1 -> 13 SITIO NOVO LAGES SC order 1 weight 85"};
        // The guard: table 300 deboned the plant's own quarters.
        QTest::newRow("own quarters deboned, guard") << "C1300" << true << QStringList{};
        // Lot 15 shares day and sequence but not the provenance.
        QTest::newRow("bone-in quarter")
            << "C1201" << true
            << QStringList{"lot 2026-03-05 #1 -> 12 FAZENDA BOA VISTA CHAPECO SC order 1 weight 90"};
        // Offal cannot be tied to one animal, so both lots with a carcass weighing on 05/03 in
        // company 1 are origins. Each shows the box's full 5.5; the weight is not divided between
        // them. Lot 15 is of the same day but belongs to company 2 and has no weighing, so it is
        // absent.
        QTest::newRow("offal")
            << "C1310" << true
            << QStringList{"lot 2026-03-05 #1 -> 12 FAZENDA BOA VISTA CHAPECO SC order 1 weight 5.5",
                           "lot 2026-03-05 #2 -> 14 FAZENDA BOA VISTA CHAPECO SC order 1 weight 5.5"};
        // An unknown number is reported through "found"; the trace raises no error for it.
        QTest::newRow("unknown box") << "NOPE" << false << QStringList{};
    }

    void backward()
    {
        QFETCH(QString, box);
        QFETCH(bool, found);
        QFETCH(QStringList, origins);
        const trace::BackwardResult r = trace::traceBackward(box);
        QCOMPARE(r.found, found);
        QStringList got;
        for (const trace::Origin& o : r.origins) {
            // The two kinds of origin use the same fields differently: for bought-in meat
            // lotOrReceipt is the receipt and provenance a ready text, while for own slaughter
            // lotOrReceipt is the sequence of the day and the lots carry the provenance.
            if (o.boughtIn) {
                got.append(QStringLiteral("receipt %1 %2 weight %3")
                               .arg(o.lotOrReceipt)
                               .arg(o.provenance)
                               .arg(o.weight));
                continue;
            }
            // Day and sequence may stand for more than one lot, so the lots are a list and all of
            // them go into the text. If lot 15 slipped in beside lot 12 for 05/03 #1, it would
            // appear after a comma and the comparison would fail.
            QStringList lots;
            for (const trace::SlaughterLot& l : o.lots) {
                lots.append(QStringLiteral("%1 %2 %3 %4 order %5")
                                .arg(l.id)
                                .arg(l.property, l.city, l.state)
                                .arg(l.purchaseOrder));
            }
            got.append(QStringLiteral("lot %1 #%2 -> %3 weight %4")
                           .arg(o.slaughterDate.toString(QStringLiteral("yyyy-MM-dd")))
                           .arg(o.lotOrReceipt)
                           .arg(lots.join(QStringLiteral(", ")))
                           .arg(o.weight));
        }
        QCOMPARE(got, origins);
    }

    // Wherever the window's rules apply, forward and backward say the same: a box is found
    // from a lot or receipt by one of those rules exactly when its window lists that origin.
    void forwardAndBackwardAgree()
    {
        QMap<QString, QSet<QString>> forward; // box -> origins found by a detail rule
        // Adds the origin to each box that a shared rule found from it. The set keeps one entry
        // per origin, so C1101, found from lot 10 by two rules, still counts once.
        auto collect = [&](const Request& request, const QString& origin) {
            for (const trace::Box& b : trace::traceForward(request).boxes) {
                if (hasDetailRule(b))
                    forward[b.numeroCaixa].insert(origin);
            }
        };
        // The lots are requested one at a time because a box does not say which lot led to it; a
        // request by property or by day would leave the origin open.
        for (qint64 lot : kLots)
            collect(Request::slaughterLot(lot), QStringLiteral("lot %1").arg(lot));
        collect(Request::receipt(1), QStringLiteral("receipt 1"));

        int listed = 0;
        for (const QString& box : kBoxes) {
            QSet<QString> backward;
            // Brings the window's answer into the same words, "lot 13" or "receipt 1". An origin
            // with several lots gives one entry for each of them.
            for (const trace::Origin& o : trace::traceBackward(box).origins) {
                if (o.boughtIn)
                    backward.insert(QStringLiteral("receipt %1").arg(o.lotOrReceipt));
                for (const trace::SlaughterLot& l : o.lots)
                    backward.insert(QStringLiteral("lot %1").arg(l.id));
            }
            listed += backward.size();
            // Comparing whole sets catches an origin missing on either side. A box that no shared
            // rule found gets an empty set from value(), which is right for C1300, C1312, C1320
            // and C1340, whose windows list nothing.
            QCOMPARE(forward.value(box), backward);
        }
        // The sum by origin: lot 10 gives 3 (C1101, C1102, C1301), lot 12 gives 3 (C1201, C1310,
        // C1311), lot 14 gives 2 (the offal boxes), lot 13 gives 5 (C1321, C1330 to C1333) and
        // receipt 1 gives 3 (C1330 to C1332). Lots 11 and 15 give none. A change to the plant's
        // rows may need a new count here.
        QCOMPARE(listed, 16); // so that an empty answer on both sides cannot pass
    }

    // The own deboned quarters: the window lists nothing for C1300, its lot finds it anyway.
    void boxHiddenByTheGuardIsFoundFromItsLot()
    {
        QVERIFY(trace::traceBackward("C1300").origins.isEmpty());
        const trace::ForwardResult lot10 = trace::traceForward(Request::slaughterLot(10));
        const trace::Box* b = findBox(lot10.boxes, "C1300");
        QVERIFY(b);
        // The list has to hold this one rule and no other. A shared rule beside it would make
        // hasDetailRule true and contradict the empty window.
        QCOMPARE(b->rules, QList<trace::Rule>{trace::Rule::DebonedQuarters});
    }

    // A failure anywhere in a trace (the lot statement, a rule, the lookup or history of a box)
    // reaches the caller as the database layer raised it.
    void databaseFailurePropagates_data()
    {
        // The number says which statement of the trace fails, counted from 1. The values are
        // spread out to hit different stages, and they have to stay within the number of
        // statements the trace really runs: a number beyond the last one lets the trace finish,
        // and the test then ends in the QFAIL below.
        QTest::addColumn<int>("statement");
        QTest::addColumn<bool>("forward");
        for (int n : {1, 4, 9, 14})
            QTest::addRow("forward, statement %d", n) << n << true;
        for (int n : {1, 2, 3})
            QTest::addRow("backward, statement %d", n) << n << false;
    }

    void databaseFailurePropagates()
    {
        QFETCH(int, statement);
        QFETCH(bool, forward);
        // The text and code have the form of an Oracle error, which neither SQLite nor PostgreSQL
        // would produce, so finding them in the caught error shows that it is the planned one and
        // that it came through unchanged.
        const QString message = QStringLiteral("ORA-00942: table or view does not exist");
        {
            // The plan lives only inside this block, so the traces after it run without a planned
            // fault.
            db::FaultPlan plan(db::FaultPlan::Fault::FailStatement, statement, message,
                               QStringLiteral("942"));
            try {
                if (forward)
                    trace::traceForward(Request::slaughterLot(13));
                else
                    trace::traceBackward(QStringLiteral("C1330"));
                // QFAIL returns from the test function at once, so a trace that swallowed the
                // failure does not get as far as the checks below.
                QFAIL("no failure reached the caller");
            } catch (const db::DbError& e) {
                // Only a DbError is caught: if a layer in between wrapped the failure in another
                // type, it would escape here and fail the test.
                QCOMPARE(e.message(), message);
                QCOMPARE(e.nativeCode(), QStringLiteral("942"));
            }
            QVERIFY(plan.fired());
        }
        // Nothing is left behind: the same trace answers in full afterwards.
        if (forward)
            QCOMPARE(trace::traceForward(Request::slaughterLot(13)).boxes.size(), 6);
        else
            QCOMPARE(trace::traceBackward(QStringLiteral("C1330")).origins.size(), 2);
    }

private:
    // Declared before m_db, so that even without cleanupTestCase the connection is destroyed first
    // and the plant after it.
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
};

// The tests need no windows, so a main function without a GUI application is enough. The moc
// output is included below because the class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TstTrace)
#include "tst_trace.moc"
