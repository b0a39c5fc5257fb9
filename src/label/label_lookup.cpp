/*
 * Runs the box-number statements on queries the caller owns and formats values for display. Both
 * open functions go through openFor, which loads the SQL resource only while the query has no
 * text, so later calls just bind a new numero_caixa and reopen. A query therefore keeps the first
 * statement it was given: use a separate one for each of the two lookups.
 */
#include "label/label_lookup.h"

#include "platform/db/query.h"
#include "session/module_format.h"

#include <QDateTime>

namespace vorna::label {

namespace {

void prepare(vorna::db::Query& q, const char* resource)
{
    q.close();
    q.setDatabaseName(QLatin1String(kDatabaseAlias));
    q.loadSql(QLatin1String(resource));
}

void openFor(vorna::db::Query& q, const char* resource, const QString& numeroCaixa)
{
    if (q.sql().isEmpty())
        prepare(q, resource);
    q.close();
    q.paramByName(QStringLiteral("numero_caixa")).setAsString(numeroCaixa);
    q.open();
}

} // namespace

void prepareLoteEntrada(vorna::db::Query& q)
{
    prepare(q, kLoteEntradaSql);
}

void prepareOperacoes(vorna::db::Query& q)
{
    prepare(q, kOperacoesSql);
}

void openLoteEntrada(vorna::db::Query& q, const QString& numeroCaixa)
{
    openFor(q, kLoteEntradaSql, numeroCaixa);
}

void openOperacoes(vorna::db::Query& q, const QString& numeroCaixa)
{
    openFor(q, kOperacoesSql, numeroCaixa);
}

QString formatWeight(double value, const QLocale& locale)
{
    return vorna::session::formatNumber(value, vorna::session::kWeightFormat, locale);
}

QString formatOperationDate(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    // Only the exact time 00:00:00 counts as no time: 5 March at midnight gives "05/03/2024", one
    // second later "05/03/2024 00:00:01".
    if (when.time() == QTime(0, 0))
        return when.toString(QStringLiteral("dd/MM/yyyy"));
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace vorna::label
