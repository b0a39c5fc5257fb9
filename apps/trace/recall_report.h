// What vorna-trace prints: the trace's answer with what the outputs add to it (the plant, the
// company, when), the writers of the table, JSON, CSV and PDF report that all read it, and the
// texts they share in the chosen language.
#pragma once

#include "trace/recall_request.h"
#include "trace/trace.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTextStream>

#include <optional>

namespace vorna::tracecli {

struct Report
{
    Request request;
    QString plant;   // the database traced, as messages name it
    QString company; // the session's company, code and name
    QDateTime tracedAt;
    std::optional<vorna::trace::ForwardResult> forward;   // every origin but --box
    std::optional<vorna::trace::BackwardResult> backward; // --box

    // Whether the answer lists anything: a box or an origin's own label forward, an origin
    // backward.
    bool foundAnything() const;
};

// The outputs. Texts are in the language installed for the program (Portuguese when none is);
// JSON keys and codes are the same in every language.
void writeTable(QTextStream& out, const Report& report);
QJsonObject jsonReport(const Report& report);
void writeCsv(QTextStream& out, const Report& report);
// False, with the reason, when the file cannot be written.
bool writePdf(const QString& file, const Report& report, QString* error);

// Texts shared by the outputs.
QString stateName(vorna::trace::State state);
QString ruleName(vorna::trace::Rule rule);
// What was traced, in words: "Lote de abate 12", "Recepção 7", ...
QString tracedWhat(const Request& request);
// Where the box is, or where it went, in one line.
QString stateDetail(const vorna::trace::Box& box);
// A weight as the screens show it: "##,###,##0.000" in the language's number format.
QString weightText(double weight);
// A day as the screens show it, dd/MM/yyyy; empty for none.
QString dayText(const QDateTime& when);
// A day and time, dd/MM/yyyy HH:mm:ss (the time left out at exactly midnight).
QString momentText(const QDateTime& when);
// One line per rural property of the lots: "Lote 12 de 04/03/2026, sequência 1: FAZENDA ...".
QString lotText(const vorna::trace::SlaughterLot& lot);

// The program's language (1 Portuguese, 2 Spanish, 3 English), for number formats.
void setLanguage(int language);

} // namespace vorna::tracecli
