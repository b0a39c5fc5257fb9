#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vorna::db {
class Query;
}

namespace vorna::label {

// The barcode layout statement (all items of the layouts for one barcode length), as a Qt
// resource, on the alias "Data_Base".
inline constexpr const char* kParametroCodigoBarrasSql = ":/label/Q_ParametoCodigoBarras.sql";

// The operator message for a read whose box-number piece comes out short; the label screen
// shows it in the active language (its translation context).
inline constexpr const char* kCodigoBarraInvalido =
    QT_TRANSLATE_NOOP("TF_ConsultaEtiqueta", "Código de barra inválido !");

// Gives a caller-owned query the layout statement on "Data_Base".
void prepareParametroCodigoBarras(vorna::db::Query& q);

// Close, bind the item name and the barcode length, open. An empty name selects every item of
// the layouts of that length. Prepares the query first when it has no text yet.
void carregarParametroCodigoBarras(vorna::db::Query& q, const QString& coluna, int tamanho);

// One item of a barcode layout as the decoder read it: the layout it belongs to, the first
// character of its field (counting from 1) and the field's length, 0 for a null value.
struct BarcodeField
{
    qint64 layout = 0;
    qint64 posicao = 0;
    qint64 digitos = 0;
};

// What a read decodes to: the piece of the read that holds the box number, and how long the
// layouts say it should be; then what the decoding went by, for reports (the screen needs
// only the first two).
struct BarcodeDecoding
{
    QString numeroCaixa;
    qint64 digitos = 0;

    // The read's length, which picks the layout.
    int tamanho = 0;
    // The first "NUMERO_CAIXA" item for that length; none when no layout of it has one.
    std::optional<BarcodeField> caixa;
    // The company prints its plant code as part of the box number.
    bool imprimeEmpresa = false;
    // The first "CODIGO_FABRICA" item for that length, when it counted: the company prints its
    // code and a layout of that length has the item.
    std::optional<BarcodeField> fabrica;

    // False when the read ends before the piece does ("Código de barra inválido !"). A read
    // whose length has no layout decodes to an empty box number and is valid.
    bool isValid() const { return numeroCaixa.size() == digitos; }

    // The character of the read the piece starts at: the box number's position, a position
    // below 1 (or none) counting as 1.
    qint64 inicio() const { return qMax<qint64>(caixa ? caixa->posicao : 0, 1); }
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

// The layout a read of this length would use, whatever its items: the layout of the first item
// row the database returns, none when the plant has no layout items for the length (what the
// serial reader reports as not set up). Database failures propagate as vorna::db::DbError.
std::optional<qint64> barcodeLayout(int tamanho);

} // namespace vorna::label
