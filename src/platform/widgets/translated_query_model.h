#pragma once

#include "platform/widgets/query_model.h"

#include <QByteArray>

namespace vorna::widgets {

// A QueryModel over given columns whose titles are source texts of one translation context
// (marked for the translation tools with QT_TRANSLATE_NOOP): each title shows in the active
// language. A window calls retranslate() when the language changes, and the grid's titles
// follow.
class TranslatedQueryModel : public QueryModel
{
    Q_OBJECT
public:
    TranslatedQueryModel(const char* context, vorna::db::Query& query, QList<QueryColumn> columns,
                         ValueTexts texts, QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Tells the views that every title changed.
    void retranslate();

private:
    QByteArray m_context;
};

} // namespace vorna::widgets
