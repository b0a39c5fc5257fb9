/*
 * Sets up the product data for the search tests and gives them helpers to read the database and to
 * read and click a grid. The database helpers find their connection by alias, not through an
 * object, so a DialogPlant has to be alive while they run. The grid helpers compute click
 * positions from the current geometry, so the grid must already be laid out.
 */
#include "search/dialog_fixture.h"

#include "platform/app/application.h"

#include <QHeaderView>
#include <QTableView>
#include <QtTest>
#include <algorithm>

namespace vorna::searchtest {

namespace {

const QString kAlias = QStringLiteral("Data_Base");

// Taken as a LIKE pattern, CORTE_ESPECIAL also matches 601, and CORTE 50% GORDURA also matches
// 604, so a search that leaves wildcards unescaped finds one row too many. The doubled quote is
// SQL for a single one.
const char* const kProducts = R"(
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (601, '20603', 'CORTE ESPECIAL');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (602, '20601', 'CORTE_ESPECIAL');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (603, '20605', 'CORTE 50% GORDURA');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (604, '20602', 'CORTE 50X GORDURA');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (605, '20606', 'CORTE D''AGUA');
INSERT INTO vorna_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (606, '20604', 'corte minusculo');
)";

} // namespace

DialogPlant::DialogPlant()
{
    m_plant = std::make_unique<vorna::testplant::TestPlant>(vorna::testplant::TestPlant::Content::Demo);
    m_db = m_plant->connect(kAlias);
    m_plant->load(QString::fromUtf8(kProducts));
}

DialogPlant::~DialogPlant()
{
    m_db.reset();
    m_plant.reset();
}

// Written out rather than queried, so it has to be changed together with kProducts.
QStringList cortes()
{
    return {"20601", "20602", "20603", "20604", "20605", "20606"};
}

QStringList everyCode()
{
    QStringList codes;
    for (const QStringList& row : vorna::testplant::selectRows(
             kAlias, QStringLiteral("select codigo_produto from vorna_ven.produto order by codigo_produto")))
        codes << row.first();
    return codes;
}

// SQL promises no row order without "order by"; sorting by key keeps the texts of two reads
// comparable. A line reads 601|20603|CORTE ESPECIAL.
QString productChecksum()
{
    QString text;
    for (const QStringList& row : vorna::testplant::selectRows(
             kAlias,
             QStringLiteral("select sequencial_produto, codigo_produto, descricao from vorna_ven.produto "
                            "order by sequencial_produto")))
        text += row.join(u'|') + u'\n';
    return text;
}

QStringList shownColumn(const QTableView& grid, int column)
{
    QStringList texts;
    const QAbstractItemModel* model = grid.model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

QStringList titles(const QTableView& grid)
{
    QStringList result;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (!grid.isColumnHidden(c))
            result << grid.model()->headerData(c, Qt::Horizontal).toString();
    return result;
}

// Aims at the middle of the title, away from the edges where a drag resizes the column.
void clickTitle(QTableView& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void doubleClickRow(QTableView& grid, int row)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, 0));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

Failures::Failures()
{
    vorna::app::Application::instance().setExceptionHandler(
        [this](QObject*, const std::exception& e) { seen << QString::fromUtf8(e.what()); });
}

// The handler captures this object, so it must be gone before the object is.
Failures::~Failures()
{
    vorna::app::Application::instance().clearExceptionHandler();
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace vorna::searchtest
