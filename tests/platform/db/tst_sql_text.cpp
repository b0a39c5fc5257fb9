/*
 * Checks how ParsedSql::parse cuts SQL text at its named parameters and whether it notices a
 * second statement. Each _data slot fills a table, and Qt Test runs the slot without that suffix
 * once per row, so a new case needs only a new row. The rows set real parameters beside colons and
 * semicolons that mean nothing, such as those in literals and comments. One test goes the other
 * way and rebuilds the text from its parts.
 */
#include "platform/db/sql_text.h"

#include <QtTest>

using vorna::db::ParsedSql;

class TstSqlText : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void piecesRebuildText();
    void secondStatementFound_data();
    void secondStatementFound();
};

void TstSqlText::parse_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("occurrences");

    QTest::newRow("one name") << "select 1 from t where a = :a" << QStringList{"a"} << 1;
    // Names match in any case, so :x, :X and :x share one entry but count as three occurrences.
    QTest::newRow("repeated name, one entry") << "select :x, :X from t where b = :x" << QStringList{"x"} << 3;
    QTest::newRow("shared prefix") << "where a = :caixa and b = :caixa_2" << QStringList{"caixa", "caixa_2"}
                                   << 2;
    QTest::newRow("numbered name") << "select f(:1) mensagem from dual" << QStringList{"1"} << 1;
    QTest::newRow("colon inside literal")
        << "select to_char(d, 'DD/MM/YYYY HH24:MI:SS') from t where k = :k" << QStringList{"k"} << 1;
    QTest::newRow("doubled quote inside literal")
        << "select 'it''s :not' from t where k = :k" << QStringList{"k"} << 1;
    QTest::newRow("quoted identifier") << "select 1 \":fake\" from t" << QStringList{} << 0;
    // The comment ends at the line feed, so :a on the next line still counts.
    QTest::newRow("line comment") << "select 1 -- :fake\nfrom t where a=:a" << QStringList{"a"} << 1;
    QTest::newRow("block comment tag")
        << "select /*PRG# 6626*/ x from t where c = :codigo_empresa" << QStringList{"codigo_empresa"} << 1;
    // Neither the colons of :: nor the one of := start a parameter.
    QTest::newRow("cast and assignment") << "select a::text from t where b := 1" << QStringList{} << 0;
    QTest::newRow("dollar body") << "DO $$ BEGIN PERFORM :x; END $$" << QStringList{} << 0;
    QTest::newRow("positional marker kept") << "select $1 from t where a = :a" << QStringList{"a"} << 1;
}

void TstSqlText::parse()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(int, occurrences);
    const ParsedSql p = ParsedSql::parse(sql);
    QCOMPARE(p.names, names);
    QCOMPARE(p.occurrences.size(), occurrences);
    // Pieces are the text around the parameters, so text without parameters still gives one piece.
    QCOMPARE(p.pieces.size(), occurrences + 1);
}

void TstSqlText::piecesRebuildText()
{
    const QString sql = "select :a || 'x:y' from t where b = :b and c = :a";
    const ParsedSql p = ParsedSql::parse(sql);
    QString rebuilt = p.pieces.first();
    // An occurrence is an index into names, and piece i + 1 is the text after occurrence i. Here
    // names are a and b, and the occurrences 0, 1, 0 give :a, :b, :a.
    for (int i = 0; i < p.occurrences.size(); ++i)
        rebuilt += ':' + p.names.at(p.occurrences.at(i)) + p.pieces.at(i + 1);
    QCOMPARE(rebuilt, sql);
    QCOMPARE(p.occurrences, (QVector<int>{0, 1, 0}));
}

void TstSqlText::secondStatementFound_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("more");
    QTest::newRow("one") << "select 1 from t where a = :a" << false;
    QTest::newRow("final semicolon") << "select 1 from t where a = :a;  \n" << false;
    QTest::newRow("comments after the end") << "select 1 from t; -- done\n/* tag */" << false;
    QTest::newRow("semicolon in a literal") << "select 'a;b' from t where a = :a" << false;
    QTest::newRow("semicolon in a comment") << "select 1 /* a; b */ from t -- c; d\n" << false;
    QTest::newRow("semicolon in a dollar body") << "select $$a; b$$ from t" << false;
    QTest::newRow("second statement") << "select 1 from t where a = :a; delete from t" << true;
    // Unlike blanks and comments, a lone literal after the semicolon counts as a second statement.
    QTest::newRow("second statement, a literal") << "select 1 from t;'x'" << true;
}

void TstSqlText::secondStatementFound()
{
    QFETCH(QString, sql);
    QFETCH(bool, more);
    QCOMPARE(ParsedSql::parse(sql).moreThanOneStatement, more);
}

QTEST_GUILESS_MAIN(TstSqlText)
#include "tst_sql_text.moc"
