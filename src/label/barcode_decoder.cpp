#include "barcode_decoder.h"

#include "label_lookup.h"
#include "query.h"

namespace vorna::label {

namespace {

// The first row's column as a whole number; 0 with no row or a null value.
qint64 firstInteger(vorna::db::Query& q, const QString& column)
{
    q.first();
    return q.isEmpty() ? 0 : q.fieldByName(column).asInteger();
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
    const int n = int(leitura.size());
    carregarParametroCodigoBarras(layout, QStringLiteral("NUMERO_CAIXA"), n);
    qint64 q = firstInteger(layout, QStringLiteral("qtd_digitos"));
    const qint64 p = firstInteger(layout, QStringLiteral("posicao"));

    carregarParametroCodigoBarras(layout, QStringLiteral("CODIGO_FABRICA"), n);
    if (imprimeEmpresa(codigoEmpresa))
        q += firstInteger(layout, QStringLiteral("qtd_digitos"));

    BarcodeDecoding result;
    result.digitos = q;
    if (q > 0)
        result.numeroCaixa = trimBoxNumber(leitura).mid(qMax<qint64>(p, 1) - 1, q);
    return result;
}

BarcodeDecoding decodeBarcode(const QString& leitura, qint64 codigoEmpresa)
{
    vorna::db::Query layout;
    return decodeBarcode(layout, leitura, codigoEmpresa);
}

} // namespace vorna::label
