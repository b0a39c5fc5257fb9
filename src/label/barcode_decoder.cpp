#include "label/barcode_decoder.h"

#include "label/label_lookup.h"
#include "platform/db/query.h"

namespace vorna::label {

namespace {

// The first row of the layout query as an item; none with no row.
std::optional<BarcodeField> firstItem(vorna::db::Query& q)
{
    q.first();
    if (q.isEmpty())
        return std::nullopt;
    return BarcodeField{q.fieldByName(QStringLiteral("id_parametro_codigo_barras")).asInteger(),
                        q.fieldByName(QStringLiteral("posicao")).asInteger(),
                        q.fieldByName(QStringLiteral("qtd_digitos")).asInteger()};
}

// True when the company prints its plant code as part of the box number. A company without
// settings, or any value other than 1, does not.
bool imprimeEmpresa(qint64 codigoEmpresa)
{
    vorna::db::Query empresa;
    empresa.setDatabaseName(QLatin1String(kDatabaseAlias));
    empresa.addSql(
        QStringLiteral("select /*PRG# 6626*/ imprime_empresa from vorna_pcp.parametro_numero_etiqueta "));
    empresa.addSql(QStringLiteral(" where codigo_empresa = :codigo_empresa "));
    empresa.paramByName(QStringLiteral("codigo_empresa")).setAsInteger(codigoEmpresa);
    empresa.open();
    if (empresa.isEmpty())
        return false;
    const auto value = empresa.fieldByName(QStringLiteral("imprime_empresa"));
    return !value.isNull() && value.asFloat() == 1.0;
}

} // namespace

void prepareParametroCodigoBarras(vorna::db::Query& q)
{
    q.close();
    q.setDatabaseName(QLatin1String(kDatabaseAlias));
    q.loadSql(QLatin1String(kParametroCodigoBarrasSql));
}

void carregarParametroCodigoBarras(vorna::db::Query& q, const QString& coluna, int tamanho)
{
    if (q.sql().isEmpty())
        prepareParametroCodigoBarras(q);
    q.close();
    q.paramByName(QStringLiteral("campo_chave")).setAsInteger(tamanho);
    q.paramByName(QStringLiteral("coluna_relacionada")).setAsString(coluna);
    q.open();
}

BarcodeDecoding decodeBarcode(vorna::db::Query& layout, const QString& leitura, qint64 codigoEmpresa)
{
    // The statement picks the items of the read's length by name; the first row of each is the
    // one the decoding goes by.
    const int tamanho = int(leitura.size());
    QList<BarcodeLayoutItem> itens;
    const auto takeFirst = [&](const QString& coluna) {
        if (const std::optional<BarcodeField> field = firstItem(layout))
            itens.append({tamanho, coluna, *field});
    };
    const QString caixa = QStringLiteral("NUMERO_CAIXA");
    const QString fabrica = QStringLiteral("CODIGO_FABRICA");
    carregarParametroCodigoBarras(layout, caixa, tamanho);
    takeFirst(caixa);
    carregarParametroCodigoBarras(layout, fabrica, tamanho);
    const bool imprime = imprimeEmpresa(codigoEmpresa);
    if (imprime)
        takeFirst(fabrica);
    return decodeBarcode(leitura, itens, imprime);
}

BarcodeDecoding decodeBarcode(const QString& leitura, qint64 codigoEmpresa)
{
    vorna::db::Query layout;
    return decodeBarcode(layout, leitura, codigoEmpresa);
}

std::optional<qint64> barcodeLayout(int tamanho)
{
    vorna::db::Query layout;
    carregarParametroCodigoBarras(layout, QString(), tamanho);
    layout.first();
    if (layout.isEmpty())
        return std::nullopt;
    return layout.fieldByName(QStringLiteral("id_parametro_codigo_barras")).asInteger();
}

} // namespace vorna::label
