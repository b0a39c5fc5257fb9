#include "platform/db/sql_text.h"

namespace vorna::db {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Index just past a literal or comment starting at i, or i when none starts there.
qsizetype skipQuoted(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s.at(i);
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s.at(j) == c) {
                if (j + 1 < n && s.at(j + 1) == c) { // doubled quote stands for itself
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
        const qsizetype end = s.indexOf(u'\n', i);
        return end < 0 ? n : end + 1;
    }
    if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    if (c == u'$') { // PostgreSQL dollar quoting: $$...$$ or $tag$...$tag$
        qsizetype j = i + 1;
        while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == u'_'))
            ++j;
        if (j < n && s.at(j) == u'$' && (j == i + 1 || !s.at(i + 1).isDigit())) {
            const QString tag = s.mid(i, j - i + 1);
            const qsizetype end = s.indexOf(tag, j + 1);
            return end < 0 ? n : end + tag.size();
        }
    }
    return i;
}

// Client libraries scan statement texts for their own placeholders without knowing about
// comments: a quote or colon inside one would shift every marker after it. Line comments are
// dropped; block comments (tags such as /*PRG# 6626*/ stay visible to the server) lose those
// characters. Literals pass unchanged.
QString engineSafe(QStringView span)
{
    if (span.startsWith(u"--"))
        return QStringLiteral("\n");
    if (!span.startsWith(u"/*"))
        return span.toString();
    QString text = span.toString();
    for (QChar& c : text)
        if (c == u'\'' || c == u'"' || c == u':' || c == u'?')
            c = u' ';
    return text;
}

} // namespace

ParsedSql ParsedSql::parse(const QString& sql)
{
    ParsedSql p;
    QString current;
    current.reserve(sql.size());
    const QStringView text(sql);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    qsizetype runStart = 0; // plain text is copied a run at a time: screens parse at start-up
    const auto flushRun = [&](qsizetype end) { current += text.mid(runStart, end - runStart); };
    bool afterSemicolon = false;
    while (i < n) {
        const qsizetype skipped = skipQuoted(sql, i);
        if (skipped != i) {
            const QStringView span = text.mid(i, skipped - i);
            if (afterSemicolon && !span.startsWith(u"--") && !span.startsWith(u"/*"))
                p.moreThanOneStatement = true;
            flushRun(i);
            current += engineSafe(span);
            i = runStart = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == u';')
            afterSemicolon = true;
        else if (afterSemicolon && !c.isSpace())
            p.moreThanOneStatement = true;
        const bool prevColon = i > 0 && sql.at(i - 1) == u':';
        if (c == u':' && !prevColon && i + 1 < n && isNameChar(sql.at(i + 1)) && sql.at(i + 1) != u'$') {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            int idx = p.indexOf(name);
            if (idx < 0) {
                p.names << name;
                idx = int(p.names.size()) - 1;
            }
            flushRun(i);
            p.pieces << current;
            current.clear();
            p.occurrences << idx;
            i = runStart = j;
            continue;
        }
        ++i;
    }
    flushRun(n);
    p.pieces << current;
    return p;
}

int ParsedSql::indexOf(const QString& name) const
{
    for (int k = 0; k < names.size(); ++k)
        if (names.at(k).compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

} // namespace vorna::db
