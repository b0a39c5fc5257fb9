// The demo plant loads on the engine under test and holds, for every branch of the label
// lookup, of the operation history and of the traceability detail, the labels README.md
// promises. Each case follows the branch's joins and conditions on the plain tables.

#include "support/test_plant.h"

#include <QtTest>

using namespace vorna::testplant;

namespace {

// The alias ties the open connection to the queries: initTestCase connects under it and holdsCase
// passes it to selectRows, so both must use the same name.
const QString kAlias = QStringLiteral("Data_Base");

// Joins every history branch except 4, 14 and 15 requires.
const char* const kProduct = " join vorna_ven.produto p on p.sequencial_produto = l.sequencial_produto"
                             " join vorna_mat.material m on m.codigo_material = p.codigo_material ";

} // namespace

// One data-driven test over a single demo plant. Each row carries a query and the exact text its
// first column must give, so a new promise about the demo data needs a new row in holdsCase_data
// and no new code. The queries only read, which lets the rows share the plant in whatever order
// they run.
class TstDemoPlant : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void holdsCase_data();
    void holdsCase();

private:
    // Declared before m_db because members are destroyed in reverse order: the connection goes
    // first, then the plant it was opened on.
    std::unique_ptr<TestPlant> m_plant;
    // Held only to keep the connection open. The queries reach it through kAlias, not through this
    // pointer.
    std::unique_ptr<vorna::db::Database> m_db;
};

// Qt Test runs this once before the data rows. The plant is built first because connect is called
// on it, and a failure here keeps the rows from running.
void TstDemoPlant::initTestCase()
{
    try {
        m_plant = std::make_unique<TestPlant>(TestPlant::Content::Demo);
        m_db = m_plant->connect(kAlias);
    } catch (const std::exception& e) {
        // QFAIL records the exception's own text and returns from the slot, so a plant that does
        // not load is reported with its cause.
        QFAIL(e.what());
    }
}

// Closes the connection before dropping the plant. Resetting an empty pointer does nothing, so
// this also works when initTestCase stopped after creating only the plant, or neither object.
void TstDemoPlant::cleanupTestCase()
{
    m_db.reset();
    m_plant.reset();
}

// Rows are built from shared query pieces that end in a space, so the next join or where can
// follow directly. The table aliases inside a piece (l, r, ir, pe and so on) are part of its
// contract: the text appended to it refers to them, and renaming one breaks each row built on it.
void TstDemoPlant::holdsCase_data()
{
    QTest::addColumn<QString>("sql");
    // The first column of the result joined with commas. Without an "order by" in the query, the
    // values must be written here in sorted text order, because holdsCase sorts what it reads.
    QTest::addColumn<QString>("expected");

    const QString product = QString::fromLatin1(kProduct);
    // The distinct matters because some joins, such as those to production items or quarterings,
    // can match several rows for one label. Each box number then still appears once in the
    // expected list.
    const QString live = QStringLiteral("select distinct l.numero_caixa from vorna_pcp.lote_entrada l ");
    // Uses the alias l as the live query does, so kProduct fits behind either of them.
    const QString reversed =
        QStringLiteral("select distinct l.numero_caixa from vorna_pcp.lote_entrada_estorno l ");
    // True when the reception's invoice has not been entered. Number and series must match an
    // invoice of the same supplier entity, so an equal number from another supplier does not
    // count. The outer query must provide the reception as r, and the leading space lets callers
    // write "and" directly before it.
    const QString noInvoice =
        QStringLiteral(" not exists (select 1 from vorna_mat.nota_entrada ne join vorna_mat.fornecedor f on "
                       "f.codigo_fornecedor = ne.codigo_fornecedor where f.id_entidade = r.id_entidade and "
                       "ne.nota_entrada = r.numero_nota_entrada and ne.serie = r.serie) ");

    // Label lookup.
    QTest::newRow("lookup: live label with everything")
        << live + product +
               "join vorna_mat.almoxarifado alm on alm.codigo_almoxarifado = l.codigo_almoxarifado "
               "join vorna_pcp.item_tabela_pcp i on i.id_tabela_pcp = l.id_tabela_pcp "
               "join vorna_pcp.parametro_lote pl on pl.id_parametro_lote = l.id_parametro_lote "
               "join vorna_pcp.pallet pa on pa.id_pallet = l.id_pallet "
               "join vorna_mat.endereco_almoxarifado e on e.id_endereco_almoxarifado = "
               "l.id_endereco_almoxarifado "
               "join vorna_mat.camara c on c.id_camara = l.id_camara "
               "where l.segunda_via = 1 and l.peso = 12.5 and l.tara_total = 0.75"
        << "0000100001";
    // The two tables are matched by box number, not by key. The reversed rows below also list
    // 0000100010 and 0000100121; their absence here shows that those two boxes have no live label
    // left.
    QTest::newRow("lookup: box both live and reversed")
        << live + "join vorna_pcp.lote_entrada_estorno x on x.numero_caixa = l.numero_caixa"
        << "0000100011";
    // Outer joins keep the labels that an inner join would drop. The material is reached through
    // the product, so a missing product also leaves m.codigo_material null and would be listed
    // here too.
    QTest::newRow("lookup: warehouse or material missing")
        << live + "left join vorna_mat.almoxarifado alm on alm.codigo_almoxarifado = l.codigo_almoxarifado "
                  "left join vorna_ven.produto p on p.sequencial_produto = l.sequencial_produto "
                  "left join vorna_mat.material m on m.codigo_material = p.codigo_material "
                  "where alm.codigo_almoxarifado is null or m.codigo_material is null"
        << "0000100017,0000100018";
    // The separator counts as three characters, so code and description must hold more than 197
    // between them: 197 give a text of exactly 200, which does not match, and 198 give 201, which
    // does.
    QTest::newRow("lookup: product text over 200 characters")
        << live + "join vorna_ven.produto p on p.sequencial_produto = l.sequencial_produto "
                  "where length(concat(p.codigo_produto, concat(' - ', p.descricao))) > 200"
        << "0000100019";
    // Starts from pallets that at least one live label stands on, so a state found only on an
    // empty pallet would not appear. The grouping leaves one row per state.
    QTest::newRow("lookup: pallet in each state") << "select pa.situacao from vorna_pcp.pallet pa join "
                                                     "vorna_pcp.lote_entrada l on l.id_pallet = pa.id_pallet "
                                                     "group by pa.situacao order by pa.situacao"
                                                  << "C,E,I,X";
    // Both conditions are needed: the label's own date is empty while the item of its production
    // table has one, so the date can come only from the item.
    QTest::newRow("lookup: label date from its production item")
        << live + "join vorna_pcp.item_tabela_pcp i on i.id_tabela_pcp = l.id_tabela_pcp "
                  "where l.data_etiqueta is null and i.data_etiqueta is not null"
        << "0000100025";
    // These three labels are split by the history rows below, one each: 0000100003 has its invoice
    // entered, 0000100004 has none, and 0000100005 belongs to a cancelled one.
    QTest::newRow("lookup: received label")
        << live + "join vorna_ven.item_recepcao_produto ir on ir.id_item_recepcao_produto = "
                  "l.id_item_recepcao_produto "
                  "join vorna_ven.recepcao_produto r on r.id_recepcao_produto = ir.id_recepcao_produto "
                  "join vorna_ven.entidade ent on ent.id_entidade = r.id_entidade"
        << "0000100003,0000100004,0000100005";
    // Walks from the label's return lot to the report item, the report and the entry invoice. All
    // joins are inner, so a break at any step would lose the label. 0000100118 is also the
    // returned box of the recall story.
    QTest::newRow("lookup: returned label")
        << live + "join vorna_ven.item_lote_devolucao ild on ild.id_item_lote_devolucao = "
                  "l.id_item_lote_devolucao "
                  "join vorna_ven.boletim_ocorrencia_dev_item boi on "
                  "boi.id_boletim_ocorrencia_dev_item = ild.id_boletim_ocorrencia_dev_item "
                  "join vorna_ven.boletim_ocorrencia_dev bo on bo.id_boletim_ocorrencia_dev = "
                  "boi.id_boletim_ocorrencia_dev "
                  "join vorna_mat.nota_entrada ne on ne.sequencial_nota_entrada = bo.sequencial_nota_entrada"
        << "0000100006,0000100118";
    // The labels deleted after a return (0000100012) and after a reception (0000100013) are
    // reversed too, but they are missing here because they match no reason row.
    QTest::newRow("lookup: reversed with reason")
        << reversed +
               "join vorna_pcp.motivo_estorno_producao me on me.id_motivo_estorno = l.id_motivo_estorno"
        << "0000100010,0000100011,0000100121";
    // The label's procedencia column holds a key of destino_abate, so a destination is found
    // without going through the quartering or the slaughter record.
    QTest::newRow("lookup: own destination")
        << live + "join vorna_pec.destino_abate da on da.id_destino_abate = l.procedencia"
        << "0000100001";
    // The carcass record has one destination column per side: procedencia_final goes with banda 1
    // and procedencia_final_b with banda 2. This row and the next pin one label to each pairing,
    // and reversed quarterings are ignored in both.
    QTest::newRow("lookup: destination of side 1")
        << live + "join vorna_pcp.quarteio q on q.id_lote_entrada = l.id_lote_entrada "
                  "join vorna_pec.registro_abate r on r.id_registro_abate = q.id_registro_abate "
                  "where q.data_estorno is null and q.banda = 1 and r.procedencia_final is not null"
        << "0000100009";
    QTest::newRow("lookup: destination of side 2")
        << live + "join vorna_pcp.quarteio q on q.id_lote_entrada = l.id_lote_entrada "
                  "join vorna_pec.registro_abate r on r.id_registro_abate = q.id_registro_abate "
                  "where q.data_estorno is null and q.banda = 2 and r.procedencia_final_b is not null"
        << "0000100022";
    // The lot's destination is looked at only when both side columns are null, which leaves out
    // 0000100009 and 0000100022 from the rows above. 0000100101 to 0000100106 are the quarters of
    // slaughter lot 20, used again by the recall rows.
    QTest::newRow("lookup: destination of the slaughter lot")
        << live + "join vorna_pcp.quarteio q on q.id_lote_entrada = l.id_lote_entrada "
                  "join vorna_pec.registro_abate r on r.id_registro_abate = q.id_registro_abate "
                  "join vorna_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate "
                  "where q.data_estorno is null and r.procedencia_final is null and r.procedencia_final_b is "
                  "null "
                  "and la.id_destino_abate is not null"
        << "0000100023,0000100101,0000100102,0000100103,0000100104,0000100105,0000100106";
    // The inner join demands at least one quartering and the not exists demands that none is still
    // in force. A label that was never quartered therefore does not match.
    QTest::newRow("lookup: quartering all reversed")
        << live + "join vorna_pcp.quarteio q on q.id_lote_entrada = l.id_lote_entrada where not exists "
                  "(select 1 from vorna_pcp.quarteio q2 where q2.id_lote_entrada = l.id_lote_entrada "
                  "and q2.data_estorno is null)"
        << "0000100020";

    // Operation history, branch by branch.
    QTest::newRow("history 1: production reversal")
        << reversed + product + "where l.id_recepcao_produto is null and l.id_boletim_ocorrencia_dev is null"
        << "0000100010,0000100011,0000100121";
    // The reversed row carries the return report's key itself, so the join is direct and does not
    // pass through a return lot as it does for live labels. The customer is taken from the report.
    QTest::newRow("history 2: deleted, physical return")
        << reversed + product +
               "join vorna_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado "
               "join vorna_ven.boletim_ocorrencia_dev bo on bo.id_boletim_ocorrencia_dev = "
               "l.id_boletim_ocorrencia_dev "
               "join vorna_fin.cliente c on c.codigo_cliente = bo.codigo_cliente"
        << "0000100012";
    // Here too the key sits on the reversed row and points at the reception itself, not at a
    // reception item. The supplier is found by the entity that reception and supplier share.
    QTest::newRow("history 3: deleted, reception")
        << reversed + product +
               "join vorna_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado "
               "join vorna_ven.recepcao_produto rp on rp.id_recepcao_produto = l.id_recepcao_produto "
               "join vorna_mat.fornecedor f on f.id_entidade = rp.id_entidade"
        << "0000100013";
    // Leaves the bloqueado flag open so that the two rows below can select on it. Both name
    // 0000100002, whose history must therefore hold a blocking and a release.
    const QString blocking =
        live + "join vorna_pcp.hist_bloqueio_lote_entrada h on h.id_lote_entrada = l.id_lote_entrada "
               "join vorna_pcp.setor_industria s on s.id_setor_industria = h.id_setor_industria "
               "join vorna_pcp.motivo_bloqueio mo on mo.id_motivo_bloqueio = h.id_motivo_bloqueio ";
    QTest::newRow("history 4: blocked") << blocking + "where h.bloqueado = 1"
                                        << "0000100002";
    QTest::newRow("history 4: released") << blocking + "where h.bloqueado = 0"
                                         << "0000100002";
    // Common part of branches 5, 6 and 7. It ends after the entity join, with no where, so a row
    // can add further joins or start its conditions.
    const QString reception =
        live + product +
        "join vorna_ven.item_recepcao_produto ir on "
        "ir.id_item_recepcao_produto = l.id_item_recepcao_produto "
        "join vorna_ven.recepcao_produto r on r.id_recepcao_produto = ir.id_recepcao_produto "
        "join vorna_ven.entidade ent on ent.id_entidade = r.id_entidade ";
    // Number, series and supplier must all agree. The supplier is tied to the reception through
    // the entity, and the invoice category must exist as well because its join is inner.
    QTest::newRow("history 5: reception with posted invoice")
        << reception + "join vorna_mat.fornecedor forn on forn.id_entidade = ent.id_entidade "
                       "join vorna_mat.nota_entrada ne on r.numero_nota_entrada = ne.nota_entrada and "
                       "r.serie = ne.serie "
                       "and ne.codigo_fornecedor = forn.codigo_fornecedor "
                       "join vorna_mat.categoria_nota_entrada cne on "
                       "cne.sequencial_categoria_entrada = ne.sequencial_categoria_entrada"
        << "0000100003";
    // An empty sequencial_nota_saida keeps this branch apart from branch 7, since both require
    // that no entry invoice is found.
    QTest::newRow("history 6: reception without invoice")
        << reception + "where r.sequencial_nota_saida is null and" + noInvoice << "0000100004";
    // The reception points at an exit invoice that was cancelled, and still no entry invoice
    // exists for it. The invoice's order category and customer must resolve too, or the label
    // drops out.
    QTest::newRow("history 7: reception with cancelled NF-e")
        << reception +
               "join vorna_mat.nota_saida ns on ns.sequencial_nota_saida = r.sequencial_nota_saida "
               "join vorna_ven.categoria_pedido cp on cp.sequencial_categoria_pedido = "
               "ns.sequencial_categoria_pedido "
               "join vorna_fin.cliente cl on cl.codigo_cliente = ns.codigo_cliente where "
               "ns.data_cancelamento is not null "
               "and" +
               noInvoice
        << "0000100005";
    // Follows the label's order lot up to the order and its category. Branch 8 adds the order's
    // customer, while branch 9 takes the customer from the invoice.
    const QString order =
        live + product +
        "join vorna_ven.item_pedido_lote itl on itl.id_item_pedido_lote = l.id_item_pedido_lote "
        "join vorna_ven.item_pedido ip on ip.id_item_pedido = itl.id_item_pedido "
        "join vorna_ven.pedido pe on pe.sequencial_pedido = ip.sequencial_pedido "
        "join vorna_ven.categoria_pedido cp on cp.sequencial_categoria_pedido = "
        "pe.sequencial_categoria_pedido ";
    QTest::newRow("history 8: shipping")
        << order + "join vorna_fin.cliente cl on cl.codigo_cliente = pe.codigo_cliente"
        << "0000100001,0000100015,0000100106,0000100115,0000100116,0000100117,0000100118,0000100119,"
           "0000100120";
    // The electronic invoice is joined with a left join so that an invoice without one stays in
    // the result. The two rows below split the nine shipped labels of branch 8 between them, seven
    // with an electronic invoice and two without.
    const QString invoice = order +
                            "join vorna_mat.nota_saida ns on ns.sequencial_pedido = pe.sequencial_pedido "
                            "join vorna_fin.cliente cl on cl.codigo_cliente = ns.codigo_cliente "
                            "left join vorna_nfe.nota_fiscal nfe on nfe.id_nota_fiscal = ns.id_nota_fiscal ";
    QTest::newRow("history 9: invoiced with NF-e")
        << invoice + "where nfe.data_criacao is not null"
        << "0000100001,0000100106,0000100115,0000100116,0000100117,0000100118,0000100119";
    // With no electronic invoice there is no data_criacao to show when the invoice was made, so
    // the row requires the order's data_faturamento to be filled.
    QTest::newRow("history 9: invoiced without NF-e")
        << invoice + "where nfe.id_nota_fiscal is null and pe.data_faturamento is not null"
        << "0000100015,0000100120";
    // Lists the same two labels as the lookup's returned row, but goes further: the entry invoice
    // must also have a category and a customer. The customer comes from the invoice, not from the
    // return report.
    QTest::newRow("history 10: return")
        << live + product +
               "join vorna_ven.item_lote_devolucao ild on ild.id_item_lote_devolucao = "
               "l.id_item_lote_devolucao "
               "join vorna_ven.boletim_ocorrencia_dev_item boi on "
               "boi.id_boletim_ocorrencia_dev_item = ild.id_boletim_ocorrencia_dev_item "
               "join vorna_ven.boletim_ocorrencia_dev bo on bo.id_boletim_ocorrencia_dev = "
               "boi.id_boletim_ocorrencia_dev "
               "join vorna_mat.nota_entrada ne on ne.sequencial_nota_entrada = bo.sequencial_nota_entrada "
               "join vorna_mat.categoria_nota_entrada cne on "
               "cne.sequencial_categoria_entrada = ne.sequencial_categoria_entrada "
               "join vorna_fin.cliente cl on cl.codigo_cliente = ne.codigo_cliente"
        << "0000100006,0000100118";
    // The movement date sits on the requisition header, not on its item. The two rows below split
    // on whether that date is filled, so each label covers one side of the condition.
    const QString requisition =
        live + product +
        "join vorna_ven.requisicao_produto_item rpi on rpi.id_requisicao_produto_item = "
        "l.id_requisicao_produto_item "
        "join vorna_ven.requisicao_produto rp on rp.id_requisicao_produto = rpi.id_requisicao_produto ";
    QTest::newRow("history 11: requisition") << requisition + "where rp.data_movimento is not null"
                                             << "0000100007";
    QTest::newRow("history 11: requisition without a date") << requisition + "where rp.data_movimento is null"
                                                            << "0000100016";
    // Only an inventory whose count has ended qualifies, hence the condition on data_fim_contagem.
    // The warehouse is the inventory's own, which need not be the one on the label.
    QTest::newRow("history 12: cancelled in inventory")
        << live + product +
               "join vorna_pcp.inventario_canceladas ic on ic.id_lote_entrada = l.id_lote_entrada "
               "join vorna_pcp.inventario_produto ipdt on ipdt.id_inventario_produto = "
               "ic.id_inventario_produto "
               "join vorna_pcp.inventario i on i.id_inventario = ipdt.id_inventario "
               "join vorna_mat.almoxarifado alm on alm.codigo_almoxarifado = i.codigo_almoxarifado "
               "where i.data_fim_contagem is not null"
        << "0000100008";
    // Holds bought-in quarters (0000100003 to 0000100005) and own ones (0000100022 and 0000100101
    // to 0000100105). Quarter 0000100106 of the same slaughter lot is absent because it was sold
    // without deboning.
    QTest::newRow("history 13: consumed in a production order")
        << live + product +
               "join vorna_pec.pesagem_desossa pd on pd.id_lote_entrada = l.id_lote_entrada "
               "join vorna_pcp.ordem_producao op on op.id_ordem_producao = pd.id_ordem_producao "
               "join vorna_pcp.tabela_pcp tp on tp.id_tabela_pcp = op.id_tabela_pcp "
               "join vorna_pcp.linha_producao lpc on lpc.id_linha_producao = tp.id_linha_producao "
               "join vorna_pcp.familia fam on fam.codigo_familia = tp.codigo_familia "
               "where l.data_movimentacao_saida is not null"
        << "0000100003,0000100004,0000100005,0000100022,0000100101,0000100102,0000100103,0000100104,"
           "0000100105";
    // There is no distinct, as each anomaly must count once. The total must be exactly eight, so a
    // lost reason or an abbreviation listed twice in motivo_desclassificacao would both make the
    // label vanish from the result.
    QTest::newRow("history 14: eight disqualification reasons")
        << "select l.numero_caixa from vorna_pcp.lote_entrada l "
           "join vorna_pcp.historico_anomalia_quartos h on h.id_lote_entrada = l.id_lote_entrada "
           "join vorna_pec.motivo_desclassificacao m on m.sigla = h.motivo_desclassificacao "
           "group by l.numero_caixa having count(*) = 8"
        << "0000100009";
    // The list of box numbers keeps the result short. 0000100006 is in it on purpose as the
    // negative case: it was returned, so the condition on id_item_lote_devolucao must remove it.
    QTest::newRow("history 15: production")
        << live + "join vorna_pcp.tabela_pcp tp on tp.id_tabela_pcp = l.id_tabela_pcp "
                  "join vorna_pcp.linha_producao lpc on lpc.id_linha_producao = tp.id_linha_producao "
                  "join vorna_pcp.familia fam on fam.codigo_familia = tp.codigo_familia "
                  "where l.id_item_recepcao_produto is null and l.id_item_lote_devolucao is null "
                  "and l.numero_caixa in ('0000100001', '0000100002', '0000100006', '0000100025')"
        << "0000100001,0000100002,0000100025";

    // Traceability detail.
    QTest::newRow("trace A: bought-in quarters of the label's table")
        << "select distinct concat(e.codigo_entidade, decode(rir.sif, null, '', concat(' - SIF: ', "
           "rir.sif))) "
           "from vorna_pcp.lote_entrada l "
           "join vorna_pcp.tabela_pcp t on t.id_tabela_pcp = l.id_tabela_pcp "
           "join vorna_pcp.ordem_producao o on o.id_tabela_pcp = t.id_tabela_pcp "
           "join vorna_pec.pesagem_desossa pd on pd.id_ordem_producao = o.id_ordem_producao "
           "join vorna_pcp.lote_entrada lq on lq.id_lote_entrada = pd.id_lote_entrada "
           "join vorna_ven.item_recepcao_produto ir on ir.id_item_recepcao_produto = "
           "lq.id_item_recepcao_produto "
           "join vorna_ven.recepcao_produto r on r.id_recepcao_produto = ir.id_recepcao_produto "
           "join vorna_ven.entidade e on e.id_entidade = r.id_entidade "
           "left join vorna_pcp.recepcao_item_rastreado rir on "
           "rir.id_recepcao_item_rastreado = ir.id_recepcao_item_rastreado "
           "where l.id_lote_entrada = 1001"
        << "3001 - SIF: 4567,3002,3003";
    // Goes from a label to its production table, the table's orders, the quarters weighed into
    // them and their slaughter lots. Labels that are quarters themselves are excluded. The text
    // ends inside its where clause, so callers continue with "and".
    const QString ownChain =
        "from vorna_pcp.lote_entrada l "
        "join vorna_pcp.tabela_pcp t on t.id_tabela_pcp = l.id_tabela_pcp "
        "join vorna_pcp.ordem_producao o on o.id_tabela_pcp = t.id_tabela_pcp "
        "join vorna_pec.pesagem_desossa pd on pd.id_ordem_producao = o.id_ordem_producao "
        "join vorna_pcp.quarteio q on q.id_lote_entrada = pd.id_lote_entrada "
        "join vorna_pec.registro_abate r on r.id_registro_abate = q.id_registro_abate "
        "join vorna_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate "
        "where not exists (select 1 from vorna_pcp.quarteio q2 "
        "where q2.id_lote_entrada = l.id_lote_entrada) ";
    // The weight printed is the deboning weight if there is one, otherwise the quartering weight.
    // 0000100022 is among the weighed labels of branch 13, so its 88 is pd.peso; a label with no
    // weighing falls back to q.peso through the left join and nvl.
    QTest::newRow("trace B1: bone-in quarters, deboned or not")
        << "select concat(l.numero_caixa, concat(':', nvl(pd.peso, q.peso))) from vorna_pcp.lote_entrada l "
           "join vorna_pcp.tabela_pcp t on t.id_tabela_pcp = l.id_tabela_pcp "
           "join vorna_pcp.quarteio q on q.id_tabela_pcp = t.id_tabela_pcp and q.id_lote_entrada = "
           "l.id_lote_entrada "
           "left join vorna_pec.pesagem_desossa pd on pd.id_lote_entrada = l.id_lote_entrada "
           "join vorna_pec.registro_abate r on r.id_registro_abate = q.id_registro_abate "
           "join vorna_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate "
           "join vorna_ven.produto p on p.sequencial_produto = l.sequencial_produto "
           "where p.tipo_classificacao = 'CCO' and l.numero_caixa in ('0000100022', '0000100023')"
        << "0000100022:88,0000100023:92.3";
    // Label 1001 only supplies the printing day. The result is every label of that day whose table
    // deboned own quarters, and 1001 itself is not among them, which the next row states directly.
    QTest::newRow("trace B2: labels of the day whose tables deboned own quarters")
        << "select distinct l.numero_caixa " + ownChain +
               "and l.data_impressa = (select data_impressa from "
               "vorna_pcp.lote_entrada where id_lote_entrada = 1001)"
        << "0000100024";
    // A count always returns one row, so the absence of quarters shows as the text "0" and not as
    // an empty result.
    QTest::newRow("trace B2 guard: no own quarters in the table of 0000100001")
        << "select count(*) " + ownChain + "and l.id_lote_entrada = 1001"
        << "0";
    // Lots are linked to the label only by day and company: the slaughter date must equal the
    // table's programmed date. Several carcass weighings per lot would repeat it, hence the
    // distinct. The function name in braces goes to selectRows as written; nothing here expands
    // it.
    QTest::newRow("trace B3: offal lots of the scheduled day with carcass weighings")
        << "select distinct concat(la.sequencia, concat(' ', "
           "{PROPRIEDADE_RURAL_LOTE_CIDADE}(la.id_lote_abate))) "
           "from vorna_pcp.lote_entrada l "
           "join vorna_pcp.tabela_pcp t on t.id_tabela_pcp = l.id_tabela_pcp "
           "join vorna_pec.lote_abate la on la.data = t.data_programacao "
           "join vorna_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado "
           "and oc.codigo_empresa = t.codigo_empresa "
           "join vorna_ven.produto p on p.sequencial_produto = l.sequencial_produto "
           "join vorna_pec.carcaca_pesagem cp on cp.id_lote_abate = la.id_lote_abate "
           "where l.id_lote_entrada = 1025 and p.tipo_classificacao = 'MIU'"
        << "1 FAZENDA BOA VISTA - CHAPECÓ/SC,4 FAZENDA BOA VISTA - CHAPECÓ/SC";
    // Each half has a fallback: the room comes from the movement or else from its address, and the
    // address from the movement or else from the label's present one. The "order by" keeps the
    // movements in time order; sorted as text, the two CÂMARA 01 entries would come before CÂMARA
    // 02.
    QTest::newRow("storage movements of 0000100001")
        << "select concat(nvl(c.descricao, ce.descricao), concat(' | ', nvl(ea.descricao, el.descricao))) "
           "from vorna_pcp.enderecamento_caixa e "
           "left join vorna_mat.endereco_almoxarifado ea on ea.id_endereco_almoxarifado = "
           "e.id_endereco_almoxarifado "
           "left join vorna_mat.camara ce on ce.id_camara = ea.id_camara "
           "left join vorna_mat.camara c on c.id_camara = e.id_camara "
           "join vorna_pcp.lote_entrada l on l.id_lote_entrada = e.id_lote_entrada "
           "left join vorna_mat.endereco_almoxarifado el on el.id_endereco_almoxarifado = "
           "l.id_endereco_almoxarifado "
           "where e.id_lote_entrada = 1001 order by e.data"
        << "CÂMARA 02 - RESFRIADOS | RUA B - POS 02,CÂMARA 01 - CONGELADOS | RUA A - NÍVEL 2 - POS 05,"
           "CÂMARA 01 - CONGELADOS | RUA A - NÍVEL 1 - POS 01";

    // The recall story: slaughter lot 20, lot 1 of 06/03, forward to every box it touched.
    const QString lot20Quarters = "from vorna_pec.registro_abate r "
                                  "join vorna_pcp.quarteio q on q.id_registro_abate = r.id_registro_abate "
                                  "join vorna_pcp.lote_entrada lq on lq.id_lote_entrada = q.id_lote_entrada "
                                  "where r.id_lote_abate = 20 ";
    // Cuts lot20Quarters just before its "where", adds the two joins and then writes the condition
    // again. The cut is made at the first "where", so that word must not appear earlier in the
    // text. Table keys may repeat, which does no harm inside an "in (...)".
    const QString lot20Tables =
        "select o.id_tabela_pcp " + lot20Quarters.left(lot20Quarters.indexOf("where")) +
        "join vorna_pec.pesagem_desossa pd on pd.id_lote_entrada = q.id_lote_entrada "
        "join vorna_pcp.ordem_producao o on o.id_ordem_producao = pd.id_ordem_producao "
        "where r.id_lote_abate = 20";
    // Joining the lot to itself on date and sequence shows that the pair identifies it: a second
    // lot with the same day and number would add a second value. The result thus ties the words
    // "lot 1 of 06/03" to key 20.
    QTest::newRow("recall: lot 1 of 06/03 is lot 20, its property and purchase order")
        << "select concat(la.id_lote_abate, concat(' ', "
           "concat({PROPRIEDADE_RURAL_LOTE_CIDADE}(la.id_lote_abate), "
           "concat(' OC ', la.id_ordem_compra_gado)))) from vorna_pec.lote_abate la "
           "join vorna_pec.lote_abate same on same.data = la.data and same.sequencia = la.sequencia "
           "where same.id_lote_abate = 20"
        << "20 FAZENDA SÃO JOSÉ - CAMPOS NOVOS/SC OC 4";
    // Without a distinct, a quarter with two quarterings would show twice, so the six values also
    // state that each has one. The exists test avoids repeating a quarter that was weighed more
    // than once.
    QTest::newRow("recall: the lot's quarters, five deboned, one sold bone-in")
        << "select concat(lq.numero_caixa, case when exists (select 1 from vorna_pec.pesagem_desossa pd "
           "where "
           "pd.id_lote_entrada = lq.id_lote_entrada) then ' deboned' else ' bone-in' end) " +
               lot20Quarters
        << "0000100101 deboned,0000100102 deboned,0000100103 deboned,0000100104 deboned,0000100105 deboned,"
           "0000100106 bone-in";
    // A single value means that all five deboned quarters went into one table. The sixth quarter
    // has no weighing and so adds no table.
    QTest::newRow("recall: the tables that deboned the lot's quarters")
        << "select distinct concat(t.id_tabela_pcp, concat(' ', t.descricao)) from vorna_pcp.tabela_pcp t "
           "where t.id_tabela_pcp in (" +
               lot20Tables + ")"
        << "106 DESOSSA 07/03 - LOTE 1 DE 06/03";
    // Boxes are tied to the lot only through the production table: every label of table 106 counts
    // as made from its quarters. The quarter labels are not in the list because they belong to
    // another table.
    QTest::newRow("recall: live boxes made from the lot's quarters")
        << "select distinct b.numero_caixa from vorna_pcp.lote_entrada b where b.id_tabela_pcp in (" +
               lot20Tables + ")"
        << "0000100111,0000100112,0000100113,0000100114,0000100115,0000100116,0000100117,0000100118,"
           "0000100119,"
           "0000100120";
    // The same search over the reversed labels. A recall that reads only the live table would miss
    // this box.
    QTest::newRow("recall: reversed box made from the lot's quarters")
        << "select distinct b.numero_caixa from vorna_pcp.lote_entrada_estorno b where b.id_tabela_pcp in (" +
               lot20Tables + ")"
        << "0000100121";
    // Returns the same ten boxes as the live row above. They pass both conditions of the guard:
    // none is a quarter itself, and no label weighed into table 106 came from a reception.
    QTest::newRow("recall: the detail window lists nothing for them (guard, no bought-in quarters)")
        << "select distinct l.numero_caixa " + ownChain +
               "and l.id_tabela_pcp = 106 and not exists (select 1 "
               "from vorna_pcp.ordem_producao o2 join vorna_pec.pesagem_desossa pd2 on pd2.id_ordem_producao "
               "= "
               "o2.id_ordem_producao join vorna_pcp.lote_entrada lq2 on lq2.id_lote_entrada = "
               "pd2.id_lote_entrada "
               "where o2.id_tabela_pcp = 106 and lq2.id_item_recepcao_produto is not null)"
        << "0000100111,0000100112,0000100113,0000100114,0000100115,0000100116,0000100117,0000100118,"
           "0000100119,"
           "0000100120";
    // Keeps only boxes with no order lot, that is, those not shipped. Four of the ten boxes of
    // table 106 remain, plus the offal box 0000100131 of table 107. The nvl prints 0 for a box
    // that stands on no pallet.
    QTest::newRow("recall: boxes in cold rooms, by address and pallet")
        << "select concat(b.numero_caixa, concat(' ', concat(c.descricao, concat(' | ', concat(e.descricao, "
           "concat(' | ', nvl(b.id_pallet, 0))))))) from vorna_pcp.lote_entrada b "
           "join vorna_mat.camara c on c.id_camara = b.id_camara "
           "join vorna_mat.endereco_almoxarifado e on e.id_endereco_almoxarifado = "
           "b.id_endereco_almoxarifado "
           "where b.id_tabela_pcp in (106, 107) and b.id_item_pedido_lote is null"
        << "0000100111 CÂMARA 01 - CONGELADOS | RUA A - NÍVEL 1 - POS 01 | 5,"
           "0000100112 CÂMARA 01 - CONGELADOS | RUA A - NÍVEL 1 - POS 01 | 5,"
           "0000100113 CÂMARA 01 - CONGELADOS | RUA C - NÍVEL 1 - POS 03 | 6,"
           "0000100114 TÚNEL 03 | TÚNEL 03 - POSIÇÃO 07 | 0,"
           "0000100131 TÚNEL 03 | TÚNEL 03 - POSIÇÃO 07 | 0";
    // Each value reads box, customer/invoice. The six boxes here from table 106 and the four still
    // in store make up the ten. 0000100106 is the quarter sold bone-in: it comes from table 105
    // and shares invoice 7022 with 0000100119.
    QTest::newRow("recall: shipped to three customers on four invoices, one box returned")
        << "select concat(b.numero_caixa, concat(' ', concat(ns.codigo_cliente, concat('/', "
           "concat(ns.nota_saida, "
           "case when b.id_item_lote_devolucao is null then '' else ' returned' end))))) "
           "from vorna_pcp.lote_entrada b "
           "join vorna_ven.item_pedido_lote itl on itl.id_item_pedido_lote = b.id_item_pedido_lote "
           "join vorna_ven.item_pedido ip on ip.id_item_pedido = itl.id_item_pedido "
           "join vorna_mat.nota_saida ns on ns.sequencial_pedido = ip.sequencial_pedido "
           "where b.id_tabela_pcp in (105, 106)"
        << "0000100106 3/7022,0000100115 1/7020,0000100116 1/7020,0000100117 2/7021,0000100118 2/7021 "
           "returned,"
           "0000100119 3/7022,0000100120 1/7023";
    // Trace B3 read from the other end: it starts at the lot and finds the offal label whose table
    // was programmed for the slaughter day. No weighing or quartering links the two, so following
    // the deboning alone would not reach this box.
    QTest::newRow("recall: the offal box of the lot's slaughter day (B3)")
        << "select distinct concat(l.numero_caixa, concat(' ', la.id_lote_abate)) "
           "from vorna_pcp.lote_entrada l "
           "join vorna_pcp.tabela_pcp t on t.id_tabela_pcp = l.id_tabela_pcp "
           "join vorna_pec.lote_abate la on la.data = t.data_programacao "
           "join vorna_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado "
           "and oc.codigo_empresa = t.codigo_empresa "
           "join vorna_ven.produto p on p.sequencial_produto = l.sequencial_produto "
           "join vorna_pec.carcaca_pesagem cp on cp.id_lote_abate = la.id_lote_abate "
           "where la.id_lote_abate = 20 and p.tipo_classificacao = 'MIU'"
        << "0000100131 20";

    // Barcodes and station settings.
    QTest::newRow("barcode layouts by length")
        << "select concat(p.campo_chave, concat(':', concat(i.coluna_relacionada, concat('@', "
           "concat(i.posicao, "
           "concat('+', i.qtd_digitos)))))) from vorna_pcp.item_parametro_codigo_barras i "
           "join vorna_pcp.parametro_codigo_barras p on p.id_parametro_codigo_barras = "
           "i.id_parametro_codigo_barras "
           "where i.coluna_relacionada in ('NUMERO_CAIXA', 'CODIGO_FABRICA') "
           "order by p.campo_chave, i.coluna_relacionada"
        << "10:NUMERO_CAIXA@1+10,13:CODIGO_FABRICA@11+3,13:NUMERO_CAIXA@1+10,20:NUMERO_CAIXA@15+10,"
           "44:CODIGO_FABRICA@28+3,44:NUMERO_CAIXA@18+10";
    // The two companies hold opposite settings, 0 for company 1 and 1 for company 2, so both
    // values of imprime_empresa are present in the demo plant.
    QTest::newRow("label-number settings") << "select concat(codigo_empresa, concat('=', imprime_empresa)) "
                                              "from vorna_pcp.parametro_numero_etiqueta "
                                              "order by codigo_empresa"
                                           << "1=0,2=1";
    // BALANCA01 exists in both companies, so a station name identifies a row only together with
    // its company. The lower-case s of TERM03 is deliberate in the expected text, and the
    // comparison is case-sensitive.
    QTest::newRow("stations")
        << "select concat(p.estacao, concat('/', concat(p.codigo_empresa, concat('/', p.tipo_leitor)))) "
           "from vorna_pcp.parametro_balanca p order by p.id_parametro_balanca"
        << "BALANCA01/1/S,TERM02/1/N,TERM03/1/s,BALANCA01/2/S";
    // Sorted as text the second name would come first, so the "order by" is what ties the names to
    // companies 1 and 2.
    QTest::newRow("company names") << "select razao_social from vorna_fis.empresa order by codigo_empresa"
                                   << "Indústria Avícola Modelo,Frigorífico Vale Verde Ltda";
}

// Runs once per data row. It takes the first column of each result row, which is why queries with
// several facts to show join them with concat.
void TstDemoPlant::holdsCase()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    try {
        QStringList values;
        for (const QStringList& row : selectRows(kAlias, sql))
            values << row.first();
        // Engines may return unordered rows in different sequences, so those are sorted before
        // comparing. The search is case-sensitive and covers the whole text: a query that relies
        // on its own order must spell "order by" in lower case, and an "order by" in a subquery
        // would also switch the sort off.
        if (!sql.contains(QLatin1String("order by")))
            values.sort();
        QCOMPARE(values.join(u','), expected);
    } catch (const std::exception& e) {
        // An SQL error raised as an exception fails only the current data row, with the engine's
        // message, and the remaining rows still run.
        QFAIL(e.what());
    }
}

// Runs the class on a QCoreApplication, so no display is needed. The moc include that follows is
// required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstDemoPlant)
#include "tst_demo_plant.moc"
