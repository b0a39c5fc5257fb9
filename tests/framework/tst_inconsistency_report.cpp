// The accounting inconsistency report window on a plant database, once per engine: the grid's
// rows, order and footer, the header texts from the session, and the printed report read back
// from its PDF.

#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/app/clock.h"
#include "platform/db/database.h"
#include "platform/db/dialect.h"
#include "session/U_VORNA.h"
#include "session/grid_localizer.h"
#include "session/module_format.h"
#include "support/modal_answerer.h"
#include "support/test_plant.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using vorna::db::Database;
using vorna::testplant::TestPlant;
using vorna::testsupport::ModalAnswerer;

namespace {

// This one alias ties direct SQL to the plant's connection: setEmpresa takes its statement from
// m_db's dialect but runs it through the alias, as the inserts and the server clock offset do.
const QString kAlias = QStringLiteral("Data_Base");
using Report = FormPtr<TF_ProcessarContabilizacaoInconsistencia>;

// The tests fill this by position, so the field order is part of every insert call. It is also the
// order of the grid's columns: index(0, 4) reads documento and index(1, 5) reads descricao.
struct Row
{
    int empresa;
    QDate data;
    int chave;
    QString especie;
    QString documento;
    QString descricao;
};

// Values are bound by name and not pasted into the statement, so accents, line breaks and long
// descriptions reach the table without quoting.
void insert(const Row& r)
{
    vorna::testplant::execSql(
        kAlias,
        QStringLiteral("insert into vorna_fis.inconsistencia_contabilizacao "
                       "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                       "values (:empresa, :data, :chave, :especie, :documento, :descricao)"),
        {{QStringLiteral("empresa"), r.empresa},
         {QStringLiteral("data"), r.data},
         {QStringLiteral("chave"), r.chave},
         {QStringLiteral("especie"), r.especie},
         {QStringLiteral("documento"), r.documento},
         {QStringLiteral("descricao"), r.descricao}});
}

// A description of distinct words, so that any lost or repeated piece shows.
QString words(int row, int length)
{
    // Whole words are added until the length is reached, then the text is cut and trimmed, so the
    // result can be shorter than asked. words(4, 40) adds eight pieces of five characters, "r4w0 "
    // to "r4w7 ", and trimming the last blank leaves 39.
    QString text;
    for (int w = 0; text.size() < length; ++w)
        text += QStringLiteral("r%1w%2 ").arg(row).arg(w);
    return text.left(length).trimmed();
}

QString withoutBlanks(QString s)
{
    // \s also matches line breaks and form feeds, so text that the report wrapped over several
    // lines compares equal to the unbroken original. The pattern is static to be compiled once;
    // the string comes by value because remove() changes it in place.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return s.remove(blanks);
}

// Reads a PDF back through the external pdftotext program, which must be on the path. -layout
// keeps the columns of a printed line on one text line, and the final "-" sends the text to
// standard output. A missing program, a timeout or a nonzero exit code all give an empty string.
QString pdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

// Qt Test runs initTestCase once, init before each test and each data row, and cleanupTestCase at
// the end. All tests share one plant, so whatever a test changes in the table, the company or the
// clocks has to be undone in init. Rows, company and clock offset are normally set before the
// window is created, because it opens its query and takes its header texts while being made.
class TestInconsistencyReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestPlant> m_plant;
    // Declared after the plant it connects to, so that even without cleanupTestCase the connection
    // is destroyed first.
    std::unique_ptr<Database> m_db;

    void setEmpresa(int codigo)
    {
        // The dialect supplies the engine's own statement for setting the company, and the first
        // entry of the fragment is the one run. This needs m_db, so it works only after
        // initTestCase. The company changes the header text but does not filter rows: with company
        // 1 set, the grid still shows a row of company 2.
        const QString statement =
            m_db->connection().dialect().fragment(vorna::db::Fragment::SetEmpresa).constFirst();
        vorna::testplant::execSql(kAlias, statement, {{QStringLiteral("empresa"), codigo}});
    }

    // The server clock runs that many days ahead of the workstation's.
    void setServerDaysAhead(int days)
    {
        // The offset is in seconds, 86400 to a day, so 40 days give 3456000. Widening before the
        // multiplication keeps large day counts from overflowing int.
        vorna::testplant::setServerClockOffset(kAlias, qint64(days) * 86400);
    }

    // A report window made while the server's date stayed the same, and that date as the
    // window shows it: made again when the server's midnight fell in between.
    static Report makeReport(QDate& serverDay)
    {
        // The date is read before and after the window is made. If both agree, the window must
        // have been made on that day; if midnight passed in between, the window is dropped and
        // another is made. After three failures the result is null and serverDay is left
        // untouched, so callers verify the pointer before using either.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QDate before = vorna::session::DataHoraServidor().date();
            Report w(TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
            if (vorna::session::DataHoraServidor().date() == before) {
                serverDay = before;
                return w;
            }
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // Fixes the session's date format so that the grid's dates can be compared as text, such
        // as 05/03/2026.
        vorna::session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
        m_plant = std::make_unique<TestPlant>();
        // The two names differ beyond their case, so a header that used nome_fantasia in place of
        // razao_social would fail the comparisons.
        m_plant->load(
            QStringLiteral("INSERT INTO vorna_fis.empresa (codigo_empresa, razao_social, nome_fantasia) "
                           "VALUES (1, 'Frigorífico Serra Azul Ltda', 'SERRA AZUL');"));
        m_db = m_plant->connect(kAlias);
    }

    void cleanupTestCase()
    {
        // Teardown runs backwards from set-up: the clock offset is cleared while the alias is
        // still connected, then the connection goes, then the plant.
        vorna::testplant::resetServerClockOffset(kAlias);
        m_db.reset();
        m_plant.reset();
    }

    void init()
    {
        // Rows left by the previous test would change the totals and the order expected by the
        // next one.
        vorna::testplant::execSql(kAlias,
                                  QStringLiteral("delete from vorna_fis.inconsistencia_contabilizacao"));
        setEmpresa(1);
        setServerDaysAhead(0);
        // Drops the fixed workstation clock that reportPdf installs and does not remove itself.
        vorna::app::setWorkstationClock({});
    }

    void windowAndGridLayout()
    {
        Report w(TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
        QCOMPARE(w->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        QCOMPARE(w->size(), QSize(885, 560));
        QCOMPARE(w->B_Imprime->text(), QStringLiteral("&Imprime"));
        QCOMPARE(w->B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
        QVERIFY(w->Q_Inconsistencia->isOpen());
        const QStringList captions = {QStringLiteral("Empresa"),   QStringLiteral("Data"),
                                      QStringLiteral("Chave"),     QStringLiteral("Espécie"),
                                      QStringLiteral("Documento"), QStringLiteral("Descrição")};
        // Only the first five columns have a fixed width. The sixth takes the remaining space, so
        // the loop compares widths for i < 5 and the resize mode is checked separately.
        const int widths[] = {76, 74, 69, 126, 146};
        QHeaderView* header = w->cxGrid1DBTableView1->horizontalHeader();
        QCOMPARE(w->DS_Inconsistencia->columnCount(), captions.size());
        for (int i = 0; i < captions.size(); ++i) {
            QCOMPARE(w->DS_Inconsistencia->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(),
                     captions.at(i));
            QCOMPARE(w->DS_Inconsistencia->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignCenter));
            if (i < 5)
                QCOMPARE(header->sectionSize(i), widths[i]);
        }
        QCOMPARE(header->sectionResizeMode(5), QHeaderView::Stretch);
        QCOMPARE(w->cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:0"));
        QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        // Positions inside the toolbar are read after show(), when Qt has laid out the child
        // widgets.
        w->show();
        QCOMPARE(w->B_Imprime->geometry(), QRect(74, 0, 65, 26));
        QCOMPARE(w->ToolButton1->width(), 8);
    }

    void rowsInOrderWithFooterAndShortDescription()
    {
        // Longer than the 250 characters that the grid is expected to show, so the cut can be
        // seen. The cut falls right after a letter and digit, not on a blank, so trimming could
        // not hide a wrong length.
        const QString longText = words(9, 300);
        // Inserted in the reverse of the expected order, and the row expected first belongs to
        // company 2. Neither insertion order nor sorting by company first would pass.
        insert({1, QDate(2026, 3, 6), 30, QStringLiteral("NF SAIDA"), QStringLiteral("D3"),
                QStringLiteral("c")});
        insert({1, QDate(2026, 3, 5), 20, QStringLiteral("NF SAIDA"), QStringLiteral("D2"), longText});
        insert({2, QDate(2026, 3, 5), 10, QStringLiteral("NF ENTRADA"), QStringLiteral("D1"),
                QStringLiteral("a")});

        Report w(TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
        QAbstractItemModel* m = w->DS_Inconsistencia;
        // Stays attached to the model for the rest of the test, so the close and reopen below are
        // checked for consistent model signals too.
        QAbstractItemModelTester check(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m->rowCount(), 3);
        const QStringList documents = {m->index(0, 4).data().toString(), m->index(1, 4).data().toString(),
                                       m->index(2, 4).data().toString()};
        QCOMPARE(documents, (QStringList{QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")}));
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("2"));
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("05/03/2026"));
        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("10"));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("NF ENTRADA"));
        QCOMPARE(m->index(1, 5).data().toString(), longText.left(250));
        QCOMPARE(w->cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:3"));

        // Reopened as the error window does, it shows what is recorded now.
        insert({1, QDate(2026, 3, 7), 40, QStringLiteral("NF SAIDA"), QStringLiteral("D4"),
                QStringLiteral("d")});
        // The footer follows the dataset and not the table: it drops to 0 while the query is
        // closed, although four rows are stored, and counts the new row only after open().
        w->Q_Inconsistencia->close();
        QCOMPARE(w->cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:0"));
        w->Q_Inconsistencia->open();
        QCOMPARE(w->cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:4"));
    }

    void headerTextsFromTheSession_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("nome");
        // The expected text is razao_social in capitals except for the accented í, which stays
        // lowercase. The comparison is exact, so a fully capitalised name would fail.
        QTest::newRow("current company") << 1 << QStringLiteral("FRIGORíFICO SERRA AZUL LTDA");
        QTest::newRow("all companies") << 0 << QStringLiteral("<Todas>");
    }

    void headerTextsFromTheSession()
    {
        QFETCH(int, empresa);
        QFETCH(QString, nome);
        setEmpresa(empresa);
        // Sets the two clocks far enough apart that a period taken from the workstation's date
        // could not pass.
        setServerDaysAhead(40);
        QDate serverDay;
        Report w = makeReport(serverDay);
        QVERIFY(w);
        // The period is the server's day, 40 days after the workstation's (give or take the
        // workstation's midnight).
        QVERIFY(qAbs(QDate::currentDate().daysTo(serverDay) - 40) <= 1);
        // Qt writes the month as MM, since mm means minutes there, unlike the dd/mm/yyyy given to
        // the session. The period repeats this one day on both sides of " a ".
        const QString day = serverDay.toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(w->sEmpresaContabil, nome);
        QCOMPARE(w->sPeriodoContabil, day + QStringLiteral(" a ") + day);
        // The printed labels hold a placeholder until RelatorioBeforePrint copies the session
        // texts into them, so the handler is called directly to see the change.
        QCOMPARE(w->pplbEmpresa, QStringLiteral("-"));
        w->RelatorioBeforePrint(w.get());
        QCOMPARE(w->pplbEmpresa, nome);
        QCOMPARE(w->pplbPeriodo, w->sPeriodoContabil);
    }

    void reportPdf_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("nome");
        QTest::newRow("company") << 1 << QStringLiteral("FRIGORíFICO SERRA AZUL LTDA");
        QTest::newRow("all companies") << 0 << QStringLiteral("<Todas>");
    }

    void reportPdf()
    {
        QFETCH(int, empresa);
        QFETCH(QString, nome);
        setEmpresa(empresa);
        const int rows = 45;
        QStringList descriptions;
        // Every third row, 15 of the 45, gets about 600 characters, which forces wrapping and
        // several pages. Row 7 would have been a short one and gets the text with the empty line
        // instead.
        for (int i = 0; i < rows; ++i) {
            // Some long, some short, one with an empty line inside.
            QString d = words(i, i % 3 == 0 ? 600 : 40);
            if (i == 7)
                d = QStringLiteral("primeira linha\n\nterceira linha");
            descriptions << d;
            // Date and key both rise with i, from 1 March and 1000 to 14 April and 1044, so the
            // order of insertion is also the order expected in print.
            insert({1, QDate(2026, 3, 1).addDays(i), 1000 + i, QStringLiteral("NF SAIDA"),
                    QStringLiteral("DOC%1").arg(i), d});
        }
        // Printed on the workstation's day; the period is the server's.
        vorna::app::setWorkstationClock([] { return QDateTime(QDate(2026, 4, 20), QTime(23, 59, 59)); });
        QDate serverDay;
        Report w = makeReport(serverDay);
        QVERIFY(w);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
        w->writeReportPdf(path);
        const QString text = pdfText(path);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");

        // pdftotext ends each page with a form feed, so three pages split into four pieces. The
        // blank last piece is removed, or the page count and the header checks would include a
        // page that does not exist.
        QStringList pages = text.split(u'\f');
        if (pages.last().trimmed().isEmpty())
            pages.removeLast();
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        const QString day = serverDay.toString(QStringLiteral("dd/MM/yyyy"));
        // The name is escaped to match literally, and \s+ accepts whatever padding -layout puts
        // after the label.
        const QRegularExpression empresaLine(QStringLiteral("Empresa:\\s+") +
                                             QRegularExpression::escape(nome));
        // arg() replaces every %1, so a single argument fills both ends of the period.
        const QRegularExpression periodoLine(
            QStringLiteral("Período:\\s+%1 a %1").arg(QRegularExpression::escape(day)));
        for (int p = 0; p < pages.size(); ++p) {
            const QString& page = pages.at(p);
            QVERIFY(page.contains(QStringLiteral("Relação Inconsistências Contabilização")));
            QVERIFY2(page.contains(empresaLine), qPrintable(page.left(400)));
            QVERIFY(page.contains(periodoLine));
            QVERIFY(page.contains(QRegularExpression(QStringLiteral("Emissão:\\s+20/04/2026"))));
            // Multiline mode lets $ match at the end of a line, so the number must be the last
            // thing on it: on page 1, "Pag.: 10" would not pass.
            QVERIFY2(page.contains(QRegularExpression(QStringLiteral("Pag\\.:\\s+%1\\s*$").arg(p + 1),
                                                      QRegularExpression::MultilineOption)),
                     qPrintable(QStringLiteral("page %1").arg(p + 1)));
        }
        // Every row, its description whole and in the query's order.
        const QString flat = withoutBlanks(text);
        qsizetype from = 0;
        for (int i = 0; i < rows; ++i) {
            // Searching from the previous description's start proves the order. The match must be
            // unbroken, so a description split by a page's header texts would not be found.
            const qsizetype at = flat.indexOf(withoutBlanks(descriptions.at(i)), from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("row %1").arg(i)));
            // Looks backwards from the description for its document number, which must lie after
            // the previous description's start. Going backwards also keeps DOC1 from being
            // satisfied by DOC10, which comes later.
            QVERIFY(flat.lastIndexOf(QStringLiteral("DOC%1").arg(i), at) >= from);
            from = at;
        }
        // The empty line of a description is kept.
        QVERIFY(
            text.contains(QRegularExpression(QStringLiteral("primeira linha *\\n *\\n *terceira linha"))));
    }

    void descriptionLongerThanAPageContinuesOnTheNext()
    {
        QStringList lines;
        // The "fim" ending keeps one line from matching inside another: without it, "linha1" would
        // also be counted in "linha10" and the count of 1 below would fail.
        for (int i = 1; i <= 120; ++i)
            lines << QStringLiteral("linha%1fim").arg(i);
        insert({1, QDate(2026, 3, 5), 1, QStringLiteral("NF"), QStringLiteral("D1"), lines.join(u'\n')});
        insert(
            {1, QDate(2026, 3, 6), 2, QStringLiteral("NF"), QStringLiteral("D2"), QStringLiteral("depois")});
        Report w(TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("longa.pdf"));
        w->writeReportPdf(path);
        const QString text = pdfText(path);
        // One form feed per page, so two or more mean that the report did run past its first page.
        QCOMPARE(text.count(u'\f') >= 2, true);
        qsizetype from = 0;
        for (const QString& line : lines) {
            QCOMPARE(text.count(line), 1);
            const qsizetype at = text.indexOf(line);
            QVERIFY2(at > from, qPrintable(line));
            from = at;
        }
        // The row after the tall one must follow its last line, not overlap it or get lost.
        QVERIFY(text.indexOf(QLatin1String("depois")) > from);
    }

    // The grid is one of the grid suite's: Enter leaves it as it leaves any other control, so
    // the focused cell stays where it was and the grid never gets the key.
    void enterInTheGridLeavesIt_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("first column") << 0;
        QTest::newRow("last column") << 5;
    }

    void enterInTheGridLeavesIt()
    {
        QFETCH(int, column);
        for (int i = 0; i < 3; ++i)
            insert({1, QDate(2026, 3, 5 + i), i, QStringLiteral("NF"), QStringLiteral("D%1").arg(i),
                    QStringLiteral("sem conta")});
        Report w(TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
        QTableView* grid = w->cxGrid1DBTableView1;
        QModelIndex cellAfter;
        // These starting values differ from the expected results, so the checks after exec() fail
        // if the callback never ran.
        int activations = -1;
        QWidget* focusAfter = nullptr;
        bool shownAfter = false;
        ModalAnswerer answerer;
        // exec() blocks until the window closes, so the key presses happen in this callback.
        // Results are copied out here and compared afterwards, once the modal loop has ended.
        answerer.inspect = [&](QWidget* modal) {
            QCOMPARE(modal, w.get());
            QApplication::setActiveWindow(modal);
            // The middle of the three rows, so a move up or down would show as well as one
            // sideways.
            grid->setCurrentIndex(grid->model()->index(1, column));
            grid->setFocus();
            QSignalSpy activated(grid, &QAbstractItemView::activated);
            QTest::keyClick(grid, Qt::Key_Return);
            cellAfter = grid->currentIndex();
            activations = int(activated.count());
            focusAfter = w->focusWidget();
            shownAfter = w->isVisible();
            // Closes the window so that exec() returns, with mrCancel as the result checked below.
            QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
        };

        QCOMPARE(w->exec(), int(vorna::framework::mrCancel));
        QCOMPARE(answerer.windowsAnswered(), 1);
        QCOMPARE(cellAfter, grid->model()->index(1, column));
        QCOMPARE(activations, 0);
        // The grid is the window's only control that takes the focus: moving on comes back to it.
        QCOMPARE(focusAfter, grid);
        QVERIFY(shownAfter);
    }

    // The grid's own notice over an empty list comes from the grid translation file while the
    // localizer is active, and is the built-in one otherwise.
    void gridNoticeFromTheTranslationFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The [Languages] section maps an index to a section name: index 1 is pt-BR, so
        // setLanguageIndex(1) selects the text under [pt-BR].
        file.write("[Languages]\n0=en\n1=pt-BR\n[pt-BR]\nGridNoDataInfoText=<Sem dados para exibir>\n");
        file.close();
        // Declared before the window, so it outlives the window when the test ends.
        vorna::session::GridLocalizer localizer;
        localizer.loadFromFile(path);
        localizer.setLanguageIndex(1);
        localizer.setActive(true);

        Report w(TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
        // A child widget counts as visible only when its window is shown, so the notice can be
        // checked only after this.
        w->show();
        const QLabel* notice = w->cxGrid1DBTableView1->noDataInfo();
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("<Sem dados para exibir>"));
        // The window is not made again: switching the localizer off must change the text of the
        // notice already on screen.
        localizer.setActive(false);
        QCOMPARE(notice->text(), QStringLiteral("<No data to display>"));
    }

    void printWithoutPrinterOffersPdf()
    {
        // With a default printer the click would not lead to the PDF offer, so the test applies
        // only to machines without one.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a printer");
        insert({1, QDate(2026, 3, 5), 1, QStringLiteral("NF"), QStringLiteral("D1"),
                QStringLiteral("sem conta")});
        Report w(TF_Global_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("escolhido.pdf"));
        ModalAnswerer answerer;
        // Answers are queued before the click because the dialogs open while the click is being
        // handled: first the question, then the file choice.
        answerer.queueQuestionAnswer(true);
        answerer.queueFileName(path);
        QTest::mouseClick(w->B_Imprime, Qt::LeftButton);
        QCOMPARE(answerer.seen,
                 (QStringList{QStringLiteral("pergunta: Nenhuma impressora está instalada neste "
                                             "computador.\nDeseja salvar o relatório em um "
                                             "arquivo PDF?"),
                              QStringLiteral("salvar: InconsistenciasContabeis.pdf")}));
        QVERIFY(pdfText(path).contains(QLatin1String("sem conta")));

        // Answered No, or with no file chosen: nothing is written.
        QVERIFY(QFile::remove(path));
        answerer.queueQuestionAnswer(false);
        QTest::mouseClick(w->B_Imprime, Qt::LeftButton);
        answerer.queueQuestionAnswer(true);
        QTest::mouseClick(w->B_Imprime, Qt::LeftButton);
        // Two windows from the first click, one question answered No, then a question and a file
        // dialog for which no name was queued: 2 + 1 + 2.
        QCOMPARE(answerer.seen.size(), 5);
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

// Creates the QApplication that the windows need and runs the slots. The moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestInconsistencyReport)
#include "tst_inconsistency_report.moc"
