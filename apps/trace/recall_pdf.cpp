// The recall report as a PDF: A4 landscape, drawn line by line with a painter so that its text
// stays text (an inspector's search and pdftotext find every box number).

#include "trace/recall_report.h"
#include "trace/recall_texts.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace vorna::tracecli {

namespace {

using vorna::trace::Box;
using vorna::trace::State;

// The switch has no default, so the black after it is reached only by a value outside the listed
// states. chart() uses the colour to fill a bar; the texts beside the bar stay black.
QColor stateColour(State state)
{
    switch (state) {
    case State::InStock:
        return QColor(46, 125, 50);
    case State::Shipped:
        return QColor(21, 101, 192);
    case State::Returned:
        return QColor(239, 108, 0);
    case State::Consumed:
        return QColor(117, 117, 117);
    case State::Reversed:
        return QColor(198, 40, 40);
    case State::Cancelled:
        return QColor(106, 27, 154);
    }
    return Qt::black;
}

// Describes one column of a table. The shares need not add up to 1: the totals tables use 0.3 +
// 0.1 + 0.15 = 0.55, and their shading and row lines then end at 55% of the width.
struct Column
{
    QString title;
    qreal share; // of the page's width
    // Defaults to false, so a column list names it only for the right-aligned columns.
    bool right = false;
};

// Pages filled from the top, a new one when the next piece does not fit, each with its footer.
class Pages
{
public:
    // Sizes are read from the writer once, here, so the page layout and the resolution must be set
    // before a Pages is made. The drawing methods also need the painter to be active on that same
    // writer.
    Pages(QPdfWriter& writer, QPainter& painter, const QString& footer)
        : m_writer(writer), m_painter(painter), m_footer(footer)
    {
        // At 300 dots per inch a point is 300 / 72, about 4.17 device units.
        m_pt = writer.resolution() / 72.0;
        m_width = writer.width();
        m_height = writer.height();
        m_body = font(9);
        m_small = font(8);
        m_bold = font(9, true);
        m_title = font(15, true);
        m_heading = font(11, true);
    }

    QFont font(qreal points, bool bold = false) const
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        // No ligatures: "fi" stays two letters, so that a search of the PDF finds "Contrafilé".
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }

    // Positions and sizes are kept in device units, so a distance meant in points goes through
    // here first: at 300 dpi pt(24) is 100 units.
    qreal pt(qreal points) const { return points * m_pt; }

    void start() { m_y = 0; }

    // room() draws the footer only of a page that is being left, so the last page gets its footer
    // here. Call it once, after the last piece.
    void finish() { footer(); }

    // Room for a piece of that height, on a new page when this one has none left.
    void room(qreal height)
    {
        // The lowest 24 points stay free for the footer band. A piece that ends exactly at that
        // limit still fits. A piece is never split here, so a caller with much to draw has to ask
        // piece by piece.
        if (m_y + height <= m_height - pt(24))
            return;
        // The footer has to be drawn before newPage(), because the painter cannot go back to a
        // page it has left.
        footer();
        m_writer.newPage();
        m_y = 0;
    }

    // Draws a single line and moves m_y below it. The line does not wrap: what is wider than the
    // page ends in an ellipsis. The gap is in points and is not part of the height asked from
    // room().
    void text(const QString& line, const QFont& f, qreal gapAfter = 2)
    {
        m_painter.setFont(f);
        // The metrics take the writer as their device, so that heights and widths come in the same
        // units as m_y and m_width and not in those of the screen.
        const QFontMetricsF fm(f, &m_writer);
        room(fm.height());
        // Set after room(), because a footer drawn there leaves the pen dark grey.
        m_painter.setPen(Qt::black);
        m_painter.drawText(QRectF(0, m_y, m_width, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                           fm.elidedText(line, Qt::ElideRight, m_width));
        m_y += fm.height() + pt(gapAfter);
    }

    void title(const QString& line) { text(line, m_title, 6); }
    void heading(const QString& line)
    {
        // The gap is added before the check for room, so a heading that moves to a new page starts
        // at its very top, as room() sets m_y back to 0.
        m_y += pt(8);
        room(pt(40)); // a heading never ends a page
        text(line, m_heading, 4);
    }
    void line(const QString& line) { text(line, m_body); }
    void field(const QString& name, const QString& value)
    {
        text(name + QStringLiteral(": ") + value, m_body);
    }

    // Draws a title row and then the rows, each cell under the column of the same index. The
    // titles are drawn again on each page the table runs on to. With no rows the titles stand
    // alone.
    void table(const QList<Column>& columns, const QList<QStringList>& rows, int boldLastRows = 0)
    {
        QStringList titles;
        for (const Column& c : columns)
            titles << c.title;
        QFont headerFont = m_small;
        headerFont.setBold(true);
        const qreal headerHeight = heightOf(columns, titles, headerFont);
        // Asks for the titles and a row of the same height, so that the titles are not left alone
        // at the foot of a page. A first row that is higher is caught by the check in the loop.
        room(headerHeight * 2);
        header(columns, titles, headerHeight, headerFont);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QFont f = m_small;
            // With 4 rows and boldLastRows 1, only r = 3 passes r >= 3; with 0 no row is bold.
            f.setBold(r >= rows.size() - boldLastRows);
            // Measured with the row's own font, since bold text is wider and may need one more
            // line.
            const qreal rowHeight = heightOf(columns, rows.at(r), f);
            // The same limit as in room(), tested here because the titles must follow a page break
            // and room() does not tell whether it made one.
            if (m_y + rowHeight > m_height - pt(24)) {
                room(m_height); // always a new page, with the titles again
                header(columns, titles, headerHeight, headerFont);
            }
            cells(columns, rows.at(r), rowHeight, f);
            // cells() has already moved m_y to the row's lower edge, so the grey line closes the
            // row just drawn. The pen is set for each row because cells() turns it black.
            m_painter.setPen(QPen(QColor(220, 220, 220), pt(0.5)));
            m_painter.drawLine(QPointF(0, m_y), QPointF(m_width * widthOf(columns), m_y));
        }
        m_y += pt(4);
    }

    // Horizontal bars, one per state, as long as its net weight against the heaviest.
    void chart(const QList<std::pair<State, double>>& bars)
    {
        const QFontMetricsF fm(m_small, &m_writer);
        const qreal barHeight = fm.height() + pt(3);
        // Reserves the height of all bars at once, so that the chart is not torn apart by a page
        // break.
        room(barHeight * bars.size() + pt(6));
        qreal labelWidth = 0;
        for (const auto& b : bars)
            labelWidth = std::max(labelWidth, fm.horizontalAdvance(stateName(b.first)));
        labelWidth += pt(8);
        // Keeps room for the text of 1e7 beside the bars, whatever the real weights are.
        const qreal valueWidth = fm.horizontalAdvance(weightText(1e7)) + pt(8);
        // The longest bar takes 60% of the page, or less when labels and values need the space:
        // for a width of 1000, labels of 300 and values of 150 leave 550, which is below 600.
        const qreal barSpace = std::min(m_width * 0.6, m_width - labelWidth - valueWidth);
        double heaviest = 0;
        for (const auto& b : bars)
            heaviest = std::max(heaviest, b.second);
        // Set after room(), since a footer drawn there sets a font of its own.
        m_painter.setFont(m_small);
        for (const auto& b : bars) {
            m_painter.setPen(Qt::black);
            m_painter.drawText(QRectF(0, m_y, labelWidth, barHeight), Qt::AlignLeft | Qt::AlignVCenter,
                               stateName(b.first));
            // Bars are scaled to the heaviest: with 200 as the heaviest, a weight of 50 gets a
            // quarter of barSpace. When no weight is above 0 the length is 0, which avoids a
            // division by zero.
            const qreal length = heaviest > 0 ? barSpace * (b.second / heaviest) : 0;
            // A bar is at least half a point long, so a state without weight still shows a sliver
            // of its colour.
            m_painter.fillRect(
                QRectF(labelWidth, m_y + pt(1.5), std::max(length, pt(0.5)), barHeight - pt(3)),
                stateColour(b.first));
            m_painter.drawText(QRectF(labelWidth + length + pt(4), m_y, valueWidth, barHeight),
                               Qt::AlignLeft | Qt::AlignVCenter, weightText(b.second));
            m_y += barHeight;
        }
        m_y += pt(6);
    }

private:
    static qreal widthOf(const QList<Column>& columns)
    {
        qreal share = 0;
        for (const Column& c : columns)
            share += c.share;
        return share;
    }

    // The grey ground is filled first, or it would cover the titles. cells() then moves m_y past
    // the row.
    void header(const QList<Column>& columns, const QStringList& titles, qreal height, const QFont& f)
    {
        m_painter.fillRect(QRectF(0, m_y, m_width * widthOf(columns), height), QColor(230, 230, 230));
        cells(columns, titles, height, f);
    }

    // A cell's texts wrap at blanks, at most kLinesPerCell lines; what is left is cut short.
    static constexpr int kLinesPerCell = 3;

    // Insets the text by 2 points at the left, right and top. The width must stay the one
    // heightOf() measures with, or texts would wrap differently from the height reserved for them.
    QRectF cellRect(const QList<Column>& columns, qsizetype c, qreal x, qreal height) const
    {
        // Texts start at the top, so that a row's first lines read as one line.
        return QRectF(x + pt(2), m_y + pt(2), m_width * columns.at(c).share - pt(4), height - pt(2));
    }

    // The highest cell decides the row. Each text is wrapped in a box 100 lines high, and its
    // height is turned into a number of lines between 1 and kLinesPerCell: cells needing 1 and 5
    // lines give a row of 3 lines plus 4 points. A missing value counts as empty text.
    qreal heightOf(const QList<Column>& columns, const QStringList& values, const QFont& f) const
    {
        const QFontMetricsF fm(f, &m_writer);
        qreal lines = 1;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const qreal width = m_width * columns.at(c).share - pt(4);
            const QRectF needed = fm.boundingRect(QRectF(0, 0, width, fm.lineSpacing() * 100),
                                                  Qt::TextWordWrap, values.value(c));
            lines = std::max(lines,
                             std::min<qreal>(kLinesPerCell, std::round(needed.height() / fm.lineSpacing())));
        }
        return lines * fm.lineSpacing() + pt(4);
    }

    // Draws one row and moves m_y down by its height. The height should come from heightOf() with
    // the same font; room on the page is the caller's business.
    void cells(const QList<Column>& columns, const QStringList& values, qreal height, const QFont& f)
    {
        m_painter.setFont(f);
        m_painter.setPen(Qt::black);
        const QFontMetricsF fm(f, &m_writer);
        qreal x = 0;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QRectF cell = cellRect(columns, c, x, height);
            QString text = values.value(c);
            // Past the last line a cell may hold, the text is cut with an ellipsis.
            const QRectF needed =
                fm.boundingRect(QRectF(0, 0, cell.width(), fm.lineSpacing() * 100), Qt::TextWordWrap, text);
            // The 1 allows for fractions in the measured height. The cut text may be 3 * 0.9 = 2.7
            // cell widths long, because wrapping at blanks leaves the ends of lines unused.
            if (needed.height() > fm.lineSpacing() * kLinesPerCell + 1)
                text = fm.elidedText(text, Qt::ElideRight, cell.width() * kLinesPerCell * 0.9);
            m_painter.drawText(cell,
                               (columns.at(c).right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop |
                                   Qt::TextWordWrap,
                               text);
            x += m_width * columns.at(c).share;
        }
        m_y += height;
    }

    // Counts the page and draws the band at its foot, so it must run exactly once per page. It
    // leaves the small font and a dark grey pen behind, and does not touch m_y.
    void footer()
    {
        ++m_page;
        m_painter.setFont(m_small);
        m_painter.setPen(Qt::darkGray);
        const QFontMetricsF fm(m_small, &m_writer);
        const QRectF band(0, m_height - fm.height(), m_width, fm.height());
        m_painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, m_footer);
        m_painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, texts::page(m_page));
    }

    // Writer and painter belong to the caller and must outlive this object.
    QPdfWriter& m_writer;
    QPainter& m_painter;
    QString m_footer;
    qreal m_pt = 1;
    qreal m_width = 0;
    qreal m_height = 0;
    // Top of the next piece, in device units from the top of the printable area, growing
    // downwards.
    qreal m_y = 0;
    int m_page = 0;
    QFont m_body, m_small, m_bold, m_title, m_heading;
};

// The order must match boxCells(), and the shares add up to 1. Ordinary boxes are listed under a
// heading with their state, so their column shows the rules; origin labels are listed together and
// show the state instead.
QList<Column> boxColumns(bool originLabels)
{
    return {{texts::box(), 0.10},
            {texts::product(), 0.19},
            {texts::batch(), 0.10},
            {texts::productionDate(), 0.08},
            {texts::expiryDate(), 0.08},
            {texts::netWeight(), 0.07, true},
            {originLabels ? texts::state() : texts::rules(), 0.16},
            {texts::where(), 0.22}};
}

QStringList boxCells(const Box& b, bool originLabel)
{
    QStringList rules;
    for (vorna::trace::Rule r : b.rules)
        rules << ruleName(r);
    return {b.numeroCaixa,
            b.product,
            b.batch,
            dayText(b.productionDate),
            dayText(b.expiryDate),
            weightText(b.netWeight),
            originLabel ? stateName(b.state) : rules.join(QStringLiteral("; ")),
            stateDetail(b)};
}

void forwardPages(Pages& pages, const vorna::trace::ForwardResult& f)
{
    if (!f.lots.isEmpty()) {
        pages.heading(texts::slaughterLots());
        for (const vorna::trace::SlaughterLot& lot : f.lots)
            pages.line(lotText(lot));
    }

    pages.heading(texts::totalsPerState());
    QList<QStringList> rows;
    for (const vorna::trace::StateTotal& t : f.totals.perState)
        rows << QStringList{stateName(t.state), QString::number(t.boxes), weightText(t.netWeight)};
    // The last row takes its figures from f.totals and does not add up the rows above; the 1
    // passed to table() makes it bold.
    rows << QStringList{texts::total(), QString::number(f.totals.boxes), weightText(f.totals.netWeight)};
    pages.table({{texts::state(), 0.3}, {texts::boxes(), 0.1, true}, {texts::netWeight(), 0.15, true}}, rows,
                1);

    if (!f.totals.perCustomer.isEmpty()) {
        pages.heading(texts::totalsPerCustomer());
        rows.clear();
        for (const vorna::trace::CustomerTotal& t : f.totals.perCustomer)
            rows << QStringList{t.customerCode + QStringLiteral(" - ") + t.customer, QString::number(t.boxes),
                                weightText(t.netWeight)};
        pages.table({{texts::customer(), 0.3}, {texts::boxes(), 0.1, true}, {texts::netWeight(), 0.15, true}},
                    rows);
    }

    pages.heading(texts::chartTitle());
    QList<std::pair<State, double>> bars;
    for (const vorna::trace::StateTotal& t : f.totals.perState)
        bars.append({t.state, t.netWeight});
    pages.chart(bars);

    if (f.boxes.isEmpty()) {
        pages.heading(texts::boxes());
        pages.line(texts::noBoxes());
    }
    // The lists follow the order of perState, and within a state the order of f.boxes. A box is
    // listed only if its state has an entry in perState.
    for (const vorna::trace::StateTotal& t : f.totals.perState) {
        QList<QStringList> group;
        for (const Box& b : f.boxes)
            if (b.state == t.state)
                group << boxCells(b, false);
        if (group.isEmpty())
            continue;
        // Count and weight come from the state's total, not from the rows gathered in group.
        pages.heading(QStringLiteral("%1 (%2, %3 kg)")
                          .arg(stateName(t.state), texts::boxCount(t.boxes), weightText(t.netWeight)));
        pages.table(boxColumns(false), group);
    }

    if (!f.quarters.isEmpty()) {
        pages.heading(
            QStringLiteral("%1 (%2)").arg(texts::originLabels(), texts::boxCount(int(f.quarters.size()))));
        QList<QStringList> group;
        for (const Box& b : f.quarters)
            group << boxCells(b, true);
        pages.table(boxColumns(true), group);
    }
}

// A box that was not found and a box without origins each get a line of their own and no table.
void backwardPages(Pages& pages, const vorna::trace::BackwardResult& b)
{
    pages.heading(texts::boxOrigins());
    if (!b.found) {
        pages.line(texts::boxNotFound());
        return;
    }
    if (b.origins.isEmpty()) {
        pages.line(texts::noOrigins());
        return;
    }
    QList<QStringList> rows;
    for (const vorna::trace::Origin& o : b.origins) {
        // All lots of an origin share one cell, so a list longer than three lines ends in an
        // ellipsis.
        QStringList lots;
        for (const vorna::trace::SlaughterLot& lot : o.lots)
            lots << lotText(lot);
        rows << QStringList{dayText(o.slaughterDate), QString::number(o.lotOrReceipt), o.provenance,
                            weightText(o.weight), lots.join(QStringLiteral("; "))};
    }
    pages.table({{texts::slaughterDate(), 0.09},
                 {texts::lotOrReceipt(), 0.09, true},
                 {texts::provenance(), 0.3},
                 {texts::weight(), 0.09, true},
                 {texts::slaughterLots(), 0.43}},
                rows);
}

} // namespace

// Returns false and fills *error when the painter cannot begin or end; error must not be null, as
// it is written without a check.
bool writePdf(const QString& file, const Report& report, QString* error)
{
    QPdfWriter writer(file);
    // Set before the painter begins, so that the first page has this layout too. Margins of 12 mm
    // leave 273 by 186 mm to draw on.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setTitle(texts::reportTitle() + QStringLiteral(": ") + tracedWhat(report.request));
    writer.setCreator(QStringLiteral("vorna-trace"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = QStringLiteral("cannot write %1").arg(QFileInfo(file).absoluteFilePath());
        return false;
    }
    Pages pages(writer, painter, texts::reportTitle() + QStringLiteral(" - ") + tracedWhat(report.request));
    pages.start();
    pages.title(texts::reportTitle());
    pages.field(texts::traced(), tracedWhat(report.request));
    pages.field(texts::plant(), report.plant);
    pages.field(texts::company(), report.company);
    pages.field(texts::tracedAt(), momentText(report.tracedAt));
    // A forward result wins if both are set; with neither, the PDF holds just the head and the
    // footer.
    if (report.forward)
        forwardPages(pages, *report.forward);
    else if (report.backward)
        backwardPages(pages, *report.backward);
    // The last footer has to be drawn before painter.end() closes the document.
    pages.finish();
    if (!painter.end()) {
        *error = QStringLiteral("cannot write %1").arg(QFileInfo(file).absoluteFilePath());
        return false;
    }
    return true;
}

} // namespace vorna::tracecli
