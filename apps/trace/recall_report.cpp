/*
 * Turns a finished trace report into a readable text table, a JSON object or CSV rows. Each of the
 * three writers looks at the forward result first and at the backward one only when there is no
 * forward result. Table and CSV rows are plain string lists that are matched to their titles by
 * position alone, so a column has to be changed in both places. The text table needs all its rows
 * before it can print, since the widths depend on them, while CSV goes out row by row. JSON writes
 * codes and nulls where the other two write display names and empty text.
 */
#include "trace/recall_report.h"

#include "trace/recall_texts.h"

#include <QJsonArray>

#include <algorithm>

namespace vorna::tracecli {

namespace {

using vorna::trace::Box;
using vorna::trace::State;

// --- the readable table ---

// Columns side by side, each as wide as its widest cell, two blanks apart; long texts cut.
constexpr qsizetype kWidest = 48;

// A text of 48 characters stays whole; one of 49 becomes its first 47 and an ellipsis, again 48.
QString cut(const QString& text)
{
    return text.size() <= kWidest ? text : text.left(kWidest - 1) + QChar(0x2026);
}

// Measures the cells first and prints afterwards. rightAligned holds column indexes counted from
// 0. A row must not have more cells than there are titles, because the printing looks up a width
// for nearly every cell by its index.
void printColumns(QTextStream& out, const QStringList& titles, const QList<QStringList>& rows,
                  const QList<int>& rightAligned = {})
{
    QList<qsizetype> width;
    for (const QString& t : titles)
        width << t.size();
    // Measures the cut text, so one long cell cannot make a column wider than kWidest, unless its
    // title is.
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size() && c < width.size(); ++c)
            width[c] = std::max(width[c], cut(row.at(c)).size());
    auto line = [&](const QStringList& cells) {
        QString text = QStringLiteral("  ");
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const bool last = c == cells.size() - 1;
            // The last column runs to the line's end: where a box went is never cut.
            const QString cell = last ? cells.at(c) : cut(cells.at(c));
            // Right alignment pads the last column too, as the weights of the totals tables need.
            // A last column aligned left gets no padding, which keeps blanks off the end of the
            // line.
            if (rightAligned.contains(int(c)))
                text += cell.rightJustified(width.at(c));
            else
                text += last ? cell : cell.leftJustified(width.at(c));
            if (!last)
                text += QStringLiteral("  ");
        }
        out << text << '\n';
    };
    line(titles);
    for (const QStringList& row : rows)
        line(row);
}

// For an origin label a fixed text takes the place of the rules, and box.rules is not looked at.
// The text table and the CSV both use it, so the two show the same words.
QString rulesText(const Box& box, bool originLabel)
{
    if (originLabel)
        return texts::originLabel();
    QStringList names;
    for (vorna::trace::Rule r : box.rules)
        names << ruleName(r);
    return names.join(QStringLiteral("; "));
}

// The cells stand in the order of boxTitles(). The net weight is at index 5, which printForward()
// passes as the right-aligned column; moving it means changing that index as well.
QStringList boxRow(const Box& box, bool originLabel)
{
    return {box.numeroCaixa,
            box.product,
            box.batch,
            dayText(box.productionDate),
            dayText(box.expiryDate),
            weightText(box.netWeight),
            rulesText(box, originLabel),
            stateName(box.state),
            stateDetail(box)};
}

QStringList boxTitles()
{
    return {texts::box(),        texts::product(),   texts::batch(), texts::productionDate(),
            texts::expiryDate(), texts::netWeight(), texts::rules(), texts::state(),
            texts::where()};
}

void printHead(QTextStream& out, const Report& r)
{
    out << texts::reportTitle() << '\n';
    out << texts::traced() << ": " << tracedWhat(r.request) << '\n';
    out << texts::plant() << ": " << r.plant << '\n';
    out << texts::company() << ": " << r.company << '\n';
    out << texts::tracedAt() << ": " << momentText(r.tracedAt) << '\n';
}

// r.forward must be set, as it is read without a check; writeTable() sees to that. Boxes come
// before the totals here, and they are one list in their given order, with the state as a column.
void printForward(QTextStream& out, const Report& r)
{
    const vorna::trace::ForwardResult& f = *r.forward;
    if (!f.lots.isEmpty()) {
        out << '\n' << texts::slaughterLots() << '\n';
        for (const vorna::trace::SlaughterLot& lot : f.lots)
            out << "  " << lotText(lot) << '\n';
    }
    out << '\n' << texts::boxes() << " (" << texts::boxCount(int(f.boxes.size())) << ")\n";
    if (f.boxes.isEmpty()) {
        out << "  " << texts::noBoxes() << '\n';
    } else {
        // Without boxes the line saying so replaces the table, so no titles are printed over
        // nothing.
        QList<QStringList> rows;
        for (const Box& b : f.boxes)
            rows << boxRow(b, false);
        printColumns(out, boxTitles(), rows, {5});
    }
    if (!f.quarters.isEmpty()) {
        out << '\n' << texts::originLabels() << " (" << texts::boxCount(int(f.quarters.size())) << ")\n";
        QList<QStringList> rows;
        for (const Box& b : f.quarters)
            rows << boxRow(b, true);
        printColumns(out, boxTitles(), rows, {5});
    }

    out << '\n' << texts::totalsPerState() << '\n';
    QList<QStringList> rows;
    for (const vorna::trace::StateTotal& t : f.totals.perState)
        rows << QStringList{stateName(t.state), QString::number(t.boxes), weightText(t.netWeight)};
    // The totals are taken as they come in f.totals, not added up from the rows.
    rows << QStringList{texts::total(), QString::number(f.totals.boxes), weightText(f.totals.netWeight)};
    printColumns(out, {texts::state(), texts::boxes(), texts::netWeight()}, rows, {1, 2});

    if (!f.totals.perCustomer.isEmpty()) {
        out << '\n' << texts::totalsPerCustomer() << '\n';
        // The list still holds the rows per state, which would otherwise be printed again among
        // the customers.
        rows.clear();
        for (const vorna::trace::CustomerTotal& t : f.totals.perCustomer)
            rows << QStringList{t.customerCode + QStringLiteral(" - ") + t.customer, QString::number(t.boxes),
                                weightText(t.netWeight)};
        printColumns(out, {texts::customer(), texts::boxes(), texts::netWeight()}, rows, {1, 2});
    }
}

// Joins the lots into one cell; an empty list gives an empty cell.
QString lotsText(const QList<vorna::trace::SlaughterLot>& lots)
{
    QStringList lines;
    for (const vorna::trace::SlaughterLot& lot : lots)
        lines << lotText(lot);
    return lines.join(QStringLiteral("; "));
}

// r.backward must be set. A box that was not found and one without origins end early with
// different messages, so that a reader can tell the two apart.
void printBackward(QTextStream& out, const Report& r)
{
    const vorna::trace::BackwardResult& b = *r.backward;
    out << '\n' << texts::boxOrigins() << '\n';
    if (!b.found) {
        out << "  " << texts::boxNotFound() << '\n';
        return;
    }
    if (b.origins.isEmpty()) {
        out << "  " << texts::noOrigins() << '\n';
        return;
    }
    // One row per origin. Number and weight, at 1 and 3, are right-aligned. The lots stand last
    // because printColumns() does not cut the last column, and their list can be long.
    QList<QStringList> rows;
    for (const vorna::trace::Origin& o : b.origins)
        rows << QStringList{dayText(o.slaughterDate), QString::number(o.lotOrReceipt), o.provenance,
                            weightText(o.weight), lotsText(o.lots)};
    printColumns(out,
                 {texts::slaughterDate(), texts::lotOrReceipt(), texts::provenance(), texts::weight(),
                  texts::slaughterLots()},
                 rows, {1, 3});
}

// --- JSON ---

QJsonValue text(const QString& s)
{
    // Only a null string becomes JSON null; a string that is empty but not null stays "".
    return s.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(s);
}

// Drops the time of day and gives a date such as "2024-03-05", or null when the value is not
// valid.
QJsonValue day(const QDateTime& when)
{
    return when.isValid() ? QJsonValue(when.date().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

// Writes whole seconds and no time zone, as in "2024-03-05T14:07:09", so a reader must know whose
// clock it is. A value that is not valid gives null.
QJsonValue moment(const QDateTime& when)
{
    return when.isValid() ? QJsonValue(when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
                          : QJsonValue(QJsonValue::Null);
}

// Numbers are written as they are, so a purchase order of 0 appears as 0 here, while the CSV
// leaves that field empty.
QJsonObject jsonLot(const vorna::trace::SlaughterLot& lot)
{
    return QJsonObject{{QStringLiteral("id"), lot.id},
                       {QStringLiteral("date"), day(lot.date)},
                       {QStringLiteral("sequence"), lot.sequence},
                       {QStringLiteral("property_id"), lot.propertyId},
                       {QStringLiteral("property"), text(lot.property)},
                       {QStringLiteral("city"), text(lot.city)},
                       {QStringLiteral("state"), text(lot.state)},
                       {QStringLiteral("purchase_order"), lot.purchaseOrder}};
}

// An empty list gives an empty array, not null, so a consumer can loop over it without a test.
QJsonArray jsonLots(const QList<vorna::trace::SlaughterLot>& lots)
{
    QJsonArray a;
    for (const vorna::trace::SlaughterLot& lot : lots)
        a.append(jsonLot(lot));
    return a;
}

// Gives one box with the same set of keys whatever its state. Weights are written as numbers
// without rounding, and the rules as an array of codes that may be empty.
QJsonObject jsonBox(const Box& b)
{
    QJsonArray rules;
    for (vorna::trace::Rule r : b.rules)
        rules.append(vorna::trace::ruleCode(r));
    // The last four keys start as null and insert() replaces at most one of them below. A consumer
    // thus finds all four in each box and sees from the filled one where the box went.
    QJsonObject o{{QStringLiteral("box_number"), b.numeroCaixa},
                  {QStringLiteral("id_lote_entrada"), b.idLoteEntrada},
                  {QStringLiteral("live"), b.live},
                  {QStringLiteral("product"), text(b.product)},
                  {QStringLiteral("batch"), text(b.batch)},
                  {QStringLiteral("production_date"), day(b.productionDate)},
                  {QStringLiteral("expiry_date"), day(b.expiryDate)},
                  {QStringLiteral("net_weight"), b.netWeight},
                  {QStringLiteral("rules"), rules},
                  {QStringLiteral("state"), vorna::trace::stateCode(b.state)},
                  {QStringLiteral("state_date"), moment(b.stateDate)},
                  {QStringLiteral("stock"), QJsonValue::Null},
                  {QStringLiteral("shipment"), QJsonValue::Null},
                  {QStringLiteral("cancellation"), QJsonValue::Null},
                  {QStringLiteral("reversal"), QJsonValue::Null}};
    // Only the part that belongs to the state is written. Data left in the other parts of the box,
    // such as a stock place on a shipped box, does not reach the JSON.
    switch (b.state) {
    case State::InStock:
        o.insert(QStringLiteral("stock"), QJsonObject{{QStringLiteral("cold_room"), text(b.stock.coldRoom)},
                                                      {QStringLiteral("address"), text(b.stock.address)},
                                                      {QStringLiteral("pallet"), text(b.stock.pallet)}});
        break;
    case State::Shipped:
        o.insert(QStringLiteral("shipment"),
                 QJsonObject{{QStringLiteral("order"), b.shipment.order},
                             {QStringLiteral("invoice"), text(b.shipment.invoice)},
                             {QStringLiteral("series"), text(b.shipment.series)},
                             {QStringLiteral("customer_code"), text(b.shipment.customerCode)},
                             {QStringLiteral("customer"), text(b.shipment.customer)},
                             {QStringLiteral("date"), moment(b.shipment.date)}});
        break;
    case State::Cancelled:
        o.insert(QStringLiteral("cancellation"),
                 QJsonObject{{QStringLiteral("user"), text(b.cancellation.user)},
                             {QStringLiteral("date"), moment(b.cancellation.when)}});
        break;
    case State::Reversed:
        o.insert(QStringLiteral("reversal"),
                 QJsonObject{{QStringLiteral("user"), text(b.reversal.user)},
                             {QStringLiteral("date"), moment(b.reversal.when)},
                             {QStringLiteral("reason"), text(b.reversal.reason)}});
        break;
    // These two states have no details of their own, so the four keys stay null and state_date is
    // what tells when. Naming them rather than using a default lets a compiler point out a state
    // added later.
    case State::Returned:
    case State::Consumed:
        break;
    }
    return o;
}

QJsonArray jsonBoxes(const QList<Box>& boxes)
{
    QJsonArray a;
    for (const Box& b : boxes)
        a.append(jsonBox(b));
    return a;
}

// Repeats what was asked for. The value of "kind" tells which other keys to expect: "id" stands
// for a lot, a receipt, a property or a production table, and it means nothing without the kind.
// The kind strings are part of the output format, so renaming one breaks its readers.
QJsonObject jsonOrigin(const Request& r)
{
    QJsonObject o;
    switch (r.kind) {
    case OriginKind::Box:
        o.insert(QStringLiteral("kind"), QStringLiteral("box"));
        o.insert(QStringLiteral("box_number"), r.box);
        break;
    case OriginKind::SlaughterLot:
        o.insert(QStringLiteral("kind"), QStringLiteral("slaughter_lot"));
        o.insert(QStringLiteral("id"), r.id);
        break;
    // A lot can also be asked for by its day and its sequence on that day; both are needed, and no
    // id is written then.
    case OriginKind::SlaughterDate:
        o.insert(QStringLiteral("kind"), QStringLiteral("slaughter_lot_of_day"));
        o.insert(QStringLiteral("date"), r.date.toString(Qt::ISODate));
        o.insert(QStringLiteral("sequence"), r.sequence);
        break;
    case OriginKind::Receipt:
        o.insert(QStringLiteral("kind"), QStringLiteral("receipt"));
        o.insert(QStringLiteral("id"), r.id);
        break;
    // The only kind with a period, given by its first and last dates as they were requested.
    case OriginKind::Property:
        o.insert(QStringLiteral("kind"), QStringLiteral("rural_property"));
        o.insert(QStringLiteral("id"), r.id);
        o.insert(QStringLiteral("from"), r.from.toString(Qt::ISODate));
        o.insert(QStringLiteral("to"), r.to.toString(Qt::ISODate));
        break;
    case OriginKind::ProductionTable:
        o.insert(QStringLiteral("kind"), QStringLiteral("production_table"));
        o.insert(QStringLiteral("id"), r.id);
        break;
    case OriginKind::ProductionDay:
        o.insert(QStringLiteral("kind"), QStringLiteral("production_day"));
        o.insert(QStringLiteral("date"), r.date.toString(Qt::ISODate));
        break;
    }
    return o;
}

// --- CSV ---

// RFC 4180: a field with a separator, a quote or a line break goes in quotes, its quotes doubled.
QString csvField(const QString& value)
{
    // Static, so that the set is built once and not again for each field.
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : value)
        quote = quote || special.contains(c);
    if (!quote)
        return value;
    // The inner quotes are doubled before the outer ones are added, or the outer ones would be
    // doubled too: a "b", c becomes "a ""b"", c".
    QString doubled = value;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

// Ends the row with CR and LF, as RFC 4180 has it, whatever the platform. Empty fields keep their
// commas, so a row has as many columns as fields were passed.
void csvRow(QTextStream& out, const QStringList& fields)
{
    QStringList quoted;
    for (const QString& f : fields)
        quoted << csvField(f);
    out << quoted.join(u',') << "\r\n";
}

// A date that is not valid gives an empty field here, where JSON has null.
QString csvDay(const QDateTime& when)
{
    return when.isValid() ? when.date().toString(Qt::ISODate) : QString();
}

// Puts a blank between date and time, where the JSON form has a T.
QString csvMoment(const QDateTime& when)
{
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// Writes three decimals and a decimal point in any locale, so 12.5 becomes 12.500. A decimal comma
// would clash with the field separator and force quotes.
QString csvWeight(double weight)
{
    return QString::number(weight, 'f', 3);
}

// Builds the 18 fields in the order of the titles in writeCsv(). Each box gets all of them, and
// those that do not apply to its state stay empty.
QStringList csvBox(const Box& b, bool originLabel)
{
    // With code 12 and name Norte the field reads "12 - Norte"; without a code it is the name
    // alone, with no dash in front.
    QString customer = b.shipment.customer;
    if (!b.shipment.customerCode.isEmpty())
        customer = b.shipment.customerCode + QStringLiteral(" - ") + customer;
    // The box's own state date serves for stock, returned and consumed boxes. A shipment, reversal
    // or cancellation has a date of its own, which replaces it even when that date is not valid;
    // the field is then empty.
    QDateTime when = b.stateDate;
    QString user;
    if (b.state == State::Shipped) {
        when = b.shipment.date;
    } else if (b.state == State::Reversed) {
        when = b.reversal.when;
        user = b.reversal.user;
    } else if (b.state == State::Cancelled) {
        when = b.cancellation.when;
        user = b.cancellation.user;
    }
    // Stock and shipment fields depend on the state and not on whether they hold something, so old
    // data in a box is not shown as current.
    const bool stock = b.state == State::InStock;
    const bool shipped = b.state == State::Shipped;
    return {b.numeroCaixa,
            b.product,
            b.batch,
            csvDay(b.productionDate),
            csvDay(b.expiryDate),
            csvWeight(b.netWeight),
            rulesText(b, originLabel),
            stateName(b.state),
            stock ? b.stock.coldRoom : QString(),
            stock ? b.stock.address : QString(),
            stock ? b.stock.pallet : QString(),
            shipped && b.shipment.order != 0 ? QString::number(b.shipment.order) : QString(),
            shipped ? b.shipment.invoice : QString(),
            shipped ? b.shipment.series : QString(),
            shipped ? customer : QString(),
            csvMoment(when),
            user,
            b.state == State::Reversed ? b.reversal.reason : QString()};
}

} // namespace

// Decides from the results, not from the request. In a forward trace, origin labels alone are
// enough, while slaughter lots without a box or label are not.
bool Report::foundAnything() const
{
    if (forward)
        return !forward->boxes.isEmpty() || !forward->quarters.isEmpty();
    // A box that exists but has no origins counts as nothing found, and so does a report with
    // neither result.
    return backward && backward->found && !backward->origins.isEmpty();
}

// The head is printed in any case, so an empty result still says what was traced and when.
void writeTable(QTextStream& out, const Report& report)
{
    printHead(out, report);
    if (report.forward)
        printForward(out, report);
    else if (report.backward)
        printBackward(out, report);
}

// The first four keys are there in any report. A forward trace adds lots, boxes, origin_labels and
// totals; a backward one adds box and origins. A consumer can tell the direction by these keys.
QJsonObject jsonReport(const Report& r)
{
    QJsonObject o{{QStringLiteral("origin"), jsonOrigin(r.request)},
                  {QStringLiteral("traced_at"), moment(r.tracedAt)},
                  {QStringLiteral("plant"), r.plant},
                  {QStringLiteral("company"), r.company}};
    if (r.forward) {
        const vorna::trace::ForwardResult& f = *r.forward;
        o.insert(QStringLiteral("lots"), jsonLots(f.lots));
        o.insert(QStringLiteral("boxes"), jsonBoxes(f.boxes));
        o.insert(QStringLiteral("origin_labels"), jsonBoxes(f.quarters));
        QJsonArray perState;
        for (const vorna::trace::StateTotal& t : f.totals.perState)
            perState.append(QJsonObject{{QStringLiteral("state"), vorna::trace::stateCode(t.state)},
                                        {QStringLiteral("boxes"), t.boxes},
                                        {QStringLiteral("net_weight"), t.netWeight}});
        QJsonArray perCustomer;
        for (const vorna::trace::CustomerTotal& t : f.totals.perCustomer)
            perCustomer.append(QJsonObject{{QStringLiteral("customer_code"), text(t.customerCode)},
                                           {QStringLiteral("customer"), text(t.customer)},
                                           {QStringLiteral("boxes"), t.boxes},
                                           {QStringLiteral("net_weight"), t.netWeight}});
        o.insert(QStringLiteral("totals"), QJsonObject{{QStringLiteral("boxes"), f.totals.boxes},
                                                       {QStringLiteral("net_weight"), f.totals.netWeight},
                                                       {QStringLiteral("per_state"), perState},
                                                       {QStringLiteral("per_customer"), perCustomer}});
    } else if (r.backward) {
        const vorna::trace::BackwardResult& b = *r.backward;
        // The box is written even when it was not found, with found as false. Its id is null then,
        // so that a number nobody looked up is not taken for a real one.
        o.insert(QStringLiteral("box"),
                 QJsonObject{{QStringLiteral("box_number"), b.numeroCaixa},
                             {QStringLiteral("found"), b.found},
                             {QStringLiteral("id_lote_entrada"),
                              b.found ? QJsonValue(b.idLoteEntrada) : QJsonValue(QJsonValue::Null)},
                             {QStringLiteral("production_date"), day(b.dataProducao)}});
        QJsonArray origins;
        // Each origin carries its lots as a nested array, so nothing is repeated as it is in the
        // CSV.
        for (const vorna::trace::Origin& x : b.origins)
            origins.append(QJsonObject{{QStringLiteral("bought_in"), x.boughtIn},
                                       {QStringLiteral("slaughter_date"), day(x.slaughterDate)},
                                       {QStringLiteral("lot_or_receipt"), x.lotOrReceipt},
                                       {QStringLiteral("provenance"), text(x.provenance)},
                                       {QStringLiteral("weight"), x.weight},
                                       {QStringLiteral("lots"), jsonLots(x.lots)}});
        o.insert(QStringLiteral("origins"), origins);
    }
    return o;
}

// Writes a title row and the data, without the report's head, so that each line of the output has
// the same columns. With neither result it writes nothing; a backward trace without origins gives
// the titles alone.
void writeCsv(QTextStream& out, const Report& r)
{
    if (r.forward) {
        csvRow(out, {texts::box(), texts::product(), texts::batch(), texts::productionDate(),
                     texts::expiryDate(), texts::netWeight(), texts::rules(), texts::state(),
                     texts::coldRoom(), texts::address(), texts::pallet(), texts::order(), texts::invoice(),
                     texts::series(), texts::customer(), texts::stateDate(), texts::user(), texts::reason()});
        for (const Box& b : r.forward->boxes)
            csvRow(out, csvBox(b, false));
        // Origin labels follow the boxes under the same titles. What marks them is the rules
        // column, where rulesText() puts the label text.
        for (const Box& b : r.forward->quarters)
            csvRow(out, csvBox(b, true));
    } else if (r.backward) {
        csvRow(out, {texts::slaughterDate(), texts::lotOrReceipt(), texts::provenance(), texts::weight(),
                     texts::lot(), texts::property(), texts::city(), texts::purchaseOrder()});
        for (const vorna::trace::Origin& o : r.backward->origins) {
            // One row per slaughter lot of the origin; a receipt has none.
            QList<vorna::trace::SlaughterLot> lots = o.lots;
            // An empty lot stands in, so that the loop below still writes one row for the origin,
            // with the lot's own columns blank.
            if (lots.isEmpty())
                lots << vorna::trace::SlaughterLot{};
            // Date, number, provenance and weight of the origin are repeated for each lot. An
            // origin of 100 kg with two lots fills two rows of 100.000, so adding up the column
            // would give 200.
            for (const vorna::trace::SlaughterLot& lot : lots) {
                QString city = lot.city;
                // City and state share a column, as in "Campinas/SP"; without a state there is no
                // slash.
                if (!lot.state.isEmpty())
                    city += u'/' + lot.state;
                // A lot id or purchase order of 0 means there is none and becomes an empty field.
                csvRow(out,
                       {csvDay(o.slaughterDate), QString::number(o.lotOrReceipt), o.provenance,
                        csvWeight(o.weight), lot.id == 0 ? QString() : QString::number(lot.id), lot.property,
                        city, lot.purchaseOrder == 0 ? QString() : QString::number(lot.purchaseOrder)});
            }
        }
    }
}

} // namespace vorna::tracecli
