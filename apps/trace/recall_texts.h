// The words of vorna-trace's table, CSV header and report, in the language installed for the
// program (translation context "RecallReport"; Portuguese is the source).
#pragma once

#include <QString>

namespace vorna::tracecli::texts {

QString reportTitle();
QString plant();
QString company();
QString traced();
QString tracedAt();
QString slaughterLots();
QString boxes();
QString originLabels();
QString totalsPerState();
QString totalsPerCustomer();
QString chartTitle();
QString total();
QString noBoxes();
QString boxOrigins();
QString noOrigins();
QString boxNotFound();
QString page(int number);

// Columns of the boxes.
QString box();
QString product();
QString batch();
QString productionDate();
QString expiryDate();
QString netWeight();
QString rules();
QString state();
QString where();
QString coldRoom();
QString address();
QString pallet();
QString order();
QString invoice();
QString series();
QString customer();
QString stateDate();
QString user();
QString reason();
QString originLabel(); // the rule column of an origin's own label

// Columns of a box's origins.
QString slaughterDate();
QString lotOrReceipt();
QString provenance();
QString weight();
QString lot();
QString property();
QString city();
QString purchaseOrder();
QString sequence();

// Pieces of the lines.
QString lotLine(qint64 id, const QString& day, qint64 sequence);
QString boxCount(int boxes);

} // namespace vorna::tracecli::texts
