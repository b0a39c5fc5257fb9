// The data layer between a query and a grid, once per engine: the model's columns and texts, its
// batches, the grid's column sizing, title clicks and the current row following the query.
// Every model here runs under QAbstractItemModelTester.

#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/query_grid.h"
#include "platform/widgets/query_model.h"
#include "platform/widgets/suite_grid.h"
#include "support/test_plant.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace vorna;
using widgets::ColumnSizing;
using widgets::QueryGrid;
using widgets::QueryModel;

namespace {

constexpr int kRows = 600;

// kRows numbered rows: a key named ROWID, a number and a text that grows with the number.
const QString kNumbered =
    QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "SELECT i ROWID, i * 10 VALOR, 'linha ' || i TEXTO FROM n ORDER BY i")
        .arg(kRows);

// Texts that show which hook wrote them.
widgets::ValueTexts markedTexts()
{
    return {[](double v) { return QStringLiteral("#%1").arg(v, 0, 'g', 15); },
            [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yy")); }};
}

QStringList titles(const QAbstractItemModel& model)
{
    QStringList result;
    for (int c = 0; c < model.columnCount(); ++c)
        result << model.headerData(c, Qt::Horizontal).toString();
    return result;
}

// The titles of every column of a statement, in upper case: each engine reports unquoted names
// in its own case.
QStringList reportedTitles(const QAbstractItemModel& model)
{
    QStringList result;
    for (const QString& title : titles(model))
        result << title.toUpper();
    return result;
}

auto tester(QAbstractItemModel* model)
{
    return std::make_unique<QAbstractItemModelTester>(model,
                                                      QAbstractItemModelTester::FailureReportingMode::QtTest);
}

} // namespace

class TstQueryGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void everyColumnOfTheStatement();
    void givenColumns();
    void cellTexts_data();
    void cellTexts();
    void displayFormatOutlivesOpenings();
    void rowsInBatches();
    void rowsReadAsTheGridNeedsThem();
    void failureWhileTheGridReads();
    void changesUnderTheTester();
    void editsInABatchAreOneChange();
    void proportionalColumns();
    void designWidths();
    void contentWidths();
    void titleClickIsOnlyARequest();
    void currentRow_data();
    void currentRow();
    void rowHeightFollowsTheFont();

private:
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<db::Query> m_query;
};

void TstQueryGrid::initTestCase()
{
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_plant->load(QStringLiteral(
            "INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, data, data_saida, id_camara, "
            "usuario) VALUES (1, '2026-03-05 09:30:00', '2026-03-07 00:00:00', NULL, 'ana');\n"));
        m_db = m_plant->connect();
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstQueryGrid::cleanupTestCase()
{
    m_db.reset();
    m_plant.reset();
}

void TstQueryGrid::init()
{
    m_query = std::make_unique<db::Query>();
    m_query->setSql(kNumbered);
}

void TstQueryGrid::cleanup()
{
    m_query.reset();
}

void TstQueryGrid::everyColumnOfTheStatement()
{
    QueryModel model(*m_query, markedTexts());
    const auto check = tester(&model);
    model.setHiddenFields({QStringLiteral("rowid")});
    QCOMPARE(model.columnCount(), 0); // nothing to show before the statement runs

    m_query->open();
    // The names the database reports, the hidden one left out whatever its case.
    QCOMPARE(reportedTitles(model), (QStringList{"VALOR", "TEXTO"}));
    QCOMPARE(model.fieldAt(1).toUpper(), QStringLiteral("TEXTO"));
    QCOMPARE(model.columnOf(QStringLiteral("texto")), 1);
    QCOMPARE(model.columnOf(QStringLiteral("ROWID")), -1);
    // The row read back has every column of the statement, the hidden one too.
    QCOMPARE(model.rowValues(2).size(), 3);
    QCOMPARE(model.rowValues(2).at(0).toInt(), 3);
    QCOMPARE(model.rowValues(2).at(2).toString(), QStringLiteral("linha 3"));
    QCOMPARE(model.rowValues(kRows), (QVariantList{QVariant(), QVariant(), QVariant()}));

    // Another statement brings its own columns at its opening.
    m_query->close();
    m_query->setSql(QStringLiteral("SELECT 7 ROWID, 'x' NOME, 2.5 PESO, 1 ATIVO"));
    m_query->open();
    QCOMPARE(reportedTitles(model), (QStringList{"NOME", "PESO", "ATIVO"}));
    model.setHiddenFields({QStringLiteral("ATIVO")});
    QCOMPARE(reportedTitles(model), (QStringList{"ROWID", "NOME", "PESO"}));
    m_query->close();
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.rowCount(), 0);
}

void TstQueryGrid::givenColumns()
{
    QueryModel model(*m_query,
                     {{QStringLiteral("texto"), QStringLiteral("Texto")},
                      {QStringLiteral("AUSENTE"), QString()},
                      {QStringLiteral("VALOR"), QStringLiteral("Valor")}},
                     markedTexts());
    const auto check = tester(&model);
    // The given columns are there before the statement runs, a title defaulting to the field.
    QCOMPARE(titles(model), (QStringList{"Texto", "AUSENTE", "Valor"}));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    m_query->open();
    QCOMPARE(model.index(4, 0).data().toString(), QStringLiteral("linha 5"));
    QCOMPARE(model.index(4, 1).data().toString(), QString()); // not in the result
    QCOMPARE(model.index(4, 2).data().toString(), QStringLiteral("#50"));
    QVERIFY(!model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

void TstQueryGrid::cellTexts_data()
{
    QTest::addColumn<QString>("expression"); // over the fixture's row e
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("alignment");
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int right = Qt::AlignRight | Qt::AlignVCenter;
    QTest::newRow("date and time") << "e.data"
                                   << "05.03.26 09:30:00" << left;
    QTest::newRow("date at midnight") << "e.data_saida"
                                      << "07.03.26" << left;
    QTest::newRow("fraction") << "2.5"
                              << "#2.5" << right;
    QTest::newRow("whole number of a decimal column") << "e.id_enderecamento_caixa"
                                                      << "#1" << right;
    QTest::newRow("integer") << "1234567"
                             << "#1234567" << right;
    QTest::newRow("integer longer than the formatter writes exactly") << "1234567890123456789"
                                                                      << "1234567890123456789" << right;
    QTest::newRow("text") << "e.usuario"
                          << "ana" << left;
    QTest::newRow("null") << "e.id_camara"
                          << "" << left;
}

void TstQueryGrid::cellTexts()
{
    QFETCH(QString, expression);
    QFETCH(QString, shown);
    QFETCH(int, alignment);
    m_query->setSql(QStringLiteral("SELECT %1 VALOR FROM vorna_pcp.enderecamento_caixa e "
                                   "WHERE e.id_enderecamento_caixa = 1")
                        .arg(expression));
    QueryModel model(*m_query, markedTexts());
    const auto check = tester(&model);
    m_query->open();
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex cell = model.index(0, 0);
    QCOMPARE(cell.data().toString(), shown);
    QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt(), alignment);
    QCOMPARE(model.text(0, QStringLiteral("valor")), shown);
    // The edit role gives the value itself.
    QCOMPARE(cell.data(Qt::EditRole), m_query->value(0, 0));
}

void TstQueryGrid::displayFormatOutlivesOpenings()
{
    QueryModel model(*m_query, markedTexts());
    const auto check = tester(&model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Set before the column exists, as an after-open handler of an earlier opening would.
    model.setDisplayFormat(QStringLiteral("valor"), [](const QVariant& v) { return v.toString() + " kg"; });
    m_query->open();
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("10 kg"));
    m_query->close();
    m_query->open();
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("20 kg"));
    // Taken away: the plain display again, and the grid is told.
    changed.clear();
    model.setDisplayFormat(QStringLiteral("VALOR"), {});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("#20"));
}

// Without a tester: it fetches by itself, and here the counts are the point.
void TstQueryGrid::rowsInBatches()
{
    QueryModel model(*m_query, markedTexts());
    model.setFetchBatch(100);
    widgets::SuiteGrid grid;
    grid.resize(400, 300);
    new QueryGrid(grid, model);
    grid.show();
    QVERIFY(grid.noDataInfo()->isVisible());

    m_query->open();
    QCOMPARE(model.recordCount(), kRows);
    QCOMPARE(model.rowCount(), 100);
    QVERIFY(model.canFetchMore({}));
    QVERIFY(!grid.noDataInfo()->isVisible());

    // The view asks for the next batch when it reaches the end of what it has.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QCOMPARE(model.rowCount(), 200);
    // A row further on brings the batches up to it.
    model.fetchTo(450);
    QCOMPARE(model.rowCount(), 500);
    QCOMPARE(model.index(450, 1).data().toString(), QStringLiteral("#4510"));
    model.fetchTo(kRows + 50);
    QCOMPARE(model.rowCount(), kRows);
    QVERIFY(!model.canFetchMore({}));

    // Every opening starts again with one batch.
    m_query->close();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(grid.noDataInfo()->isVisible());
    m_query->open();
    QCOMPARE(model.rowCount(), 100);
}

// A query that reads on demand: the model hands over what it has read and has it read the
// next batch when the view asks for more, never the whole result at once. Without a tester, as
// above.
void TstQueryGrid::rowsReadAsTheGridNeedsThem()
{
    m_query->setFetchOnDemand(true, 30);
    QueryModel model(*m_query, markedTexts());
    model.setFetchBatch(100);
    widgets::SuiteGrid grid;
    grid.resize(400, 300);
    auto* binding = new QueryGrid(grid, model);
    binding->setFollowsCurrentRow(true);
    grid.show();

    m_query->open();
    QCOMPARE(model.recordCount(), 30);
    QCOMPARE(model.rowCount(), 30);
    QVERIFY(model.canFetchMore({}));
    QCOMPARE(model.index(29, 1).data().toString(), QStringLiteral("#300"));

    // The view asks for more at the end of what it has: one batch is read and handed over.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QCOMPARE(model.rowCount(), 100);
    QCOMPARE(model.recordCount(), 130);
    QVERIFY(m_query->canFetchMore());
    // Handing over goes no further than the query has read.
    model.fetchTo(450);
    QCOMPARE(model.rowCount(), 130);

    // The query moving on reads the rows up to there, and the view follows.
    m_query->setRecNo(450);
    QCOMPARE(binding->currentRow(), 450);
    QCOMPARE(binding->currentValues().at(0).toInt(), 451);
    QVERIFY(model.recordCount() < kRows);

    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), kRows);
    QCOMPARE(model.recordCount(), kRows);
    QVERIFY(!m_query->canFetchMore());
}

// A failure of the query's reading reaches fetchFailed, never the view; the query has closed
// and the grid is empty.
void TstQueryGrid::failureWhileTheGridReads()
{
    // Its third row overflows on both engines.
    m_query->setSql(
        QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                       "SELECT i ROWID, abs(-9223372036854775807 + 2 - i) VALOR FROM n"));
    m_query->setFetchOnDemand(true, 2);
    QueryModel model(*m_query, markedTexts());
    model.setFetchBatch(1);
    std::exception_ptr failure;
    connect(&model, &QueryModel::fetchFailed, this, [&failure](const std::exception_ptr& e) { failure = e; });
    m_query->open();
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(!failure);
    model.fetchMore({});
    QVERIFY(failure);
    QVERIFY_THROWS_EXCEPTION(db::DbError, std::rethrow_exception(failure));
    QVERIFY(!m_query->isOpen());
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.canFetchMore({}));
}

// Openings, batches, edits and column changes, each checked by the tester as it happens.
void TstQueryGrid::changesUnderTheTester()
{
    QueryModel model(*m_query, markedTexts());
    model.setFetchBatch(64);
    const auto check = tester(&model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    m_query->open();
    model.fetchTo(300);
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), kRows);

    m_query->setRecNo(5);
    m_query->fieldByName(QStringLiteral("TEXTO")).setValue(QStringLiteral("editada"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 5);
    QCOMPARE(model.index(5, 2).data().toString(), QStringLiteral("editada"));

    model.setHiddenFields({QStringLiteral("ROWID")});
    QCOMPARE(model.columnCount(), 2);
    m_query->close();
    m_query->open();
    QVERIFY(model.rowCount() > 0);
}

// Edits between beginEditBatch and endEditBatch reach the view once, at the end, over the rows
// they touched; nested batches end with the outer one; a reset meanwhile leaves nothing to tell.
void TstQueryGrid::editsInABatchAreOneChange()
{
    QueryModel model(*m_query, markedTexts());
    model.setFetchBatch(64);
    const auto check = tester(&model);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    m_query->open();
    const auto edit = [this](int row) {
        m_query->setRecNo(row);
        m_query->fieldByName(QStringLiteral("TEXTO")).setValue(QStringLiteral("editada %1").arg(row));
    };

    model.beginEditBatch();
    edit(7);
    model.beginEditBatch();
    edit(3);
    model.endEditBatch();
    edit(5);
    edit(200); // not handed to the view yet
    QCOMPARE(changed.count(), 0);
    model.endEditBatch();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), model.index(3, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), model.index(7, model.columnCount() - 1));
    QCOMPARE(model.index(5, 2).data().toString(), QStringLiteral("editada 5"));

    // Without a batch, each edit on its own again.
    edit(9);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toModelIndex(), model.index(9, 0));

    model.beginEditBatch();
    edit(4);
    m_query->close();
    m_query->open();
    model.endEditBatch();
    QCOMPARE(changed.count(), 2);
}

void TstQueryGrid::proportionalColumns()
{
    QueryModel model(*m_query,
                     {{QStringLiteral("ROWID"), {}, 50},
                      {QStringLiteral("VALOR"), {}, 100},
                      {QStringLiteral("TEXTO"), {}, 250}},
                     markedTexts());
    widgets::SuiteGrid grid;
    new QueryGrid(grid, model, ColumnSizing::Proportional);
    grid.show();
    m_query->open();
    for (const int width : {400, 633}) {
        grid.resize(width, 300);
        QApplication::sendPostedEvents();
        const int available = grid.viewport()->width();
        QCOMPARE(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2), available);
        QVERIFY(qAbs(grid.columnWidth(1) - available / 4.0) <= 1.5);
        QVERIFY(qAbs(grid.columnWidth(2) - available * 5 / 8.0) <= 1.5);
    }
    QCOMPARE(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TstQueryGrid::designWidths()
{
    QueryModel model(*m_query, markedTexts());
    widgets::SuiteGrid grid;
    grid.resize(500, 300);
    new QueryGrid(grid, model, ColumnSizing::DesignWidths);
    grid.show();
    m_query->open();
    // Every column of a statement has the default design width.
    QHeaderView* header = grid.horizontalHeader();
    for (int c = 0; c < 3; ++c)
        QCOMPARE(header->sectionSize(c), widgets::QueryColumn{}.width);
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);

    // Widened by hand, then opened again: every opening sets the design widths again.
    header->resizeSection(2, 180);
    m_query->close();
    m_query->setSql(QStringLiteral("SELECT 1 A, 2 B, 3 C, 4 D"));
    m_query->open();
    for (int c = 0; c < 4; ++c)
        QCOMPARE(header->sectionSize(c), widgets::QueryColumn{}.width);

    // A column of design width 0 takes what the others leave.
    db::Query other;
    other.setSql(QStringLiteral("SELECT 1 A, 'x' B"));
    QueryModel given(other, {{QStringLiteral("A"), {}, 70}, {QStringLiteral("B"), {}, 0}}, markedTexts());
    widgets::SuiteGrid fixedGrid;
    fixedGrid.resize(400, 200);
    new QueryGrid(fixedGrid, given, ColumnSizing::DesignWidths);
    fixedGrid.show();
    other.open();
    QApplication::sendPostedEvents();
    QCOMPARE(fixedGrid.columnWidth(0), 70);
    QCOMPARE(fixedGrid.horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    QCOMPARE(fixedGrid.columnWidth(0) + fixedGrid.columnWidth(1), fixedGrid.viewport()->width());
}

void TstQueryGrid::contentWidths()
{
    m_query->setSql(QStringLiteral("SELECT 'a' CURTO, 'um texto bem mais comprido que o titulo' LONGO"));
    QueryModel model(*m_query, markedTexts());
    widgets::SuiteGrid grid;
    grid.resize(600, 200);
    new QueryGrid(grid, model, ColumnSizing::Contents);
    grid.show();
    m_query->open();
    const QFontMetrics metrics = grid.fontMetrics();
    QVERIFY(grid.columnWidth(1) >=
            metrics.horizontalAdvance(QStringLiteral("um texto bem mais comprido que o titulo")));
    QVERIFY(grid.columnWidth(0) < grid.columnWidth(1));
    QCOMPARE(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

void TstQueryGrid::titleClickIsOnlyARequest()
{
    QueryModel model(*m_query, markedTexts());
    const auto check = tester(&model);
    widgets::SuiteGrid grid;
    grid.resize(500, 300);
    auto* binding = new QueryGrid(grid, model, ColumnSizing::DesignWidths);
    grid.show();
    m_query->open();
    QSignalSpy clicked(binding, &QueryGrid::titleClicked);
    QHeaderView* header = grid.horizontalHeader();
    const QPoint title(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), 1);
    QCOMPARE(clicked.first().at(1).toString().toUpper(), QStringLiteral("VALOR"));
    // The rows stay in the statement's order: sorting is the window's business.
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("#10"));
    QCOMPARE(m_query->sql().join(u'\n'), kNumbered);
}

void TstQueryGrid::currentRow_data()
{
    QTest::addColumn<bool>("dataGrid"); // DbGrid, else SuiteGrid
    QTest::addColumn<bool>("follow");
    QTest::newRow("suite grid following") << false << true;
    QTest::newRow("data grid following") << true << true;
    QTest::newRow("not following") << false << false;
}

void TstQueryGrid::currentRow()
{
    QFETCH(bool, dataGrid);
    QFETCH(bool, follow);
    QueryModel model(*m_query, markedTexts());
    model.setFetchBatch(100);
    std::unique_ptr<QTableView> grid;
    if (dataGrid)
        grid = std::make_unique<widgets::DbGrid>();
    else
        grid = std::make_unique<widgets::SuiteGrid>();
    grid->resize(400, 300);
    auto* binding = new QueryGrid(*grid, model);
    binding->setFollowsCurrentRow(follow);
    QCOMPARE(binding->followsCurrentRow(), follow);
    grid->show();
    m_query->open();
    if (dataGrid)
        static_cast<widgets::DbGrid*>(grid.get())->setSelectedIndex(2);

    // The query moves past the rows the view has: the view follows, fetching them.
    m_query->setRecNo(450);
    QCOMPARE(binding->currentRow(), follow ? 450 : (dataGrid ? 0 : -1));
    if (follow) {
        QVERIFY(model.rowCount() > 450);
        QCOMPARE(grid->currentIndex().column(), dataGrid ? 2 : 0);
        QCOMPARE(binding->currentValues().at(0).toInt(), 451);
    }

    // The operator moves in the grid: the query follows, once, without an echo back.
    QSignalSpy rowChanges(m_query.get(), &db::Query::currentRowChanged);
    grid->setCurrentIndex(model.index(3, 1));
    QCOMPARE(m_query->recNo(), follow ? 3 : 450);
    QCOMPARE(rowChanges.count(), follow ? 1 : 0);
    QCOMPARE(binding->currentValues().at(2).toString(), QStringLiteral("linha 4"));
}

void TstQueryGrid::rowHeightFollowsTheFont()
{
    QueryModel model(*m_query, markedTexts());
    widgets::SuiteGrid grid;
    new QueryGrid(grid, model);
    QCOMPARE(grid.verticalHeader()->defaultSectionSize(), grid.fontMetrics().height() + 6);
    QVERIFY(grid.verticalHeader()->isHidden()); // no row indicator unless asked for
    QFont font = grid.font();
    font.setPixelSize(40);
    grid.setFont(font);
    QCOMPARE(grid.verticalHeader()->defaultSectionSize(), QFontMetrics(font).height() + 6);
}

QTEST_MAIN(TstQueryGrid)
#include "tst_query_grid.moc"
