/*
 * Generates a plant of 2000 labels from a fixed seed and checks that its data is complete and
 * consistent enough for the lookup, history and detail queries. The plant and its connection are
 * created once, and most tests read them through a shared alias without changing anything. Plain
 * SQL first checks row counts, keys, box numbers and dates; later tests load the three query files
 * and run them on boxes or labels picked from the generated rows. The fan-out and seed tests build
 * plants of their own under other aliases, because they need another size or another seed.
 */
#include "generator/plantgen.h"
#include "platform/db/query.h"
#include "support/test_plant.h"

#include <QTest>
#include <memory>

using vorna::testplant::selectRows;
using vorna::testplant::selectValue;
using vorna::testplant::TestPlant;

namespace {

// The tests depend on this value. The fixed table sizes are written as rates for 2000 labels, the
// samples use keys up to 1999, and being a multiple of 50 gives the last label a reversed copy. A
// change here means going through those numbers again.
constexpr qint64 kLabels = 2000;
// sameSeedSameRows generates again with this seed, expecting equal rows, and with the next one,
// expecting different rows.
constexpr quint64 kSeed = 7;
const QString kAlias = QStringLiteral("Data_Base");

// Reads the shared plant only. lotFanOut calls selectValue itself because its plant has another
// alias.
qint64 count(const QString& sql)
{
    return selectValue(kAlias, sql).toLongLong();
}

} // namespace

// Qt Test calls each function ending in _data before its partner and then runs the partner once
// per row. The tests do not depend on each other, only on initTestCase having filled the plant.
class TstPlantgen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void tableSizes_data();
    void tableSizes();
    void keysResolve_data();
    void keysResolve();
    void boxNumbers();
    void datesAreDates_data();
    void datesAreDates();
    void lookupFindsGeneratedBoxes_data();
    void lookupFindsGeneratedBoxes();
    void historyShowsEveryKind_data();
    void historyShowsEveryKind();
    void recallChain_data();
    void recallChain();
    void detailWindowReadsTheChain_data();
    void detailWindowReadsTheChain();
    void lotFanOut();
    void sameSeedSameRows();

private:
    // Owns the generated plant. It stands before m_db so that, on destruction, the connection is
    // released first.
    std::unique_ptr<TestPlant> m_plant;
    // Never queried directly after connecting; it keeps the connection behind kAlias open for
    // selectRows, selectValue and Query.
    std::unique_ptr<vorna::db::Database> m_db;
};

void TstPlantgen::initTestCase()
{
    // The order matters: the plant must exist to have a location, the generator fills that
    // location, and only then is the connection opened that the tests read from.
    try {
        m_plant = std::make_unique<TestPlant>();
        vorna::plantgen::generatePlant(m_plant->location(), kLabels, kSeed);
        m_db = m_plant->connect(kAlias);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

// Connection first, plant second, the reverse of their creation. Both resets do nothing if
// initTestCase failed before setting the pointers.
void TstPlantgen::cleanupTestCase()
{
    m_db.reset();
    m_plant.reset();
}

// Rows per 1000 live labels each table must hold: the history tables in proportion to the
// labels, the reference tables at fixed sizes.
void TstPlantgen::tableSizes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<double>("minPerThousand");
    QTest::addColumn<double>("maxPerThousand");
    // Equal bounds demand an exact count: 2000 rows for 2000 labels give 1000.0, a value a double
    // holds exactly.
    QTest::newRow("live labels") << "vorna_pcp.lote_entrada" << 1000.0 << 1000.0;
    // One label in fifty is 20 per thousand, the middle of this range. For 2000 labels it accepts
    // 30 to 50 rows.
    QTest::newRow("reversed copies") << "vorna_pcp.lote_entrada_estorno" << 15.0 << 25.0;
    // Centred on two movements per label.
    QTest::newRow("storage movements") << "vorna_pcp.enderecamento_caixa" << 1800.0 << 2200.0;
    QTest::newRow("blocking history") << "vorna_pcp.hist_bloqueio_lote_entrada" << 20.0 << 80.0;
    QTest::newRow("reception items") << "vorna_ven.item_recepcao_produto" << 30.0 << 70.0;
    QTest::newRow("receptions") << "vorna_ven.recepcao_produto" << 2.0 << 10.0;
    QTest::newRow("order item lots") << "vorna_ven.item_pedido_lote" << 200.0 << 400.0;
    QTest::newRow("order items") << "vorna_ven.item_pedido" << 20.0 << 60.0;
    QTest::newRow("orders") << "vorna_ven.pedido" << 2.0 << 10.0;
    QTest::newRow("exit invoices") << "vorna_mat.nota_saida" << 2.0 << 10.0;
    QTest::newRow("electronic invoices") << "vorna_nfe.nota_fiscal" << 1.0 << 10.0;
    QTest::newRow("return lots") << "vorna_ven.item_lote_devolucao" << 5.0 << 15.0;
    QTest::newRow("requisition items") << "vorna_ven.requisicao_produto_item" << 20.0 << 40.0;
    QTest::newRow("inventory cancellations") << "vorna_pcp.inventario_canceladas" << 3.0 << 8.0;
    QTest::newRow("deboning weighings") << "vorna_pec.pesagem_desossa" << 80.0 << 120.0;
    QTest::newRow("quarter anomalies") << "vorna_pcp.historico_anomalia_quartos" << 10.0 << 30.0;
    QTest::newRow("quarterings") << "vorna_pcp.quarteio" << 80.0 << 120.0;
    QTest::newRow("slaughter records") << "vorna_pec.registro_abate" << 30.0 << 70.0;
    // The lower bound is small because lots are few: one lot for 2000 labels is a rate of 0.5. The
    // upper bound of 5.0 allows ten.
    QTest::newRow("slaughter lots") << "vorna_pec.lote_abate" << 0.1 << 5.0;
    QTest::newRow("pallets") << "vorna_pcp.pallet" << 20.0 << 30.0;
    // This table and the next two do not grow with the labels. Their rates are fixed counts
    // divided by two thousand labels: 5000 products, 3000 production tables and 6000 addresses.
    // They hold only while kLabels is 2000.
    QTest::newRow("products") << "vorna_ven.produto" << 2500.0 << 2500.0;
    QTest::newRow("production tables") << "vorna_pcp.tabela_pcp" << 1500.0 << 1500.0;
    QTest::newRow("addresses") << "vorna_mat.endereco_almoxarifado" << 3000.0 << 3000.0;
}

void TstPlantgen::tableSizes()
{
    QFETCH(QString, table);
    QFETCH(double, minPerThousand);
    QFETCH(double, maxPerThousand);
    // The table name is put into the text because SQL cannot bind an identifier as a parameter.
    // The names come from the fixed list above.
    const qint64 rows = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    // Multiplying by 1000.0 first makes the whole calculation floating point. With integers, a
    // single slaughter lot among 2000 labels would come out as 0 and not 0.5.
    const double perThousand = rows * 1000.0 / kLabels;
    QVERIFY2(perThousand >= minPerThousand && perThousand <= maxPerThousand,
             qPrintable(QStringLiteral("%1 rows per 1000 labels").arg(perThousand)));
}

// Every key a generated row carries finds its row: the lookup's inner joins and the
// history's joins never lose a label to a dangling key.
void TstPlantgen::keysResolve_data()
{
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("key");
    // Shortens a data row to one call. The arguments read as "child.column must find parent.key",
    // in the order the columns were added.
    const auto row = [](const char* name, const char* child, const char* column, const char* parent,
                        const char* key) { QTest::newRow(name) << child << column << parent << key; };
    // Live and reversed labels share most of their key columns, so the same rules are added for
    // both tables, with a prefix that keeps the row names distinct.
    for (const char* labels : {"vorna_pcp.lote_entrada", "vorna_pcp.lote_entrada_estorno"}) {
        const QByteArray prefix = QByteArray(labels).endsWith("estorno") ? "reversed " : "live ";
        row(prefix + "label product", labels, "sequencial_produto", "vorna_ven.produto",
            "sequencial_produto");
        row(prefix + "label warehouse", labels, "codigo_almoxarifado", "vorna_mat.almoxarifado",
            "codigo_almoxarifado");
        // The parent here is the item table, not tabela_pcp. Several items may carry the same
        // table key; keysResolve only counts children with no match at all, so such repeats do not
        // disturb it.
        row(prefix + "label production table", labels, "id_tabela_pcp", "vorna_pcp.item_tabela_pcp",
            "id_tabela_pcp");
        row(prefix + "label pallet", labels, "id_pallet", "vorna_pcp.pallet", "id_pallet");
        row(prefix + "label address", labels, "id_endereco_almoxarifado", "vorna_mat.endereco_almoxarifado",
            "id_endereco_almoxarifado");
        row(prefix + "label cold room", labels, "id_camara", "vorna_mat.camara", "id_camara");
        row(prefix + "label lot", labels, "id_parametro_lote", "vorna_pcp.parametro_lote",
            "id_parametro_lote");
        row(prefix + "label reception item", labels, "id_item_recepcao_produto",
            "vorna_ven.item_recepcao_produto", "id_item_recepcao_produto");
        // keysResolve fails on a column that is never filled, so a key the reversed copies do not
        // use must be left out for them and not merely tolerated. Their link to a return is the
        // report key, which has its own row below.
        if (prefix == "live ")
            row(prefix + "label return lot", labels, "id_item_lote_devolucao",
                "vorna_ven.item_lote_devolucao", "id_item_lote_devolucao");
        row(prefix + "label requisition item", labels, "id_requisicao_produto_item",
            "vorna_ven.requisicao_produto_item", "id_requisicao_produto_item");
        // Reversed copies are never of shipped or returned labels (one in fifty, k % 10 = 0).
        if (prefix == "live ")
            row(prefix + "label order item lot", labels, "id_item_pedido_lote", "vorna_ven.item_pedido_lote",
                "id_item_pedido_lote");
    }
    row("reversed label reception", "vorna_pcp.lote_entrada_estorno", "id_recepcao_produto",
        "vorna_ven.recepcao_produto", "id_recepcao_produto");
    row("reversed label return report", "vorna_pcp.lote_entrada_estorno", "id_boletim_ocorrencia_dev",
        "vorna_ven.boletim_ocorrencia_dev", "id_boletim_ocorrencia_dev");
    row("reversed label reason", "vorna_pcp.lote_entrada_estorno", "id_motivo_estorno",
        "vorna_pcp.motivo_estorno_producao", "id_motivo_estorno");
    row("product material", "vorna_ven.produto", "codigo_material", "vorna_mat.material", "codigo_material");
    row("reception item reception", "vorna_ven.item_recepcao_produto", "id_recepcao_produto",
        "vorna_ven.recepcao_produto", "id_recepcao_produto");
    // The entity is looked up among the suppliers, because the history's reception branch reaches
    // the invoice through the supplier with that entity.
    row("reception supplier entity", "vorna_ven.recepcao_produto", "id_entidade", "vorna_mat.fornecedor",
        "id_entidade");
    row("reception cancelled invoice", "vorna_ven.recepcao_produto", "sequencial_nota_saida",
        "vorna_mat.nota_saida", "sequencial_nota_saida");
    row("return lot item", "vorna_ven.item_lote_devolucao", "id_boletim_ocorrencia_dev_item",
        "vorna_ven.boletim_ocorrencia_dev_item", "id_boletim_ocorrencia_dev_item");
    row("return item report", "vorna_ven.boletim_ocorrencia_dev_item", "id_boletim_ocorrencia_dev",
        "vorna_ven.boletim_ocorrencia_dev", "id_boletim_ocorrencia_dev");
    row("return report invoice", "vorna_ven.boletim_ocorrencia_dev", "sequencial_nota_entrada",
        "vorna_mat.nota_entrada", "sequencial_nota_entrada");
    row("requisition item header", "vorna_ven.requisicao_produto_item", "id_requisicao_produto",
        "vorna_ven.requisicao_produto", "id_requisicao_produto");
    row("order lot item", "vorna_ven.item_pedido_lote", "id_item_pedido", "vorna_ven.item_pedido",
        "id_item_pedido");
    row("order item order", "vorna_ven.item_pedido", "sequencial_pedido", "vorna_ven.pedido",
        "sequencial_pedido");
    row("order client", "vorna_ven.pedido", "codigo_cliente", "vorna_fin.cliente", "codigo_cliente");
    row("invoice electronic invoice", "vorna_mat.nota_saida", "id_nota_fiscal", "vorna_nfe.nota_fiscal",
        "id_nota_fiscal");
    row("entry invoice category", "vorna_mat.nota_entrada", "sequencial_categoria_entrada",
        "vorna_mat.categoria_nota_entrada", "sequencial_categoria_entrada");
    row("inventory cancellation label", "vorna_pcp.inventario_canceladas", "id_lote_entrada",
        "vorna_pcp.lote_entrada", "id_lote_entrada");
    row("inventory cancellation product", "vorna_pcp.inventario_canceladas", "id_inventario_produto",
        "vorna_pcp.inventario_produto", "id_inventario_produto");
    row("inventory product inventory", "vorna_pcp.inventario_produto", "id_inventario",
        "vorna_pcp.inventario", "id_inventario");
    row("weighing order", "vorna_pec.pesagem_desossa", "id_ordem_producao", "vorna_pcp.ordem_producao",
        "id_ordem_producao");
    row("weighing label", "vorna_pec.pesagem_desossa", "id_lote_entrada", "vorna_pcp.lote_entrada",
        "id_lote_entrada");
    row("production table line", "vorna_pcp.tabela_pcp", "id_linha_producao", "vorna_pcp.linha_producao",
        "id_linha_producao");
    row("production table family", "vorna_pcp.tabela_pcp", "codigo_familia", "vorna_pcp.familia",
        "codigo_familia");
    // The one rule here keyed by an abbreviation, sigla, and not by a number or sequence key.
    row("anomaly reason", "vorna_pcp.historico_anomalia_quartos", "motivo_desclassificacao",
        "vorna_pec.motivo_desclassificacao", "sigla");
    row("blocking sector", "vorna_pcp.hist_bloqueio_lote_entrada", "id_setor_industria",
        "vorna_pcp.setor_industria", "id_setor_industria");
    row("blocking reason", "vorna_pcp.hist_bloqueio_lote_entrada", "id_motivo_bloqueio",
        "vorna_pcp.motivo_bloqueio", "id_motivo_bloqueio");
    row("quartering carcass", "vorna_pcp.quarteio", "id_registro_abate", "vorna_pec.registro_abate",
        "id_registro_abate");
    row("carcass slaughter lot", "vorna_pec.registro_abate", "id_lote_abate", "vorna_pec.lote_abate",
        "id_lote_abate");
    row("slaughter lot destination", "vorna_pec.lote_abate", "id_destino_abate", "vorna_pec.destino_abate",
        "id_destino_abate");
    row("storage movement label", "vorna_pcp.enderecamento_caixa", "id_lote_entrada",
        "vorna_pcp.lote_entrada", "id_lote_entrada");
    row("storage movement address", "vorna_pcp.enderecamento_caixa", "id_endereco_almoxarifado",
        "vorna_mat.endereco_almoxarifado", "id_endereco_almoxarifado");
}

// Takes one child column and one parent key and makes two checks: the column is used, and no value
// in it lacks a parent. Null keys are allowed, since a label carries only the keys of what
// happened to it.
void TstPlantgen::keysResolve()
{
    QFETCH(QString, child);
    QFETCH(QString, column);
    QFETCH(QString, parent);
    QFETCH(QString, key);
    // Counted first because a column that is null throughout has nothing dangling and would pass
    // the second check without proving anything.
    const qint64 used =
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL").arg(child, column));
    QVERIFY2(used > 0, "the generated plant never uses this key");
    // The outer join leaves p.%4 null exactly where no parent matched. The null test on the child
    // column is needed as well, because a null key never matches and would otherwise be counted as
    // dangling.
    const qint64 dangling =
        count(QStringLiteral("SELECT COUNT(*) FROM %1 c LEFT OUTER JOIN %3 p ON p.%4 = c.%2 "
                             "WHERE c.%2 IS NOT NULL AND p.%4 IS NULL")
                  .arg(child, column, parent, key));
    QCOMPARE(dangling, 0);
}

// Checks that box numbers are unique among live labels, that reversed copies reuse them, and that
// they follow from the label's key. The lookup and history tests rely on this to turn a label
// index into a box number.
void TstPlantgen::boxNumbers()
{
    // As many distinct numbers as labels means no repeats, given that tableSizes requires exactly
    // kLabels live rows. Count distinct skips nulls, so a label without a number would also lower
    // the result.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT numero_caixa) FROM vorna_pcp.lote_entrada")),
             kLabels);
    // Every reversed copy carries the box number of a live label.
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM vorna_pcp.lote_entrada_estorno e "
                             "LEFT OUTER JOIN vorna_pcp.lote_entrada l ON l.numero_caixa = e.numero_caixa "
                             "WHERE l.id_lote_entrada IS NULL")),
        0);
    // The rule in the tool's help: label k carries boxNumber(k).
    const auto rows =
        selectRows(kAlias, QStringLiteral("SELECT id_lote_entrada, numero_caixa FROM vorna_pcp.lote_entrada "
                                          "WHERE id_lote_entrada IN (1, 777, %1) ORDER BY id_lote_entrada")
                               .arg(kLabels));
    // The size is checked before the loop, since a missing label would otherwise just be compared
    // one time fewer. The three keys are the first label, one inside and the last.
    QCOMPARE(rows.size(), 3);
    for (const QStringList& row : rows)
        QCOMPARE(row.at(1), vorna::plantgen::boxNumber(row.at(0).toLongLong()));
    // A literal pins the format itself: VB and then the index padded with zeros to ten digits. The
    // loop above compares only with boxNumber and would not notice if the rule changed in both
    // places.
    QCOMPARE(vorna::plantgen::boxNumber(42), QStringLiteral("VB0000000042"));
}

// The midnight column tells plain dates from moments. Production, slaughter and expiry dates must
// have no time of day, while the other columns may carry one.
void TstPlantgen::datesAreDates_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("midnight");
    QTest::newRow("label printed") << "vorna_pcp.lote_entrada"
                                   << "data_etiqueta" << false;
    QTest::newRow("label produced") << "vorna_pcp.lote_entrada"
                                    << "data_producao" << true;
    QTest::newRow("label slaughtered") << "vorna_pcp.lote_entrada"
                                       << "data_abate" << true;
    QTest::newRow("label expires") << "vorna_pcp.lote_entrada"
                                   << "data_validade" << true;
    QTest::newRow("label left") << "vorna_pcp.lote_entrada"
                                << "data_movimentacao_saida" << false;
    QTest::newRow("reversal") << "vorna_pcp.lote_entrada_estorno"
                              << "data_estorno" << false;
    QTest::newRow("storage movement") << "vorna_pcp.enderecamento_caixa"
                                      << "data" << false;
    QTest::newRow("blocking") << "vorna_pcp.hist_bloqueio_lote_entrada"
                              << "data_operacao" << false;
    QTest::newRow("reception") << "vorna_ven.recepcao_produto"
                               << "data_recepcao" << false;
    QTest::newRow("invoice cancelled") << "vorna_mat.nota_saida"
                                       << "data_cancelamento" << false;
    QTest::newRow("electronic invoice") << "vorna_nfe.nota_fiscal"
                                        << "data_criacao" << false;
    QTest::newRow("requisition") << "vorna_ven.requisicao_produto"
                                 << "data_movimento" << false;
    QTest::newRow("inventory end") << "vorna_pcp.inventario"
                                   << "data_fim_contagem" << false;
}

void TstPlantgen::datesAreDates()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(bool, midnight);
    // datetime() returns null for text it cannot read and otherwise rewrites it as "YYYY-MM-DD
    // HH:MM:SS". A value must equal its own rewriting, so "2025-03-06" alone is counted as wrong
    // although it can be read. One form throughout also makes text comparison agree with time
    // order.
    if (!m_plant->isPostgres()) {
        // SQLite keeps dates as text: all of them in the plant's one form.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL AND "
                                      "(datetime(%2) IS NULL OR datetime(%2) <> %2)")
                           .arg(table, column)),
                 0);
    }
    vorna::db::Query q;
    // The lowest and highest values are enough for the year check, since all others lie between
    // them. Both functions skip nulls, so optional dates are judged by the rows that have one.
    q.setSql(QStringLiteral("SELECT MIN(%2) lo, MAX(%2) hi FROM %1").arg(table, column));
    q.open();
    const QDateTime lo = q.fieldByName(QStringLiteral("lo")).asDateTime();
    const QDateTime hi = q.fieldByName(QStringLiteral("hi")).asDateTime();
    QVERIFY(lo.isValid());
    QVERIFY(hi.isValid());
    QVERIFY(lo <= hi);
    // A wide window that catches dates written in a wrong unit or read with day and year confused,
    // without tying the test to the generator's exact calendar.
    QVERIFY(lo.date().year() >= 2024 && hi.date().year() <= 2027);
    // Looks at the time of the two extreme values only.
    if (midnight) {
        QCOMPARE(lo.time(), QTime(0, 0));
        QCOMPARE(hi.time(), QTime(0, 0));
    }
}

// Pairs a label index with the number of rows the lookup must return for it: one for a live label,
// two when a reversed copy shares its box number, and none outside 1 to kLabels.
void TstPlantgen::lookupFindsGeneratedBoxes_data()
{
    QTest::addColumn<qint64>("index");
    QTest::addColumn<int>("rows");
    QTest::newRow("first label") << qint64(1) << 1;
    QTest::newRow("a label inside") << qint64(1234) << 1;
    // One label in fifty also has a reversed copy under its box number.
    QTest::newRow("last label") << kLabels << (kLabels % 50 == 0 ? 2 : 1);
    QTest::newRow("label with a reversed copy") << qint64(1000) << 2;
    QTest::newRow("index zero") << qint64(0) << 0;
    QTest::newRow("past the last label") << kLabels + 1 << 0;
    // Ten nines fill the ten digits of a box number completely, so this is the largest index the
    // padded format holds without growing longer.
    QTest::newRow("far past the last label") << qint64(9999999999) << 0;
}

// Runs the lookup with a box number as its only input. For the rows that expect nothing, the count
// is the whole test and the loop body never runs.
void TstPlantgen::lookupFindsGeneratedBoxes()
{
    QFETCH(qint64, index);
    QFETCH(int, rows);
    const QString box = vorna::plantgen::boxNumber(index);
    vorna::db::Query q;
    q.setDatabaseName(kAlias);
    // LOTE_ENTRADA_SQL must expand to a string literal, because QStringLiteral accepts nothing
    // else. The query is loaded before its parameter is set, and opened last.
    q.loadSql(QStringLiteral(LOTE_ENTRADA_SQL));
    q.paramByName(QStringLiteral("numero_caixa")).setAsString(box);
    q.open();
    QCOMPARE(q.recordCount(), rows);
    for (q.first(); !q.eof(); q.next()) {
        // Holds for live and reversed rows alike. The filled description and warehouse show that
        // the joined rows were found, not just the label.
        QCOMPARE(q.fieldByName(QStringLiteral("numero_caixa")).asString(), box);
        QVERIFY(!q.fieldByName(QStringLiteral("descricao")).asString().isEmpty());
        QVERIFY(!q.fieldByName(QStringLiteral("almoxarifado")).asString().isEmpty());
        QVERIFY(q.fieldByName(QStringLiteral("PESO_LIQUIDO")).asFloat() > 0);
    }
}

// Each kind of history card is reachable in a generated plant: a box number picked by what
// its rows hold shows that card.
void TstPlantgen::historyShowsEveryKind_data()
{
    // Each finder must return one box number. MIN makes the choice repeatable, and over no rows it
    // gives null, which the partner's first check is there to catch.
    QTest::addColumn<QString>("finder");
    QTest::addColumn<QString>("operation");
    // The start of the card's first line. An empty text accepts any line, and the bare "Nota
    // Fiscal: " is compared whole.
    QTest::addColumn<QString>("firstLine");
    const QString live = QStringLiteral("SELECT MIN(l.numero_caixa) FROM vorna_pcp.lote_entrada l ");
    const QString reversed =
        QStringLiteral("SELECT MIN(l.numero_caixa) FROM vorna_pcp.lote_entrada_estorno l ");
    const QString received =
        live +
        QStringLiteral("INNER JOIN vorna_ven.item_recepcao_produto ir ON ir.id_item_recepcao_produto = "
                       "l.id_item_recepcao_produto INNER JOIN vorna_ven.recepcao_produto r ON "
                       "r.id_recepcao_produto = ir.id_recepcao_produto ");
    // True when an entry invoice has the reception's number and series. It refers to r, so it fits
    // only behind the received query, and it is used both as it stands and after NOT.
    const QString posted =
        QStringLiteral("EXISTS (SELECT 1 FROM vorna_mat.nota_entrada ne WHERE ne.nota_entrada = "
                       "r.numero_nota_entrada AND ne.serie = r.serie)");
    QTest::newRow("reversed production")
        << reversed + "WHERE l.id_recepcao_produto IS NULL AND l.id_boletim_ocorrencia_dev IS NULL"
        << "Estorno Produção"
        << "Usuário: SUPERVISOR";
    QTest::newRow("reversed after a return") << reversed + "WHERE l.id_boletim_ocorrencia_dev IS NOT NULL"
                                             << "Excluída - Devolução Física"
                                             << "";
    QTest::newRow("reversed after a reception") << reversed + "WHERE l.id_recepcao_produto IS NOT NULL"
                                                << "Excluída - Recepção de Produtos"
                                                << "";
    QTest::newRow("blocked")
        << live +
               "INNER JOIN vorna_pcp.hist_bloqueio_lote_entrada h ON h.id_lote_entrada = l.id_lote_entrada "
               "WHERE h.bloqueado = 1"
        << "Produção Bloqueada"
        << "";
    QTest::newRow("released")
        << live +
               "INNER JOIN vorna_pcp.hist_bloqueio_lote_entrada h ON h.id_lote_entrada = l.id_lote_entrada "
               "WHERE h.bloqueado = 0"
        << "Produção Desbloqueada"
        << "";
    QTest::newRow("reception, invoice posted") << received + "WHERE " + posted << "Recepção"
                                               << "Nota Fiscal: NF-e";
    // A reception whose invoice was not entered shows the caption with nothing after it. The
    // condition on sequencial_nota_saida keeps out the receptions that belong to the cancelled
    // card below.
    QTest::newRow("reception, invoice not posted")
        << received + "WHERE r.sequencial_nota_saida IS NULL AND NOT " + posted << "Recepção"
        << "Nota Fiscal: ";
    QTest::newRow("reception, electronic invoice cancelled")
        << received + "WHERE r.sequencial_nota_saida IS NOT NULL"
        << "Recepção - NFe Cancelada"
        << "";
    QTest::newRow("shipped") << live + "WHERE l.id_item_pedido_lote IS NOT NULL"
                             << "Expedição"
                             << "Pedido Nro: ";
    // Goes from the order lot to the order and finds the invoice by the order's sequence. The
    // customer and the electronic invoice are not needed to pick a box, only to show the card.
    QTest::newRow("invoiced")
        << live +
               "INNER JOIN vorna_ven.item_pedido_lote itl ON itl.id_item_pedido_lote = l.id_item_pedido_lote "
               "INNER JOIN vorna_ven.item_pedido ip ON ip.id_item_pedido = itl.id_item_pedido "
               "INNER JOIN vorna_mat.nota_saida ns ON ns.sequencial_pedido = ip.sequencial_pedido"
        << "Faturamento"
        << "Nota Fiscal: NF-e";
    QTest::newRow("returned") << live + "WHERE l.id_item_lote_devolucao IS NOT NULL"
                              << "Devolução"
                              << "Nota Fiscal: NF-e";
    QTest::newRow("requisitioned") << live + "WHERE l.id_requisicao_produto_item IS NOT NULL"
                                   << "Requisição"
                                   << "Nro Requisição: ";
    QTest::newRow("cancelled in an inventory")
        << live + "INNER JOIN vorna_pcp.inventario_canceladas ic ON ic.id_lote_entrada = l.id_lote_entrada"
        << "Cancelada em Inventário"
        << "Nro Inventário: ";
    QTest::newRow("consumed by deboning")
        << live + "INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = l.id_lote_entrada"
        << "Consumo em O.P."
        << "O.P.: ";
    QTest::newRow("quarter disqualified")
        << live + "INNER JOIN vorna_pcp.historico_anomalia_quartos h ON h.id_lote_entrada = l.id_lote_entrada"
        << "Desclassificação Quartos"
        << "Motivo - ";
    // A label made in the plant is one that neither came in through a reception nor came back
    // through a return, so both keys must be empty.
    QTest::newRow("produced")
        << live + "WHERE l.id_item_recepcao_produto IS NULL AND l.id_item_lote_devolucao IS NULL"
        << "Produção"
        << "O.P.: ";
}

// Finds a box, runs the history query for it and looks for one card with the wanted operation and
// first line. Other cards are expected, since a label usually has several.
void TstPlantgen::historyShowsEveryKind()
{
    QFETCH(QString, finder);
    QFETCH(QString, operation);
    QFETCH(QString, firstLine);
    const QString box = selectValue(kAlias, finder);
    QVERIFY2(!box.isEmpty(), "no generated label of this kind");
    vorna::db::Query q;
    q.setDatabaseName(kAlias);
    q.loadSql(QStringLiteral(OPERACOES_SQL));
    q.paramByName(QStringLiteral("numero_caixa")).setAsString(box);
    q.open();
    bool found = false;
    // Stops at the first card that fits. A box may have more than one card of the same operation,
    // so one with another first line does not end the search.
    for (q.first(); !q.eof() && !found; q.next()) {
        if (q.fieldByName(QStringLiteral("OPERACAO")).asString() != operation)
            continue;
        const QString line = q.fieldByName(QStringLiteral("LINHA_1")).asString();
        // "Nota Fiscal: " is also the beginning of "Nota Fiscal: NF-e", so a prefix test would
        // accept a card with an invoice where none is wanted. That one text is therefore compared
        // for equality.
        found =
            firstLine.isEmpty() ||
            (firstLine == QLatin1String("Nota Fiscal: ") ? line == firstLine : line.startsWith(firstLine));
    }
    QVERIFY2(found, qPrintable(QStringLiteral("%1 shows no card \"%2\"").arg(box, operation)));
}

// The chain a recall follows from a slaughter lot: its carcasses' quarter labels, each
// weighed into a production order of one deboning table, whose other labels are the boxes
// made from them. Each case names the rows a rule is about (there must be some) and the
// rule every one of them keeps.
void TstPlantgen::recallChain_data()
{
    QTest::addColumn<QString>("rows"); // FROM ... WHERE ..., the rows the rule is about
    QTest::addColumn<QString>("rule"); // a condition on those rows
    // Ends in a space and without a where, so each row can add joins before its condition. The
    // aliases q for the quartering and l for its label are used by the rules.
    const QString quarterLabels =
        QStringLiteral("FROM vorna_pcp.quarteio q INNER JOIN vorna_pcp.lote_entrada l ON l.id_lote_entrada = "
                       "q.id_lote_entrada ");
    // Lists a lot and a deboning table for each weighed quarter, with repeats. The rows below use
    // it as a subquery, once as x and once more as y.
    const QString lotTables =
        QStringLiteral("SELECT r.id_lote_abate lot, o.id_tabela_pcp tab FROM vorna_pec.registro_abate r "
                       "INNER JOIN vorna_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate "
                       "INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = q.id_lote_entrada "
                       "INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao");
    // "WHERE 1 = 1" selects all rows but is not idle: recallChain appends "AND NOT (...)" to this
    // text, which needs a where clause to continue.
    QTest::newRow("every quarter of the own slaughter is deboned")
        << quarterLabels + "WHERE 1 = 1"
        << "EXISTS (SELECT 1 FROM vorna_pec.pesagem_desossa pd WHERE pd.id_lote_entrada = q.id_lote_entrada)";
    // Every table of a lot must equal the lowest one. If a lot had tables 7, 7 and 9, the row with
    // 9 would differ from the minimum 7 and break the rule.
    QTest::newRow("a lot's quarters are deboned in one table")
        << "FROM (" + lotTables + ") x WHERE 1 = 1"
        << "x.tab = (SELECT MIN(y.tab) FROM (" + lotTables + ") y WHERE y.lot = x.lot)";
    // Without this, the forward trace could end in a table that holds only quarters, and a recall
    // would find no boxes to call back.
    QTest::newRow("a lot's deboning table labels boxes that are no quarter")
        << "FROM (" + lotTables + ") x WHERE 1 = 1"
        << "EXISTS (SELECT 1 FROM vorna_pcp.lote_entrada b WHERE b.id_tabela_pcp = x.tab AND NOT EXISTS "
           "(SELECT 1 FROM vorna_pcp.quarteio qb WHERE qb.id_lote_entrada = b.id_lote_entrada))";
    QTest::newRow("a quarter label is a bone-in quarter of its quartering table")
        << quarterLabels + "INNER JOIN vorna_ven.produto p ON p.sequencial_produto = l.sequencial_produto "
                           "WHERE 1 = 1"
        << "p.tipo_classificacao = 'CCO' AND q.id_tabela_pcp = l.id_tabela_pcp";
    // The weights are compared for exact equality, so the generator must write the same figure in
    // all three places and not calculate it again.
    QTest::newRow("a quarter weighs the same on its label, its quartering and its deboning")
        << quarterLabels +
               "INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = q.id_lote_entrada "
               "WHERE 1 = 1"
        << "pd.peso = q.peso AND l.peso = q.peso";
    QTest::newRow("a deboned quarter left the stock when it was weighed")
        << quarterLabels +
               "INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = q.id_lote_entrada "
               "WHERE 1 = 1"
        << "l.data_movimentacao_saida = pd.data_movimento";
    // Starts from the weighing, because a bought-in quarter is known by its reception item and is
    // not reached through the plant's own quarterings.
    QTest::newRow("bought-in quarters are deboned into a table too")
        << "FROM vorna_pec.pesagem_desossa pd INNER JOIN vorna_pcp.lote_entrada l ON l.id_lote_entrada = "
           "pd.id_lote_entrada INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = "
           "pd.id_ordem_producao WHERE l.id_item_recepcao_produto IS NOT NULL"
        << "l.data_movimentacao_saida = pd.data_movimento";
}

// Each case is two counts: the rows the rule speaks of must exist, and none of them may break the
// rule. Without the first count, an empty chain would satisfy every rule.
void TstPlantgen::recallChain()
{
    QFETCH(QString, rows);
    QFETCH(QString, rule);
    QVERIFY2(count(QStringLiteral("SELECT COUNT(*) ") + rows) > 0, "the generated plant holds no such row");
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) %1 AND NOT (%2)").arg(rows, rule)), 0);
}

// The traceability detail window reads the chain as the plant means it: a quarter label lists
// its own slaughter lot with its deboning weight; a box of a table that deboned only the
// plant's own quarters lists nothing (the window's guard), which is why a recall must follow
// the deboning weighings itself.
void TstPlantgen::detailWindowReadsTheChain_data()
{
    QTest::addColumn<QString>("finder");   // the label: its key
    QTest::addColumn<QString>("expected"); // the rows, "sequence/weight" each, or empty
    // The finder and the expected query both take the lowest quarter label, so they speak of the
    // same one. The sequence and weight are read straight from the tables and later compared with
    // what the detail query returns.
    QTest::newRow("quarter label: its own lot, with its deboning weight")
        << "SELECT MIN(q.id_lote_entrada) FROM vorna_pcp.quarteio q"
        << "SELECT CONCAT(CONCAT(la.sequencia, '/'), pd.peso) FROM vorna_pcp.quarteio q INNER JOIN "
           "vorna_pec.registro_abate r ON r.id_registro_abate = q.id_registro_abate INNER JOIN "
           "vorna_pec.lote_abate la ON la.id_lote_abate = r.id_lote_abate INNER JOIN "
           "vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = q.id_lote_entrada WHERE "
           "q.id_lote_entrada = (SELECT MIN(id_lote_entrada) FROM vorna_pcp.quarteio)";
    // The finder asks for a box product that is not a quarter, from a table that deboned own
    // quarters and no bought-in ones. Both not exists parts are needed: dropping either could pick
    // a label for which the window has rows to show.
    QTest::newRow("box of a table that deboned only own quarters: nothing")
        << "SELECT MIN(b.id_lote_entrada) FROM vorna_pcp.lote_entrada b INNER JOIN vorna_pcp.ordem_producao "
           "o "
           "ON o.id_tabela_pcp = b.id_tabela_pcp INNER JOIN vorna_pec.pesagem_desossa pd ON "
           "pd.id_ordem_producao = o.id_ordem_producao INNER JOIN vorna_pcp.quarteio q ON q.id_lote_entrada "
           "= "
           "pd.id_lote_entrada INNER JOIN vorna_ven.produto p ON p.sequencial_produto = b.sequencial_produto "
           "WHERE p.tipo_classificacao = 'CX' AND NOT EXISTS (SELECT 1 FROM vorna_pcp.quarteio qb WHERE "
           "qb.id_lote_entrada = b.id_lote_entrada) AND NOT EXISTS (SELECT 1 FROM vorna_pcp.ordem_producao "
           "o2 "
           "INNER JOIN vorna_pec.pesagem_desossa pd2 ON pd2.id_ordem_producao = o2.id_ordem_producao "
           "INNER JOIN vorna_pcp.lote_entrada lq ON lq.id_lote_entrada = pd2.id_lote_entrada WHERE "
           "o2.id_tabela_pcp = b.id_tabela_pcp AND lq.id_item_recepcao_produto IS NOT NULL)"
        << QString();
}

// Compares the detail query with rows read directly from the tables. The label's key is turned
// into a box number, the box number into a lookup row, and that row supplies the parameters of the
// detail query.
void TstPlantgen::detailWindowReadsTheChain()
{
    QFETCH(QString, finder);
    QFETCH(QString, expected);
    const QString id = selectValue(kAlias, finder);
    QVERIFY2(!id.isEmpty(), "no generated label of this kind");
    // Sequence and weight are turned into numbers and back into text, as is done for the detail
    // rows below. Engines may print the same weight as 88 or 88.00; both become "88" here.
    QStringList want;
    if (!expected.isEmpty())
        for (const QStringList& row : selectRows(kAlias, expected))
            want << QString::number(row.at(0).section(u'/', 0, 0).toLongLong()) + u'/' +
                        QString::number(row.at(0).section(u'/', 1).toDouble());
    // A case that gives a query must get rows from it. Otherwise an expected list left empty by
    // accident would match a detail window that shows nothing.
    QVERIFY(expected.isEmpty() || !want.isEmpty());

    vorna::db::Query label;
    label.setDatabaseName(kAlias);
    label.setSql(
        QStringLiteral("SELECT l.numero_caixa FROM vorna_pcp.lote_entrada l WHERE l.id_lote_entrada = %1")
            .arg(id));
    label.open();
    vorna::db::Query lookup;
    lookup.setDatabaseName(kAlias);
    lookup.loadSql(QStringLiteral(LOTE_ENTRADA_SQL));
    lookup.paramByName(QStringLiteral("numero_caixa"))
        .setAsString(label.fieldByName(QStringLiteral("numero_caixa")).asString());
    lookup.open();
    // The parameters below come from the current row, so the lookup must have found one.
    QVERIFY(!lookup.eof());

    // As the screen opens the window: the lookup's first row gives the key and the date.
    vorna::db::Query detail;
    detail.setDatabaseName(kAlias);
    detail.loadSql(QStringLiteral(DETALHE_SQL));
    detail.paramByName(QStringLiteral("id_lote_entrada"))
        .setAsFloat(lookup.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asFloat());
    // The parameter called data_abate is fed from the lookup's production date, and date() drops
    // any time of day so that it is passed as a plain day.
    detail.paramByName(QStringLiteral("data_abate"))
        .setAsDate(lookup.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime().date());
    detail.open();
    QStringList got;
    for (detail.first(); !detail.eof(); detail.next())
        got << QString::number(detail.fieldByName(QStringLiteral("LOTE_RECEPCAO")).asString().toLongLong()) +
                   u'/' + QString::number(detail.fieldByName(QStringLiteral("PESO")).asFloat());
    // Lists are compared in order and in length, so an extra row from the detail query fails the
    // case as well. For the box of own quarters both must be empty.
    QCOMPARE(got, want);
}

// A lot's forward trace at the plant's fan-out, on a plant large enough for production tables
// of many labels: every lot's 200 quarters go to one deboning table, whose labels (a run of
// labels / 3000, as every table's) are the boxes made from the lot.
void TstPlantgen::lotFanOut()
{
    // With 3000 production tables, 60000 labels give runs of 20 per table. With kLabels the
    // division 2000 / 3000 would be 0, and the number of boxes per table would say nothing.
    constexpr qint64 labels = 60000;
    TestPlant plant;
    vorna::plantgen::generatePlant(plant.location(), labels, kSeed);
    const QString alias = QStringLiteral("Fan_Out_Plant");
    // The variable must stay, although it is not used by name: it holds the connection that the
    // queries below reach through the alias. Being declared after the plant, it is also closed
    // before the plant goes.
    auto db = plant.connect(alias);
    // Distinct counts are needed because the joins can repeat a quarter. MIN picks the table key,
    // and it is the lot's only table once the count of tables is checked to be 1.
    const auto rows = selectRows(
        alias,
        QStringLiteral(
            "SELECT r.id_lote_abate, COUNT(DISTINCT q.id_lote_entrada), COUNT(DISTINCT o.id_tabela_pcp), "
            "MIN(o.id_tabela_pcp) FROM vorna_pec.registro_abate r "
            "INNER JOIN vorna_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate "
            "INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = q.id_lote_entrada "
            "INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao "
            "GROUP BY r.id_lote_abate ORDER BY r.id_lote_abate"));
    // One slaughter lot per 2000 labels, so 30 here. The check also stops an empty result from
    // skipping the loop.
    QCOMPARE(rows.size(), int(labels / 2000));
    for (const QStringList& row : rows) {
        QCOMPARE(row.at(1).toInt(), 200);
        QCOMPARE(row.at(2).toInt(), 1);
        const qint64 boxes = selectValue(alias, QStringLiteral("SELECT COUNT(*) FROM vorna_pcp.lote_entrada "
                                                               "WHERE id_tabela_pcp = %1")
                                                    .arg(row.at(3)))
                                 .toLongLong();
        // Accepts 20 or 21 labels per table, which leaves room for a run that is one label longer
        // than the plain division.
        QVERIFY2(boxes >= labels / 3000 && boxes <= labels / 3000 + 1, qPrintable(QString::number(boxes)));
    }
    // Offal labels of a slaughter day: what the detail window lists for offal, read from the lot.
    QVERIFY(selectValue(alias,
                        QStringLiteral("SELECT COUNT(*) FROM vorna_pcp.lote_entrada l INNER JOIN "
                                       "vorna_ven.produto p ON p.sequencial_produto = l.sequencial_produto "
                                       "INNER JOIN vorna_pcp.tabela_pcp t ON t.id_tabela_pcp = "
                                       "l.id_tabela_pcp INNER JOIN vorna_pec.lote_abate la ON la.data = "
                                       "t.data_programacao WHERE p.tipo_classificacao = 'MIU'"))
                .toLongLong() > 0);
}

// Generates the plant again with the same seed and with the next one, and compares four labels by
// value. Repeatable data is what lets a failure seen on a generated plant be produced again.
void TstPlantgen::sameSeedSameRows()
{
    const QString sample = QStringLiteral(
        "SELECT l.numero_caixa, l.sequencial_produto, l.peso, l.data_etiqueta, l.id_endereco_almoxarifado "
        "FROM vorna_pcp.lote_entrada l WHERE l.id_lote_entrada IN (3, 17, 250, 1999) ORDER BY "
        "l.id_lote_entrada");
    const auto ours = selectRows(kAlias, sample);
    // Two empty results would be equal, so the sample must first be shown to hold its four labels.
    QCOMPARE(ours.size(), 4);

    // Builds a separate plant, reads the sample and drops everything on return, the connection
    // before the plant. That frees the alias, so the second call can use the same name again.
    const auto rowsOf = [&](quint64 seed) {
        TestPlant other;
        vorna::plantgen::generatePlant(other.location(), kLabels, seed);
        auto db = other.connect(QStringLiteral("Other_Plant"));
        return selectRows(QStringLiteral("Other_Plant"), sample);
    };
    QCOMPARE(rowsOf(kSeed), ours);
    // Shows that the seed reaches the rows at all. The box number follows from the label's index,
    // so the difference has to come from the product, weight, date or address.
    QVERIFY(rowsOf(kSeed + 1) != ours);
}

// Needs only a QCoreApplication. The moc file is included afterwards because the test class is
// declared in this .cpp file and not in a header.
QTEST_GUILESS_MAIN(TstPlantgen)
#include "tst_plantgen.moc"
