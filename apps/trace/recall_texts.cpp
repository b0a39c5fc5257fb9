/*
 * Supplies the words, dates and weights that the outputs print. Two settings decide the language,
 * and neither changes the other: the translator installed in the application picks the words at
 * each call, while setLanguage() picks the number format. Both must therefore be in place before
 * the first output is written. The one-line descriptions are put together from optional pieces,
 * and joined() drops the empty ones, so a missing value leaves no stray comma.
 */
#include "trace/recall_texts.h"

#include "label/label_lookup.h"
#include "trace/recall_report.h"

#include <QCoreApplication>
#include <QLocale>

namespace vorna::tracecli {

namespace {

// Read by weightText() only, since days are written in a fixed pattern. It is a plain int without
// a lock, so set it before other threads format weights.
int g_language = 1;

// The country counts as well as the language, because it settles the separators: Brazil and Spain
// write a decimal comma, the United States a point. Any number but 2 and 3 falls back to
// Portuguese, so setLanguage() needs no check of its own.
QLocale localeOf(int language)
{
    switch (language) {
    case 2:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case 3:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

// "a, b, c" without the empty ones.
QString joined(const QStringList& parts)
{
    // A piece of blanks counts as empty. {"A", " ", " 7 "} gives "A, 7", and a list with nothing
    // in it gives an empty text.
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(QStringLiteral(", "));
}

} // namespace

// Sets the number format alone; the words stay in the language of the installed translator.
void setLanguage(int language)
{
    g_language = language;
}

QString weightText(double weight)
{
    // The locale is looked up at each call, so a change of language shows from the next weight on.
    return vorna::label::formatWeight(weight, localeOf(g_language));
}

QString dayText(const QDateTime& when)
{
    // The pattern holds digits and slashes only, so the day reads the same in every language.
    return when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString momentText(const QDateTime& when)
{
    return vorna::label::formatOperationDate(when);
}

QString stateName(vorna::trace::State state)
{
    using vorna::trace::State;
    // There is no default, so a compiler that checks switches over an enum can point out a state
    // without a name. The empty text after the switch is for such a value. Context and source text
    // stay literals in each call because Qt's lupdate collects them from the source.
    switch (state) {
    case State::InStock:
        return QCoreApplication::translate("RecallReport", "Em estoque");
    case State::Shipped:
        return QCoreApplication::translate("RecallReport", "Expedida");
    case State::Returned:
        return QCoreApplication::translate("RecallReport", "Devolvida");
    case State::Consumed:
        return QCoreApplication::translate("RecallReport", "Consumida em produção");
    case State::Reversed:
        return QCoreApplication::translate("RecallReport", "Estornada");
    case State::Cancelled:
        return QCoreApplication::translate("RecallReport", "Cancelada");
    }
    return {};
}

// Built like stateName(): a rule added to the enum without a case here would print as an empty
// text.
QString ruleName(vorna::trace::Rule rule)
{
    using vorna::trace::Rule;
    switch (rule) {
    case Rule::BoughtInDeboned:
        return QCoreApplication::translate("RecallReport", "Quartos comprados desossados na tabela");
    case Rule::BoneInQuarter:
        return QCoreApplication::translate("RecallReport", "Quarto com osso do lote");
    case Rule::BonelessByDate:
        return QCoreApplication::translate("RecallReport", "Desossa de quartos próprios na data");
    case Rule::OffalOfDay:
        return QCoreApplication::translate("RecallReport", "Miúdos do dia de abate");
    case Rule::DebonedQuarters:
        return QCoreApplication::translate("RecallReport", "Quartos da origem desossados na tabela");
    case Rule::ProductionTable:
        return QCoreApplication::translate("RecallReport", "Etiquetada pela tabela de produção");
    case Rule::ProductionDay:
        return QCoreApplication::translate("RecallReport", "Tabela programada no dia");
    }
    return {};
}

QString tracedWhat(const Request& r)
{
    // Used by the two origins given by a single day. For the others the date is null and this text
    // is empty and unused.
    const QString day = r.date.toString(QStringLiteral("dd/MM/yyyy"));
    switch (r.kind) {
    case OriginKind::Box:
        return QCoreApplication::translate("RecallReport", "Caixa %1").arg(r.box);
    case OriginKind::SlaughterLot:
        return QCoreApplication::translate("RecallReport", "Lote de abate %1").arg(r.id);
    case OriginKind::SlaughterDate:
        // Each arg() fills the lowest place still open, so the day must come before the sequence.
        // The day holds no percent sign that the second call could mistake for a place.
        return QCoreApplication::translate("RecallReport", "Lote de abate de %1, sequência %2")
            .arg(day)
            .arg(r.sequence);
    case OriginKind::Receipt:
        return QCoreApplication::translate("RecallReport", "Recepção %1").arg(r.id);
    case OriginKind::Property:
        // The first arg() takes %1 and the two-text one then fills %2 and %3 together. Property 7
        // over March 2026 reads "Propriedade rural 7, abates de 01/03/2026 a 31/03/2026".
        return QCoreApplication::translate("RecallReport", "Propriedade rural %1, abates de %2 a %3")
            .arg(r.id)
            .arg(r.from.toString(QStringLiteral("dd/MM/yyyy")), r.to.toString(QStringLiteral("dd/MM/yyyy")));
    case OriginKind::ProductionTable:
        return QCoreApplication::translate("RecallReport", "Tabela de produção %1").arg(r.id);
    case OriginKind::ProductionDay:
        return QCoreApplication::translate("RecallReport", "Dia de produção %1").arg(day);
    }
    return {};
}

QString stateDetail(const vorna::trace::Box& box)
{
    using vorna::trace::State;
    // The state decides which part of the box is read: stock, shipment, reversal or cancellation.
    // The other parts are left alone even when they are filled.
    switch (box.state) {
    case State::InStock:
        // The pallet is tested before its word is added: "pallet " without a number is not empty,
        // and joined() would keep it. The same holds for the invoice, the order and the user
        // below.
        return joined({box.stock.coldRoom, box.stock.address,
                       box.stock.pallet.isEmpty()
                           ? QString()
                           : QCoreApplication::translate("RecallReport", "pallet %1").arg(box.stock.pallet)});
    case State::Shipped: {
        // An order of 0 stands for none, and a customer without a code is shown by name alone,
        // without the dash. Invoice 4512, series 1, order 0, customer 88 gives "NF 4512 série 1,
        // 88 - " and the name, then the moment of shipping.
        const vorna::trace::Shipment& s = box.shipment;
        return joined(
            {s.invoice.isEmpty()
                 ? QString()
                 : QCoreApplication::translate("RecallReport", "NF %1 série %2").arg(s.invoice, s.series),
             s.order == 0 ? QString() : QCoreApplication::translate("RecallReport", "pedido %1").arg(s.order),
             s.customerCode.isEmpty() ? s.customer : s.customerCode + QStringLiteral(" - ") + s.customer,
             momentText(s.date)});
    }
    case State::Returned:
    case State::Consumed:
        // These two states have no details of their own here, only the moment they were reached.
        return momentText(box.stateDate);
    case State::Reversed:
        // The reason comes last, and when it is empty the line simply ends with the moment.
        return joined({box.reversal.user.isEmpty()
                           ? QString()
                           : QCoreApplication::translate("RecallReport", "por %1").arg(box.reversal.user),
                       momentText(box.reversal.when), box.reversal.reason});
    case State::Cancelled:
        return joined({box.cancellation.user.isEmpty()
                           ? QString()
                           : QCoreApplication::translate("RecallReport", "por %1").arg(box.cancellation.user),
                       momentText(box.cancellation.when)});
    }
    return {};
}

QString lotText(const vorna::trace::SlaughterLot& lot)
{
    QString place = lot.property;
    // The state is written only behind a city, as in "FAZENDA - CIDADE/SP"; without a city it is
    // left out.
    if (!lot.city.isEmpty())
        place += QStringLiteral(" - ") + lot.city + (lot.state.isEmpty() ? QString() : u'/' + lot.state);
    // A purchase order of 0 stands for none. With order 90 the line runs "Lote 12 de 04/03/2026,
    // sequência 1, FAZENDA - CIDADE/SP, ordem de compra 90".
    return joined(
        {texts::lotLine(lot.id, dayText(lot.date), lot.sequence), place,
         lot.purchaseOrder == 0
             ? QString()
             : QCoreApplication::translate("RecallReport", "ordem de compra %1").arg(lot.purchaseOrder)});
}

namespace texts {

// This caption and those below are looked up afresh at each call and not kept, so they follow the
// translator installed at that moment. Without a translation the Portuguese source comes back as
// it stands.
QString reportTitle()
{
    return QCoreApplication::translate("RecallReport", "Relatório de recolhimento");
}
QString plant()
{
    return QCoreApplication::translate("RecallReport", "Planta");
}
QString company()
{
    return QCoreApplication::translate("RecallReport", "Empresa");
}
QString traced()
{
    return QCoreApplication::translate("RecallReport", "Rastreado");
}
QString tracedAt()
{
    return QCoreApplication::translate("RecallReport", "Emitido em");
}
QString slaughterLots()
{
    return QCoreApplication::translate("RecallReport", "Lotes de abate");
}
QString boxes()
{
    return QCoreApplication::translate("RecallReport", "Caixas");
}
QString originLabels()
{
    return QCoreApplication::translate("RecallReport", "Etiquetas da própria origem");
}
QString totalsPerState()
{
    return QCoreApplication::translate("RecallReport", "Totais por situação");
}
QString totalsPerCustomer()
{
    return QCoreApplication::translate("RecallReport", "Totais por cliente");
}
QString chartTitle()
{
    // The unit stands in the title, so the chart's figures must be in kilograms.
    return QCoreApplication::translate("RecallReport", "Peso líquido por situação (kg)");
}
QString total()
{
    return QCoreApplication::translate("RecallReport", "Total");
}
QString noBoxes()
{
    return QCoreApplication::translate("RecallReport", "Nenhuma caixa encontrada.");
}
QString boxOrigins()
{
    return QCoreApplication::translate("RecallReport", "Origens da caixa");
}
QString noOrigins()
{
    return QCoreApplication::translate("RecallReport", "A caixa não possui origens.");
}
// The source text is the key of the translation, the blank before the exclamation mark included;
// any change to it loses the Spanish and English texts until they are updated too.
QString boxNotFound()
{
    return QCoreApplication::translate("RecallReport", "Caixa não localizada !");
}
// Prints the number as given, so the caller has to count from 1.
QString page(int number)
{
    return QCoreApplication::translate("RecallReport", "Página %1").arg(number);
}
QString box()
{
    return QCoreApplication::translate("RecallReport", "Caixa");
}
QString product()
{
    return QCoreApplication::translate("RecallReport", "Produto");
}
// A box's batch, not its slaughter lot, which has a caption of its own in lot(). The source texts
// differ, so each can be translated separately.
QString batch()
{
    return QCoreApplication::translate("RecallReport", "Lote");
}
QString productionDate()
{
    return QCoreApplication::translate("RecallReport", "Data Produção");
}
QString expiryDate()
{
    return QCoreApplication::translate("RecallReport", "Data Validade");
}
QString netWeight()
{
    return QCoreApplication::translate("RecallReport", "Peso Líquido");
}
QString rules()
{
    return QCoreApplication::translate("RecallReport", "Encontrada por");
}
QString state()
{
    return QCoreApplication::translate("RecallReport", "Situação");
}
QString where()
{
    return QCoreApplication::translate("RecallReport", "Onde está");
}
QString coldRoom()
{
    return QCoreApplication::translate("RecallReport", "Câmara");
}
QString address()
{
    return QCoreApplication::translate("RecallReport", "Endereço");
}
QString pallet()
{
    // A separate entry from the "pallet %1" of stateDetail(), because keys are told apart by case.
    return QCoreApplication::translate("RecallReport", "Pallet");
}
QString order()
{
    return QCoreApplication::translate("RecallReport", "Pedido");
}
QString invoice()
{
    return QCoreApplication::translate("RecallReport", "Nota Fiscal");
}
QString series()
{
    return QCoreApplication::translate("RecallReport", "Série");
}
QString customer()
{
    return QCoreApplication::translate("RecallReport", "Cliente");
}
QString stateDate()
{
    return QCoreApplication::translate("RecallReport", "Data da Situação");
}
QString user()
{
    return QCoreApplication::translate("RecallReport", "Usuário");
}
QString reason()
{
    return QCoreApplication::translate("RecallReport", "Motivo");
}
QString originLabel()
{
    return QCoreApplication::translate("RecallReport", "Etiqueta da própria origem");
}
QString slaughterDate()
{
    return QCoreApplication::translate("RecallReport", "Data Abate");
}
QString lotOrReceipt()
{
    return QCoreApplication::translate("RecallReport", "Lote/Recepção");
}
QString provenance()
{
    return QCoreApplication::translate("RecallReport", "Procedência");
}
QString weight()
{
    return QCoreApplication::translate("RecallReport", "Peso");
}
QString lot()
{
    return QCoreApplication::translate("RecallReport", "Lote de Abate");
}
QString property()
{
    return QCoreApplication::translate("RecallReport", "Propriedade Rural");
}
QString city()
{
    return QCoreApplication::translate("RecallReport", "Cidade");
}
QString purchaseOrder()
{
    return QCoreApplication::translate("RecallReport", "Ordem de Compra");
}
QString sequence()
{
    return QCoreApplication::translate("RecallReport", "Sequência");
}
// The day arrives already formatted, as from dayText(). The numbers are written without thousands
// separators in every language, so lot 12345 stays "12345".
QString lotLine(qint64 id, const QString& day, qint64 sequence)
{
    return QCoreApplication::translate("RecallReport", "Lote %1 de %2, sequência %3")
        .arg(id)
        .arg(day)
        .arg(sequence);
}
// With the number behind the colon one text serves any count: "caixas: 1", "caixas: 250".
QString boxCount(int boxes)
{
    return QCoreApplication::translate("RecallReport", "caixas: %1").arg(boxes);
}

} // namespace texts

} // namespace vorna::tracecli
