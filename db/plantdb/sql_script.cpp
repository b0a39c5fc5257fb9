/*
 * Cuts scripts into statements and finds the tables they write. The splitter makes one pass over
 * the text, and each branch of its loop takes one whole piece (comment, literal, quoted name,
 * dollar-quoted body or word) and moves the index past it. Only a semicolon that reaches the end
 * of the loop outside a trigger body closes a statement. writtenTables expects that output,
 * because its pattern is anchored at the start of each statement.
 */
#include "plantdb/sql_script.h"

#include <QRegularExpression>
#include <QSet>

namespace vorna::plantdb {

namespace {

// The dollar sign counts, so that the one in a name such as a$b is not taken for the start of a
// dollar quote.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Counts the block openers and closers of a trigger body so that its inner semicolons
// stay inside the statement.
void trackBlockWord(const QString& word, int& depth)
{
    // CASE has to count because it also closes with END. In BEGIN ... CASE ... END; END the depth
    // goes 1, 2, 1, 0, and the semicolon after the first END stays inside the body.
    const QString w = word.toUpper();
    if (w == QLatin1String("BEGIN") || w == QLatin1String("CASE"))
        ++depth;
    else if (w == QLatin1String("END") && depth > 0)
        --depth;
}

// Only triggers have their blocks counted, so a plain BEGIN; still ends at its semicolon.
bool startsTrigger(const QString& statement)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*CREATE\s+(TEMP\s+|TEMPORARY\s+)?TRIGGER\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

} // namespace

QStringList splitSqlStatements(const QString& script, bool emptyLiteralsAsNull)
{
    QStringList statements;
    QString current;
    int blockDepth = 0;
    const qsizetype n = script.size();
    qsizetype i = 0;

    // The depth is reset too, so that one statement's blocks cannot affect the next.
    auto finish = [&]() {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            statements << s;
        current.clear();
        blockDepth = 0;
    };

    while (i < n) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();

        if (c == u'-' && next == u'-') {
            // The line break itself is left for the next round, which keeps the words on either
            // side apart.
            while (i < n && script.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += u' ';
            continue;
        }
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script.at(j) == u'\'') {
                    // A doubled apostrophe is part of the text, so 'a''b' is one literal.
                    if (j + 1 < n && script.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = j < n ? j + 1 : n;
            // A length of 2 means just the two quotes. After a word character, as in E'', the
            // literal is kept, since replacing it would give the word ENULL.
            const bool prefixed = !current.isEmpty() && isWordChar(current.back());
            if (emptyLiteralsAsNull && end - i == 2 && !prefixed)
                current += QLatin1String("NULL");
            else
                current += script.mid(i, end - i);
            i = end;
            continue;
        }
        // Quoted names are copied as they are, so a semicolon or the word END inside one has no
        // effect.
        if (c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script.at(j) == u'"') {
                    if (j + 1 < n && script.at(j + 1) == u'"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = j < n ? j + 1 : n;
            current += script.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'$' && (current.isEmpty() || !isWordChar(current.back()))) {
            qsizetype j = i + 1;
            while (j < n && (script.at(j).isLetterOrNumber() || script.at(j) == u'_'))
                ++j;
            // $$ and $fn$ open a body, but $1 is a parameter, so a tag may not start with a digit.
            const bool tagIsName = j == i + 1 || !script.at(i + 1).isDigit();
            if (j < n && script.at(j) == u'$' && tagIsName) {
                const QString tag = script.mid(i, j - i + 1);
                // Only the same tag closes the body, so $$ may appear inside $fn$ ... $fn$.
                const qsizetype close = script.indexOf(tag, j + 1);
                const qsizetype end = close < 0 ? n : close + tag.size();
                current += script.mid(i, end - i);
                i = end;
                continue;
            }
        }
        // Words are taken whole, so BEGIN is not found inside a longer name. The word is added
        // before the trigger test, which looks at the statement so far.
        if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && isWordChar(script.at(j)))
                ++j;
            const QString word = script.mid(i, j - i);
            current += word;
            if (startsTrigger(current))
                trackBlockWord(word, blockDepth);
            i = j;
            continue;
        }
        if (c == u';' && blockDepth == 0) {
            finish();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // Picks up a last statement that has no closing semicolon.
    finish();
    return statements;
}

QStringList writtenTables(const QStringList& statements)
{
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*(?:INSERT\s+INTO|UPDATE|DELETE\s+FROM|DELETE)\s+("?[A-Za-z_][\w$]*"?)\s*\.\s*("?[A-Za-z_][\w$]*"?))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    QSet<QString> seen;
    for (const QString& s : statements) {
        const auto m = re.match(s);
        if (!m.hasMatch())
            continue;
        // Quotes and case are removed so that "VORNA".T and vorna.t count as one table.
        QString schema = m.captured(1).remove(u'"').toLower();
        QString table = m.captured(2).remove(u'"').toLower();
        const QString name = schema + u'.' + table;
        if (!seen.contains(name)) {
            seen.insert(name);
            tables << name;
        }
    }
    return tables;
}

} // namespace vorna::plantdb
