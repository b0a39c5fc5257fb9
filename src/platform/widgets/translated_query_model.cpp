/*
 * Translates column titles at the moment a view asks for them, so the model keeps the source texts
 * and a language change needs only a signal that makes the views ask again.
 */
#include "platform/widgets/translated_query_model.h"

#include <QCoreApplication>

namespace vorna::widgets {

TranslatedQueryModel::TranslatedQueryModel(const char* context, vorna::db::Query& query,
                                           QList<QueryColumn> columns, ValueTexts texts, QObject* parent)
    : QueryModel(query, std::move(columns), std::move(texts), parent), m_context(context)
{
}

QVariant TranslatedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant title = QueryModel::headerData(section, orientation, role);
    // Row headers, other roles and titles that are not strings pass through untranslated.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || title.typeId() != QMetaType::QString)
        return title;
    return QCoreApplication::translate(m_context.constData(), title.toString().toUtf8().constData());
}

void TranslatedQueryModel::retranslate()
{
    // The last section is columnCount() - 1, so a model without columns would announce the range 0
    // to -1.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

} // namespace vorna::widgets
