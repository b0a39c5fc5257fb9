#include "support/hostile_words.h"

#include <QLineEdit>
#include <QtTest>

namespace vorna::testsupport {

namespace {

QString withNul(const char* before, const char* after)
{
    return QString::fromUtf8(before) + QChar(0) + QString::fromUtf8(after);
}

// About 10 000 characters of conditions that are always true, after a valid box number.
QString longText()
{
    QString text = QStringLiteral("0000100001");
    while (text.size() < 10000)
        text += QStringLiteral("' OR '1'='1 ");
    return text.left(10000);
}

// A key event can carry a character the keyboard produces: a printable one, or a format mark
// such as the right-to-left override.
bool typeable(const QString& word)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (c.isHighSurrogate() && i + 1 < word.size() && word.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!c.isPrint() && c.category() != QChar::Other_Format)
            return false;
    }
    return true;
}

// Typing thousands of keys lays the line out again at every key: a paste is what the operator
// would do, and what the test does.
constexpr qsizetype kLongestTyped = 200;

} // namespace

const QList<HostileWord>& hostileWords()
{
    static const QList<HostileWord> words{
        {"single quote", QStringLiteral("'")},
        {"double quote", QStringLiteral("\"")},
        {"quote closing a literal, always true", QStringLiteral("x' OR '1'='1")},
        {"box number, always true", QStringLiteral("0000100001' OR '1'='1")},
        // Twenty characters: the demo plant's layout for that length puts the box number past
        // the end.
        {"box number, always true, comment (20 characters)", QStringLiteral("0000100001' OR 1=1--")},
        // Ten characters: read as a whole box number.
        {"always true in ten characters", QStringLiteral("' OR 1=1--")},
        // Forty-four characters: the barcode layout takes characters 18 to 27, the condition.
        {"44-character barcode holding a condition",
         QStringLiteral("01078912345678901' OR 1=1--31020012500260000")},
        {"double-quoted name closed", QStringLiteral("\" OR \"\"=\"")},
        {"line comment", QStringLiteral("--")},
        {"box number, line comment", QStringLiteral("0000100001--")},
        {"block comment", QStringLiteral("/* */")},
        {"box number, unclosed block comment", QStringLiteral("0000100001/*")},
        {"semicolon and a delete", QStringLiteral("'; DELETE FROM vorna_pcp.lote_entrada; --")},
        {"drop table", QStringLiteral("x'); DROP TABLE vorna_ven.produto; --")},
        {"union select", QStringLiteral("' UNION SELECT numero_caixa FROM vorna_pcp.lote_entrada --")},
        {"percent", QStringLiteral("%")},
        {"underscore", QStringLiteral("_")},
        {"box number with a wildcard (10 characters)", QStringLiteral("000010000_")},
        {"box number between percents", QStringLiteral("%0000100001%")},
        {"backslash and quote", QStringLiteral("\\' OR 1=1 --")},
        {"parameter markers", QStringLiteral(":numero_caixa ? $1 :palavra_pesquisa :WordSearch")},
        {"layer macros", QStringLiteral("{DERIVED_TABLE_END} {AS_TEXT}")},
        {"format placeholders", QStringLiteral("%1%2%3 %s%n%x")},
        // Ten characters with a NUL: read as a whole box number.
        {"NUL inside (10 characters)", withNul("00001", "0001")},
        {"box number, NUL, always true", withNul("0000100001", "' OR '1'='1")},
        // Thirteen characters: company 1 reads the first ten, a NUL among them.
        {"letter, NUL, always true (13 characters)", withNul("A", "' OR '1'='1")},
        {"control characters (10 characters)", QStringLiteral("0\u0001\u0007\u001b[2J\u007f01")},
        {"line break and a delete", QStringLiteral("0000100001\r\nDELETE FROM vorna_pcp.lote_entrada")},
        {"tab inside (10 characters)", QStringLiteral("0000\t10001")},
        {"terminal escape sequences", QStringLiteral("\u001b]0;x\u0007\u001b[31mX\u001b[0m")},
        {"10 000 characters", longText()},
        {"right-to-left text", QStringLiteral("صندوق رقم ١٢٣")},
        {"right-to-left override before a box number", QStringLiteral("\u202E0000100001")},
        {"full-width digits (10 characters)", QStringLiteral("００００１００００１")},
        {"no-break space after a box number", QStringLiteral("0000100001\u00A0")},
        {"characters beyond the first plane", QStringLiteral("\U0001F4E6 0000100001 \U0001F4E6")},
    };
    return words;
}

bool enterWord(QLineEdit* edit, const QString& word)
{
    edit->setFocus();
    edit->selectAll();
    if (!typeable(word) || word.size() > kLongestTyped) {
        edit->setText(word);
        return edit->text() == word;
    }
    if (word.isEmpty())
        edit->del();
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, char(c.unicode()));
            continue;
        }
        QString text(c);
        if (c.isHighSurrogate() && i + 1 < word.size())
            text += word.at(++i);
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
    }
    return edit->text() == word;
}

bool likeMatches(const QString& text, const QString& pattern)
{
    // matches[j]: the first i characters of the text match the first j of the pattern.
    QList<bool> matches(pattern.size() + 1, false);
    matches[0] = true;
    for (qsizetype j = 0; j < pattern.size() && pattern.at(j) == u'%'; ++j)
        matches[j + 1] = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QList<bool> next(pattern.size() + 1, false);
        for (qsizetype j = 0; j < pattern.size(); ++j) {
            const QChar p = pattern.at(j);
            if (p == u'%')
                next[j + 1] = next[j] || matches[j + 1];
            else if (matches[j] && (p == u'_' || p == text.at(i)))
                next[j + 1] = true;
        }
        matches = next;
    }
    return matches[pattern.size()];
}

} // namespace vorna::testsupport
