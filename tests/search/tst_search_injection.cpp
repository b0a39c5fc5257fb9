// The word box of every search dialog against the hostile words, once per engine on the demo
// plant with the fixture's products: the word, typed (or pasted where no keyboard can type it)
// and searched with Enter, is the value of the dialog's one word parameter and nothing else. The
// statement is the one a plain word gives, the list holds exactly the products whose description
// the value matches, no failure reaches the error window and no table of the plant changes.

#include "platform/db/query.h"
#include "platform/text/trim.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/dialog_fixture.h"
#include "search/search_sql.h"
#include "support/hostile_words.h"
#include "support/modal_answerer.h"
#include "support/plant_checksum.h"
#include "support/test_plant.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace vorna;
using namespace vorna::searchtest;
using testsupport::ModalAnswerer;

namespace {

const QString kAlias = QStringLiteral("Data_Base");
// Code and description of every product; TF_PesquisaGlobal compares the word in its own where.
const QString kProducts = QStringLiteral("select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO");
const QString kProductsByWord = QStringLiteral(
    "select CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO where Upper(DESCRICAO) like :WordSearch");
// A word that lists several products: the statement it gives is the one every word must give.
const QString kPlainWord = QStringLiteral("corte");

enum class Kind
{
    Global,
    Global2,
    Global5,
    Global5Report,
};

// The codes of the products whose description, in upper case as the engine makes it, the value
// "%" + word + "%" matches ("Contendo" and "Conteúdo", in "Maiúsculas"), in code order.
QStringList matchingCodes(const QString& word)
{
    const QString pattern = u'%' + vorna::text::trimControl(word.toUpper()) + u'%';
    QStringList codes;
    for (const QStringList& row : testplant::selectRows(
             kAlias, QStringLiteral("select codigo_produto, Upper(descricao) from vorna_ven.produto "
                                    "order by codigo_produto")))
        if (testsupport::likeMatches(row.at(1), pattern))
            codes << row.at(0);
    return codes;
}

// A search of the word-search dialog's "Idêntico" case: the column (1-based), the operator (its
// 1-based place in TF_PesquisaGlobal2's list: 1 Contendo, 4 =, 8 >=) and the statement.
struct Comparison
{
    QString sql;
    int column;
    int op;
};

// The statement with a number column first: sequencial_produto.
const QString kProductsWithNumbers =
    QStringLiteral("select SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO from VORNA_VEN.PRODUTO");

// The word as a number, the way both engines read a number from text: ASCII digits with a sign,
// a point and an exponent, nothing else (a no-break space is no blank to them).
std::optional<double> asNumber(const QString& word)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString text = vorna::text::trimControl(word);
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

// What one use showed and answered.
struct Use
{
    QStringList statementAfterPlainWord;
    QStringList statement;
    QString value;                     // the word parameter's value
    std::optional<QStringList> listed; // the codes listed, when the dialog stayed open
    QVariant answer;                   // what Open returned (the multi-selection dialog: its list)
    QString openError;                 // the multi-selection dialog's lastOpenError()
};

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Comparison)

class TstSearchInjection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void wordBox_data();
    void wordBox();
    void comparisons_data();
    void comparisons();

private:
    // Opens the dialog of that kind on the products with its word box offered, searches for the
    // plain word and then for the given one with Enter in the word box, notes what it shows and
    // cancels what is left open.
    Use use(Kind kind, ModalAnswerer& answerer, const QString& word);

    std::unique_ptr<DialogPlant> m_plant;
    FormPtr<TF_PesquisaGlobal> m_dialog1;
    FormPtr<TF_PesquisaGlobal2> m_dialog2;
    FormPtr<TF_PesquisaGlobal5> m_dialog5;
    FormPtr<TF_PesquisaGlobal5Report> m_dialog5r;
};

void TstSearchInjection::initTestCase()
{
    try {
        m_plant = std::make_unique<DialogPlant>();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    QVERIFY(matchingCodes(kPlainWord).size() > 1);
}

void TstSearchInjection::cleanupTestCase()
{
    m_plant.reset();
}

void TstSearchInjection::init()
{
    m_dialog1.reset(TF_Global_Form5::Create<TF_PesquisaGlobal>());
    m_dialog2.reset(TF_Global_Form5::Create<TF_PesquisaGlobal2>());
    m_dialog5.reset(TF_Global_Form5::Create<TF_PesquisaGlobal5>());
    m_dialog5r.reset(TF_Global_Form5::Create<TF_PesquisaGlobal5Report>());
}

void TstSearchInjection::cleanup()
{
    m_dialog1.reset();
    m_dialog2.reset();
    m_dialog5.reset();
    m_dialog5r.reset();
    QVERIFY2(!QGuiApplication::overrideCursor(), "the hourglass stayed");
}

Use TstSearchInjection::use(Kind kind, ModalAnswerer& answerer, const QString& word)
{
    Use seen;
    QWidget* dialog = nullptr;
    QLineEdit* box = nullptr;
    db::Query* query = nullptr;
    QTableView* grid = nullptr;
    int codeColumn = 0;
    QString parameter = QLatin1String(search::kPalavraParam);
    switch (kind) {
    case Kind::Global:
        dialog = m_dialog1.get();
        box = m_dialog1->Word_Search;
        query = m_dialog1->Query;
        grid = m_dialog1->DBGrid1;
        parameter = QLatin1String(search::kWordSearchParam);
        break;
    case Kind::Global2:
        dialog = m_dialog2.get();
        box = m_dialog2->Word_Search;
        query = m_dialog2->Query;
        grid = m_dialog2->DBGrid1;
        break;
    case Kind::Global5:
        dialog = m_dialog5.get();
        box = m_dialog5->Word_Search;
        query = m_dialog5->Query;
        grid = m_dialog5->DBGrid1;
        break;
    case Kind::Global5Report:
        dialog = m_dialog5r.get();
        box = m_dialog5r->Word_Search;
        query = m_dialog5r->Query;
        grid = m_dialog5r->cxGrid1;
        codeColumn = 1; // after the tick position
        break;
    }

    const auto search = [&](const QString& w) {
        if (!testsupport::enterWord(box, w))
            QFAIL("the word box does not hold the word");
        QTest::keyClick(box, Qt::Key_Return);
    };
    answerer.inspect = [&](QWidget* modal) {
        if (modal != dialog)
            return;
        search(kPlainWord);
        seen.statementAfterPlainWord = query->sql();
        search(word);
        // The multi-selection dialog reads the statement twice per search (every row, then the
        // filter): what counts is where it ends.
        seen.statement = query->sql();
        seen.value = query->paramByName(parameter).value().toString();
        if (dialog->isVisible())
            seen.listed = sorted(shownColumn(*grid, codeColumn));
    };

    switch (kind) {
    case Kind::Global:
        m_dialog1->Query->setSql(kProductsByWord);
        m_dialog1->ResultField = 1;
        m_dialog1->WordSearch = true;
        seen.answer = m_dialog1->Open();
        break;
    case Kind::Global2:
        seen.answer = m_dialog2->Open(kProducts, 1, 2, 1, search::pgWordSearch);
        break;
    case Kind::Global5:
        seen.answer = m_dialog5->Open(kProducts, 1, 2, 3, search::pgWordSearch, QString());
        break;
    case Kind::Global5Report: {
        m_dialog5r->parametrosPesquisa.Sql = kProducts;
        m_dialog5r->parametrosPesquisa.ResultField = 1;
        m_dialog5r->parametrosPesquisa.DefaultField = 2;
        m_dialog5r->parametrosPesquisa.DefaultOperator = 3;
        const std::optional<QStringList> answer = m_dialog5r->Open();
        if (answer)
            seen.answer = *answer;
        seen.openError = m_dialog5r->lastOpenError();
        break;
    }
    }
    return seen;
}

void TstSearchInjection::wordBox_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("word");
    const QList<std::pair<Kind, const char*>> kinds{{Kind::Global, "TF_PesquisaGlobal"},
                                                    {Kind::Global2, "TF_PesquisaGlobal2"},
                                                    {Kind::Global5, "TF_PesquisaGlobal5"},
                                                    {Kind::Global5Report, "TF_PesquisaGlobal5Report"}};
    for (const auto& [kind, name] : kinds)
        for (const testsupport::HostileWord& w : testsupport::hostileWords())
            QTest::addRow("%s: %s", name, w.name) << kind << w.text;
}

void TstSearchInjection::wordBox()
{
    QFETCH(Kind, kind);
    QFETCH(QString, word);
    const QStringList expected = matchingCodes(word);
    const QStringList before = testsupport::plantChecksum(kAlias);

    Failures failures;
    ModalAnswerer answerer;
    const Use seen = use(kind, answerer, word);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(failures.seen, QStringList{});
    QCOMPARE(seen.openError, QString());
    // Only the dialog itself came up: no error window, no message.
    for (const QString& window : answerer.seen)
        QVERIFY2(window.startsWith(QLatin1String("TF_PesquisaGlobal")), qPrintable(window));
    // The word changed the value and nothing of the statement.
    QVERIFY(!seen.statementAfterPlainWord.isEmpty());
    QCOMPARE(seen.statement, seen.statementAfterPlainWord);
    QCOMPARE(seen.value, u'%' + vorna::text::trimControl(word.toUpper()) + u'%');
    if (seen.listed) {
        QCOMPARE(*seen.listed, expected);
    } else {
        // The word-search dialogs confirm a search that lists one row.
        QVERIFY(kind == Kind::Global5 || kind == Kind::Global5Report);
        QCOMPARE(expected.size(), 1);
        QCOMPARE(seen.answer.toStringList(), expected);
    }
    QCOMPARE(testsupport::plantChecksum(kAlias), before);
}

void TstSearchInjection::comparisons_data()
{
    QTest::addColumn<Comparison>("comparison");
    QTest::addColumn<QString>("word");
    const QList<std::pair<Comparison, const char*>> kinds{
        {{kProducts, 2, 1}, "Idêntico, Contendo on the description"},
        {{kProducts, 1, 4}, "Idêntico, = on the code"},
        {{kProductsWithNumbers, 1, 8}, "Idêntico, >= on a number column"},
    };
    for (const auto& [comparison, name] : kinds)
        for (const testsupport::HostileWord& w : testsupport::hostileWords())
            QTest::addRow("%s: %s", name, w.name) << comparison << w.text;
}

// Each hostile word in the searches that compare it as it is: LIKE without changing its case, =
// on a text column, >= on a number column. The value is the word and nothing else; on a number
// column a word that is no number finds nothing on SQLite (a number sorts before any text) and is
// refused by PostgreSQL (the error window once), and nothing of the plant changes either way.
void TstSearchInjection::comparisons()
{
    QFETCH(Comparison, comparison);
    QFETCH(QString, word);
    const QString typed = vorna::text::trimControl(word);
    const bool numberColumn = comparison.sql == kProductsWithNumbers;
    const std::optional<double> number = asNumber(word);
    QStringList expected;
    for (const QStringList& row : testplant::selectRows(
             kAlias,
             QStringLiteral("select codigo_produto, descricao, sequencial_produto from vorna_ven.produto")))
        if (comparison.op == 1   ? testsupport::likeMatches(row.at(1), u'%' + typed + u'%')
            : comparison.op == 4 ? row.at(0) == typed
                                 : number && row.at(2).toDouble() >= *number)
            expected << (numberColumn ? row.at(2) : row.at(0));
    const bool refused = numberColumn && !number && m_plant->isPostgres();
    const QStringList before = testsupport::plantChecksum(kAlias);

    Failures failures;
    ModalAnswerer answerer;
    std::optional<QStringList> listed;
    QString value;
    answerer.inspect = [&](QWidget* modal) {
        if (modal != m_dialog2.get())
            return;
        m_dialog2->searchBar().controls().identico->click();
        if (!testsupport::enterWord(m_dialog2->Word_Search, word))
            QFAIL("the word box does not hold the word");
        QTest::keyClick(m_dialog2->Word_Search, Qt::Key_Return);
        value = m_dialog2->Query->paramByName(QLatin1String(search::kPalavraParam)).value().toString();
        if (m_dialog2->isVisible())
            listed = m_dialog2->Query->isOpen() ? sorted(shownColumn(*m_dialog2->DBGrid1, 0)) : QStringList();
    };
    const QVariant answer =
        m_dialog2->Open(comparison.sql, 1, comparison.column, comparison.op, search::pgWordSearch);
    if (QTest::currentTestFailed())
        return;

    for (const QString& window : answerer.seen)
        QVERIFY2(window.startsWith(QLatin1String("TF_PesquisaGlobal")), qPrintable(window));
    if (refused) {
        // PostgreSQL types the value by the column and refuses it: said once, nothing listed.
        QCOMPARE(failures.seen.size(), 1);
        QVERIFY2(failures.seen.first().startsWith(QLatin1String("PG-22P02")),
                 qPrintable(failures.seen.first()));
        QCOMPARE(listed, std::optional<QStringList>(QStringList()));
    } else {
        QCOMPARE(failures.seen, QStringList{});
        QCOMPARE(value, comparison.op == 1 ? u'%' + typed + u'%' : typed);
        if (listed)
            QCOMPARE(*listed, sorted(expected));
        else // one row listed: confirmed at once
            QCOMPARE(QStringList{answer.toString()}, expected);
    }
    QCOMPARE(testsupport::plantChecksum(kAlias), before);
}

QTEST_MAIN(TstSearchInjection)
#include "tst_search_injection.moc"
