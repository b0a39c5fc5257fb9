#include "trace/trace.h"

#include <algorithm>

namespace vorna::trace {

Request Request::slaughterLot(qint64 idLoteAbate)
{
    Request r;
    r.kind = OriginKind::SlaughterLot;
    r.id = idLoteAbate;
    return r;
}

Request Request::slaughterLotOfDay(const QDate& slaughterDate, qint64 sequence)
{
    Request r;
    r.kind = OriginKind::SlaughterLotOfDay;
    r.day = slaughterDate;
    r.sequence = sequence;
    return r;
}

Request Request::receipt(qint64 idRecepcaoProduto)
{
    Request r;
    r.kind = OriginKind::Receipt;
    r.id = idRecepcaoProduto;
    return r;
}

Request Request::ruralProperty(qint64 idPropriedadeRural, const QDate& from, const QDate& to)
{
    Request r;
    r.kind = OriginKind::RuralProperty;
    r.id = idPropriedadeRural;
    r.from = from;
    r.to = to;
    return r;
}

Request Request::productionTable(qint64 idTabelaPcp)
{
    Request r;
    r.kind = OriginKind::ProductionTable;
    r.id = idTabelaPcp;
    return r;
}

Request Request::productionDay(const QDate& day)
{
    Request r;
    r.kind = OriginKind::ProductionDay;
    r.day = day;
    return r;
}

QString stateCode(State state)
{
    switch (state) {
    case State::InStock:
        return QStringLiteral("in_stock");
    case State::Shipped:
        return QStringLiteral("shipped");
    case State::Returned:
        return QStringLiteral("returned");
    case State::Consumed:
        return QStringLiteral("consumed");
    case State::Reversed:
        return QStringLiteral("reversed");
    case State::Cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

QString ruleCode(Rule rule)
{
    switch (rule) {
    case Rule::BoughtInDeboned:
        return QStringLiteral("bought_in_deboned");
    case Rule::BoneInQuarter:
        return QStringLiteral("bone_in_quarter");
    case Rule::BonelessByDate:
        return QStringLiteral("boneless_by_date");
    case Rule::OffalOfDay:
        return QStringLiteral("offal_of_day");
    case Rule::DebonedQuarters:
        return QStringLiteral("deboned_quarters");
    case Rule::ProductionTable:
        return QStringLiteral("production_table");
    case Rule::ProductionDay:
        return QStringLiteral("production_day");
    }
    return {};
}

QString originKindCode(OriginKind kind)
{
    switch (kind) {
    case OriginKind::SlaughterLot:
        return QStringLiteral("slaughter_lot");
    case OriginKind::SlaughterLotOfDay:
        return QStringLiteral("slaughter_lot_of_day");
    case OriginKind::Receipt:
        return QStringLiteral("receipt");
    case OriginKind::RuralProperty:
        return QStringLiteral("rural_property");
    case OriginKind::ProductionTable:
        return QStringLiteral("production_table");
    case OriginKind::ProductionDay:
        return QStringLiteral("production_day");
    }
    return {};
}

Totals totalsOf(const QList<Box>& boxes)
{
    Totals t;
    for (int i = 0; i < kStateCount; ++i)
        t.perState[static_cast<size_t>(i)].state = kAllStates[static_cast<size_t>(i)];
    for (const Box& b : boxes) {
        ++t.boxes;
        t.netWeight += b.netWeight;
        StateTotal& s = t.perState[static_cast<size_t>(b.state)];
        ++s.boxes;
        s.netWeight += b.netWeight;
        if (b.state != State::Shipped)
            continue;
        auto it = std::find_if(t.perCustomer.begin(), t.perCustomer.end(), [&](const CustomerTotal& c) {
            return c.customerCode == b.shipment.customerCode;
        });
        if (it == t.perCustomer.end()) {
            t.perCustomer.append(CustomerTotal{b.shipment.customerCode, b.shipment.customer, 0, 0});
            it = t.perCustomer.end() - 1;
        }
        ++it->boxes;
        it->netWeight += b.netWeight;
    }
    std::sort(t.perCustomer.begin(), t.perCustomer.end(),
              [](const CustomerTotal& a, const CustomerTotal& b) { return a.customerCode < b.customerCode; });
    return t;
}

} // namespace vorna::trace
