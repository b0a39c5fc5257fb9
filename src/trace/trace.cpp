/*
 * Traces boxes both ways through SQL statements loaded from Qt resources. Forward, traceForward
 * resolves a request to slaughter lots, a receipt, a production table or a day, and the collect
 * functions gather label rows into candidates keyed by box number. Once collection is finished,
 * describeAll has Tracer look up each candidate, settle its state and confirm which rules hold,
 * and totalsOf sums the boxes. Backward, traceBackward starts from the label lookup's first row,
 * reads its origins from the detail statement and matches them to slaughter lots. Query objects
 * are shared within one trace, so parameters are bound and results read before the same statement
 * is fetched again.
 */
#include "trace/trace.h"

#include "label/label_lookup.h"
#include "platform/db/query.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <map>
#include <memory>

namespace vorna::trace {

namespace {

using vorna::db::Query;

// The trace's statements, as Qt resources.
constexpr const char* kLoteAbateSql = ":/trace/Q_TraceLoteAbate.sql";
constexpr const char* kLotesAbateDiaSql = ":/trace/Q_TraceLotesAbateDia.sql";
constexpr const char* kLotesPropriedadeSql = ":/trace/Q_TraceLotesPropriedade.sql";
constexpr const char* kQuartosLoteSql = ":/trace/Q_TraceQuartosLote.sql";
constexpr const char* kOssoLoteSql = ":/trace/Q_TraceOssoLote.sql";
constexpr const char* kMiudosLoteSql = ":/trace/Q_TraceMiudosLote.sql";
constexpr const char* kTabelasLoteSql = ":/trace/Q_TraceTabelasLote.sql";
constexpr const char* kDesossaTabelaSql = ":/trace/Q_TraceDesossaTabela.sql";
constexpr const char* kCaixasDataSql = ":/trace/Q_TraceCaixasData.sql";
constexpr const char* kQuartosRecepcaoSql = ":/trace/Q_TraceQuartosRecepcao.sql";
constexpr const char* kCompradosRecepcaoSql = ":/trace/Q_TraceCompradosRecepcao.sql";
constexpr const char* kTabelasRecepcaoSql = ":/trace/Q_TraceTabelasRecepcao.sql";
constexpr const char* kTabelaSql = ":/trace/Q_TraceTabela.sql";
constexpr const char* kDiaSql = ":/trace/Q_TraceDia.sql";
constexpr const char* kExpedicaoSql = ":/trace/Q_TraceExpedicao.sql";

// One query object per statement for the whole trace: a statement run once per box is parsed
// once.
class Statements
{
public:
    // Returns a closed query ready for binding. The reference is to the shared object, so asking
    // for the same resource again closes whatever an earlier caller still had open on it.
    Query& get(const char* resource)
    {
        // The map compares pointers, not text: reuse depends on callers passing the same constant.
        // An equal string at another address would get its own query, parsed again.
        auto& slot = m_queries[resource];
        if (!slot) {
            slot = std::make_unique<Query>();
            slot->setDatabaseName(QLatin1String(vorna::label::kDatabaseAlias));
            slot->loadSql(QLatin1String(resource));
        }
        // A query kept from an earlier use may still be open; closing it here lets the caller bind
        // new parameters and open it for fresh rows.
        slot->close();
        return *slot;
    }

private:
    // Owned through unique_ptr, so the references handed out by get stay valid while further
    // statements are added, until the Statements object is destroyed.
    std::map<const char*, std::unique_ptr<Query>> m_queries;
};

// A label row a statement found: its key, box number, and whether it is a reversed row.
struct Found
{
    qint64 id = 0;
    QString box;
    bool reversed = false;
};

// Runs a statement whose parameters the caller has already bound, copies its rows out and closes
// it. The result no longer depends on the query, which can then be rebound at once. No rows gives
// an empty list.
QList<Found> foundRows(Query& q)
{
    // The flag is compared with 1, so any other value in ESTORNADA leaves the row counted as live.
    QList<Found> rows;
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        rows.append(Found{q.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asInteger(),
                          q.fieldByName(QStringLiteral("NUMERO_CAIXA")).asString(),
                          q.fieldByName(QStringLiteral("ESTORNADA")).asInteger() == 1});
    }
    q.close();
    return rows;
}

// The lots a lot statement lists; provenances, when asked, receives each one's provenance text
// as the detail window shows it.
QList<SlaughterLot> lotRows(Query& q, QStringList* provenances = nullptr)
{
    // Both lists grow in the same pass, so provenances->at(i) belongs to lots.at(i) as long as the
    // caller passes an empty list; traceBackward relies on this pairing.
    QList<SlaughterLot> lots;
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        SlaughterLot lot;
        lot.id = q.fieldByName(QStringLiteral("ID_LOTE_ABATE")).asInteger();
        lot.date = q.fieldByName(QStringLiteral("DATA")).asDateTime();
        lot.sequence = q.fieldByName(QStringLiteral("SEQUENCIA")).asInteger();
        lot.propertyId = q.fieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")).asInteger();
        lot.property = q.fieldByName(QStringLiteral("PROPRIEDADE")).asString();
        lot.city = q.fieldByName(QStringLiteral("CIDADE")).asString();
        lot.state = q.fieldByName(QStringLiteral("UF")).asString();
        lot.purchaseOrder = q.fieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).asInteger();
        lots.append(lot);
        if (provenances)
            provenances->append(q.fieldByName(QStringLiteral("PROCEDENCIA")).asString());
    }
    q.close();
    return lots;
}

QDateTime startOf(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

// The last whole second of the day, for ranges whose end is given as a day. bindDayRange differs:
// it binds the following midnight instead.
QDateTime endOf(const QDate& day)
{
    return QDateTime(day, QTime(23, 59, 59));
}

// What the forward statements found for one box number.
struct Candidate
{
    // Label keys a detail rule found, per rule: the rule holds when one of them is the box
    // number's first lookup row, the row the screen opens the detail window for.
    QMap<Rule, QSet<qint64>> byDetail;
    // Rules that hold whatever the lookup says (what was physically made from the origin, the
    // labels of a production table or day).
    QSet<Rule> direct;
    // Every row found, live and reversed, by key.
    QHash<qint64, bool> rows; // key -> reversed
};

using Candidates = std::map<QString, Candidate>;

// Files each row under its box number as evidence that still has to be confirmed: describeAll
// accepts the rule only if one of these keys turns out to be the first lookup row. Creating the
// candidate and recording its row happen together, so no candidate is left without rows.
void addDetail(Candidates& c, Rule rule, const QList<Found>& rows)
{
    for (const Found& f : rows) {
        Candidate& cand = c[f.box];
        cand.byDetail[rule].insert(f.id);
        cand.rows.insert(f.id, f.reversed);
    }
}

// Unlike addDetail, the rule is settled here and keeps the box in the result even when the lookup
// has no row for it.
void addDirect(Candidates& c, Rule rule, const QList<Found>& rows)
{
    for (const Found& f : rows) {
        Candidate& cand = c[f.box];
        cand.direct.insert(rule);
        // Keyed by label, so a row found by several rules or lots is held once; the flag from the
        // latest insert stands.
        cand.rows.insert(f.id, f.reversed);
    }
}

// Reads the history's newest card into a state.
State stateOfCard(const QString& status)
{
    // Matching is on the exact status text. A text not listed here, the empty one included, falls
    // through to InStock.
    if (status == QLatin1String("Expedida") || status == QLatin1String("Vendida"))
        return State::Shipped;
    if (status == QLatin1String("Devolvida"))
        return State::Returned;
    // The second text has non-ASCII letters, hence QStringLiteral: QLatin1String would read the
    // source's UTF-8 bytes one by one and never match.
    if (status == QLatin1String("Requisitada") || status == QStringLiteral("Consumida Produção"))
        return State::Consumed;
    return State::InStock;
}

// Holds the queries reused from box to box during one forward trace. describe leaves its lookup
// and history queries closed on each normal return, so the next box starts afresh.
class Tracer
{
public:
    // One box: its first lookup row, and its state by the precedence of the trace. rowsFound
    // are the rows the trace found it by (key -> reversed). firstRowId receives the key of
    // the lookup's first row (0 when the lookup has none).
    Box describe(const QString& numeroCaixa, const QHash<qint64, bool>& rowsFound, qint64* firstRowId);

    // Public because the collect functions run their statements through it too, before describe
    // uses it for shipments.
    Statements statements;

private:
    Query m_lookup;
    Query m_history;
};

// Decides in a fixed order, leaving as soon as a state is certain: only reversed rows found, then
// cancellation, then the newest history card. The reversal test uses the rows the trace found, not
// the lookup, so a box whose found rows are all reversed is Reversed even if the lookup also shows
// a live row.
Box Tracer::describe(const QString& numeroCaixa, const QHash<qint64, bool>& rowsFound, qint64* firstRowId)
{
    Box box;
    box.numeroCaixa = numeroCaixa;
    bool anyLiveFound = false;
    qint64 firstFound = 0;
    // QHash iterates in no fixed order, so the smallest key is picked explicitly to make the
    // fallback repeatable: rows 42, 17 and 30 give 17.
    for (auto it = rowsFound.constBegin(); it != rowsFound.constEnd(); ++it) {
        if (!it.value())
            anyLiveFound = true;
        if (firstFound == 0 || it.key() < firstFound)
            firstFound = it.key();
    }
    box.live = anyLiveFound;
    // Stands only when the lookup below is empty; otherwise the lookup's first row replaces it.
    box.idLoteEntrada = firstFound;

    vorna::label::openLoteEntrada(m_lookup, numeroCaixa);
    Query& l = m_lookup;
    *firstRowId = 0;
    // Row positions, with -1 for none, since 0 is a valid position in the loop below.
    int firstLive = -1;
    int firstReversedFound = -1;
    if (!l.isEmpty()) {
        l.first();
        *firstRowId = l.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asInteger();
        box.idLoteEntrada = *firstRowId;
        // Descriptive columns come from the first lookup row whether it is live or reversed, while
        // stock and cancellation are read later from the first live row. The two can be different
        // labels of one box number.
        box.product = l.fieldByName(QStringLiteral("descricao")).asString();
        box.batch = l.fieldByName(QStringLiteral("numero_lote")).asString();
        box.productionDate = l.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime();
        box.expiryDate = l.fieldByName(QStringLiteral("data_validade")).asDateTime();
        box.netWeight = l.fieldByName(QStringLiteral("PESO_LIQUIDO")).asFloat();
        // One pass finds both positions. With rows reversed, live, live, of which the trace found
        // the first, firstReversedFound is 0 and firstLive is 1.
        for (int row = 0; row < l.recordCount(); ++row) {
            l.setRecNo(row);
            const qint64 id = l.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asInteger();
            // The reversed branch fills the reversal columns; a row the trace found as reversed
            // is reversed whatever they hold.
            const bool reversed = rowsFound.value(id, false) ||
                                  !l.fieldByName(QStringLiteral("data_estorno")).isNull() ||
                                  !l.fieldByName(QStringLiteral("usuario_estorno")).isNull();
            if (!reversed && firstLive < 0)
                firstLive = row;
            // Limited to rows the trace found, so the reversal reported belongs to a label tied to
            // the origin and not to another label with the same box number.
            if (reversed && firstReversedFound < 0 && rowsFound.contains(id))
                firstReversedFound = row;
        }
    }

    // Comes before the cancellation and history checks, because a reversed box must not take its
    // state from either. Without a matching lookup row the state is still Reversed and the
    // reversal details stay empty.
    if (!anyLiveFound) {
        box.state = State::Reversed;
        if (firstReversedFound >= 0) {
            l.setRecNo(firstReversedFound);
            box.reversal.user = l.fieldByName(QStringLiteral("usuario_estorno")).asString();
            box.reversal.when = l.fieldByName(QStringLiteral("data_estorno")).asDateTime();
            box.reversal.reason = l.fieldByName(QStringLiteral("motivo_estorno")).asString();
        }
        l.close();
        return box;
    }

    if (firstLive >= 0) {
        l.setRecNo(firstLive);
        const QString user = l.fieldByName(QStringLiteral("usuario_cancelamento")).asString();
        const QDateTime when = l.fieldByName(QStringLiteral("data_cancelamento")).asDateTime();
        // Either column is enough: a user without a date, or a date without a user, makes the box
        // Cancelled. The history is then not read, so stateDate stays unset.
        if (!user.isEmpty() || when.isValid()) {
            box.state = State::Cancelled;
            box.cancellation = Cancellation{user, when};
            l.close();
            return box;
        }
        // Read while the lookup is still open, before the state is known; it is cleared below if
        // the history shows the box is no longer in stock.
        box.stock.coldRoom = l.fieldByName(QStringLiteral("camara")).asString();
        box.stock.address = l.fieldByName(QStringLiteral("endereco")).asString();
        box.stock.pallet = l.fieldByName(QStringLiteral("id_pallet")).asString();
    }
    l.close();

    vorna::label::openOperacoes(m_history, numeroCaixa);
    // The label of the newest card, which may differ from the first lookup row when a box number
    // has several labels. The shipment is searched by this key.
    qint64 cardLabel = 0;
    // With no history the box keeps its default state, InStock, and an invalid stateDate.
    if (!m_history.isEmpty()) {
        m_history.first();
        box.state = stateOfCard(m_history.fieldByName(QStringLiteral("STATUS")).asString());
        box.stateDate = m_history.fieldByName(QStringLiteral("DATA_OPERACAO")).asDateTime();
        cardLabel = m_history.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asInteger();
    }
    m_history.close();
    // Drops the place read from the lookup, so that a shipped, returned or consumed box does not
    // also report a cold room and pallet.
    if (box.state != State::InStock)
        box.stock = StockPlace{};

    if (box.state == State::Shipped) {
        // Run only for shipped boxes, using the first row returned. With no row the box stays
        // Shipped with an empty shipment, which totalsOf then groups under an empty customer code.
        Query& s = statements.get(kExpedicaoSql);
        s.paramByName(QStringLiteral("id_lote_entrada")).setAsInteger(cardLabel);
        s.open();
        if (!s.isEmpty()) {
            s.first();
            Shipment& sh = box.shipment;
            sh.order = s.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asInteger();
            sh.invoice = s.fieldByName(QStringLiteral("NOTA_SAIDA")).asString();
            sh.series = s.fieldByName(QStringLiteral("SERIE")).asString();
            sh.customerCode = s.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asString();
            sh.customer = s.fieldByName(QStringLiteral("CLIENTE")).asString();
            const QDateTime shipped = s.fieldByName(QStringLiteral("DATA_EXPEDICAO")).asDateTime();
            const QDateTime invoiced = s.fieldByName(QStringLiteral("DATA_FATURAMENTO")).asDateTime();
            // The later of two dates that may each be missing. Shipped on the 3rd and invoiced on
            // the 4th gives the 4th; with no invoicing date the shipping date is used, and with
            // neither the result is invalid.
            sh.date = (invoiced.isValid() && (!shipped.isValid() || invoiced > shipped)) ? invoiced : shipped;
        }
        s.close();
    }
    return box;
}

// Binds two midnights: for the 5th, "de" is the 5th at 00:00 and "ate" the 6th at 00:00. addDays
// handles month and year ends.
void bindDayRange(Query& q, const QDate& day)
{
    q.paramByName(QStringLiteral("de")).setAsDateTime(startOf(day));
    q.paramByName(QStringLiteral("ate")).setAsDateTime(startOf(day.addDays(1)));
}

// The production tables a lot or receipt statement lists.
QList<qint64> tableRows(Query& q)
{
    // The keys are copied out and the query closed before the caller starts running a statement
    // for each table.
    QList<qint64> tables;
    q.open();
    for (q.first(); !q.eof(); q.next())
        tables.append(q.fieldByName(QStringLiteral("ID_TABELA_PCP")).asInteger());
    q.close();
    return tables;
}

// What the tables that deboned an origin's quarters made: every label not itself a quarter nor
// weighed for deboning. days, when given, receives the days on which those tables printed a
// live label with a product at midnight: the by-date rule of the detail window binds the day
// alone, so only such an instant can equal it.
void collectDeboningTables(Tracer& t, const QList<qint64>& tables, Candidates& boxes, QList<QDate>* days)
{
    // Each table reuses one query, so its rows are read and the query closed before the next table
    // is bound. Boxes from several tables gather in the same candidate map.
    for (qint64 table : tables) {
        Query& q = t.statements.get(kDesossaTabelaSql);
        q.paramByName(QStringLiteral("id_tabela_pcp")).setAsInteger(table);
        q.open();
        QList<Found> made;
        for (q.first(); !q.eof(); q.next()) {
            const bool reversed = q.fieldByName(QStringLiteral("ESTORNADA")).asInteger() == 1;
            // Checked before the weighed labels are skipped: a label weighed for deboning adds no
            // box, yet it can still contribute its print day.
            if (days && !reversed && q.fieldByName(QStringLiteral("COM_PRODUTO")).asInteger() == 1) {
                const QDateTime printed = q.fieldByName(QStringLiteral("DATA_IMPRESSA")).asDateTime();
                // A label printed on the 5th at 00:00 contributes the 5th; one printed at 08:30
                // contributes nothing. The contains test keeps a day shared by several labels or
                // tables from being queried repeatedly.
                if (printed.isValid() && printed.time() == QTime(0, 0) && !days->contains(printed.date()))
                    days->append(printed.date());
            }
            if (q.fieldByName(QStringLiteral("PESADA")).asInteger() == 1)
                continue;
            made.append(Found{q.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asInteger(),
                              q.fieldByName(QStringLiteral("NUMERO_CAIXA")).asString(), reversed});
        }
        q.close();
        // Added as a direct rule, so these boxes stay in the result even when their label is not
        // the first lookup row.
        addDirect(boxes, Rule::DebonedQuarters, made);
    }
}

// The forward statements of one slaughter lot.
void collectLot(Tracer& t, qint64 lot, Candidates& boxes, Candidates& quarters)
{
    // Fetches a statement and binds the lot. Each use passes the reference straight to foundRows
    // or tableRows, which reads and closes it.
    auto byLot = [&](const char* resource) -> Query& {
        Query& q = t.statements.get(resource);
        q.paramByName(QStringLiteral("id_lote_abate")).setAsInteger(lot);
        return q;
    };
    // Quarters go to their own map. The rule given here never reaches the caller, because
    // describeAll is run on that map without rules.
    addDirect(quarters, Rule::DebonedQuarters, foundRows(byLot(kQuartosLoteSql)));
    addDetail(boxes, Rule::BoneInQuarter, foundRows(byLot(kOssoLoteSql)));
    addDetail(boxes, Rule::OffalOfDay, foundRows(byLot(kMiudosLoteSql)));

    // The tables that deboned the lot's quarters: what they made, and the days the by-date
    // rule reaches from them.
    QList<QDate> days;
    // Must run before the loop over days, since it is what fills them; with no midnight label the
    // by-date rule finds nothing for this lot.
    collectDeboningTables(t, tableRows(byLot(kTabelasLoteSql)), boxes, &days);
    for (const QDate& day : days) {
        Query& q = t.statements.get(kCaixasDataSql);
        bindDayRange(q, day);
        q.open();
        QList<Found> rows;
        for (q.first(); !q.eof(); q.next()) {
            // Rows flagged by GUARDA are left out of the by-date rule only. The same box can still
            // enter through DebonedQuarters.
            if (q.fieldByName(QStringLiteral("GUARDA")).asInteger() == 1)
                continue;
            rows.append(Found{q.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asInteger(),
                              q.fieldByName(QStringLiteral("NUMERO_CAIXA")).asString(),
                              q.fieldByName(QStringLiteral("ESTORNADA")).asInteger() == 1});
        }
        q.close();
        addDetail(boxes, Rule::BonelessByDate, rows);
    }
}

// The counterpart of collectLot for a receipt. It passes no day list, because the by-date rule is
// applied only to slaughter lots.
void collectReceipt(Tracer& t, qint64 receipt, Candidates& boxes, Candidates& quarters)
{
    auto byReceipt = [&](const char* resource) -> Query& {
        Query& q = t.statements.get(resource);
        q.paramByName(QStringLiteral("id_recepcao_produto")).setAsInteger(receipt);
        return q;
    };
    addDirect(quarters, Rule::DebonedQuarters, foundRows(byReceipt(kQuartosRecepcaoSql)));
    addDetail(boxes, Rule::BoughtInDeboned, foundRows(byReceipt(kCompradosRecepcaoSql)));
    collectDeboningTables(t, tableRows(byReceipt(kTabelasRecepcaoSql)), boxes, nullptr);
}

// Turns candidates into boxes in box-number order, which comes from iterating the std::map. With
// withRules false each candidate is kept and its rules stay empty.
QList<Box> describeAll(Tracer& t, const Candidates& candidates, bool withRules)
{
    QList<Box> out;
    for (const auto& [number, cand] : candidates) {
        qint64 firstRow = 0;
        Box box = t.describe(number, cand.rows, &firstRow);
        if (withRules) {
            // Direct rules are accepted as they are; detail rules must pass the first-row test. If
            // the first lookup row is 10, a rule that found {10, 12} holds and one that found only
            // {12} does not. A first row of 0 means the lookup was empty, so no detail rule can
            // hold.
            QSet<Rule> rules = cand.direct;
            for (auto it = cand.byDetail.constBegin(); it != cand.byDetail.constEnd(); ++it) {
                if (firstRow != 0 && it.value().contains(firstRow))
                    rules.insert(it.key());
            }
            if (rules.isEmpty())
                continue; // a detail rule's candidate that is not its box number's first row
            box.rules = QList<Rule>(rules.begin(), rules.end());
            // QSet has no defined order; sorting by enum value gives the list the same order in
            // each run.
            std::sort(box.rules.begin(), box.rules.end());
        }
        out.append(box);
    }
    return out;
}

} // namespace

Request Request::slaughterLot(qint64 idLoteAbate)
{
    Request r;
    r.kind = OriginKind::SlaughterLot;
    r.id = idLoteAbate;
    return r;
}

// The key stays 0: traceForward finds this kind by day and sequence, which may yield several lots,
// each of them followed.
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

// Both days are stored as given and widened only in traceForward: from the 1st to the 3rd becomes
// the 1st at 00:00:00 to the 3rd at 23:59:59.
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

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// state added without a code. A value outside the enum gives a null string. The two functions
// below work the same way.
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

// Makes one pass that counts each box in the grand total and in exactly one state, and shipped
// boxes also under their customer.
Totals totalsOf(const QList<Box>& boxes)
{
    Totals t;
    // Labels the slots up front so that states without boxes still appear with zeros. The enum
    // value is used as the index below, so State, kAllStates and kStateCount must be kept in the
    // same order and size.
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
        // Customers are matched by code alone, and the name shown is the one on the first box met
        // with that code.
        auto it = std::find_if(t.perCustomer.begin(), t.perCustomer.end(), [&](const CustomerTotal& c) {
            return c.customerCode == b.shipment.customerCode;
        });
        if (it == t.perCustomer.end()) {
            t.perCustomer.append(CustomerTotal{b.shipment.customerCode, b.shipment.customer, 0, 0});
            // append may reallocate the list and invalidate the iterator, so it is taken again,
            // now pointing at the new last entry.
            it = t.perCustomer.end() - 1;
        }
        ++it->boxes;
        it->netWeight += b.netWeight;
    }
    std::sort(t.perCustomer.begin(), t.perCustomer.end(),
              [](const CustomerTotal& a, const CustomerTotal& b) { return a.customerCode < b.customerCode; });
    return t;
}

// Works in three stages: resolve the origin, collect candidates, then describe them. Lot kinds
// only fill result.lots in the switch and are collected afterwards; receipts, tables and days
// collect directly and leave the lots empty. An origin that matches nothing gives empty lists and
// zero totals.
ForwardResult traceForward(const Request& request)
{
    ForwardResult result;
    result.request = request;
    Tracer t;
    Candidates boxes;
    Candidates quarters;

    switch (request.kind) {
    case OriginKind::SlaughterLot: {
        Query& q = t.statements.get(kLoteAbateSql);
        q.paramByName(QStringLiteral("id_lote_abate")).setAsInteger(request.id);
        result.lots = lotRows(q);
        break;
    }
    case OriginKind::SlaughterLotOfDay: {
        Query& q = t.statements.get(kLotesAbateDiaSql);
        q.paramByName(QStringLiteral("de")).setAsDateTime(startOf(request.day));
        q.paramByName(QStringLiteral("ate")).setAsDateTime(endOf(request.day));
        q.paramByName(QStringLiteral("sequencia")).setAsInteger(request.sequence);
        result.lots = lotRows(q);
        break;
    }
    case OriginKind::RuralProperty: {
        Query& q = t.statements.get(kLotesPropriedadeSql);
        q.paramByName(QStringLiteral("id_propriedade_rural")).setAsInteger(request.id);
        q.paramByName(QStringLiteral("de")).setAsDateTime(startOf(request.from));
        q.paramByName(QStringLiteral("ate")).setAsDateTime(endOf(request.to));
        result.lots = lotRows(q);
        break;
    }
    case OriginKind::Receipt:
        collectReceipt(t, request.id, boxes, quarters);
        break;
    case OriginKind::ProductionTable: {
        Query& q = t.statements.get(kTabelaSql);
        q.paramByName(QStringLiteral("id_tabela_pcp")).setAsInteger(request.id);
        addDirect(boxes, Rule::ProductionTable, foundRows(q));
        break;
    }
    case OriginKind::ProductionDay: {
        Query& q = t.statements.get(kDiaSql);
        bindDayRange(q, request.day);
        addDirect(boxes, Rule::ProductionDay, foundRows(q));
        break;
    }
    }
    // One loop serves the three lot-based kinds; for the other kinds the list is empty and nothing
    // runs.
    for (const SlaughterLot& lot : result.lots)
        collectLot(t, lot.id, boxes, quarters);

    // Must wait until collection is complete: a box found reversed through one lot may be found
    // live through another, and its state depends on the combined rows.
    result.boxes = describeAll(t, boxes, true);
    result.quarters = describeAll(t, quarters, false);
    result.totals = totalsOf(result.boxes);
    return result;
}

// Reads the origins in two steps: first the detail rows as they stand, then the slaughter lots
// behind each one. An unknown box number returns early with found false and the number filled in.
BackwardResult traceBackward(const QString& numeroCaixa)
{
    BackwardResult result;
    result.numeroCaixa = numeroCaixa;
    Query lookup;
    vorna::label::openLoteEntrada(lookup, numeroCaixa);
    if (lookup.isEmpty())
        return result;
    lookup.first();
    result.found = true;
    // As the screen opens the detail window: the first row's key as a floating-point number,
    // its DATA_PRODUCAO as a day.
    const double id = lookup.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asFloat();
    // Read again as an integer to report the exact key; the floating-point copy serves only to
    // bind the detail statement.
    result.idLoteEntrada = lookup.fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asInteger();
    result.dataProducao = lookup.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime();
    lookup.close();

    Statements statements;
    Query& detail = statements.get(vorna::label::kLoteEntradaDetalheSql);
    detail.paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(id);
    // Only the calendar day is bound and the time of day is dropped. This is the reason
    // collectDeboningTables looks for labels printed exactly at midnight.
    detail.paramByName(QStringLiteral("data_abate")).setAsDate(result.dataProducao.date());
    detail.open();
    // The detail rows are copied out and the query closed before lots are resolved, and appending
    // keeps them in the statement's order.
    for (detail.first(); !detail.eof(); detail.next()) {
        Origin o;
        o.slaughterDate = detail.fieldByName(QStringLiteral("DATA_ABATE")).asDateTime();
        o.lotOrReceipt = detail.fieldByName(QStringLiteral("LOTE_RECEPCAO")).asInteger();
        o.provenance = detail.fieldByName(QStringLiteral("PROCEDENCIA")).asString();
        o.weight = detail.fieldByName(QStringLiteral("PESO")).asFloat();
        result.origins.append(o);
    }
    detail.close();

    // A row of the own slaughter names its lot by day and sequence and shows the lot's
    // provenance; a bought-in row names a receipt. The lots of that instant and sequence whose
    // provenance is the row's tell them apart.
    for (Origin& o : result.origins) {
        if (o.slaughterDate.isValid()) {
            Query& q = statements.get(kLotesAbateDiaSql);
            // Both ends are the same instant, which narrows the day statement to lots dated
            // exactly as the row. traceForward uses the same statement with the whole day.
            q.paramByName(QStringLiteral("de")).setAsDateTime(o.slaughterDate);
            q.paramByName(QStringLiteral("ate")).setAsDateTime(o.slaughterDate);
            q.paramByName(QStringLiteral("sequencia")).setAsInteger(o.lotOrReceipt);
            QStringList provenances;
            const QList<SlaughterLot> lots = lotRows(q, &provenances);
            for (int i = 0; i < lots.size(); ++i) {
                // A receipt key can equal some lot's sequence: a row naming receipt 7 may bring
                // back lot 7 of that instant. Comparing provenance keeps such a lot from being
                // attached.
                if (provenances.at(i) == o.provenance)
                    o.lots.append(lots.at(i));
            }
        }
        // Concluded from the absence of a matching lot, so a row without a valid slaughter date is
        // also marked as bought in.
        o.boughtIn = o.lots.isEmpty();
    }
    return result;
}

} // namespace vorna::trace
