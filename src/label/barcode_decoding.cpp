// The text side of barcode reads, without the database: trimming a read and decoding it against
// layout items already loaded. Kept apart so that it can be built and exercised on its own.

#include "label/barcode_decoder.h"
#include "label/label_lookup.h"
#include "platform/text/trim.h"

#include <QtNumeric>
#include <limits>

namespace vorna::label {

QString trimBoxNumber(const QString& text)
{
    return vorna::text::trimControl(text);
}

BarcodeDecoding decodeBarcode(const QString& leitura, const QList<BarcodeLayoutItem>& itens,
                              bool imprimeEmpresa)
{
    BarcodeDecoding result;
    result.tamanho = int(leitura.size());
    const auto firstItem = [&](QLatin1StringView coluna) -> std::optional<BarcodeField> {
        for (const BarcodeLayoutItem& item : itens) {
            if (item.tamanho == result.tamanho && item.coluna == coluna)
                return item.field;
        }
        return std::nullopt;
    };
    result.caixa = firstItem(QLatin1StringView("NUMERO_CAIXA"));
    qint64 q = result.caixa ? result.caixa->digitos : 0;

    result.imprimeEmpresa = imprimeEmpresa;
    if (imprimeEmpresa) {
        result.fabrica = firstItem(QLatin1StringView("CODIGO_FABRICA"));
        // The counts are the plant's numbers as stored: a sum beyond the integer range stays at
        // its end, a count no read reaches (too long, or negative).
        if (result.fabrica && qAddOverflow(q, result.fabrica->digitos, &q))
            q = result.fabrica->digitos < 0 ? std::numeric_limits<qint64>::min()
                                            : std::numeric_limits<qint64>::max();
    }

    result.digitos = q;
    if (q > 0)
        result.numeroCaixa = trimBoxNumber(leitura).mid(result.inicio() - 1, q);
    return result;
}

} // namespace vorna::label
