/*
 * Puts the plant database into a known state for one label query case and turns query results into
 * text the cases can compare. loadCase builds a single script from the tables of touchedTables,
 * the rows of baseFixture and the case's own SQL, in that order, and hands it to the plant loader.
 * relaxDurability touches no rows; it changes settings of the connection it is given. text is used
 * afterwards, on a query that already stands on a row.
 */
#include "label/label_fixture.h"

#include "plantdb/plantdb.h"
#include "platform/db/query.h"

namespace labeltest {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. A table that a label statement starts to read must be added here, or rows of one
// case remain for the next.
const QStringList& touchedTables()
{
    static const QStringList tables = {
        QStringLiteral("vorna_pcp.lote_entrada"),
        QStringLiteral("vorna_pcp.lote_entrada_estorno"),
        QStringLiteral("vorna_pcp.hist_bloqueio_lote_entrada"),
        QStringLiteral("vorna_pcp.historico_anomalia_quartos"),
        QStringLiteral("vorna_pcp.inventario_canceladas"),
        QStringLiteral("vorna_pcp.inventario_produto"),
        QStringLiteral("vorna_pcp.inventario"),
        QStringLiteral("vorna_pcp.quarteio"),
        QStringLiteral("vorna_pcp.item_tabela_pcp"),
        QStringLiteral("vorna_pcp.ordem_producao"),
        QStringLiteral("vorna_pcp.tabela_pcp"),
        QStringLiteral("vorna_pcp.linha_producao"),
        QStringLiteral("vorna_pcp.familia"),
        QStringLiteral("vorna_pcp.parametro_lote"),
        QStringLiteral("vorna_pcp.pallet"),
        QStringLiteral("vorna_pcp.motivo_estorno_producao"),
        QStringLiteral("vorna_pcp.setor_industria"),
        QStringLiteral("vorna_pcp.motivo_bloqueio"),
        QStringLiteral("vorna_pec.pesagem_desossa"),
        QStringLiteral("vorna_pec.registro_abate"),
        QStringLiteral("vorna_pec.lote_abate"),
        QStringLiteral("vorna_pec.destino_abate"),
        QStringLiteral("vorna_pec.motivo_desclassificacao"),
        QStringLiteral("vorna_ven.produto"),
        QStringLiteral("vorna_ven.entidade"),
        QStringLiteral("vorna_ven.recepcao_produto"),
        QStringLiteral("vorna_ven.item_recepcao_produto"),
        QStringLiteral("vorna_ven.boletim_ocorrencia_dev"),
        QStringLiteral("vorna_ven.boletim_ocorrencia_dev_item"),
        QStringLiteral("vorna_ven.item_lote_devolucao"),
        QStringLiteral("vorna_ven.requisicao_produto"),
        QStringLiteral("vorna_ven.requisicao_produto_item"),
        QStringLiteral("vorna_ven.categoria_pedido"),
        QStringLiteral("vorna_ven.pedido"),
        QStringLiteral("vorna_ven.item_pedido"),
        QStringLiteral("vorna_ven.item_pedido_lote"),
        QStringLiteral("vorna_mat.material"),
        QStringLiteral("vorna_mat.almoxarifado"),
        QStringLiteral("vorna_mat.camara"),
        QStringLiteral("vorna_mat.endereco_almoxarifado"),
        QStringLiteral("vorna_mat.fornecedor"),
        QStringLiteral("vorna_mat.categoria_nota_entrada"),
        QStringLiteral("vorna_mat.nota_entrada"),
        QStringLiteral("vorna_mat.nota_saida"),
        QStringLiteral("vorna_fin.cliente"),
        QStringLiteral("vorna_nfe.nota_fiscal"),
    };
    return tables;
}

// Both engines keep these settings for the session, so a newly opened connection needs the call
// again. The statements return no rows that are read here.
void relaxDurability(vorna::db::Connection& conn)
{
    if (conn.engine() == vorna::db::Engine::PostgreSql) {
        conn.execute(QStringLiteral("SET synchronous_commit TO off"), {}, false);
        return;
    }
    // SQLite holds the synchronous setting separately for each attached database, so setting it on
    // main leaves the plant's schemas as they were; the loop covers them one by one.
    conn.execute(QStringLiteral("PRAGMA main.synchronous = OFF"), {}, false);
    for (const QString& schema : vorna::plantdb::schemaNames())
        conn.execute(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema), {}, false);
}

// caseSql may use the keys of the reference rows, such as product 100, because those are inserted
// before it. Its own rows need other keys than the reference rows of the same table.
void loadCase(vorna::db::Connection& conn, const QString& caseSql)
{
    QString script;
    // One line per table, for example "DELETE FROM vorna_pcp.pallet;". The deletes come first so
    // that the fixed keys inserted next do not meet the rows of the case before.
    for (const QString& t : touchedTables())
        script += QStringLiteral("DELETE FROM %1;\n").arg(t);
    vorna::plantdb::loadScript(conn, script + baseFixture() + caseSql);
}

// The tables filled here are all in touchedTables, which is what lets the same keys be inserted
// again for each case. Rows stand after the rows they refer to: material 10 follows warehouse 3,
// and supplier 900 follows entity 500.
QString baseFixture()
{
    // The raw literal ends at the first closing parenthesis directly followed by a double quote,
    // so no row may contain that pair.
    return QStringLiteral(R"(
INSERT INTO vorna_mat.almoxarifado (codigo_almoxarifado, nome) VALUES (3, 'Expedição');
INSERT INTO vorna_mat.material (codigo_material, codigo_almoxarifado, descricao) VALUES (10, 3, 'Carne bovina');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material) VALUES (100, 'P100', 'Picanha resfriada', 10);
INSERT INTO vorna_pcp.linha_producao (id_linha_producao, descricao) VALUES (7, 'Desossa');
INSERT INTO vorna_pcp.familia (codigo_familia, descricao) VALUES (4, 'Cortes nobres');
INSERT INTO vorna_pcp.tabela_pcp (id_tabela_pcp, descricao, id_linha_producao, codigo_familia) VALUES (55, 'OP Desossa manhã', 7, 4);
INSERT INTO vorna_pcp.motivo_estorno_producao (id_motivo_estorno, descricao) VALUES (4, 'Erro de pesagem');
INSERT INTO vorna_fin.cliente (codigo_cliente, razao_social) VALUES (800, 'Mercado Central');
INSERT INTO vorna_ven.entidade (id_entidade, codigo_entidade, nome) VALUES (500, 501, 'Frigorífico Sul');
INSERT INTO vorna_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social) VALUES (900, 500, 'Frigorífico Sul Ltda');
INSERT INTO vorna_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (2, 'Compra de carne');
INSERT INTO vorna_ven.categoria_pedido (sequencial_categoria_pedido, descricao) VALUES (5, 'Venda mercado interno');
INSERT INTO vorna_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (1, 'UE', 'União Europeia');
INSERT INTO vorna_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (2, 'CHN', 'China');
INSERT INTO vorna_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (3, 'EUA', 'Estados Unidos');
INSERT INTO vorna_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (4, 'CHL', 'Chile');
)");
}

// The query must be open and on a row.
QString text(vorna::db::Query& q, const QString& column)
{
    return vorna::testplant::neutralText(q.fieldByName(column).asVariant());
}

} // namespace labeltest
