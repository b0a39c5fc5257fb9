// The search dialogs' statements on the engine under test, through vorna::db::Query with their
// bind values: the wrapped layout with filter and order lines, the re-sort rewrite, the
// multi-selection lookup's layout with its situation line, ticks and answer, and the typed word
// travelling only as a value. Demo plant plus a few products whose descriptions
// hold LIKE wildcards and a quote, inserted out of code order so that an unordered list and a
// sorted one differ.

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "search/search_sql.h"
#include "support/test_plant.h"

#include <QtTest>
#include <algorithm>

using namespace vorna;
using namespace vorna::search;

namespace {

const QString kAlias = QStringLiteral("Data_Base");

const char* const kProducts =
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (601, '20603', "
    "'CORTE "
    "ESPECIAL');\n"
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (602, '20601', "
    "'CORTE_ESPECIAL');\n"
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (603, '20605', "
    "'CORTE "
    "50% GORDURA');\n"
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (604, '20602', "
    "'CORTE "
    "50X GORDURA');\n"
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (605, '20606', "
    "'CORTE "
    "D''AGUA');\n"
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (606, '20604', "
    "'corte "
    "minusculo');\n"
    // Portuguese and Spanish names, in every case.
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (307, '00707', "
    "'CORAÇÃO BOVINO');\n"
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (308, '00708', "
    "'Língua bovina');\n"
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (309, '00709', "
    "'coração de frango');\n"
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (310, '00710', "
    "'LÍNGUA SUÍNA');\n"
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (311, '00711', "
    "'úbere añejo');\n"
    "INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (312, '00712', "
    "'Weißwurst');\n";

const QStringList kCortes{"20601", "20602", "20603", "20604", "20605", "20606"};
// Stands for every product of the plant, demo ones included.
const QStringList kEveryRow{"<every row>"};

// Upper-case names, as the plant's statements are written: PostgreSQL reports them in lower
// case, SQLite as written, so the steps must use the reported names.
const QString kWrapped = QStringLiteral("select CODIGO_PRODUTO, DESCRICAO\n  from VORNA_VEN.PRODUTO");

const QString kSingleTable = QStringLiteral("select CODIGO_PRODUTO, DESCRICAO\n"
                                            "  from VORNA_VEN.PRODUTO\n"
                                            " where Upper(DESCRICAO) like :WordSearch\n"
                                            " order by DESCRICAO");

const QString kHostile = QStringLiteral("x'); DELETE FROM vorna_ven.produto; --");

// A search on a reported column (by position) or a title click on a column named as the
// caller spells it.
struct Step
{
    bool search = false;
    int column = 0;
    QString callerName;
    QString op;
    CaseMode mode = CaseMode::Maiusculas;
    QString word;
};

Step find(int column, const QString& op, CaseMode mode, const QString& word)
{
    return {true, column, {}, op, mode, word};
}

Step orderBy(const QString& callerName)
{
    return {false, 0, callerName, {}, CaseMode::Maiusculas, {}};
}

QStringList columnValues(db::Query& q, int column)
{
    QStringList values;
    for (int row = 0; row < q.recordCount(); ++row)
        values << q.value(row, column).toString();
    return values;
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

QString productCount()
{
    return testplant::selectValue(kAlias, QStringLiteral("select count(*) from vorna_ven.produto"));
}

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(WordMode)
Q_DECLARE_METATYPE(CaseMode)

class TstSearchStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wrappedSteps_data();
    void wrappedSteps();
    void rowidColumnAndMatchCount();
    void singleTableSort_data();
    void singleTableSort();
    void subSelectCutIsRefused();
    void numberColumn_data();
    void numberColumn();
    void reportSearch_data();
    void reportSearch();
    void reportUnknownFlagRefused();
    void reportTicksAndAnswer();

private:
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
    QStringList m_allCodes;
    QString m_count;
};

void TstSearchStatements::initTestCase()
{
    try {
        m_plant = std::make_unique<testplant::TestPlant>(testplant::TestPlant::Content::Demo);
        m_db = m_plant->connect(kAlias);
        m_plant->load(QString::fromUtf8(kProducts));
        for (const QStringList& row :
             testplant::selectRows(kAlias, QStringLiteral("select codigo_produto from vorna_ven.produto")))
            m_allCodes << row.first();
        m_count = productCount();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    QVERIFY(m_allCodes.size() > kCortes.size());
}

void TstSearchStatements::cleanupTestCase()
{
    m_db.reset();
    m_plant.reset();
}

void TstSearchStatements::wrappedSteps_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("ordered"); // otherwise compared as sets

    const int codigo = 0;
    const int descricao = 1;
    QTest::newRow("layout alone lists every row") << QList<Step>{} << kEveryRow << false;
    QTest::newRow("Maiúsculas, Contendo, lower-case word with blanks")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Maiusculas, "  corte  ")} << kCortes << false;
    QTest::newRow("Minúsculas, Iniciado")
        << QList<Step>{find(descricao, "Iniciado", CaseMode::Minusculas, "CORTE 50")}
        << QStringList{"20602", "20605"} << false;
    QTest::newRow("Idêntico keeps the case")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Identico, "corte")} << QStringList{"20604"}
        << false;
    QTest::newRow("Maiúsculas, Finalizado")
        << QList<Step>{find(descricao, "Finalizado", CaseMode::Maiusculas, "gordura")}
        << QStringList{"20602", "20605"} << false;
    QTest::newRow("typed % keeps its LIKE meaning")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Maiusculas, "50%G")}
        << QStringList{"20602", "20605"} << false;
    QTest::newRow("typed _ keeps its LIKE meaning")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Maiusculas, "corte_e")}
        << QStringList{"20601", "20603"} << false;
    QTest::newRow("quote in the word")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Maiusculas, "d'agua")} << QStringList{"20606"}
        << false;
    // Accented letters change case as ASCII ones do, on every engine alike.
    QTest::newRow("Minúsculas finds an accented word written in capitals")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Minusculas, "coração")}
        << QStringList{"00707", "00709"} << false;
    QTest::newRow("Maiúsculas finds an accented word in mixed case")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Maiusculas, "língua")}
        << QStringList{"00708", "00710"} << false;
    QTest::newRow("Maiúsculas with accented capitals typed")
        << QList<Step>{find(descricao, "Iniciado", CaseMode::Maiusculas, "ÚBERE AÑ")} << QStringList{"00711"}
        << false;
    QTest::newRow("Minúsculas, Finalizado, accented capitals typed")
        << QList<Step>{find(descricao, "Finalizado", CaseMode::Minusculas, "SUÍNA")} << QStringList{"00710"}
        << false;
    QTest::newRow("Idêntico keeps accents and case")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Identico, "Língua")} << QStringList{"00708"}
        << false;
    QTest::newRow("an accented letter is a letter of its own")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Maiusculas, "lingua")} << QStringList{} << true;
    QTest::newRow("ß stays one letter in capitals")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Maiusculas, "weißw")} << QStringList{"00712"}
        << false;
    QTest::newRow("hostile word finds nothing")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Identico, kHostile)} << QStringList{} << true;
    QTest::newRow("= on a text column")
        << QList<Step>{find(codigo, "=", CaseMode::Identico, " 20602 ")} << QStringList{"20602"} << false;
    QTest::newRow(">= on a text column") << QList<Step>{find(codigo, ">=", CaseMode::Identico, "20605")}
                                         << QStringList{"20605", "20606"} << false;
    QTest::newRow("order column in the caller's spelling")
        << QList<Step>{orderBy("CODIGO_PRODUTO")} << kEveryRow << true;
    QTest::newRow("search then title click")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Maiusculas, "corte"), orderBy("codigo_produto")}
        << kCortes << true;
    QTest::newRow("title click then search")
        << QList<Step>{orderBy("codigo_produto"), find(descricao, "Contendo", CaseMode::Maiusculas, "corte")}
        << kCortes << true;
    QTest::newRow("title click on another column, then search")
        << QList<Step>{orderBy("codigo_produto"), orderBy("DESCRICAO"),
                       find(codigo, "Iniciado", CaseMode::Maiusculas, "2060")}
        << QStringList{"20605", "20602", "20606", "20603", "20601", "20604"} << true;
    QTest::newRow("the last of two searches counts")
        << QList<Step>{find(descricao, "Contendo", CaseMode::Maiusculas, "gordura"),
                       find(descricao, "Contendo", CaseMode::Maiusculas, "especial"),
                       orderBy("codigo_produto")}
        << QStringList{"20601", "20603"} << true;
}

void TstSearchStatements::wrappedSteps()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, codes);
    QFETCH(bool, ordered);
    if (codes == kEveryRow)
        codes = sorted(m_allCodes);

    db::Query q;
    q.setSql(layoutLines(kWrapped));
    q.open();
    const QStringList columns = q.fieldNames();
    QCOMPARE(columns.size(), 2);
    for (const Step& s : steps) {
        if (s.search)
            applyFilter(q, searchFilter(columns, columns.at(s.column), s.mode, s.op, s.word));
        else
            applyOrder(q, columns, s.callerName);
        QVERIFY(!q.sql().join('\n').contains(kHostile));
        q.open();
    }
    const QStringList got = columnValues(q, 0);
    QCOMPARE(ordered ? got : sorted(got), codes);
    QCOMPARE(productCount(), m_count);
}

// A ROWID column (an alias here: PostgreSQL has no such column) is left out of the column
// list and hidden; the count of rows a search finds decides what the dialog does next.
void TstSearchStatements::rowidColumnAndMatchCount()
{
    db::Query q;
    q.setSql(
        layoutLines("select SEQUENCIAL_PRODUTO as ROWID, CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO"));
    q.open();
    const QStringList columns = q.fieldNames();
    QCOMPARE(hiddenColumns(Dialog::PesquisaGlobal5, columns), QList<int>{0});
    const ColumnList list = columnList(Dialog::PesquisaGlobal5, columns, 2);
    QCOMPARE(list.entries, columns.mid(1));
    QCOMPARE(list.selected, 0);
    const QString column = list.entries.at(list.selected);

    const struct
    {
        const char* op;
        const char* word;
        AfterSearch outcome;
    } searches[] = {
        {"=", "20602", AfterSearch::ConfirmRow},
        {"Iniciado", "206", AfterSearch::StayOnFirstRow},
        {"Contendo", "nenhum", AfterSearch::Nothing},
    };
    for (const auto& s : searches) {
        applyFilter(q, searchFilter(columns, column, CaseMode::Maiusculas, QString::fromLatin1(s.op),
                                    QString::fromLatin1(s.word)));
        q.open();
        QCOMPARE(afterSearch(q.recordCount()), s.outcome);
        QCOMPARE(hiddenColumns(Dialog::PesquisaGlobal5, q.fieldNames()), QList<int>{0});
    }
    applyFilter(q, searchFilter(columns, column, CaseMode::Maiusculas, "=", "20602"));
    q.open();
    QCOMPARE(q.field(columnIndex(2, q.fieldCount())).asString(), QStringLiteral("20602"));
}

void TstSearchStatements::singleTableSort_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<WordMode>("mode");
    QTest::addColumn<int>("clicks"); // on the code's title
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("no click: the word filters") << "corte" << WordMode::Conteudo << 0 << kCortes;
    QTest::newRow("one click: ascending") << "corte" << WordMode::Conteudo << 1 << kCortes;
    QTest::newRow("two clicks: descending") << "corte" << WordMode::Conteudo << 2 << reversed(kCortes);
    QTest::newRow("three clicks: ascending") << "corte" << WordMode::Conteudo << 3 << kCortes;
    QTest::newRow("Iniciado por, the word kept through the clicks")
        << "  corte 50" << WordMode::IniciadoPor << 2 << QStringList{"20605", "20602"};
    QTest::newRow("Finalizado por") << "gordura " << WordMode::FinalizadoPor << 1
                                    << QStringList{"20602", "20605"};
    QTest::newRow("hostile word finds nothing") << kHostile << WordMode::Conteudo << 1 << QStringList{};
}

void TstSearchStatements::singleTableSort()
{
    QFETCH(QString, word);
    QFETCH(WordMode, mode);
    QFETCH(int, clicks);
    QFETCH(QStringList, codes);

    db::Query q;
    q.setSql(kSingleTable.split('\n'));
    bindWordSearch(q, word, mode);
    q.open();
    for (int i = 0; i < clicks; ++i) {
        const SortRewrite r = sortByColumn(q.sql(), q.fieldNames().at(0));
        setStatementKeepingValues(q, r.lines);
        q.open();
    }
    const QStringList got = columnValues(q, 0);
    QCOMPARE(clicks == 0 ? sorted(got) : got, codes);
    QCOMPARE(productCount(), m_count);
}

// The first "where" stands inside a sub-select that has its own order by: the rewrite leaves
// the parenthesis open, the database refuses it, and the previous lines list as before.
void TstSearchStatements::subSelectCutIsRefused()
{
    db::Query q;
    q.setSql(QStringList{"select * from (select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO",
                         "where DESCRICAO like :WordSearch order by DESCRICAO) p",
                         "where p.CODIGO_PRODUTO like '2060%'"});
    bindWordSearch(q, "corte", WordMode::IniciadoPor);
    q.open();
    const QStringList before = columnValues(q, 0);
    QCOMPARE(sorted(before), (QStringList{"20601", "20602", "20603", "20605", "20606"}));

    const SortRewrite r = sortByColumn(q.sql(), q.fieldNames().at(0));
    QVERIFY(r.lines.first().startsWith(
        QStringLiteral("select * from (select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO\r\n where ")));
    setStatementKeepingValues(q, r.lines);
    QVERIFY_THROWS_EXCEPTION(db::DbError, q.open());
    QVERIFY(!q.isOpen());

    setStatementKeepingValues(q, r.previous);
    q.open();
    QCOMPARE(columnValues(q, 0), before);
}

void TstSearchStatements::numberColumn_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<CaseMode>("mode");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("codes"); // "refused": the database's error on PostgreSQL

    const QStringList all{"601", "602", "603", "604", "605", "606"};
    QTest::newRow("Maiúsculas, Contendo") << "Contendo" << CaseMode::Maiusculas << " 60" << all;
    QTest::newRow("Minúsculas, Iniciado") << "Iniciado" << CaseMode::Minusculas << "60" << all;
    QTest::newRow("Idêntico, Finalizado") << "Finalizado" << CaseMode::Identico << "03" << QStringList{"603"};
    QTest::newRow("Maiúsculas, = as text") << "=" << CaseMode::Maiusculas << "605" << QStringList{"605"};
    QTest::newRow("Idêntico, = on the number") << "=" << CaseMode::Identico << " 604 " << QStringList{"604"};
    QTest::newRow("Idêntico, >= on the number")
        << ">=" << CaseMode::Identico << "605" << QStringList{"605", "606"};
    QTest::newRow("Idêntico, = with a word that is not a number")
        << "=" << CaseMode::Identico << "abc" << QStringList{"refused"};
}

// A number column in the filter: compared as text by the LIKE operators and the case
// functions on every engine; compared as a number by Idêntico's comparisons.
void TstSearchStatements::numberColumn()
{
    QFETCH(QString, op);
    QFETCH(CaseMode, mode);
    QFETCH(QString, word);
    QFETCH(QStringList, codes);

    db::Query q;
    q.setSql(layoutLines("select SEQUENCIAL_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO "
                         "where SEQUENCIAL_PRODUTO between 601 and 699"));
    q.open();
    const QStringList columns = q.fieldNames();
    applyFilter(q, searchFilter(columns, columns.at(0), mode, op, word));
    applyOrder(q, columns, columns.at(0));
    if (codes == QStringList{"refused"}) {
        // SQLite compares a number with a text as unequal rather than refusing it.
        if (m_plant->isPostgres()) {
            QVERIFY_THROWS_EXCEPTION(db::DbError, q.open());
            return;
        }
        codes.clear();
    }
    q.open();
    QCOMPARE(columnValues(q, 0), codes);
}

namespace {

// SEL first, the active flag last: 601, 603 and 605 (codes 20603, 20605, 20606) active.
const QString kReport =
    QStringLiteral("select 0 as SEL, CODIGO_PRODUTO, DESCRICAO,\n"
                   "       case when SEQUENCIAL_PRODUTO in (601, 603, 605) then 1 else 0 end"
                   " as ATIVO\n"
                   "  from VORNA_VEN.PRODUTO where SEQUENCIAL_PRODUTO > 600\n"
                   " order by CODIGO_PRODUTO");

enum class Boxes
{
    Hidden,
    Ativos,
    Inativos,
    Both,
};

} // namespace

Q_DECLARE_METATYPE(Boxes)

void TstSearchStatements::reportSearch_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("active rows") << "corte" << Boxes::Ativos << QStringList{"20603", "20605", "20606"};
    QTest::newRow("inactive rows") << "corte" << Boxes::Inativos << QStringList{"20601", "20602", "20604"};
    QTest::newRow("both boxes: every row") << "corte" << Boxes::Both << kCortes;
    QTest::newRow("no boxes: every row") << "corte" << Boxes::Hidden << kCortes;
    QTest::newRow("the word and the situation together")
        << "gordura" << Boxes::Ativos << QStringList{"20605"};
    QTest::newRow("a hostile word finds nothing") << kHostile << Boxes::Both << QStringList{};
}

// A search of the multi-selection lookup on the engine: the layout with the alias T, the filter
// line on a reported column, the situation line on the active flag.
void TstSearchStatements::reportSearch()
{
    QFETCH(QString, word);
    QFETCH(Boxes, boxes);
    QFETCH(QStringList, codes);

    db::Query q;
    q.setSql(reportLayoutLines(kReport));
    q.open();
    QCOMPARE(columnValues(q, 1), kCortes);
    const QStringList columns = q.fieldNames();
    QCOMPARE(activeFlagName(kReport, QString()), QStringLiteral("ATIVO"));
    std::optional<QString> situation;
    if (boxes != Boxes::Hidden)
        situation = situationLine(columns, "ATIVO", boxes != Boxes::Inativos, boxes != Boxes::Ativos);
    applyReportFilter(q, searchFilter(columns, columns.at(2), CaseMode::Maiusculas, "Contendo", word),
                      situation);
    QVERIFY(!q.sql().join('\n').contains(kHostile));
    q.open();
    // The caller's order survives the outer select.
    QCOMPARE(columnValues(q, 1), codes);
    QCOMPARE(productCount(), m_count);
}

// A situation filter on a column the statement lacks (ATIVO only inside another name) is the
// database's error on every engine; with both boxes ticked there is no situation line to refuse.
void TstSearchStatements::reportUnknownFlagRefused()
{
    const QString sql =
        QStringLiteral("select CODIGO_PRODUTO, DESCRICAO as INATIVO_DESDE from VORNA_VEN.PRODUTO");
    QCOMPARE(activeFlagName(sql, QString()), QStringLiteral("ATIVO"));
    db::Query q;
    q.setSql(reportLayoutLines(sql));
    q.open();
    const QStringList columns = q.fieldNames();
    const Filter filter = searchFilter(columns, columns.at(0), CaseMode::Maiusculas, "Contendo", "2060");
    for (const bool ativos : {true, false}) {
        q.close();
        q.setSql(reportLayoutLines(sql));
        applyReportFilter(q, filter, situationLine(columns, "ATIVO", ativos, !ativos));
        QVERIFY_THROWS_EXCEPTION(db::DbError, q.open());
        QVERIFY(!q.isOpen());
    }
    q.setSql(reportLayoutLines(sql));
    applyReportFilter(q, filter, situationLine(columns, "ATIVO", true, true));
    q.open();
    QCOMPARE(sorted(columnValues(q, 0)), kCortes);
}

// Ticks edit the query's own rows only; the answer follows the statement's row order whatever
// the order the rows were ticked in.
void TstSearchStatements::reportTicksAndAnswer()
{
    db::Query q;
    q.setSql(reportLayoutLines(kReport));
    q.open();
    q.setRecNo(2);
    tickRows(q, {5, 3, 1}, Tick::All);
    QCOMPARE(q.recNo(), 2);
    QCOMPARE(reportAnswer(q, 1, true), (QStringList{"20602", "20604", "20606"}));
    tickRows(q, {0, 1, 2, 3, 4, 5}, Tick::Invert);
    QCOMPARE(reportAnswer(q, 1, true), (QStringList{"20601", "20603", "20605"}));
    q.setRecNo(5);
    tickCurrentRow(q);
    QCOMPARE(reportAnswer(q, 1, true), (QStringList{"20601", "20603", "20605", "20606"}));
    tickRows(q, {3, 1, 0, 2, 5, 4}, Tick::None);
    QCOMPARE(reportAnswer(q, 1, true), QStringList{});
    tickRows(q, {0, 1, 2, 3, 4, 5}, Tick::All);
    QCOMPARE(reportAnswer(q, 2, true).size(), 6);
    // Without multi-selection: the current row's value, whatever its tick.
    q.setRecNo(3);
    QCOMPARE(reportAnswer(q, columnIndex(2, q.fieldCount()), false), QStringList{"20604"});
    QCOMPARE(productCount(), m_count);

    // Reopened, the rows are the statement's again: every tick is gone.
    q.close();
    q.open();
    QCOMPARE(reportAnswer(q, 1, true), QStringList{});

    // One row: its value, ticked or not; a null is empty text.
    q.close();
    q.setSql(reportLayoutLines("select 0 as SEL, CODIGO_PRODUTO, cast(null as varchar(10)) as NADA "
                               "from VORNA_VEN.PRODUTO where SEQUENCIAL_PRODUTO = 604"));
    q.open();
    QCOMPARE(reportAnswer(q, 1, true), QStringList{"20602"});
    QCOMPARE(reportAnswer(q, 2, true), QStringList{QString()});
    QCOMPARE(reportAnswer(q, 2, false), QStringList{QString()});

    // No row: nothing ticked, the current row's value is empty text; ticks do nothing.
    applyReportFilter(q, searchFilter(q.fieldNames(), q.fieldNames().at(1), CaseMode::Maiusculas, "=", "x"),
                      std::nullopt);
    q.open();
    QVERIFY(q.isEmpty());
    tickRows(q, {}, Tick::All);
    QCOMPARE(reportAnswer(q, 1, true), QStringList{});
    QCOMPARE(reportAnswer(q, 1, false), QStringList{QString()});

    // A statement without SEL cannot be ticked; a closed list cannot answer.
    q.close();
    q.setSql(reportLayoutLines("select CODIGO_PRODUTO from VORNA_VEN.PRODUTO"));
    q.open();
    QVERIFY_THROWS_EXCEPTION(db::DbError, tickRows(q, {0}, Tick::All));
    QVERIFY_THROWS_EXCEPTION(db::DbError, reportAnswer(q, 0, true));
    q.close();
    QVERIFY_THROWS_EXCEPTION(db::DbError, reportAnswer(q, 0, false));
    QCOMPARE(productCount(), m_count);
}

QTEST_GUILESS_MAIN(TstSearchStatements)
#include "tst_search_statements.moc"
