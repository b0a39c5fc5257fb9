// The grid translation file (GridLocalizer::loadFromFile) and the localizer it fills.
//
// Input: one byte picks the form. Any file: the rest of the input is the file. A file as the
// documentation describes it: up to six languages with names and, for each, its section with
// or without the grids' text (any characters but line breaks, in double quotes or not) and
// another key, all read from the input.
//
// Checked on any file: the languages are listed without blanks around their names and none is
// empty; no language is selected after loading; selecting language 1 selects the last one
// there is when there are fewer; activation needs a language; while active the localizer is
// the grids' translator and answers as the grids see it; deactivated, the grids have their
// built-in texts again. Checked on a written file: the languages come back in order, and the
// grids show the selected language's text as written, or the built-in one where the section
// has none.

#include "common/fuzz_input.h"
#include "platform/widgets/grid_texts.h"
#include "session/grid_localizer.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>

using vorna::fuzz::FuzzInput;
using vorna::session::GridLocalizer;
using vorna::widgets::GridTexts;
using vorna::widgets::kGridNoDataInfoText;

namespace {

const QString kId = QString::fromLatin1(kGridNoDataInfoText.id);
const QString kBuiltIn = QString::fromUtf8(kGridNoDataInfoText.builtIn);

QString writeFile(const QByteArray& content)
{
    static QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        vorna::fuzz::fail("cannot write the translation file", name);
    f.write(content);
    return name;
}

// Loads, checks what holds for any file, and leaves language 1 selected and active.
void loadAndCheck(GridLocalizer& localizer, const QByteArray& content)
{
    localizer.loadFromFile(writeFile(content));

    const QStringList languages = localizer.languages();
    const QString account = languages.join(u'|');
    for (const QString& name : languages)
        VORNA_FUZZ_CHECK(!name.isEmpty() && name == name.trimmed(), account);
    VORNA_FUZZ_CHECK(localizer.languageIndex() == -1 && !localizer.active(), account);
    VORNA_FUZZ_CHECK(GridTexts::text(kGridNoDataInfoText) == kBuiltIn, account);

    localizer.setLanguageIndex(1);
    const int expectedIndex = languages.isEmpty() ? -1 : std::min(1, int(languages.size()) - 1);
    VORNA_FUZZ_CHECK(localizer.languageIndex() == expectedIndex, account);
    localizer.setActive(true);
    VORNA_FUZZ_CHECK(localizer.active() == !languages.isEmpty(), account);
    VORNA_FUZZ_CHECK(GridTexts::text(kGridNoDataInfoText) == localizer.text(kId, kBuiltIn), account);
    if (!localizer.active())
        VORNA_FUZZ_CHECK(localizer.text(kId, kBuiltIn) == kBuiltIn, account);
}

// A run of characters from an alphabet, picked by the input.
QString pick(FuzzInput& in, const QString& alphabet, unsigned maxLength)
{
    QString out;
    const unsigned length = in.below(maxLength + 1);
    for (unsigned i = 0; i < length; ++i)
        out += alphabet.at(in.byte() % alphabet.size());
    return out;
}

void checkWrittenFile(FuzzInput& in)
{
    static const QString nameChars =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
    static const QString textChars =
        QStringLiteral(" \t!\"#$%&'()*+,-./0123456789:;<=>?@ABCXYZ[\\]^_`abcxyz{|}~çãéÇÃÉ€");

    const unsigned count = in.below(7);
    struct Language
    {
        QString name;
        std::optional<QString> text;
    };
    QList<Language> languages;
    QByteArray file = "; Languages offered, numbered from 0 in this order.\n[Languages]\n";
    for (unsigned i = 0; i < count; ++i) {
        // Distinct names, none of them the list's own section.
        const QString name = QStringLiteral("L%1-").arg(i) + pick(in, nameChars, 8);
        languages.append({name, std::nullopt});
        file += QByteArray::number(i) + '=' + name.toUtf8() + '\n';
    }
    for (Language& language : languages) {
        file += "\n[" + language.name.toUtf8() + "]\n";
        if (in.flag())
            file += "SomeOtherText=" + pick(in, nameChars, 6).toUtf8() + '\n';
        if (in.flag()) {
            const QString text = pick(in, textChars, 24);
            const QString written = in.flag() ? u'"' + text + u'"' : text;
            // As the documentation says: the blanks around a text go, and one pair of double
            // quotes around what is left.
            QString shown = written.trimmed();
            if (shown.size() >= 2 && shown.front() == u'"' && shown.back() == u'"')
                shown = shown.mid(1, shown.size() - 2);
            language.text = shown;
            file += kId.toUtf8() + '=' + written.toUtf8() + '\n';
        }
    }

    GridLocalizer localizer;
    loadAndCheck(localizer, file);
    const QString account = QString::fromUtf8(file);
    QStringList names;
    for (const Language& l : languages)
        names << l.name;
    VORNA_FUZZ_CHECK(localizer.languages() == names, account);
    if (languages.isEmpty())
        return;
    const Language& selected = languages.at(localizer.languageIndex());
    VORNA_FUZZ_CHECK(GridTexts::text(kGridNoDataInfoText) == selected.text.value_or(kBuiltIn), account);
    localizer.setActive(false);
    VORNA_FUZZ_CHECK(GridTexts::text(kGridNoDataInfoText) == kBuiltIn, account);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    if (in.byte() & 1) {
        checkWrittenFile(in);
    } else {
        GridLocalizer localizer;
        loadAndCheck(localizer, in.rest());
    }
    // The localizer has gone: the grids have their own texts again.
    VORNA_FUZZ_CHECK(GridTexts::text(kGridNoDataInfoText) == kBuiltIn, QString());
    return 0;
}
