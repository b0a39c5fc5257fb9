#pragma once

#include <QString>

namespace vorna::db {
class Query;
}

namespace vorna::label {

// The barcode layout statement (all items of the layouts for one barcode length), as a Qt
// resource, on the alias "Data_Base".
inline constexpr const char* kParametroCodigoBarrasSql = ":/label/Q_ParametoCodigoBarras.sql";

// The operator message for a read whose box-number piece comes out short.
inline constexpr const char* kCodigoBarraInvalido = "Código de barra inválido !";

// Gives a caller-owned query the layout statement on "Data_Base".
void prepareParametroCodigoBarras(vorna::db::Query& q);

// Close, bind the item name and the barcode length, open. An empty name selects every item of
// the layouts of that length. Prepares the query first when it has no text yet.
void carregarParametroCodigoBarras(vorna::db::Query& q, const QString& coluna, int tamanho);

// What a read decodes to: the piece of the read that holds the box number, and how long the
// layouts say it should be.
struct BarcodeDecoding
{
    QString numeroCaixa;
    qint64 digitos = 0;

    // False when the read ends before the piece does ("Código de barra inválido !"). A read
    // whose length has no layout decodes to an empty box number and is valid.
    bool isValid() const { return numeroCaixa.size() == digitos; }
};

// Decodes one read with the layouts of the plant on "Data_Base": the read's length picks the
// layout, whose "NUMERO_CAIXA" item gives the position and digit count; when the company
// prints its code in the box number, the "CODIGO_FABRICA" item's digits are added to the
// count. Several layouts of one length, or several items of one name: the first row the
// database returns. The read is expected trimmed (see trimBoxNumber). Database failures
// propagate as vorna::db::DbError.
//
// The layout query is the caller's (the screen keeps it as a component) and is left open on
// the "CODIGO_FABRICA" items.
BarcodeDecoding decodeBarcode(vorna::db::Query& layout, const QString& leitura, qint64 codigoEmpresa);

// The same with a layout query of its own, released before returning.
BarcodeDecoding decodeBarcode(const QString& leitura, qint64 codigoEmpresa);

} // namespace vorna::label
