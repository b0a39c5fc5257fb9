#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

// Recall tracing, widget-free: from a box back to its origins, and from an origin (a slaughter
// lot, a receipt of bought-in quarters, a rural property, a production table or day) forward to
// every box it touched, each with where it is now. The screen, the command-line tool and the
// report share this one path, as they share the label lookup.
//
// Every statement runs on the alias "Data_Base" (vorna::label::kDatabaseAlias). Database
// failures propagate as vorna::db::DbError, unchanged, as the database layer raises them.
// Nothing here is meant for the operator's eyes: states and rules are codes, and the caller
// translates them.
namespace vorna::trace {

// What a forward trace starts from.
enum class OriginKind
{
    SlaughterLot,      // a slaughter lot by its key (id_lote_abate)
    SlaughterLotOfDay, // a slaughter lot as the plant names it: slaughter date and sequence
    Receipt,           // a receipt of bought-in quarters (id_recepcao_produto)
    RuralProperty,     // every slaughter lot of a rural property over a date range
    ProductionTable,   // a production table (id_tabela_pcp)
    ProductionDay,     // every production table programmed on a day
};

// One forward request. Build it with the named constructors; the fields not used by a kind are
// ignored. Dates are calendar days; a range includes both ends.
struct Request
{
    OriginKind kind = OriginKind::SlaughterLot;
    qint64 id = 0;       // lot key, receipt, rural property or production table
    QDate day;           // slaughter date (SlaughterLotOfDay) or production day (ProductionDay)
    qint64 sequence = 0; // lot sequence of the day (SlaughterLotOfDay)
    QDate from;          // RuralProperty: first slaughter day
    QDate to;            // RuralProperty: last slaughter day

    static Request slaughterLot(qint64 idLoteAbate);
    static Request slaughterLotOfDay(const QDate& slaughterDate, qint64 sequence);
    static Request receipt(qint64 idRecepcaoProduto);
    static Request ruralProperty(qint64 idPropriedadeRural, const QDate& from, const QDate& to);
    static Request productionTable(qint64 idTabelaPcp);
    static Request productionDay(const QDate& day);
};

// Where a box is now. Precedence: a box found only among reversed labels is Reversed; else the
// cancellation columns of its first live row make it Cancelled; else the newest card of its
// operation history gives Shipped, Returned, Consumed or InStock.
enum class State
{
    InStock,
    Shipped,
    Returned,
    Consumed, // consumed in production (deboning) or by a material requisition
    Reversed,
    Cancelled,
};
inline constexpr int kStateCount = 6;
// All states in the order above, for totals and reports.
inline constexpr std::array<State, kStateCount> kAllStates = {
    State::InStock, State::Shipped, State::Returned, State::Consumed, State::Reversed, State::Cancelled};

// Which rule found a box. The first four are the traceability detail window's own rules read
// the other way (a box is found by one of them exactly when the window, opened for the box's
// first lookup row, lists the origin); the others reach what the window does not list.
enum class Rule
{
    BoughtInDeboned, // window: bought-in quarters of the receipt deboned in the box's table
    BoneInQuarter,   // window: the box is a bone-in quarter of the lot
    BonelessByDate,  // window: own quarters of the lot deboned on the box's date
    OffalOfDay,      // window: an offal box of a table programmed on the lot's slaughter day
    DebonedQuarters, // made in a production table that deboned the origin's quarters (own
                     // or bought-in), whatever the window lists: among them the boxes its
                     // guard hides (a table that deboned the plant's own quarters), and the
                     // reversed ones
    ProductionTable, // labelled by the production table
    ProductionDay,   // labelled by a production table programmed on the day
};

// Stable codes, for the program's tables, JSON and CSV ("in_stock", "shipped", "returned",
// "consumed", "reversed", "cancelled"; "bought_in_deboned", "bone_in_quarter",
// "boneless_by_date", "offal_of_day", "deboned_quarters", "production_table",
// "production_day"; "slaughter_lot", "slaughter_lot_of_day", "receipt", "rural_property",
// "production_table", "production_day").
QString stateCode(State state);
QString ruleCode(Rule rule);
QString originKindCode(OriginKind kind);

// In stock: where the box stands (the first live row's cold room, address and pallet).
struct StockPlace
{
    QString coldRoom;
    QString address;
    QString pallet; // pallet number as text, empty when none
};

// Shipped: the order the box left on and its invoice, when one was issued (an exit invoice not
// cancelled; the newest when several).
struct Shipment
{
    qint64 order = 0;     // sequencial_pedido, 0 when none
    QString invoice;      // exit invoice number, empty while not invoiced
    QString series;       // its series
    QString customerCode; // the order's (or invoice's) customer
    QString customer;     // the customer's name
    QDateTime date;       // the newest of shipping and invoicing
};

// Cancelled: by whom and when (the first live row's cancellation columns).
struct Cancellation
{
    QString user;
    QDateTime when;
};

// Reversed: the reversal of the box's first reversed row found.
struct Reversal
{
    QString user;
    QDateTime when;
    QString reason; // reason code and description
};

// One box (a box number counts once).
struct Box
{
    QString numeroCaixa;
    qint64 idLoteEntrada = 0; // the label row the box is described by
    bool live = true;         // false when found only among reversed labels
    QString product;          // product code and description
    QString batch;            // batch number and description
    QDateTime productionDate; // slaughter date, else production date
    QDateTime expiryDate;
    double netWeight = 0; // the net weight of the box number's first row
    QList<Rule> rules;    // every rule that found it, in the enum's order; never empty
    State state = State::InStock;
    QDateTime stateDate;       // when the newest history operation happened (any state but cancelled
                               // and reversed, which carry their own dates below)
    StockPlace stock;          // filled for InStock
    Shipment shipment;         // filled for Shipped
    Cancellation cancellation; // filled for Cancelled
    Reversal reversal;         // filled for Reversed
};

struct StateTotal
{
    State state = State::InStock;
    int boxes = 0;
    double netWeight = 0;
};

struct CustomerTotal
{
    QString customerCode;
    QString customer;
    int boxes = 0;
    double netWeight = 0;
};

// Totals of a list of boxes: every state in kAllStates order (zeros included), so that the
// states add up to the whole; per customer for the shipped ones, by customer code.
struct Totals
{
    int boxes = 0;
    double netWeight = 0;
    std::array<StateTotal, kStateCount> perState{};
    QList<CustomerTotal> perCustomer;
};
Totals totalsOf(const QList<Box>& boxes);

// A slaughter lot as a trace names it.
struct SlaughterLot
{
    qint64 id = 0;            // id_lote_abate
    QDateTime date;           // slaughter date
    qint64 sequence = 0;      // sequence of the day
    qint64 propertyId = 0;    // rural property, 0 when none
    QString property;         // its name
    QString city;             // the property's city
    QString state;            // the city's federal state (UF)
    qint64 purchaseOrder = 0; // cattle purchase order, 0 when none
};

struct ForwardResult
{
    Request request;
    QList<SlaughterLot> lots; // the slaughter lots the origin stands for (lot kinds and property)
    QList<Box> boxes;         // ordered by box number
    // The origin's own intermediate labels (its quarters, bought-in or own), each with its
    // state; not counted in the totals. Rules are empty here.
    QList<Box> quarters;
    Totals totals; // of boxes
};

// Forward: every box whose origins, by the detail window's rules read the other way, include
// the origin, and every box physically made from it that those rules leave out.
ForwardResult traceForward(const Request& request);

// One origin of a box, exactly as the traceability detail window lists it.
struct Origin
{
    bool boughtIn = false;   // a receipt of bought-in quarters; else the plant's own slaughter
    QDateTime slaughterDate; // DATA_ABATE
    qint64 lotOrReceipt = 0; // LOTE_RECEPCAO: receipt key, or the lot's sequence of the day
    QString provenance;      // PROCEDENCIA
    double weight = 0;       // PESO
    // For the plant's own slaughter: the lots of that day and sequence whose provenance is the
    // row's (one, unless two companies share a day's sequence).
    QList<SlaughterLot> lots;
};

struct BackwardResult
{
    bool found = false; // the box number has a label row
    QString numeroCaixa;
    qint64 idLoteEntrada = 0; // the lookup's first row, as the screen uses
    QDateTime dataProducao;   // its DATA_PRODUCAO
    QList<Origin> origins;    // in the window's order
};

// Backward: the box's origins as the traceability detail window lists them for the label
// lookup's first row, with each slaughter lot's rural property, city and purchase order. The
// box number is used as given: callers trim it.
BackwardResult traceBackward(const QString& numeroCaixa);

} // namespace vorna::trace
