/*
 * Shows the rows of a query as a scrolling list of fixed-size cards. The model copies the rows
 * into cards when the query opens, empties itself when it closes and reads one card again when its
 * row is edited. The delegate paints straight from those cards, without asking for roles. The view
 * keeps its current card and the query's current record in step both ways, with a flag that stops
 * a move coming from the query from being written back to it.
 */
#include "label/history_card_view.h"

#include "label/label_lookup.h"
#include "platform/app/application.h"
#include "platform/db/query.h"
#include "platform/widgets/fonts.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace vorna::label {

namespace {

// The history statement's columns, in the order HistoryModel keeps their indexes.
enum Column
{
    ColSequence,
    ColDate,
    ColOperation,
    ColLine1,
    // Leaves places 3 to 8 for the six detail lines, so the status is 9, the colour 10 and
    // ColumnCount 11.
    ColStatus = ColLine1 + 6,
    ColColour,
    ColumnCount,
};

// Must stay in the order of Column, since both are used with the same index. A name left out would
// shift the later ones and leave a null pointer at the end.
const char* const kColumnNames[ColumnCount] = {
    "SEQUENCIA_OPERACAO",
    "DATA_OPERACAO",
    "OPERACAO",
    "LINHA_1",
    "LINHA_2",
    "LINHA_3",
    "LINHA_4",
    "LINHA_5",
    "LINHA_6",
    "STATUS",
    "COR",
};

const QColor kBandColour(174, 174, 174);
const QColor kNumberBoxColour(111, 111, 111);

// Card geometry, in pixels from the card's top left corner.
constexpr int kBandHeight = 28;
constexpr int kNumberBoxLeft = 4;
constexpr int kNumberBoxWidth = 48;
constexpr int kTextLeft = 8;
constexpr int kFirstLineTop = kBandHeight + 8;
constexpr int kMinLinePitch = 22;

// Text for a card: null gives an empty string, a date with time gets the history's date format,
// and other types use their plain conversion.
QString textOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return formatOperationDate(v.toDateTime());
    return v.toString();
}

} // namespace

// ---- HistoryModel ----

HistoryModel::HistoryModel(QObject* parent) : QAbstractListModel(parent)
{
    // -1 marks a column that has no position in the query; readCard turns it into a null value.
    std::fill(std::begin(m_columns), std::end(m_columns), -1);
}

// Moves the model from one query to another. The old query's signals are cut first, so that it can
// no longer reload cards that belong to the new one, and the closing reload picks up a query that
// is already open.
void HistoryModel::setQuery(vorna::db::Query* query)
{
    if (m_query == query)
        return;
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (m_query) {
        connect(m_query, &vorna::db::Query::opened, this, &HistoryModel::reload);
        connect(m_query, &vorna::db::Query::closed, this, &HistoryModel::reload);
        connect(m_query, &vorna::db::Query::rowEdited, this, &HistoryModel::reloadRow);
        connect(m_query, &QObject::destroyed, this, &HistoryModel::reload);
    }
    reload();
}

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a card, and cards have no children.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const Card& c = m_cards.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case OperationRole:
        return c.operation;
    case SequenceRole:
        return c.sequence;
    case DateRole:
        return c.date;
    case Line1Role:
    case Line2Role:
    case Line3Role:
    case Line4Role:
    case Line5Role:
    case Line6Role:
        // Relies on the six line roles being consecutive: Line3Role gives index 2, which holds
        // LINHA_3.
        return c.lines[role - Line1Role];
    case StatusRole:
        return c.status;
    case ColourRole:
        return c.colour;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    for (int i = 0; i < ColumnCount; ++i) {
        // Pairs each column with its role; what matches no named column is a detail line. Index 5,
        // for example, is 5 - 3 = 2 past Line1Role, so LINHA_3 names Line3Role.
        const int role = i == ColSequence    ? SequenceRole
                         : i == ColDate      ? DateRole
                         : i == ColOperation ? OperationRole
                         : i == ColStatus    ? StatusRole
                         : i == ColColour    ? ColourRole
                                             : Line1Role + (i - ColLine1);
        names.insert(role, kColumnNames[i]);
    }
    return names;
}

// Builds a card from one row without moving the query's current record. Missing columns and nulls
// end as empty texts, and as 0 for the colour.
HistoryModel::Card HistoryModel::readCard(int row) const
{
    Card c;
    auto value = [&](int column) {
        return m_columns[column] < 0 ? QVariant() : m_query->value(row, m_columns[column]);
    };
    const QVariant sequence = value(ColSequence);
    // Without this test a null sequence would be shown as 0. Going through a whole number also
    // drops a decimal part, so 12.0 is shown as 12.
    if (!sequence.isNull())
        c.sequence = QString::number(sequence.toLongLong());
    c.date = textOf(value(ColDate));
    c.operation = textOf(value(ColOperation));
    for (int i = 0; i < 6; ++i)
        c.lines[i] = textOf(value(ColLine1 + i));
    c.status = textOf(value(ColStatus));
    c.colour = value(ColColour).toInt();
    return c;
}

// Rebuilds the cards from nothing, between the reset signals that make views drop their old
// indexes. With no query, or a closed one, the model ends up empty.
void HistoryModel::reload()
{
    beginResetModel();
    m_cards.clear();
    std::fill(std::begin(m_columns), std::end(m_columns), -1);
    if (m_query && m_query->isOpen()) {
        // Positions are looked up by name once per load, so the statement may return its columns
        // in another order; readCard then uses the numbers for each row.
        for (int i = 0; i < ColumnCount; ++i)
            m_columns[i] = m_query->fieldIndex(QLatin1String(kColumnNames[i]));
        const int rows = m_query->recordCount();
        m_cards.reserve(rows);
        for (int r = 0; r < rows; ++r)
            m_cards.append(readCard(r));
    }
    endResetModel();
}

void HistoryModel::reloadRow(int row)
{
    // The row may lie outside the loaded cards, and then there is no card to renew.
    if (!m_query || row < 0 || row >= m_cards.size())
        return;
    m_cards[row] = readCard(row);
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
}

// ---- HistoryCardDelegate ----

HistoryCardDelegate::HistoryCardDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize HistoryCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {kCardWidth, kCardHeight};
}

// Keeps the derived fonts and line pitch between paints and works them out again only when the
// base font changes. The pitch is the line spacing plus 6 pixels, but at least 22: a spacing of 13
// gives 22, one of 20 gives 26.
void HistoryCardDelegate::updateFonts(const QFont& base) const
{
    if (m_fontsReady && base == m_baseFont)
        return;
    m_baseFont = base;
    m_bandFont = base;
    m_bandFont.setBold(true);
    m_bandFont.setPixelSize(16);
    m_lineHeight = std::max(kMinLinePitch, QFontMetrics(base).lineSpacing() + 6);
    m_fontsReady = true;
}

void HistoryCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // The cards are reachable only on a HistoryModel itself, so an index from a proxy model gets
    // the standard painting.
    const auto* model = qobject_cast<const HistoryModel*>(index.model());
    if (!model || index.row() >= model->rowCount()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const HistoryModel::Card& card = model->card(index.row());
    updateFonts(option.font);

    painter->save();
    const QRect r = option.rect;
    painter->fillRect(r, Qt::white);

    // Band: number box, date, operation.
    const QRect band(r.left(), r.top(), r.width(), kBandHeight);
    painter->fillRect(band, kBandColour);
    const QRect numberBox(band.left() + kNumberBoxLeft, band.top() + 3, kNumberBoxWidth, kBandHeight - 6);
    painter->fillRect(numberBox, kNumberBoxColour);
    painter->setFont(m_bandFont);
    painter->setPen(Qt::white);
    painter->drawText(numberBox, Qt::AlignCenter, card.sequence);
    const QFontMetrics bandMetrics(m_bandFont);
    // The box covers pixels 4 to 51 of the card, as right() is its last pixel, so the date starts
    // at 60 after a gap of 8.
    const int dateLeft = numberBox.right() + 9;
    const int dateWidth = bandMetrics.horizontalAdvance(card.date);
    painter->drawText(QRect(dateLeft, band.top(), dateWidth + 1, kBandHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, card.date);
    // The operation follows the measured date: a date 100 pixels wide puts it at 60 + 100 + 12 =
    // 172. With no date the gap goes too, and it starts at 60.
    const int operationLeft = dateLeft + dateWidth + (card.date.isEmpty() ? 0 : 12);
    painter->drawText(QRect(operationLeft, band.top(), band.right() - operationLeft - 4, kBandHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, card.operation);

    // Detail lines: 1 left and 4 right, then 2, 3 and 5, then 6 over two wrapping lines.
    painter->setFont(m_baseFont);
    painter->setPen(Qt::black);
    const int left = r.left() + kTextLeft;
    const int width = r.width() - 2 * kTextLeft;
    const int half = width / 2;
    int top = r.top() + kFirstLineTop;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(QRect(left, top, half - 4, m_lineHeight), flags, card.lines[0]);
    painter->drawText(QRect(left + half, top, width - half, m_lineHeight), flags, card.lines[3]);
    // Indexes count from 0, so these are LINHA_2, LINHA_3 and LINHA_5. At the minimum pitch of 22
    // the rows start at 36, 58, 80 and 102, and the wrapped LINHA_6 fills 124 to 168; a larger
    // font pushes them down while the card's height stays fixed.
    for (int line : {1, 2, 4}) {
        top += m_lineHeight;
        painter->drawText(QRect(left, top, width, m_lineHeight), flags, card.lines[line]);
    }
    top += m_lineHeight;
    painter->drawText(QRect(left, top, width, 2 * m_lineHeight),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, card.lines[5]);

    // The current card carries the history's current record: frame it.
    const bool current = option.state & QStyle::State_Selected;
    painter->setPen(QPen(current ? option.palette.color(QPalette::Highlight) : kBandColour, current ? 2 : 1));
    painter->setBrush(Qt::NoBrush);
    // An outline is drawn one pixel beyond its rectangle on the right and bottom, and the 2-pixel
    // pen also spreads outwards, so both are pulled in to stay off the neighbouring cards.
    painter->drawRect(current ? r.adjusted(1, 1, -1, -1) : r.adjusted(0, 0, -1, -1));
    painter->restore();
}

// ---- HistoryCardView ----

HistoryCardView::HistoryCardView(QWidget* parent)
    : QListView(parent), m_model(new HistoryModel(this)), m_delegate(new HistoryCardDelegate(this))
{
    setObjectName(QStringLiteral("ctrlgrdOperacao"));
    setFont(normalFont());
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Kept visible even for a short history, so the width reserved for it in sizeHint is right
    // whatever the number of cards.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setItemDelegate(m_delegate);
    setModel(m_model);
    // Taken after the frame shape is set, because the frame's width is part of the hint.
    const QSize hint = sizeHint();
    setMinimumWidth(hint.width());
    setFixedHeight(hint.height());
}

QFont HistoryCardView::normalFont()
{
    vorna::widgets::installFontSubstitutes();
    QFont f = vorna::widgets::withInstalledFaces(QFont(QStringLiteral("MS Sans Serif")));
    f.setStyleHint(QFont::SansSerif);
    // Pixels rather than points, to stay in proportion with card geometry that is also in pixels.
    f.setPixelSize(11);
    return f;
}

QSize HistoryCardView::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {HistoryCardDelegate::kCardWidth + scrollBar + frame,
            kVisibleCards * HistoryCardDelegate::kCardHeight + frame};
}

void HistoryCardView::setQuery(vorna::db::Query* query)
{
    // Must come before the model changes query, while the old one can still be reached through it.
    // This cuts only the view's own connections; the model cuts its own.
    if (auto* old = m_model->query())
        disconnect(old, nullptr, this, nullptr);
    m_model->setQuery(query); // the model connects first, so it is up to date when we follow
    if (query) {
        connect(query, &vorna::db::Query::currentRowChanged, this, &HistoryCardView::followQueryRow);
        // The signal reports only later moves, so the row the query already stands on is taken up
        // here.
        followQueryRow(query->recNo());
    }
}

// Query to view: makes the card of the query's current record the current one and scrolls to it. A
// row without a card, or one that is already current, changes nothing.
void HistoryCardView::followQueryRow(int row)
{
    vorna::app::Application::instance().guarded(this, [&] {
        if (row < 0 || row >= m_model->rowCount() ||
            (currentIndex().isValid() && currentIndex().row() == row))
            return;
        // Set before setCurrentIndex, which calls currentChanged before it returns; the rollback
        // restores the flag however the block is left.
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        const QModelIndex target = m_model->index(row);
        setCurrentIndex(target);
        scrollTo(target);
    });
}

// View to query: a card chosen by mouse or keyboard becomes the query's current record. Rows and
// record numbers both count from 0 here, so the fourth card sets record 3. If the query then
// announces that row, followQueryRow finds it current already and the exchange ends.
void HistoryCardView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    vorna::app::Application::instance().guarded(this, [&] {
        vorna::db::Query* q = m_model->query();
        if (m_syncing || !q || !current.isValid() || current.row() == q->recNo())
            return;
        q->setRecNo(current.row());
    });
}

} // namespace vorna::label
