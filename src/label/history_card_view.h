#pragma once

#include "platform/db/query.h"

#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVector>

namespace vorna::label {

// The history's rows as a list model: one item per row of a vorna::db::Query holding the
// history statement's columns. It follows the query (open, close, edited rows) and keeps the
// texts a card paints ready, so that painting allocates nothing per card.
class HistoryModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        SequenceRole = Qt::UserRole + 1, // SEQUENCIA_OPERACAO as text
        DateRole,                        // DATA_OPERACAO as the cards show it
        OperationRole,                   // OPERACAO (also the display role)
        Line1Role,                       // LINHA_1; LINHA_2 .. LINHA_6 follow in order
        Line2Role,
        Line3Role,
        Line4Role,
        Line5Role,
        Line6Role,
        StatusRole, // STATUS
        ColourRole, // COR as an integer
    };

    struct Card
    {
        QString sequence;
        QString date;
        QString operation;
        QString lines[6];
        QString status;
        int colour = 0;
    };

    explicit HistoryModel(QObject* parent = nullptr);

    void setQuery(vorna::db::Query* query);
    vorna::db::Query* query() const { return m_query; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The prepared texts of a row; the row must exist.
    const Card& card(int row) const { return m_cards.at(row); }

private:
    void reload();
    void reloadRow(int row);
    Card readCard(int row) const;

    QPointer<vorna::db::Query> m_query;
    QVector<Card> m_cards;
    int m_columns[12] = {};
};

// Paints one history card: a grey band with the number box, the date and the operation in
// white bold 16-pixel text, then the detail lines in the view's font.
class HistoryCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kCardWidth = 556;
    static constexpr int kCardHeight = 185;

    explicit HistoryCardDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void updateFonts(const QFont& base) const;

    mutable QFont m_baseFont;
    mutable QFont m_bandFont;
    mutable int m_lineHeight = 0;
    mutable bool m_fontsReady = false;
};

// The history control grid `ctrlgrdOperacao`: cards of 556 by 185 pixels, three visible at a
// time, the current card being the history query's current row (both ways).
class HistoryCardView : public QListView
{
    Q_OBJECT
public:
    static constexpr int kVisibleCards = 3;

    explicit HistoryCardView(QWidget* parent = nullptr);

    void setQuery(vorna::db::Query* query);
    vorna::db::Query* query() const { return m_model->query(); }
    HistoryModel* historyModel() const { return m_model; }

    QSize sizeHint() const override;

    // The screen's normal font: 11-pixel "MS Sans Serif", or the closest installed face.
    static QFont normalFont();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followQueryRow(int row);

    HistoryModel* m_model;
    HistoryCardDelegate* m_delegate;
    bool m_syncing = false;
};

} // namespace vorna::label
