// The label lookup: which label rows a box number finds, in which order, and what each of
// the 44 columns holds; plus the helpers that trim box numbers and format weights.

#include "label/label_fixture.h"
#include "label/label_lookup.h"
#include "platform/db/query.h"
#include "support/test_plant.h"

#include <QtTest>

using namespace vorna;
using labeltest::text;

namespace {

// The box number that nearly all lookups here ask for. The INSERT texts in this document spell
// CX0001 out as a literal, so a change here has to be made there too, or the lookups find no rows.
const QString kBox = QStringLiteral("CX0001");

// A live label of box CX0001 in warehouse 3 with product 100; extra columns and values are
// appended to the defaults.
QString liveLabel(int id, const QString& columns = {}, const QString& values = {})
{
    // The three markers are filled in the order columns, key, values, and an empty extra leaves no
    // stray comma. liveLabel(1, "id_pallet", "61") ends in "codigo_almoxarifado, id_pallet) VALUES
    // (1, 'CX0001', 100, 3, 61)". Values go in as raw SQL: the caller quotes texts and dates and
    // keeps both lists the same length.
    return QStringLiteral(
               "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
               "codigo_almoxarifado%1) VALUES (%2, 'CX0001', 100, 3%3);\n")
        .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns)
        .arg(id)
        .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values);
}

// Builds the same row as liveLabel, but in the table of reversed labels. The lookup returns rows
// of both tables in one result, so tests that mix them use different keys to tell from
// ID_LOTE_ENTRADA which row came back.
QString reversedRow(int id, const QString& columns = {}, const QString& values = {})
{
    // The key fills %2 and the extra values %3, as in liveLabel; the two statements have to stay
    // parallel so that a case can move a row from one table to the other by changing the call
    // alone.
    return QStringLiteral("INSERT INTO vorna_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, "
                          "sequencial_produto, codigo_almoxarifado%1) VALUES (%2, 'CX0001', 100, 3%3);\n")
        .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns)
        .arg(id)
        .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values);
}

} // namespace

// Qt Test runs the private slots in the order declared, with initTestCase first and
// cleanupTestCase last; a slot ending in _data fills the table for the slot of the same name,
// which then runs once per table row. The lookup tests share one database connection: they load
// their rows, open the query on the box number and compare columns. The format and trim tests at
// the end need no rows at all.
class TstLabelLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void columnsInOrder();
    void fullLiveLabel_data();
    void fullLiveLabel();
    void order_data();
    void order();
    void undatedOrder_data();
    void undatedOrder();
    void labelDateFallsBackToOrderItem();
    void reversedLabel();
    void destination_data();
    void destination();
    void palletState_data();
    void palletState();
    void productCut();
    void grossWeight();
    void notFound_data();
    void notFound();
    void outerChainsKeepTheLabel();
    void emptyBoxNumberFindsNothing();

    void trimBoxNumber_data();
    void trimBoxNumber();
    void formatWeight_data();
    void formatWeight();
    void formatOperationDate_data();
    void formatOperationDate();

private:
    // Not a slot, so Qt Test does not take it for a test.
    void load(const QString& sql);
    // Declared before m_db because members are destroyed in reverse order: the connection goes
    // before the plant that made it, even if cleanupTestCase has not run.
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
};

void TstLabelLookup::initTestCase()
{
    // Qt Test does not turn an exception from a slot into an ordinary failure, so it is caught
    // here and reported with its text. A failed initTestCase also keeps the test functions from
    // running, which would otherwise use a null m_db.
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_db = m_plant->connect();
        labeltest::relaxDurability(m_db->connection());
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstLabelLookup::cleanupTestCase()
{
    // The connection is released before the plant it was opened from. After a failed initTestCase
    // either pointer may be null, and reset() then does nothing.
    m_db.reset();
    m_plant.reset();
}

void TstLabelLookup::load(const QString& sql)
{
    // Tests use the same keys and the same box over and over, and expect exact row counts, so a
    // case depends on the rows of the one before it being gone once this returns.
    labeltest::loadCase(m_db->connection(), sql);
}

void TstLabelLookup::columnsInOrder()
{
    // A bare label is enough, since names and positions of the columns come from the query and not
    // from the data.
    load(liveLabel(1));
    db::Query q;
    label::openLoteEntrada(q, kBox);
    // The position counts, not just the name: a column that is added, dropped or moved in the
    // query has to be changed at the same place here and in the rows of fullLiveLabel_data, which
    // follow the same order.
    const QStringList expected = {"numero_caixa",
                                  "DATA_PRODUCAO",
                                  "data_etiqueta",
                                  "numero_lote",
                                  "data_validade",
                                  "quantidade",
                                  "tara_total",
                                  "descricao",
                                  "PESO_BRUTO",
                                  "PESO_LIQUIDO",
                                  "SEGUNDA_VIA",
                                  "sequencial_produto",
                                  "codigo_almoxarifado",
                                  "id_pallet",
                                  "endereco",
                                  "camara",
                                  "usuario_cancelamento",
                                  "data_cancelamento",
                                  "data_recepcao",
                                  "id_recepcao_produto",
                                  "nota_recepcao",
                                  "entidade_recepcao",
                                  "serie_recepcao",
                                  "data_faturamento",
                                  "sequencial_pedido",
                                  "nota_saida",
                                  "cliente",
                                  "data_devolucao",
                                  "id_boletim_ocorrencia_dev",
                                  "nota_entrada",
                                  "data_estorno",
                                  "usuario_estorno",
                                  "motivo_estorno",
                                  "ID_LOTE_ENTRADA",
                                  "situacao_pallet",
                                  "id_tabela_pcp",
                                  "usuario_requisicao",
                                  "data_requisicao",
                                  "numero_requisicao",
                                  "codigo_sif",
                                  "almoxarifado",
                                  "id_destino_abate",
                                  "data_abate",
                                  "SIGLA"};
    // Compared before the loop, because QCOMPARE leaves the function on a mismatch: the at(i)
    // calls below then cannot run past the shorter list.
    QCOMPARE(q.fieldCount(), expected.size());
    // Names are compared without regard to case, so the mixed spelling in the list carries no
    // meaning. The failure message counts columns from 1.
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(q.fieldNames().at(i).compare(expected.at(i), Qt::CaseInsensitive) == 0,
                 qPrintable(QStringLiteral("column %1: %2").arg(i + 1).arg(q.fieldNames().at(i))));
    QCOMPARE(q.recordCount(), 1);
}

// One table row per column, so a wrong column is reported by its own label while the others are
// still checked. The price is that the whole set of rows is loaded again for each of them.
void TstLabelLookup::fullLiveLabel_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    QTest::newRow("box number") << "numero_caixa"
                                << "CX0001";
    // The label carries data_abate 2024-01-29 and data_producao 2024-01-30, and the column shows
    // the former. The fallback to the production date is checked in reversedLabel.
    QTest::newRow("slaughter date before production date") << "DATA_PRODUCAO"
                                                           << "2024-01-29 00:00:00";
    // The label's own date wins over the one of its order item, which is 2024-01-15 06:00:00 in
    // this case. This column arrives as ready-made text, unlike the other dates, which read year
    // first.
    QTest::newRow("label date as day-first text") << "data_etiqueta"
                                                  << "31/01/2024 08:15:30";
    QTest::newRow("batch number and description") << "numero_lote"
                                                  << "L24-01 - Lote janeiro";
    QTest::newRow("expiry") << "data_validade"
                            << "2024-03-31 00:00:00";
    QTest::newRow("pieces") << "quantidade"
                            << "6";
    QTest::newRow("tare") << "tara_total"
                          << "0.75";
    QTest::newRow("product") << "descricao"
                             << "P100 - Picanha resfriada";
    // Net plus tare: 12.5 + 0.75 = 13.25.
    QTest::newRow("gross") << "PESO_BRUTO"
                           << "13.25";
    QTest::newRow("net") << "PESO_LIQUIDO"
                         << "12.5";
    // The label stores the number 1 in segunda_via; the query turns it into this text.
    QTest::newRow("reprint") << "SEGUNDA_VIA"
                             << "2ª VIA";
    QTest::newRow("product key") << "sequencial_produto"
                                 << "100";
    QTest::newRow("material warehouse") << "codigo_almoxarifado"
                                        << "3";
    QTest::newRow("pallet") << "id_pallet"
                            << "61";
    QTest::newRow("address") << "endereco"
                             << "Rua 2 - Nível 3";
    QTest::newRow("cold room") << "camara"
                               << "Câmara 1";
    QTest::newRow("cancelled by") << "usuario_cancelamento"
                                  << "ana";
    QTest::newRow("cancelled on") << "data_cancelamento"
                                  << "2024-02-20 10:00:00";
    QTest::newRow("reception date") << "data_recepcao"
                                    << "2024-01-30 07:00:00";
    QTest::newRow("reception") << "id_recepcao_produto"
                               << "400";
    QTest::newRow("reception invoice") << "nota_recepcao"
                                       << "1234";
    // The reception points at the entity by key 500, while the text begins with 501: the number
    // shown is not the key. The entity row is not inserted by this test and has to be in place
    // already.
    QTest::newRow("reception supplier") << "entidade_recepcao"
                                        << "501 - Frigorífico Sul";
    // The series of the reception. The return invoice has series 3, so mixing up the two invoices
    // would show.
    QTest::newRow("reception series") << "serie_recepcao"
                                      << "1";
    // This label has no link to an invoice or an order, so this column and the three after it are
    // expected empty while the row itself is still found.
    QTest::newRow("no invoicing date") << "data_faturamento"
                                       << "";
    QTest::newRow("no order") << "sequencial_pedido"
                              << "";
    QTest::newRow("no exit invoice") << "nota_saida"
                                     << "";
    QTest::newRow("no client") << "cliente"
                               << "";
    QTest::newRow("return date") << "data_devolucao"
                                 << "2024-02-01 09:00:00";
    QTest::newRow("return report") << "id_boletim_ocorrencia_dev"
                                   << "300";
    // Reached through four links: the label's return item 80, report item 81, report 300 and
    // invoice key 82, whose number is 555.
    QTest::newRow("return invoice") << "nota_entrada"
                                    << "555";
    // The columns of a reversal exist for live labels as well, because both kinds of label share
    // one result; here they stay empty.
    QTest::newRow("live: no reversal date") << "data_estorno"
                                            << "";
    QTest::newRow("live: no reversal user") << "usuario_estorno"
                                            << "";
    QTest::newRow("live: no reversal reason") << "motivo_estorno"
                                              << "";
    QTest::newRow("label key") << "ID_LOTE_ENTRADA"
                               << "1";
    QTest::newRow("pallet state") << "situacao_pallet"
                                  << "COMPLETO";
    // The value is id_tabela_pcp of the order item, 55, and not that row's own key, which is 1.
    QTest::newRow("production order") << "id_tabela_pcp"
                                      << "55";
    QTest::newRow("requisition user") << "usuario_requisicao"
                                      << "pedro";
    QTest::newRow("requisition date") << "data_requisicao"
                                      << "2024-02-05 13:00:00";
    QTest::newRow("requisition") << "numero_requisicao"
                                 << "91";
    QTest::newRow("SIF") << "codigo_sif"
                         << "2112";
    QTest::newRow("warehouse") << "almoxarifado"
                               << "3 - Expedição";
    // The label has no destination of its own. Its quartering is of side 1 and so gives
    // procedencia_final, 2, which goes before the destination 1 of the slaughter lot.
    QTest::newRow("destination") << "id_destino_abate"
                                 << "2";
    QTest::newRow("slaughter date") << "data_abate"
                                    << "2024-01-29 00:00:00";
    QTest::newRow("qualification") << "SIGLA"
                                   << "CHN";
}

void TstLabelLookup::fullLiveLabel()
{
    QFETCH(QString, column);
    QFETCH(QString, expected);
    // The links to follow are 41 to 400 for the reception, 80 to 81 to 300 to 82 for the return,
    // 90 to 91 for the requisition and 72 to 71 to 70 for the quartering. Quartering 72 names
    // label 1 before that label is inserted, so the order of these statements relies on references
    // to absent rows being accepted. Product 100, warehouse 3 and the destinations are taken as
    // present.
    load(QStringLiteral(R"(
INSERT INTO vorna_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao) VALUES (20, 'L24-01', 'Lote janeiro');
INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (61, 'C');
INSERT INTO vorna_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, data_etiqueta) VALUES (1, 55, 100, '2024-01-15 06:00:00');
INSERT INTO vorna_mat.camara (id_camara, descricao, codigo_almoxarifado) VALUES (8, 'Câmara 1', 3);
INSERT INTO vorna_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, id_camara, codigo_almoxarifado) VALUES (9, 'Rua 2 - Nível 3', 8, 3);
INSERT INTO vorna_ven.recepcao_produto (id_recepcao_produto, data_recepcao, numero_nota_entrada, serie, id_entidade) VALUES (400, '2024-01-30 07:00:00', 1234, '1', 500);
INSERT INTO vorna_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto) VALUES (41, 400);
INSERT INTO vorna_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, serie, especie, codigo_cliente) VALUES (82, 555, '3', 'NFD', 800);
INSERT INTO vorna_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, data, sequencial_nota_entrada, codigo_cliente) VALUES (300, '2024-02-01 09:00:00', 82, 800);
INSERT INTO vorna_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev_item, id_boletim_ocorrencia_dev) VALUES (81, 300);
INSERT INTO vorna_ven.item_lote_devolucao (id_item_lote_devolucao, id_boletim_ocorrencia_dev_item) VALUES (80, 81);
INSERT INTO vorna_ven.requisicao_produto (id_requisicao_produto, data_movimento) VALUES (91, '2024-02-05 13:00:00');
INSERT INTO vorna_ven.requisicao_produto_item (id_requisicao_produto_item, id_requisicao_produto, usuario) VALUES (90, 91, 'pedro');
INSERT INTO vorna_pec.lote_abate (id_lote_abate, id_destino_abate) VALUES (70, 1);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate, procedencia_final, procedencia_final_b) VALUES (71, 70, 2, NULL);
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda) VALUES (72, 1, 71, 1);
)") + liveLabel(1,
                QStringLiteral(
                    "id_tabela_pcp, id_parametro_lote, id_pallet, id_endereco_almoxarifado, id_camara, "
                    "id_item_recepcao_produto, id_item_lote_devolucao, id_requisicao_produto_item, "
                    "data_abate, data_producao, data_etiqueta, data_validade, quantidade, peso, "
                    "tara_total, segunda_via, codigo_sif, usuario_cancelamento, data_cancelamento"),
                QStringLiteral(
                    "55, 20, 61, 9, 8, 41, 80, 90, '2024-01-29', '2024-01-30', '2024-01-31 08:15:30', "
                    "'2024-03-31', 6, 12.5, 0.75, 1, '2112', 'ana', '2024-02-20 10:00:00'")));
    db::Query q;
    label::openLoteEntrada(q, kBox);
    // With this many joined tables, the count also shows that no join doubles the label.
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(text(q, column), expected);
}

// The live row has key 1 and the reversed row key 2 throughout. Where "1 2" is expected, the date
// has to beat the key, since the higher key would come first among equal dates.
void TstLabelLookup::order_data()
{
    QTest::addColumn<QString>("liveDate");
    QTest::addColumn<QString>("reversedDate");
    QTest::addColumn<QString>("keys");       // label keys in the order returned
    QTest::addColumn<QString>("firstShown"); // DATA_ETIQUETA of the first row

    // Day-first text would put 31/01 above 01/02: the calendar decides.
    QTest::newRow("live 01/02 above reversed 31/01") << "2024-02-01 06:00:00"
                                                     << "2024-01-31 23:00:00"
                                                     << "1 2"
                                                     << "01/02/2024 06:00:00";
    QTest::newRow("reversed 01/02 above live 31/01") << "2024-01-31 23:00:00"
                                                     << "2024-02-01 06:00:00"
                                                     << "2 1"
                                                     << "01/02/2024 06:00:00";
    QTest::newRow("same day, later hour first") << "2024-03-05 17:30:00"
                                                << "2024-03-05 09:00:00"
                                                << "1 2"
                                                << "05/03/2024 17:30:00";
    // One second apart. As day-first text, 31/12/2023 would sort above 01/01/2024, so this case
    // fails if the displayed text is used for sorting.
    QTest::newRow("across years") << "2023-12-31 23:59:59"
                                  << "2024-01-01 00:00:00"
                                  << "2 1"
                                  << "01/01/2024 00:00:00";
}

void TstLabelLookup::order()
{
    QFETCH(QString, liveDate);
    QFETCH(QString, reversedDate);
    QFETCH(QString, keys);
    QFETCH(QString, firstShown);
    // The quotes are added here because the row builders paste values into the statement as they
    // are.
    load(liveLabel(1, QStringLiteral("data_etiqueta"), QLatin1Char('\'') + liveDate + QLatin1Char('\'')) +
         reversedRow(2, QStringLiteral("data_etiqueta"),
                     QLatin1Char('\'') + reversedDate + QLatin1Char('\'')));
    db::Query q;
    label::openLoteEntrada(q, kBox);
    QStringList got;
    for (q.first(); !q.eof(); q.next())
        got << text(q, QStringLiteral("ID_LOTE_ENTRADA"));
    // Comparing the joined keys checks the order and the number of rows at once: a lost or doubled
    // row changes the text too.
    QCOMPARE(got.join(u' '), keys);
    // The loop has left the query past its last row, so it must go back before a column is read.
    q.first();
    QCOMPARE(text(q, QStringLiteral("DATA_ETIQUETA")), firstShown);
}

void TstLabelLookup::undatedOrder_data()
{
    // One label row per entry: "live|reversed key date order-item-date"; "-" for no date, and
    // an order item's date only where the row points at an order item of its own.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("keys"); // label keys in the order returned

    // Key 5 is higher than key 2, yet comes second: having a date counts before the key.
    QTest::newRow("undated live below a dated reversed row, its key notwithstanding")
        << QStringList{"live 5 -", "reversed 2 2024-02-01T06:00:00"} << "2 5";
    QTest::newRow("undated reversed below a dated live row")
        << QStringList{"live 1 2023-01-01T00:00:00", "reversed 9 -"} << "1 9";
    // This case and the next swap the keys between the tables, which shows that the key decides
    // and not the table a row comes from.
    QTest::newRow("two undated: higher key first, reversed above live")
        << QStringList{"live 3 -", "reversed 8 -"} << "8 3";
    QTest::newRow("two undated: higher key first, live above reversed")
        << QStringList{"live 8 -", "reversed 3 -"} << "8 3";
    // Here the order item exists but has no date, so following the link must not count as dating
    // the row. Key 9 would come first if both rows were undated.
    QTest::newRow("order item without a date leaves the row undated")
        << QStringList{"live 9 - -", "reversed 2 2024-02-01T06:00:00"} << "2 9";
    // The live row has no date of its own and takes the order item's, which lifts it above the
    // higher key 9.
    QTest::newRow("order item's date dates the row")
        << QStringList{"live 2 - 2024-02-01T06:00:00", "reversed 9 -"} << "2 9";
    // Keys 3 and 4 are dated, and 2024 goes before 2023; keys 2 and 1 have no date and follow with
    // the higher key first. The rows are listed in another order than the result, so insertion
    // order cannot pass for sorting.
    QTest::newRow("dated rows first, newest first; then undated, higher key first")
        << QStringList{"live 1 -", "live 3 2024-01-01T00:00:00", "reversed 2 -",
                       "reversed 4 2023-06-01T00:00:00"}
        << "3 4 2 1";
    QTest::newRow("same label date: higher key first")
        << QStringList{"live 4 2024-02-01T06:00:00", "reversed 6 2024-02-01T06:00:00"} << "6 4";
}

void TstLabelLookup::undatedOrder()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, keys);
    // Turns a date from the table into SQL: "-" becomes NULL and 2024-02-01T06:00:00 becomes
    // '2024-02-01 06:00:00'. The T stands in for the blank because the row text is split at
    // blanks; a real blank would break the date into two fields.
    auto date = [](const QString& d) {
        return d == QLatin1String("-") ? QStringLiteral("NULL")
                                       : u'\'' + QString(d).replace(u'T', u' ') + u'\'';
    };
    QString sql;
    for (const QString& row : rows) {
        // The fields are table, key, label date and, optionally, the order item's date.
        const QStringList f = row.split(u' ', Qt::SkipEmptyParts);
        QString columns = QStringLiteral("data_etiqueta");
        QString values = date(f.at(2));
        // A fourth field of "-" still creates an order item, with a null date, and links the row
        // to it; leaving the field out creates no link. The two cases are different on purpose.
        if (f.size() > 3) {
            // Key 9 gives order item 509, so rows of one case do not share an order item. The
            // number serves as the item's key and as the id_tabela_pcp that the label refers to.
            const QString order = QString::number(500 + f.at(1).toInt());
            sql += QStringLiteral("INSERT INTO vorna_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                                  "data_etiqueta) VALUES (%1, %1, %2);\n")
                       .arg(order, date(f.at(3)));
            columns += QStringLiteral(", id_tabela_pcp");
            values += QStringLiteral(", ") + order;
        }
        // Any first word other than "live" makes a reversed row, so a misspelt one goes unnoticed.
        sql += f.at(0) == QLatin1String("live") ? liveLabel(f.at(1).toInt(), columns, values)
                                                : reversedRow(f.at(1).toInt(), columns, values);
    }
    load(sql);
    db::Query q;
    label::openLoteEntrada(q, kBox);
    QStringList got;
    for (q.first(); !q.eof(); q.next())
        got << text(q, QStringLiteral("ID_LOTE_ENTRADA"));
    QCOMPARE(got.join(u' '), keys);
}

// Checks both uses of the borrowed date: it is shown in data_etiqueta and it sorts the row. The
// live label has no date, takes 1 February 06:00 from its order item and so stands above the
// reversed row of 31 January 23:00.
void TstLabelLookup::labelDateFallsBackToOrderItem()
{
    load(QStringLiteral(
             "INSERT INTO vorna_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, data_etiqueta) "
             "VALUES (1, 55, '2024-02-01 06:00:00');\n") +
         liveLabel(1, QStringLiteral("id_tabela_pcp"), QStringLiteral("55")) +
         reversedRow(2, QStringLiteral("data_etiqueta"), QStringLiteral("'2024-01-31 23:00:00'")));
    db::Query q;
    label::openLoteEntrada(q, kBox);
    QCOMPARE(q.recordCount(), 2);
    // Read without calling first(): the tests count on openLoteEntrada leaving the query on its
    // first row.
    QCOMPARE(text(q, QStringLiteral("ID_LOTE_ENTRADA")), QStringLiteral("1"));
    QCOMPARE(text(q, QStringLiteral("data_etiqueta")), QStringLiteral("01/02/2024 06:00:00"));
}

void TstLabelLookup::reversedLabel()
{
    // The reversed row carries a destination of its own and a quartering: neither counts.
    load(reversedRow(
             2,
             QStringLiteral("data_producao, data_etiqueta, data_estorno, usuario_estorno, "
                            "id_motivo_estorno, procedencia"),
             QStringLiteral("'2024-01-30', '2024-01-31 08:00:00', '2024-02-03 15:45:10', 'maria', 4, 3")) +
         QStringLiteral(R"(
INSERT INTO vorna_pec.lote_abate (id_lote_abate, id_destino_abate) VALUES (70, 1);
INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate, procedencia_final) VALUES (71, 70, 2);
INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda) VALUES (72, 2, 71, 1);
)"));
    db::Query q;
    label::openLoteEntrada(q, kBox);
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(text(q, QStringLiteral("ID_LOTE_ENTRADA")), QStringLiteral("2"));
    // Stored with the time 15:45:10 but returned at midnight: the query keeps just the day of the
    // reversal.
    QCOMPARE(text(q, QStringLiteral("data_estorno")), QStringLiteral("2024-02-03 00:00:00"));
    QCOMPARE(text(q, QStringLiteral("usuario_estorno")), QStringLiteral("maria"));
    // Key and text of the reason, joined. The row of reason 4 is not inserted here and has to be
    // in place already.
    QCOMPARE(text(q, QStringLiteral("motivo_estorno")), QStringLiteral("4 - Erro de pesagem"));
    // isNull() is asked instead of comparing with an empty text, so that a column holding an empty
    // value would fail.
    QVERIFY(q.fieldByName(QStringLiteral("id_destino_abate")).isNull());
    QVERIFY(q.fieldByName(QStringLiteral("SIGLA")).isNull());
    QVERIFY(q.fieldByName(QStringLiteral("data_abate")).isNull());
    QVERIFY(q.fieldByName(QStringLiteral("data_devolucao")).isNull());
    QVERIFY(q.fieldByName(QStringLiteral("id_boletim_ocorrencia_dev")).isNull());
    QVERIFY(q.fieldByName(QStringLiteral("nota_entrada")).isNull());
    // No slaughter date was given, so the column falls back to data_producao.
    QCOMPARE(text(q, QStringLiteral("DATA_PRODUCAO")), QStringLiteral("2024-01-30 00:00:00"));
}

// The cases spell out one rule. The label's own procedencia wins; otherwise the greatest value
// over the quarterings that are not reversed counts. A quartering of side 1 gives final; another
// side gives final_b, or final where that is null; if this leaves nothing, the slaughter lot's
// destination is taken.
void TstLabelLookup::destination_data()
{
    QTest::addColumn<QString>("ownDestination"); // the label's procedencia, "NULL" for none
    // Quarterings: "side,final,final_b,lot destination,reversed" per row, ';' between rows.
    QTest::addColumn<QString>("quarterings");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("sigla");

    QTest::newRow("own destination wins") << "3"
                                          << "1,2,NULL,NULL,0"
                                          << "3"
                                          << "EUA";
    QTest::newRow("side 1 takes final") << "NULL"
                                        << "1,2,4,NULL,0"
                                        << "2"
                                        << "CHN";
    QTest::newRow("other side takes final_b") << "NULL"
                                              << "2,2,4,NULL,0"
                                              << "4"
                                              << "CHL";
    QTest::newRow("other side without final_b takes final") << "NULL"
                                                            << "2,2,NULL,NULL,0"
                                                            << "2"
                                                            << "CHN";
    // A null side is not equal to 1, so it has to land in the branch of the other sides and take
    // 4, not 2.
    QTest::newRow("side without number counts as other side") << "NULL"
                                                              << "NULL,2,4,NULL,0"
                                                              << "4"
                                                              << "CHL";
    // For side 1 an empty final goes straight to the lot's 3; the 4 in final_b is not considered,
    // although it is there and greater.
    QTest::newRow("empty quarter destination takes the lot's") << "NULL"
                                                               << "1,NULL,4,3,0"
                                                               << "3"
                                                               << "EUA";
    // The three quarterings give 1, 4 and 3. The second is of side 2 and gives its final_b, so the
    // greatest is 4.
    QTest::newRow("greatest over quarterings") << "NULL"
                                               << "1,1,NULL,NULL,0;2,1,4,NULL,0;1,3,NULL,NULL,0"
                                               << "4"
                                               << "CHL";
    // The reversed quartering would give 4, the greater value; leaving it out makes the result 1.
    QTest::newRow("reversed quarterings ignored") << "NULL"
                                                  << "1,4,NULL,NULL,1;1,1,NULL,NULL,0"
                                                  << "1"
                                                  << "UE";
    QTest::newRow("all quarterings reversed") << "NULL"
                                              << "1,4,NULL,NULL,1"
                                              << ""
                                              << "";
    QTest::newRow("no destination at all") << "NULL"
                                           << ""
                                           << ""
                                           << "";
    // 77 has no row among the destinations: the number is still returned and just the SIGLA stays
    // empty, instead of the label dropping out of the result.
    QTest::newRow("destination without a row keeps the label") << "77"
                                                               << ""
                                                               << "77"
                                                               << "";
}

void TstLabelLookup::destination()
{
    QFETCH(QString, ownDestination);
    QFETCH(QString, quarterings);
    QFETCH(QString, destination);
    QFETCH(QString, sigla);
    QString sql = liveLabel(1, QStringLiteral("procedencia, data_etiqueta"),
                            ownDestination + QStringLiteral(", '2024-02-01 10:00:00'"));
    // Raised before use, so the first quartering gets 101. The same number serves as key of the
    // lot, the slaughter record and the quartering, which links the three without further
    // bookkeeping.
    int key = 100;
    // The empty text of "no destination at all" would otherwise split into one empty field and
    // fail at f.at(3).
    for (const QString& row : quarterings.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = row.split(u',');
        ++key;
        // The fields do not go in the order they are written in. For "2,2,4,NULL,0" the lot's
        // destination %2 is NULL, final %3 is 2, final_b %4 is 4, the side %5 is 2 and the
        // reversal date %6 is NULL. The first arg() replaces all three sets of %1 before the rest
        // are filled together.
        sql += QStringLiteral(
                   "INSERT INTO vorna_pec.lote_abate (id_lote_abate, id_destino_abate) VALUES (%1, %2);\n"
                   "INSERT INTO vorna_pec.registro_abate (id_registro_abate, id_lote_abate, "
                   "procedencia_final, procedencia_final_b) VALUES (%1, %1, %3, %4);\n"
                   "INSERT INTO vorna_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, "
                   "banda, data_estorno) VALUES (%1, 1, %1, %5, %6);\n")
                   .arg(key)
                   .arg(f.at(3), f.at(1), f.at(2), f.at(0),
                        f.at(4) == QLatin1String("1") ? QStringLiteral("'2024-02-02 10:00:00'")
                                                      : QStringLiteral("NULL"));
    }
    load(sql);
    db::Query q;
    label::openLoteEntrada(q, kBox);
    // Three quarterings must still give one row: they are reduced to one destination, not joined
    // one row each.
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(text(q, QStringLiteral("id_destino_abate")), destination);
    QCOMPARE(text(q, QStringLiteral("SIGLA")), sigla);
}

// Three codes have a text; any other code, a null state, a missing pallet row and a label without
// a pallet are all expected as empty. The state is written as SQL, with its quotes, so that NULL
// can be given too.
void TstLabelLookup::palletState_data()
{
    QTest::addColumn<QString>("pallet");   // the label's id_pallet
    QTest::addColumn<QString>("situacao"); // the pallet row's state, "-" for no row
    QTest::addColumn<QString>("expected");

    QTest::newRow("I") << "61"
                       << "'I'"
                       << "INCOMPLETO";
    QTest::newRow("E") << "61"
                       << "'E'"
                       << "ENCERRADO";
    QTest::newRow("C") << "61"
                       << "'C'"
                       << "COMPLETO";
    QTest::newRow("other code") << "61"
                                << "'X'"
                                << "";
    // The codes are compared by exact case, so 'c' is not taken for 'C'.
    QTest::newRow("lower case is another code") << "61"
                                                << "'c'"
                                                << "";
    QTest::newRow("no state") << "61"
                              << "NULL"
                              << "";
    QTest::newRow("pallet without row") << "61"
                                        << "-"
                                        << "";
    // Pallet 61 exists and is complete, but the label does not point at it, so its state must not
    // appear.
    QTest::newRow("no pallet") << "NULL"
                               << "'C'"
                               << "";
}

void TstLabelLookup::palletState()
{
    QFETCH(QString, pallet);
    QFETCH(QString, situacao);
    QFETCH(QString, expected);
    QString sql = liveLabel(1, QStringLiteral("id_pallet"), pallet);
    // The pallet row has key 61 in every case; the label's own id_pallet decides whether it is
    // reached.
    if (situacao != QLatin1String("-"))
        sql += QStringLiteral("INSERT INTO vorna_pcp.pallet (id_pallet, situacao) VALUES (61, %1);\n")
                   .arg(situacao);
    load(sql);
    db::Query q;
    label::openLoteEntrada(q, kBox);
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(text(q, QStringLiteral("situacao_pallet")), expected);
}

void TstLabelLookup::productCut()
{
    // 300 characters, accented ones across the cut: the limit counts characters, not bytes.
    QString description = QStringLiteral("Coxão mole ");
    // Starts at 11 characters and grows by 3, passing 300 at 302; truncate() then brings it to
    // exactly 300.
    while (description.size() < 300)
        description += QStringLiteral("ção");
    description.truncate(300);
    // Product 101 needs its own label statement, since liveLabel is fixed to product 100. Material
    // 10 has to exist already: a product without its material row would make the label vanish, as
    // notFound shows.
    load(QStringLiteral(
             "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material) "
             "VALUES (101, 'P101', '%1', 10);\n")
             .arg(description) +
         QStringLiteral(
             "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
             "codigo_almoxarifado) VALUES (1, 'CX0001', 101, 3);\n"));
    db::Query q;
    label::openLoteEntrada(q, kBox);
    QCOMPARE(q.recordCount(), 1);
    const QString got = text(q, QStringLiteral("descricao"));
    QCOMPARE(got.size(), 200);
    // The cut applies to the joined text: "P101 - " takes 7 of the 200 characters and leaves 193
    // for the description. At that point the text is full of two-byte letters in UTF-8, so a limit
    // counted in bytes would give fewer characters.
    QCOMPARE(got, (QStringLiteral("P101 - ") + description).left(200));
}

void TstLabelLookup::grossWeight()
{
    load(liveLabel(1, QStringLiteral("peso, tara_total"), QStringLiteral("12.5, 0.75")));
    db::Query q;
    label::openLoteEntrada(q, kBox);
    QCOMPARE(q.recordCount(), 1);
    const double gross = q.fieldByName(QStringLiteral("PESO_BRUTO")).asFloat();
    // 12.5, 0.75 and 13.25 have exact binary forms, so the sum carries no rounding error into the
    // comparison or the formatting below.
    QCOMPARE(gross, 13.25);
    QCOMPARE(label::formatWeight(gross, QLocale::c()), QStringLiteral("13.250"));
    QCOMPARE(label::formatWeight(gross, QLocale(QLocale::Portuguese, QLocale::Brazil)),
             QStringLiteral("13,250"));
    QCOMPARE(label::formatWeight(q.fieldByName(QStringLiteral("TARA_TOTAL")).asFloat(), QLocale::c()),
             QStringLiteral("0.750"));
    QCOMPARE(label::formatWeight(q.fieldByName(QStringLiteral("PESO_LIQUIDO")).asFloat(), QLocale::c()),
             QStringLiteral("12.500"));
}

// The links that are required: a label whose warehouse, product or product's material has no row
// is not returned at all. outerChainsKeepTheLabel covers the links that may be missing.
void TstLabelLookup::notFound_data()
{
    QTest::addColumn<QString>("fixture");

    QTest::newRow("warehouse without row")
        << "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
           "codigo_almoxarifado) VALUES (1, 'CX0001', 100, 99);";
    // The product itself exists, but its material 11 does not: the chain has to hold through both
    // steps.
    QTest::newRow("product without material row")
        << "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material) "
           "VALUES (102, 'P102', 'Sem material', 11);"
           "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
           "codigo_almoxarifado) VALUES (1, 'CX0001', 102, 3);";
    QTest::newRow("product without row")
        << "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
           "codigo_almoxarifado) VALUES (1, 'CX0001', 999, 3);";
    QTest::newRow("reversed, warehouse without row")
        << "INSERT INTO vorna_pcp.lote_entrada_estorno (id_lote_entrada, numero_caixa, sequencial_produto, "
           "codigo_almoxarifado) VALUES (1, 'CX0001', 100, 99);";
    // CX00011 begins with the number asked for, so a search by prefix would find it; the whole
    // number has to match.
    QTest::newRow("another box number")
        << "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
           "codigo_almoxarifado) VALUES (1, 'CX00011', 100, 3);";
}

void TstLabelLookup::notFound()
{
    QFETCH(QString, fixture);
    load(fixture);
    db::Query q;
    label::openLoteEntrada(q, kBox);
    // Finding nothing is a normal result: the query is open with no rows, and not closed or
    // failed.
    QVERIFY(q.isOpen());
    QCOMPARE(q.recordCount(), 0);
}

void TstLabelLookup::outerChainsKeepTheLabel()
{
    // Every outer link points at a missing row, and the reception and return chains break
    // half-way: the label is still found, with the separators of its missing texts.
    load(QStringLiteral(R"(
INSERT INTO vorna_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto) VALUES (41, 499);
INSERT INTO vorna_ven.item_lote_devolucao (id_item_lote_devolucao, id_boletim_ocorrencia_dev_item) VALUES (80, 89);
INSERT INTO vorna_ven.requisicao_produto_item (id_requisicao_produto_item, id_requisicao_produto, usuario) VALUES (90, 99, 'pedro');
)") + liveLabel(1,
                QStringLiteral(
                    "id_tabela_pcp, id_parametro_lote, id_pallet, id_endereco_almoxarifado, id_camara, "
                    "id_item_recepcao_produto, id_item_lote_devolucao, id_requisicao_produto_item"),
                QStringLiteral("56, 21, 62, 10, 11, 41, 80, 90")));
    db::Query q;
    label::openLoteEntrada(q, kBox);
    QCOMPARE(q.recordCount(), 1);
    // Missing parts count as empty texts when they are joined, so the separator is left by itself;
    // a plain SQL concatenation with null would make the whole column null.
    QCOMPARE(text(q, QStringLiteral("numero_lote")), QStringLiteral(" - "));
    QCOMPARE(text(q, QStringLiteral("entidade_recepcao")), QStringLiteral(" - "));
    // The user is stored in the requisition item, which exists, and so survives the missing
    // requisition.
    QCOMPARE(text(q, QStringLiteral("usuario_requisicao")), QStringLiteral("pedro"));
    // id_tabela_pcp is null although the label stores 56: the column is read from the order item,
    // not from the label. data_etiqueta is null because neither the label nor an order item
    // supplies a date. A failure names the column.
    for (const char* column : {"data_etiqueta", "endereco", "camara", "data_recepcao", "id_recepcao_produto",
                               "data_devolucao", "nota_entrada", "data_requisicao", "id_tabela_pcp"})
        QVERIFY2(q.fieldByName(QLatin1String(column)).isNull(), column);
}

void TstLabelLookup::emptyBoxNumberFindsNothing()
{
    // An empty box binds as null, which matches no label, not even one without a number.
    load(QStringLiteral(
        "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, "
        "codigo_almoxarifado) VALUES (1, NULL, 100, 3);"));
    db::Query q;
    // No rows rather than an error is the contract for a caller that passes an empty input on. The
    // loaded label would be found if two nulls were treated as equal.
    label::openLoteEntrada(q, QString());
    QVERIFY(q.isOpen());
    QCOMPARE(q.recordCount(), 0);
}

// Blanks and control codes go from both ends, and nothing is changed inside the number.
void TstLabelLookup::trimBoxNumber_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blanks") << "  CX0001  "
                            << "CX0001";
    QTest::newRow("reader's CR LF and tab") << "\tCX0001\r\n"
                                            << "CX0001";
    // The literals are kept apart because a \x escape takes in as many hex digits as follow: in
    // "\x02CX0001" the C would become part of the code.
    QTest::newRow("control codes") << QStringLiteral("\x02") + "CX0001" + QStringLiteral("\x03") << "CX0001";
    QTest::newRow("inner blanks stay") << " CX 0001 "
                                       << "CX 0001";
    // QString::trimmed() would remove this character, and would leave the control codes of the
    // case above, so it cannot simply replace trimBoxNumber().
    QTest::newRow("non-breaking space is not trimmed")
        << QStringLiteral("\u00a0CX") << QStringLiteral("\u00a0CX");
    QTest::newRow("only blanks") << " \r\n "
                                 << "";
}

void TstLabelLookup::trimBoxNumber()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(label::trimBoxNumber(input), expected);
}

// The locale sets the decimal and grouping marks; the three decimals stay the same whatever the
// locale.
void TstLabelLookup::formatWeight_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QLocale c = QLocale::c();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QTest::newRow("zero") << 0.0 << c << "0.000";
    QTest::newRow("three decimals always") << 13.25 << c << "13.250";
    QTest::newRow("thousands grouped") << 1234567.5 << c << "1,234,567.500";
    QTest::newRow("Brazilian marks") << 1234567.5 << br << "1.234.567,500";
    // The fourth decimal is dropped by rounding: 2.0004 gives 2,000, where the comma is the
    // Brazilian decimal mark and not a grouping mark.
    QTest::newRow("rounded to grams") << 2.0004 << br << "2,000";
    QTest::newRow("negative") << -1500.25 << c << "-1,500.250";
}

void TstLabelLookup::formatWeight()
{
    QFETCH(double, value);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(label::formatWeight(value, locale), expected);
}

// The time is shown only when it is not midnight. A value such as the reversal date, which the
// lookup returns at 00:00:00, therefore appears as a day without a meaningless time.
void TstLabelLookup::formatOperationDate_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");

    QTest::newRow("midnight shows the day only") << QDateTime(QDate(2024, 2, 3), QTime(0, 0)) << "03/02/2024";
    // The nearest time to midnight at whole seconds: it has to show in full, so testing just the
    // hour or the minute would not do.
    QTest::newRow("a second past midnight")
        << QDateTime(QDate(2024, 2, 3), QTime(0, 0, 1)) << "03/02/2024 00:00:01";
    QTest::newRow("afternoon") << QDateTime(QDate(2024, 12, 31), QTime(15, 4, 5)) << "31/12/2024 15:04:05";
    // A default QDateTime is invalid, and gives an empty text instead of a made-up date.
    QTest::newRow("no date") << QDateTime() << "";
}

void TstLabelLookup::formatOperationDate()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    QCOMPARE(label::formatOperationDate(when), expected);
}

// Runs the tests with a core application, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstLabelLookup)
#include "tst_label_lookup.moc"
