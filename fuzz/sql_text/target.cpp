// The database layer's statement text preparation (ParsedSql::parse): comments, the
// one-statement check and the scan for named parameters.
//
// Input: the statement text (UTF-8), with a prefix byte that now and then wraps it in a
// statement the module writes, so that plain text around the fuzzed part is common.
//
// Checked: one more piece than parameter occurrences; every occurrence names a listed name;
// names are distinct without regard to case, listed in the order of their first occurrence,
// every one used, non-empty, made of name characters and not starting with "$"; putting
// ":name" between the pieces gives back the text (names compared without regard to case) when
// it has no comments, and in any case a text that parses to the same pieces, names and
// occurrences and the same answer about a second statement; a text without ";" holds one
// statement.

#include "common/fuzz_input.h"
#include "platform/db/sql_text.h"

using vorna::db::ParsedSql;
using vorna::fuzz::FuzzInput;

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

QString rebuild(const ParsedSql& p)
{
    QString text = p.pieces.value(0);
    for (qsizetype i = 0; i < p.occurrences.size(); ++i)
        text += u':' + p.names.value(p.occurrences.at(i)) + p.pieces.value(i + 1);
    return text;
}

QString describe(const QString& sql, const ParsedSql& p)
{
    QStringList occurrences;
    for (int o : p.occurrences)
        occurrences << QString::number(o);
    return QStringLiteral("text: %1\nnames: %2\noccurrences: %3\npieces: %4")
        .arg(sql, p.names.join(u'|'), occurrences.join(u','), p.pieces.join(QLatin1String("|")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const unsigned wrap = in.below(4);
    QString sql = in.restText();
    if (wrap == 1)
        sql = QStringLiteral("select /*PRG# 6626*/ x from t where c = :codigo_empresa and d = ") + sql;
    else if (wrap == 2)
        sql = sql + QStringLiteral(" where a = :numero_caixa");

    const ParsedSql p = ParsedSql::parse(sql);
    const QString account = describe(sql, p);

    VORNA_FUZZ_CHECK(p.pieces.size() == p.occurrences.size() + 1, account);
    int nextNew = 0;
    for (int o : p.occurrences) {
        VORNA_FUZZ_CHECK(o >= 0 && o < p.names.size(), account);
        VORNA_FUZZ_CHECK(o <= nextNew, account); // first occurrences in list order
        if (o == nextNew)
            ++nextNew;
    }
    VORNA_FUZZ_CHECK(nextNew == p.names.size(), account); // every name used
    for (qsizetype k = 0; k < p.names.size(); ++k) {
        const QString& name = p.names.at(k);
        VORNA_FUZZ_CHECK(!name.isEmpty() && name.front() != u'$', account);
        for (QChar c : name)
            VORNA_FUZZ_CHECK(isNameChar(c), account);
        VORNA_FUZZ_CHECK(p.indexOf(name) == k, account); // distinct without regard to case
    }
    if (!sql.contains(u';'))
        VORNA_FUZZ_CHECK(!p.moreThanOneStatement, account);

    const QString rebuilt = rebuild(p);
    if (!sql.contains(QLatin1String("--")) && !sql.contains(QLatin1String("/*")))
        VORNA_FUZZ_CHECK(rebuilt.compare(sql, Qt::CaseInsensitive) == 0, account + u'\n' + rebuilt);
    const ParsedSql again = ParsedSql::parse(rebuilt);
    const QString both = account + QStringLiteral("\nagain ") + describe(rebuilt, again);
    VORNA_FUZZ_CHECK(again.pieces == p.pieces, both);
    VORNA_FUZZ_CHECK(again.names == p.names, both);
    VORNA_FUZZ_CHECK(again.occurrences == p.occurrences, both);
    VORNA_FUZZ_CHECK(again.moreThanOneStatement == p.moreThanOneStatement, both);
    return 0;
}
