/*
 * Lists the rows of one query in a grid with a record count, and prints them as a paginated A4
 * report. The constructor opens the query and reads the company name and the period, so the header
 * texts are ready before anything is printed. Printing goes from B_ImprimeClick() to
 * printReport(), directly for a printer or through writeReportPdf() for a file. Both devices share
 * one layout, given in millimetres and turned into device pixels by report::Painter. The printed
 * rows come from the query itself, while the grid and the footer count go through the model.
 */
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/app/application.h"
#include "platform/app/clock.h"
#include "platform/app/prompt.h"
#include "platform/db/query.h"
#include "platform/widgets/access_keys.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/query_grid.h"
#include "platform/widgets/query_model.h"
#include "session/U_VORNA.h"
#include "session/module_format.h"

#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>
#include <stdexcept>

using vorna::db::Query;

using vorna::app::guarded;

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// A date as the module writes it; the time only when the value carries one.
QString dateText(const QVariant& value)
{
    const QDateTime when = value.toDateTime();
    // A value that is not a date is shown as its own text, and a null one gives an empty string.
    if (!when.isValid())
        return value.toString();
    QString text = vorna::session::dateToStr(when.date());
    // Midnight counts as "no time": 00:00:00 prints the day alone, 14:30:00 prints the day
    // followed by 14:30:00. A real midnight therefore also loses its time.
    if (when.time() != QTime(0, 0))
        text += u' ' + when.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// A number column: whole numbers without decimals.
QString numberText(const QVariant& value)
{
    // Null gives an empty text, so a missing code is not printed as 0.
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that does not convert to a number is passed through unchanged.
    if (!ok)
        return value.toString();
    // 12.0 equals its integer part and prints as 12, without digit grouping; 12.5 does not and
    // goes to the locale's formatting below.
    if (number == double(qint64(number)))
        return QString::number(qint64(number));
    return QLocale().toString(number, 'f', -1);
}

// The report's layout, in millimetres on an A4 page with the page's margins already applied.
namespace report {

// This gives 271.5 mm. The 6.35 and 19.05 are the top and bottom margins that printReport() sets
// on the device, so they must change together with them.
constexpr double kPageHeight = 296.9 - 6.35 - 19.05;
// Rows start here on each page. Down to the footer at 266.5 mm this leaves 228.4 mm, room for 61
// rows of the minimum height.
constexpr double kHeaderHeight = 38.1;
// The least height of a row; a description of several lines can make it taller.
constexpr double kDetailHeight = 3.7;
constexpr double kFooterHeight = 5.0;
constexpr double kLineLength = 202.1;
// The heading's position is written separately in printReport() and has to move with this value.
constexpr double kDescricaoLeft = 108.0;
// Used both to wrap the description and to draw it, so that the lines fit the box they are drawn
// in.
constexpr double kDescricaoWidth = 85.5;
// Printed in the language active at printing.
QString title()
{
    return TF_ProcessarContabilizacaoInconsistencia::tr("Relação Inconsistências Contabilização");
}
QString branding()
{
    return TF_ProcessarContabilizacaoInconsistencia::tr("Vorna - Gestão Industrial");
}

struct Row
{
    QString empresa, data, chave, especie, documento;
    QStringList descricao; // the whole description, one entry per printed line
};

// Draws on a paged device in millimetres, measured from the top left corner inside the margins.
// The device's resolution must be set before construction, because the scale is taken once. The
// output is finished when the object is destroyed, which ends the QPainter, so the device has to
// outlive it.
class Painter
{
public:
    explicit Painter(QPagedPaintDevice& device) : m_device(device), m_painter(&device)
    {
        // QPainter does not throw when it cannot begin, for example on a file that cannot be
        // opened; it only stays inactive. Without this check the report would be lost silently.
        if (!m_painter.isActive())
            throw std::runtime_error("The report could not be started on the output device");
        // Pixels per millimetre, with 25.4 mm to the inch: at 600 dpi this is about 23.6, so a 3.7
        // mm row takes about 87 pixels. The vertical resolution serves both directions.
        m_scale = device.logicalDpiY() / 25.4;
    }

    QPainter& painter() { return m_painter; }
    double px(double mm) const { return mm * m_scale; }

    QFont font(double points, bool bold = false, bool italic = false) const
    {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(points);
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }

    void line(double top)
    {
        m_painter.save();
        QPen pen(Qt::black);
        // 0.75 point is about 0.26 mm, or 6.25 pixels at 600 dpi. Going through px() keeps the
        // rule equally thick on every device.
        pen.setWidthF(px(0.75 * 25.4 / 72.0));
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(0, px(top)), QPointF(px(kLineLength), px(top)));
        m_painter.restore();
    }

    // Text in a box of the given width at (left, top); a width of 0 lets it run.
    void text(double left, double top, double width, const QString& s, const QFont& f,
              Qt::Alignment align = Qt::AlignLeft)
    {
        m_painter.setFont(f);
        const double w = width > 0 ? width : 200.0;
        // The box reaches far down only to give room; the text stays on one line at its top.
        // TextDontClip means that text wider than its column runs over the neighbouring one
        // instead of being cut. For right alignment, left plus width is the edge the text ends at.
        m_painter.drawText(QRectF(px(left), px(top), px(w), px(kPageHeight)),
                           int(align | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine), s);
    }

    // The height of one printed line of the font, in millimetres.
    double lineHeight(const QFont& f) const { return QFontMetricsF(f, &m_device).lineSpacing() / m_scale; }

    // The text wrapped at word boundaries into lines of at most width millimetres; empty lines
    // are kept.
    QStringList wrap(const QString& s, const QFont& f, double width) const
    {
        QStringList lines;
        QString text = s;
        // The pair is replaced first; otherwise "a\r\nb" would become two breaks and gain an empty
        // line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        for (const QString& paragraph : text.split(u'\n')) {
            // An empty text also arrives here, as one empty paragraph, so it yields one blank line
            // rather than none.
            if (paragraph.isEmpty()) {
                lines << QString();
                continue;
            }
            QTextLayout layout(paragraph, f, &m_device);
            QTextOption option;
            // A single word wider than the column is broken inside the word instead of running
            // past the edge.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            // createLine() returns an invalid line once the whole paragraph is laid out. The width
            // must be set before the line's length is read, since it decides how much text the
            // line takes.
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                l.setLineWidth(px(width));
                // Trimming drops the space left at a break, and also any indentation at the start
                // of a paragraph.
                lines << paragraph.mid(l.textStart(), l.textLength()).trimmed();
            }
            layout.endLayout();
        }
        if (lines.isEmpty())
            lines << QString();
        return lines;
    }

private:
    // Borrowed from the caller, never freed here.
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    double m_scale = 1.0;
};

} // namespace report

} // namespace

// Builds the chain in order of dependence: the query, the model that reads it, then the grid view
// on that model. The query is opened only after all of them are connected.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    Ui::TF_ProcessarContabilizacaoInconsistencia::setupUi(this);
    vorna::widgets::useInstalledFaces(this);
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    addToolBarWidget(ToolButton1);
    addToolBarWidget(B_Imprime);
    addClientWidget(cxGrid1);
    vorna::widgets::clickOnAccessKey(B_Imprime);

    Q_Inconsistencia = new Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Inconsistencia->loadSql(QStringLiteral(":/framework/Q_Inconsistencia.sql"));
    // The titles are the window's texts, shown in the active language.
    DS_Inconsistencia = new vorna::widgets::TranslatedQueryModel(
        "TF_ProcessarContabilizacaoInconsistencia", *Q_Inconsistencia,
        {
            {QStringLiteral("CODIGO_EMPRESA"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Empresa")), 76},
            {QStringLiteral("DATA"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Data")), 74},
            {QStringLiteral("CHAVE"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Chave")), 69},
            {QStringLiteral("ESPECIE"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Espécie")), 126},
            {QStringLiteral("DOCUMENTO"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Documento")), 146},
            {QStringLiteral("DESCRICAO"),
             QStringLiteral(QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Descrição")),
             0}, // the rest of the width
        },
        {[](double value) { return vorna::session::formatNumber(value); }, &vorna::session::dateToStr}, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));

    // The layouts' Windows face resolves here to a wider one; Arial's metric twin keeps a date
    // whole in the 74-pixel column. The rows take the font's height.
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPointSize(8);
    cxGrid1DBTableView1->setFont(gridFont);
    cxGrid1DBTableView1Footer->setFont(gridFont);
    new vorna::widgets::QueryGrid(*cxGrid1DBTableView1, *DS_Inconsistencia,
                                  vorna::widgets::ColumnSizing::DesignWidths);
    // Connected before the open() below, so the first opening already fills the footer.
    connect(Q_Inconsistencia, &Query::opened, this, [this] { updateFooter(); });
    connect(Q_Inconsistencia, &Query::closed, this, [this] { updateFooter(); });
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { guarded(B_Imprime, [this] { B_ImprimeClick(B_Imprime); }); });

    // Opened with the window, before FormCreate; a failure leaves the creation.
    Q_Inconsistencia->open();
    // The header's company and period too: read here rather than in FormCreate, which runs
    // guarded, so that a failure leaves the making instead of a window with an empty header.
    readHeaderTexts();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The reference is cleared only when it points to this window, so destroying one instance does
    // not drop the reference to another.
    if (F_ProcessarContabilizacaoInconsistencia == this)
        F_ProcessarContabilizacaoInconsistencia = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::readHeaderTexts()
{
    // The name of the current company is looked up once and kept; printing does not ask for it
    // again.
    sEmpresaContabil = vorna::session::NomeEmpresa(vorna::session::EmpresaAtual());
    m_periodoDe = vorna::session::dateToStr(vorna::session::DataHoraServidor().date());
    m_periodoAte = vorna::session::dateToStr(vorna::session::DataHoraServidor().date());
    setPeriodo();
}

void TF_ProcessarContabilizacaoInconsistencia::setPeriodo()
{
    // Built from the stored days, so a change of language can reword the line without asking the
    // server again.
    sPeriodoContabil = tr("%1 a %2", "period: from day, to day").arg(m_periodoDe, m_periodoAte);
}

void TF_ProcessarContabilizacaoInconsistencia::retranslate()
{
    TF_Single_Form5::retranslate();
    Ui::TF_ProcessarContabilizacaoInconsistencia::retranslateUi(this);
    DS_Inconsistencia->retranslate();
    // Follows retranslateUi(), so the count stands whatever text the layout has set.
    updateFooter();
    setPeriodo();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* sender)
{
    // The header texts are read already, with the window's making.
    TF_Single_Form5::FormCreate(sender);
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* sender)
{
    TF_Single_Form5::FormShow(sender);
}

QString TF_ProcessarContabilizacaoInconsistencia::footerText() const
{
    // The whole result, also the rows the grid has not been handed yet.
    return tr("Total:") + QLocale().toString(DS_Inconsistencia->recordCount());
}

void TF_ProcessarContabilizacaoInconsistencia::updateFooter()
{
    // Serves the query's opened and closed signals as well as a change of language.
    cxGrid1DBTableView1Footer->setText(footerText());
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject*)
{
    // Copied for each printing, so the header carries the period line in the language active at
    // that time. Until the first printing both texts are "-".
    pplbEmpresa = sEmpresaContabil;
    pplbPeriodo = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*)
{
    // The default printer is used at once, without a print dialog.
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (!printerInfo.isNull()) {
        QPrinter printer(printerInfo, QPrinter::HighResolution);
        printer.setDocName(windowTitle());
        printReport(printer);
        return;
    }
    // No printer on this workstation: the same report as a file the operator can print
    // elsewhere.
    const QString question = tr("Nenhuma impressora está instalada neste computador.\n"
                                "Deseja salvar o relatório em um arquivo PDF?");
    if (!vorna::app::question(this, windowTitle(), question))
        return;
    const QString path = vorna::app::saveFileName(this, windowTitle(), tr("InconsistenciasContabeis.pdf"),
                                                  QStringLiteral("PDF (*.pdf)"));
    // An empty path means that no file was chosen, so nothing is written.
    if (path.isEmpty())
        return;
    writeReportPdf(path);
}

void TF_ProcessarContabilizacaoInconsistencia::writeReportPdf(const QString& path)
{
    QPdfWriter pdf(path);
    // Must come before printReport(), whose Painter takes its scale from the device's resolution.
    pdf.setResolution(600);
    pdf.setTitle(report::title());
    pdf.setCreator(QStringLiteral("Vorna"));
    printReport(pdf);
}

// Lays the whole report out in one pass, keeping y as the top of the next row in millimetres.
// Errors leave as exceptions, and pages already sent to the device are not taken back.
void TF_ProcessarContabilizacaoInconsistencia::printReport(QPagedPaintDevice& device)
{
    using namespace report;
    // Set before the Painter exists, because a layout changed during painting would not apply to
    // the page already begun.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(6.35, 6.35, 6.35, 19.05), QPageLayout::Millimeter));
    RelatorioBeforePrint(this);

    Painter out(device);
    const QFont titleFont = out.font(14, true);
    const QFont headerFont = out.font(9, false, true);
    const QFont columnFont = out.font(8);
    const QFont footerFont = out.font(9);
    // Measured on the output device, so wrapping, row heights and page breaks agree with what is
    // drawn.
    const double detailLine = out.lineHeight(columnFont);
    const double detailBottom = kPageHeight - kFooterHeight;
    // The issue day comes from the workstation and the period from the server, so the two can
    // differ.
    const QString emissao = vorna::session::dateToStr(vorna::app::workstationToday());

    int page = 0;
    double y = 0;
    // Draws the header and the footer together when a page begins, so the last page needs no
    // closing step. It also resets y to the first row's position, which the row loop below relies
    // on.
    auto startPage = [&] {
        // The device already has its first page when painting begins; calling newPage() for it
        // would leave a blank sheet in front.
        if (page > 0 && !device.newPage())
            throw std::runtime_error("The report could not start a new page");
        ++page;
        out.text(99.7, 11.4, 97.1, report::title(), titleFont, Qt::AlignRight);
        out.line(18.3);
        out.text(0.8, 20.6, 0, tr("Empresa:"), headerFont);
        out.text(15.6, 20.6, 113.2, pplbEmpresa, headerFont);
        out.text(2.1, 25.4, 0, tr("Período:"), headerFont);
        out.text(15.6, 25.4, 67.7, pplbPeriodo, headerFont);
        out.line(32.8);
        // The grid's titles; the company's column is narrower on paper and has its own.
        const struct
        {
            double left;
            struct
            {
                const char* source;
                const char* comment;
            } caption;
        } headings[] = {
            {0.8, QT_TRANSLATE_NOOP3("TF_ProcessarContabilizacaoInconsistencia", "Empresa",
                                     "printed column heading, 12 mm wide")},
            {13.2, QT_TRANSLATE_NOOP3("TF_ProcessarContabilizacaoInconsistencia", "Data", "")},
            {40.2, QT_TRANSLATE_NOOP3("TF_ProcessarContabilizacaoInconsistencia", "Chave", "")},
            {49.5, QT_TRANSLATE_NOOP3("TF_ProcessarContabilizacaoInconsistencia", "Espécie", "")},
            {86.5, QT_TRANSLATE_NOOP3("TF_ProcessarContabilizacaoInconsistencia", "Documento", "")},
            {108.0, QT_TRANSLATE_NOOP3("TF_ProcessarContabilizacaoInconsistencia", "Descrição", "")},
        };
        // The table only marks its texts for translation; tr() looks them up here, so each
        // printing follows the active language.
        for (const auto& h : headings)
            out.text(h.left, 33.3, 0, tr(h.caption.source, h.caption.comment), columnFont);
        out.line(37.3);

        const double footerTop = kPageHeight - kFooterHeight;
        out.line(footerTop);
        out.text(0, footerTop + 0.5, 52.7, report::branding(), footerFont);
        out.text(138.4, footerTop + 0.5, 0, tr("Emissão:"), footerFont);
        out.text(153.7, footerTop + 0.5, 16.4, emissao, footerFont);
        out.text(178.9, footerTop + 0.5, 0, tr("Pag.:"), footerFont);
        // The box ends at 196.9 mm and is narrower than two digits, so longer page numbers grow to
        // the left.
        out.text(195.0, footerTop + 0.5, 1.9, QString::number(page), footerFont, Qt::AlignRight);
        y = kHeaderHeight;
    };

    // Called before the loop, so a result without rows still gives one page with header and
    // footer.
    startPage();
    Query& q = *Q_Inconsistencia;
    const auto field = [&q](int row, const char* name) {
        // A column missing from the result gives an invalid value, which prints as an empty cell
        // instead of stopping the report.
        const int column = q.fieldIndex(QLatin1String(name));
        return column < 0 ? QVariant() : q.value(row, column);
    };
    for (int row = 0; q.isOpen() && row < q.recordCount(); ++row) {
        // The printed description is read from DESCRICAO_ERRO, whereas the grid's column shows
        // DESCRICAO.
        const QStringList descricao =
            out.wrap(field(row, "DESCRICAO_ERRO").toString(), columnFont, kDescricaoWidth);
        // With lines of 3.2 mm, one line still takes 3.7 and three take 9.6. At y = 260 those
        // three would end at 269.6, past the limit of 266.5, so the row moves to a new page.
        const double height = std::max(kDetailHeight, descricao.size() * detailLine);
        // A row that fits on a page is never split; a longer one continues on the next pages.
        if (y + height > detailBottom && y > kHeaderHeight && height <= detailBottom - kHeaderHeight)
            startPage();
        // The five short fields are drawn once, at the row's top; they are not repeated where a
        // long description continues.
        out.text(0.5, y, 11.1, numberText(field(row, "CODIGO_EMPRESA")), columnFont, Qt::AlignRight);
        out.text(13.2, y, 16.9, dateText(field(row, "DATA")), columnFont);
        out.text(31.0, y, 17.5, numberText(field(row, "CHAVE")), columnFont, Qt::AlignRight);
        out.text(49.2, y, 36.0, field(row, "ESPECIE").toString(), columnFont);
        out.text(86.5, y, 20.6, field(row, "DOCUMENTO").toString(), columnFont);
        double lineTop = y;
        for (const QString& line : descricao) {
            // Breaks a description taller than the detail area between two lines. With lines of
            // 3.2 mm, one starting at 264 would end at 267.2, so it goes to the next page at 38.1.
            if (lineTop + detailLine > detailBottom) {
                startPage();
                lineTop = y;
            }
            out.text(kDescricaoLeft, lineTop, kDescricaoWidth, line, columnFont);
            lineTop += detailLine;
        }
        // The next row starts below the last printed line, but at least 3.7 mm under y. After a
        // continuation y is the new page's start, so the result refers to that page: five lines of
        // 3.2 mm there give 54.1.
        y = std::max(lineTop, y + kDetailHeight);
    }
}
