/*
 * Presents a query's result as table rows, cell texts and alignments. reload() rebuilds columns,
 * field positions, formats and the first batch of rows whenever the query opens, closes or is
 * destroyed; between reloads m_rows only grows, through fetchMore and fetchTo. A cell is read by
 * data(), which gets the value from rawValue and passes it to the column's display format or to
 * plainText. m_announcing is shared by resets and insertions, so that neither is interrupted by a
 * further insertion.
 */
#include "platform/widgets/query_model.h"

#include "platform/db/query.h"

#include <QDateTime>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vorna::widgets {

namespace {

// Used both when a format is stored and when it is looked up, which is what makes format names
// ignore case.
QString key(const QString& field)
{
    return field.toUpper();
}

bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant& v)
{
    return isInteger(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Whole numbers the number formatter writes exactly (it keeps 15 significant digits).
constexpr double kExactWholeNumbers = 1e15;

} // namespace

QueryModel::QueryModel(vorna::db::Query& query, ValueTexts texts, QObject* parent)
    : QAbstractTableModel(parent), m_query(&query), m_texts(std::move(texts)), m_everyColumn(true)
{
    connectQuery();
    // A query that is already open will not emit opened again for this model, so its rows are
    // loaded here.
    reload();
}

QueryModel::QueryModel(vorna::db::Query& query, QList<QueryColumn> columns, ValueTexts texts, QObject* parent)
    : QAbstractTableModel(parent), m_query(&query), m_texts(std::move(texts)), m_everyColumn(false),
      m_given(std::move(columns))
{
    for (QueryColumn& c : m_given)
        if (c.title.isEmpty())
            c.title = c.field;
    connectQuery();
    reload();
}

void QueryModel::connectQuery()
{
    connect(m_query, &vorna::db::Query::opened, this, &QueryModel::reload);
    connect(m_query, &vorna::db::Query::closed, this, &QueryModel::reload);
    connect(m_query, &vorna::db::Query::rowEdited, this, &QueryModel::rowEdited);
    // A query that goes first leaves an empty grid rather than rows nothing can read.
    connect(m_query, &QObject::destroyed, this, &QueryModel::reload);
}

void QueryModel::reload()
{
    const QScopedValueRollback<bool> announcing(m_announcing, true);
    beginResetModel();
    m_fieldIndex.clear();
    m_rows = 0;
    // Row numbers collected before the reset mean nothing afterwards. The nesting count stays, so
    // an edit batch in progress goes on collecting from the new rows.
    m_editedFirst = m_editedLast = -1;
    // QPointer is already null when the query emits destroyed, so that case runs through here as a
    // closed query.
    const bool open = m_query && m_query->isOpen();
    if (m_everyColumn) {
        // Closed, the titles of the last opening may stay (over no rows: no field to read).
        if (open || !m_keepTitles || !m_query)
            m_columns.clear();
        if (open) {
            const QStringList names = m_query->fieldNames();
            for (int i = 0; i < names.size(); ++i) {
                if (m_hidden.contains(names.at(i), Qt::CaseInsensitive))
                    continue;
                m_columns << QueryColumn{names.at(i), names.at(i)};
                // The position in the statement, not in the grid: with fields A, B, C and B
                // hidden, the shown columns map to 0 and 2.
                m_fieldIndex << i;
            }
        }
    } else {
        m_columns = m_given;
        // With -1, rawValue returns an invalid value, so a given column the statement lacks still
        // shows its title.
        for (const QueryColumn& c : std::as_const(m_columns))
            m_fieldIndex << (open ? m_query->fieldIndex(c.field) : -1);
    }
    // Only the first batch is handed over: 1000 records with a batch of 256 start with 256 rows.
    if (open)
        m_rows = std::min(recordCount(), m_batch);
    // Must be done before endResetModel, since the view may then ask for cells, and data() indexes
    // the format list by column.
    updateColumnFormats();
    endResetModel();
}

void QueryModel::updateColumnFormats()
{
    // One entry per shown column, an empty function where no format is set, so the list always
    // matches m_columns in length.
    m_columnFormats.clear();
    for (const QueryColumn& c : std::as_const(m_columns))
        m_columnFormats << m_formats.value(key(c.field));
}

void QueryModel::rowEdited(int row)
{
    // The view does not know rows beyond m_rows yet; it will read their edited values when they
    // are handed over.
    if (row < 0 || row >= m_rows || m_columns.isEmpty())
        return;
    if (m_editBatches > 0) {
        // The batch keeps a span, not a set: edits to rows 7, 3 and 9 are told as rows 3 to 9.
        m_editedFirst = m_editedFirst < 0 ? row : std::min(m_editedFirst, row);
        m_editedLast = std::max(m_editedLast, row);
        return;
    }
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void QueryModel::beginEditBatch()
{
    ++m_editBatches;
}

void QueryModel::endEditBatch()
{
    // An end without a beginning is ignored, and only the outermost end reports.
    if (m_editBatches == 0 || --m_editBatches > 0)
        return;
    // The range is cleared before the signal goes out, so edits made by a receiver in a new batch
    // start from an empty one.
    const int first = std::exchange(m_editedFirst, -1);
    const int last = std::min(std::exchange(m_editedLast, -1), m_rows - 1);
    // A reset meanwhile has told the view everything (and forgotten the rows edited before).
    if (first >= 0 && first <= last && !m_columns.isEmpty())
        emit dataChanged(index(first, 0), index(last, int(m_columns.size()) - 1));
}

int QueryModel::columnOf(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString QueryModel::fieldAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).field : QString();
}

void QueryModel::setKeepsTitlesWhileClosed(bool keep)
{
    if (keep == m_keepTitles)
        return;
    m_keepTitles = keep;
    if (!keep && !(m_query && m_query->isOpen()))
        reload();
}

void QueryModel::forgetTitles()
{
    if (m_everyColumn && !m_columns.isEmpty() && !(m_query && m_query->isOpen())) {
        // reload() keeps the titles of a closed query while m_keepTitles is set, so it is switched
        // off for this one call and restored afterwards.
        const QScopedValueRollback<bool> keep(m_keepTitles, false);
        reload();
    }
}

void QueryModel::setHiddenFields(const QStringList& fields)
{
    if (fields == m_hidden)
        return;
    m_hidden = fields;
    if (m_everyColumn)
        reload();
}

void QueryModel::setDisplayFormat(const QString& field, DisplayFormat format)
{
    if (format)
        m_formats.insert(key(field), std::move(format));
    else
        m_formats.remove(key(field));
    // The per-column list is refreshed before dataChanged, because the view repaints from it. For
    // a column not shown, the format just waits in m_formats.
    updateColumnFormats();
    const int column = columnOf(field);
    if (column >= 0 && m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column), {Qt::DisplayRole});
}

int QueryModel::recordCount() const
{
    return m_query && m_query->isOpen() ? m_query->recordCount() : 0;
}

QString QueryModel::text(int row, const QString& field) const
{
    // Checked against the records read, not m_rows, so rows not yet handed to the view can be read
    // too.
    if (!m_query || row < 0 || row >= recordCount())
        return {};
    const int resultColumn = m_query->fieldIndex(field);
    if (resultColumn < 0)
        return {};
    const QVariant value = m_query->value(row, resultColumn);
    const DisplayFormat format = m_formats.value(key(field));
    return format ? format(value) : plainText(value);
}

QVariantList QueryModel::rowValues(int row) const
{
    QVariantList values;
    if (!m_query || !m_query->isOpen())
        return values;
    const int count = m_query->fieldCount();
    values.reserve(count);
    // The row test gives an entry per field even for row -1, which QueryGrid::currentValues passes
    // when no row is current.
    for (int c = 0; c < count; ++c)
        values << (row >= 0 && row < recordCount() ? m_query->value(row, c) : QVariant());
    return values;
}

void QueryModel::setFetchBatch(int rows)
{
    // fetchTo divides by the batch size, so it must not be 0.
    m_batch = std::max(rows, 1);
}

void QueryModel::fetchTo(int row)
{
    const int total = recordCount();
    const int last = std::min(row, total - 1);
    // Also covers an empty result, where last is -1.
    if (last < m_rows || m_announcing)
        return;
    const QScopedValueRollback<bool> announcing(m_announcing, true);
    // Whole batches, so that the view's own fetching carries on from a batch boundary.
    const int wanted = std::min(total, (last / m_batch + 1) * m_batch);
    beginInsertRows({}, m_rows, wanted - 1);
    m_rows = wanted;
    endInsertRows();
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const
{
    // More can come from records already read but not handed over, or from the query reading
    // further.
    return !parent.isValid() &&
           (m_rows < recordCount() || (m_query && m_query->isOpen() && m_query->canFetchMore()));
}

void QueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent) || m_announcing)
        return;
    // What the query must still read for a full batch: 256 rows shown, a batch of 256 and 300
    // records read leave 212 missing. Zero or less means the next batch is already there.
    const int missing = m_rows + m_batch - recordCount();
    if (missing > 0 && m_query->canFetchMore()) {
        try {
            m_query->fetchMore(missing);
        } catch (...) {
            // The query has closed, and this model with it: the view sees an empty list.
            emit fetchFailed(std::current_exception());
            return;
        }
    }
    // m_rows is the index of the first row not handed over, so this asks for just the next batch;
    // if the query read nothing new, fetchTo returns.
    fetchTo(m_rows);
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryModel::rawValue(int row, int column) const
{
    // The bound is m_fieldIndex, which is empty while titles are kept over a closed query,
    // although m_columns is not.
    if (!m_query || column < 0 || column >= m_fieldIndex.size() || m_fieldIndex.at(column) < 0)
        return {};
    return m_query->value(row, m_fieldIndex.at(column));
}

QString QueryModel::plainText(const QVariant& value) const
{
    // Tested before the type, since a null value can still carry a date or number type and would
    // otherwise be formatted.
    if (value.isNull())
        return {};
    const auto dateText = [this](const QDate& date) {
        return m_texts.date ? m_texts.date(date) : date.toString(Qt::ISODate);
    };
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        QString text = dateText(when.date());
        if (when.time() != QTime(0, 0))
            text += u' ' + when.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    case QMetaType::QDate:
        return dateText(value.toDate());
    default:
        break;
    }
    if (!isNumber(value) || !m_texts.number)
        return value.toString();
    if (isInteger(value)) {
        // Longer whole numbers keep every digit rather than turn into an exponent.
        const double number = value.toDouble();
        // 999999999999999 still goes through the number function, while 1000000000000000 is
        // written by toString.
        return std::fabs(number) < kExactWholeNumbers ? m_texts.number(number) : value.toString();
    }
    return m_texts.number(value.toDouble());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariant value = rawValue(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const DisplayFormat& format = m_columnFormats.at(index.column());
        // A display format also receives null and invalid values, which plainText would show as
        // empty text.
        return format ? format(value) : plainText(value);
    }
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole: {
        Qt::Alignment horizontal = m_columns.at(index.column()).alignment & Qt::AlignHorizontal_Mask;
        // Decided cell by cell from the value's type, and only when the column names no horizontal
        // alignment.
        if (!horizontal)
            horizontal = isNumber(value) ? Qt::AlignRight : Qt::AlignLeft;
        return int(horizontal | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows carry no title: a row indicator marks the current one without numbering them.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable views offer no editor, even though the edit role returns a value.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace vorna::widgets
