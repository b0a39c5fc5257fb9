// The barcode decoder: a read against layout items both taken from the input.
//
// Input: one byte whose low bit says whether the company prints its plant code, one byte with
// the number of items (up to 15), then each item (its length: the read's own or another; its
// name among the two the decoder uses and one it must ignore; layout, position and digit count,
// mostly small, now and then any 64-bit value), and the rest of the input as the read (UTF-8).
//
// Checked on every input, from the decoder's contract:
// - the read's length picks the items; the box number item is the first "NUMERO_CAIXA" item of
//   that length, the plant code item the first "CODIGO_FABRICA" one and only when printed;
// - the count is the sum of both fields' digits, held at the ends of the 64-bit range;
// - the box number is the run of the trimmed read that starts at the box number's position
//   (1 at least) and is as long as the count allows, empty for a count of 0 or less.

#include "common/fuzz_input.h"
#include "label/barcode_decoder.h"
#include "label/label_lookup.h"

#include <algorithm>
#include <limits>
#include <optional>

using vorna::fuzz::FuzzInput;
using namespace vorna::label;

namespace {

const QString kCaixa = QStringLiteral("NUMERO_CAIXA");
const QString kFabrica = QStringLiteral("CODIGO_FABRICA");

QString describe(const std::optional<BarcodeField>& f)
{
    return f ? QStringLiteral("%1@%2+%3").arg(f->layout).arg(f->posicao).arg(f->digitos)
             : QStringLiteral("-");
}

std::optional<BarcodeField> firstOf(const QList<BarcodeLayoutItem>& itens, qint64 tamanho,
                                    const QString& coluna)
{
    for (const BarcodeLayoutItem& item : itens)
        if (item.tamanho == tamanho && item.coluna == coluna)
            return item.field;
    return std::nullopt;
}

bool same(const std::optional<BarcodeField>& a, const std::optional<BarcodeField>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->layout == b->layout && a->posicao == b->posicao && a->digitos == b->digitos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const bool imprime = in.flag();
    const unsigned count = in.below(16);

    struct Planned
    {
        unsigned lengthChoice;
        BarcodeLayoutItem item;
    };
    QList<Planned> planned;
    for (unsigned i = 0; i < count; ++i) {
        Planned p;
        p.lengthChoice = in.byte();
        switch (in.below(4)) {
        case 0:
        case 1:
            p.item.coluna = kCaixa;
            break;
        case 2:
            p.item.coluna = kFabrica;
            break;
        default:
            p.item.coluna = QStringLiteral("PESO");
            break;
        }
        p.item.field.layout = in.byte();
        p.item.field.posicao = in.integer();
        p.item.field.digitos = in.integer();
        planned.append(p);
    }
    const QString leitura = in.restText();
    const qint64 tamanho = leitura.size();

    // Most items belong to the read's own length, so that the interesting paths are taken.
    QList<BarcodeLayoutItem> itens;
    for (Planned& p : planned) {
        p.item.tamanho = p.lengthChoice < 192 ? tamanho : qint64(p.lengthChoice - 192);
        itens.append(p.item);
    }

    const BarcodeDecoding d = decodeBarcode(leitura, itens, imprime);
    const QString account = QStringLiteral("read of %1, box %2, code %3, digits %4, box number '%5'")
                                .arg(tamanho)
                                .arg(describe(d.caixa), describe(d.fabrica))
                                .arg(d.digitos)
                                .arg(d.numeroCaixa);

    VORNA_FUZZ_CHECK(d.tamanho == tamanho, account);
    VORNA_FUZZ_CHECK(d.imprimeEmpresa == imprime, account);
    VORNA_FUZZ_CHECK(same(d.caixa, firstOf(itens, tamanho, kCaixa)), account);
    VORNA_FUZZ_CHECK(same(d.fabrica, imprime ? firstOf(itens, tamanho, kFabrica) : std::nullopt), account);

    // The count, computed wide so that the check itself cannot overflow.
    const __int128 sum =
        __int128(d.caixa ? d.caixa->digitos : 0) + __int128(d.fabrica ? d.fabrica->digitos : 0);
    const __int128 wanted =
        std::clamp<__int128>(sum, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    VORNA_FUZZ_CHECK(__int128(d.digitos) == wanted, account);

    const QString trimmed = trimBoxNumber(leitura);
    VORNA_FUZZ_CHECK(d.inicio() >= 1, account);
    if (d.digitos <= 0) {
        VORNA_FUZZ_CHECK(d.numeroCaixa.isEmpty(), account);
    } else {
        const qint64 from = d.inicio() - 1;
        const qint64 available = from >= trimmed.size() ? 0 : trimmed.size() - from;
        VORNA_FUZZ_CHECK(d.numeroCaixa.size() == std::min<qint64>(available, d.digitos), account);
        if (available > 0)
            VORNA_FUZZ_CHECK(d.numeroCaixa == QStringView(trimmed).sliced(from, d.numeroCaixa.size()),
                             account);
    }
    return 0;
}
