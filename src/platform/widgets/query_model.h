#pragma once

#include "platform/db/query.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>

namespace vorna::widgets {

// How a grid writes the numbers and dates it shows. The module's windows pass the module's own
// formats (the one number formatter, the module's date format); the platform keeps no format
// of its own. A function left empty shows the value's plain text.
struct ValueTexts
{
    std::function<QString(double value)> number;
    std::function<QString(const QDate& date)> date;
};

// One column of a grid over a query's rows.
struct QueryColumn
{
    QString field;                // result column, case ignored
    QString title;                // header text; empty: the field name
    int width = 64;               // design width in pixels (see QueryGrid's column sizing)
    Qt::Alignment alignment = {}; // horizontal; none: numbers right, anything else left
};

// A query's rows as a read-only table, for any grid that shows a vorna::db::Query.
//
// Columns are either the given ones, in order, or, without a list, every column of the
// statement titled with the name the database reports for it, found again at every opening
// (a statement may change between openings), less the hidden ones.
//
// It follows the query: opening and closing reset it, an edited row shows at once. A cell shows
// a date through the texts' date function, followed by the time as "HH:mm:ss" unless it is
// midnight; a number through the texts' number function, right aligned; a column may have a
// display format of its own. The edit role gives the value itself.
//
// Rows are handed to the view in batches as it scrolls (canFetchMore/fetchMore), so a grid
// over a long result lays out only what it shows. rowCount() is what was handed over so far;
// recordCount() is what the query has read: the whole result, or, for a query that fetches on
// demand (Query::setFetchOnDemand), the rows read so far, the query reading the next batch as
// the view asks for it. A failure of that reading (the query closes, the grid empties) cannot
// leave the view's call: fetchFailed reports it.
//
// The model never sorts: a grid's title click is a request the window answers by rewriting
// its statement (QueryGrid::titleClicked).
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using DisplayFormat = std::function<QString(const QVariant& value)>;

    static constexpr int kDefaultFetchBatch = 256;

    // Every column of the statement.
    QueryModel(vorna::db::Query& query, ValueTexts texts, QObject* parent = nullptr);
    // The given columns.
    QueryModel(vorna::db::Query& query, QList<QueryColumn> columns, ValueTexts texts,
               QObject* parent = nullptr);

    vorna::db::Query* query() const { return m_query; }

    // The columns shown now, in order.
    const QList<QueryColumn>& columns() const { return m_columns; }
    int columnOf(const QString& field) const; // -1 when not shown
    QString fieldAt(int column) const;        // empty when out of range

    // Statement columns not shown when every column is (for example ROWID); case ignored.
    void setHiddenFields(const QStringList& fields);
    QStringList hiddenFields() const { return m_hidden; }

    // When every column is shown: while the query is closed, the columns of its last opening
    // stay, titles over no rows, until forgetTitles() or the next opening. A window whose list
    // a refused statement emptied so keeps titles the operator can still click. Off by default:
    // a closed query shows no columns.
    void setKeepsTitlesWhileClosed(bool keep);
    bool keepsTitlesWhileClosed() const { return m_keepTitles; }
    // The kept titles gone (a window's use of its statement has ended); nothing while open.
    void forgetTitles();

    // Replaces the display of one result column's values (no format: the plain display).
    // Kept across openings, also for a column not shown yet.
    void setDisplayFormat(const QString& field, DisplayFormat format);

    // The text a cell of that row shows for the result column; empty when there is none.
    QString text(int row, const QString& field) const;
    // Every column of the statement for one row, hidden ones included, in statement order:
    // one entry per result column, invalid ones when the row does not exist.
    QVariantList rowValues(int row) const;

    // The rows the query has read, whether handed to the view yet or not.
    int recordCount() const;
    // Rows handed to the view per batch; at least 1.
    void setFetchBatch(int rows);
    int fetchBatch() const { return m_batch; }
    // Hands rows to the view up to and including row (within the rows the query has read), in
    // whole batches. Nothing while a reset or a batch is being announced.
    void fetchTo(int row);

    // Between these two, the query's row edits reach the view as one change over the rows they
    // touched, told at the end: a walk that edits every row of a long list would otherwise have
    // the view, and any proxy model between, handle each row on its own. Calls nest.
    void beginEditBatch();
    void endEditBatch();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The query failed to read the rows the view asked for (fetchMore), and has closed.
    void fetchFailed(const std::exception_ptr& failure);

private:
    void connectQuery();
    void reload();
    void rowEdited(int row);
    void updateColumnFormats();
    QVariant rawValue(int row, int column) const;
    QString displayText(const QVariant& value, int column) const;
    QString plainText(const QVariant& value) const;

    QPointer<vorna::db::Query> m_query;
    ValueTexts m_texts;
    const bool m_everyColumn;
    QList<QueryColumn> m_given;   // the columns asked for, when not every one
    QList<QueryColumn> m_columns; // shown now
    QList<int> m_fieldIndex;      // result column of each shown column, -1 when absent
    QStringList m_hidden;
    bool m_keepTitles = false;
    QHash<QString, DisplayFormat> m_formats; // by upper-case field name
    QList<DisplayFormat> m_columnFormats;    // of each shown column
    int m_rows = 0;                          // handed to the view
    int m_batch = kDefaultFetchBatch;
    // A reset or a batch is being announced: what a receiver asks to fetch then would reach the
    // receivers after it out of order, so it waits for the view's next request.
    bool m_announcing = false;
    int m_editBatches = 0;
    int m_editedFirst = -1; // the rows edited in the batch, -1 when none
    int m_editedLast = -1;
};

} // namespace vorna::widgets
