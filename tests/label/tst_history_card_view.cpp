// The history cards on screen: size and number of visible cards, what a card paints, and the
// current card following the history query's current row and the other way round.

#include "label/history_card_view.h"
#include "label/label_fixture.h"
#include "label/label_lookup.h"
#include "platform/db/query.h"
#include "platform/widgets/fonts.h"
#include "support/test_plant.h"

#include <QAbstractItemModelTester>
#include <QPainter>
#include <QtTest>

using namespace vorna;

namespace {

// Produced on 01/02, then blocked and released four times; the newest exactly at midnight.
QString fiveCards()
{
    // Everything hangs off one box: the loop below refers to box 1, sector 6 and reason 8 by the
    // ids given here, so those ids must change together.
    QString sql = QStringLiteral(R"(
INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, data_etiqueta) VALUES (1, 'CX0001', 100, 3, 55, '2024-02-01 08:00:00');
INSERT INTO vorna_pcp.setor_industria (id_setor_industria, codigo_setor, descricao) VALUES (6, 12, 'Qualidade');
INSERT INTO vorna_pcp.motivo_bloqueio (id_motivo_bloqueio, codigo_motivo_bloqueio, descricao) VALUES (8, 31, 'Temperatura alta');
)");
    const char* const days[] = {"2024-02-02 09:30:00", "2024-02-03 11:00:00", "2024-02-04 12:00:00",
                                "2024-02-05 00:00:00"};
    // Even i blocks and odd i releases, and later entries get later dates. i = 3 writes id 4, a
    // release at 2024-02-05 00:00:00, which becomes card 0. i = 2 writes a block at noon on 04/02,
    // card 1. The production itself ends up as card 4.
    for (int i = 0; i < 4; ++i)
        sql +=
            QStringLiteral("INSERT INTO vorna_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, "
                           "id_lote_entrada, bloqueado, data_operacao, usuario, id_setor_industria, "
                           "id_motivo_bloqueio) VALUES (%1, 1, %2, '%3', 'ana', 6, 8);\n")
                .arg(i + 1)
                .arg(i % 2 == 0 ? 1 : 0)
                .arg(QLatin1String(days[i]));
    return sql;
}

// Pixels of a region that are darker than mid grey: where black text was drawn.
int darkPixels(const QImage& image, const QRect& region)
{
    // The limit of 96 lies below both greys of the card's band (174 and 111) and below the magenta
    // that paintCard() fills with, whose grey value is 127. None of them is therefore mistaken for
    // black text.
    int n = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=. A
    // region starting at y 36 with height 22 covers rows 36 to 57. It has to lie within the image,
    // since pixel() has no meaningful result outside it.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(image.pixel(x, y)) < 96)
                ++n;
    return n;
}

// Counts pure white alone, so the blended edge pixels of smoothed letters are left out. It is used
// on the grey band, where white can come from text but not from the background.
int whitePixels(const QImage& image, const QRect& region)
{
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                ++n;
    return n;
}

} // namespace

// The plant and its connection live for the whole run, while query, view and model check are new
// for each test function and each data row. A test may therefore move, edit, close or even destroy
// its query without affecting the next one.
class TstHistoryCardView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void cardSizeAndThreeVisible();
    // QtTest pairs this with modelCarriesTheCardTexts() by the _data ending, so both must be
    // renamed together.
    void modelCarriesTheCardTexts_data();
    void modelCarriesTheCardTexts();
    void paintsBandAndLines();
    void longLastLineWraps();
    void currentCardFollowsQuery();
    void queryFollowsCurrentCard();
    void keyboardMovesTheQuery();
    void reopenAndClose();
    void lastCardScrollsIntoView();

private:
    QImage paintCard(int row, bool selected = false);
    // The members are declared in the order they depend on each other. Destruction runs backwards,
    // from model check to plant, which is also the order used by cleanup() and cleanupTestCase().
    std::unique_ptr<testplant::TestPlant> m_plant;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<db::Query> m_query;
    std::unique_ptr<label::HistoryCardView> m_view;
    // Checks every change of the view's model as it happens, in every test.
    std::unique_ptr<QAbstractItemModelTester> m_modelCheck;
};

void TstHistoryCardView::initTestCase()
{
    // An exception must not leave a test slot. Turned into a failure here, it reports its text and
    // keeps the tests from running without a plant.
    try {
        m_plant = std::make_unique<testplant::TestPlant>();
        m_db = m_plant->connect();
        labeltest::relaxDurability(m_db->connection());
        labeltest::loadCase(m_db->connection(), fiveCards());
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
}

void TstHistoryCardView::init()
{
    m_query = std::make_unique<db::Query>();
    m_view = std::make_unique<label::HistoryCardView>();
    // Attached while the model is still empty, so that setting the query and filling the model are
    // checked too. In QtTest mode a broken model rule fails the running test.
    m_modelCheck = std::make_unique<QAbstractItemModelTester>(
        m_view->historyModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The view gets the query before it is opened, so the cards can appear only if the view reacts
    // to the opening.
    m_view->setQuery(m_query.get());
    label::openOperacoes(*m_query, QStringLiteral("CX0001"));
    m_view->show();
}

void TstHistoryCardView::cleanup()
{
    // The checker watches a model reached through the view, so it goes first. The query may
    // already be gone after reopenAndClose(), and resetting an empty pointer does nothing.
    m_modelCheck.reset();
    m_view.reset();
    m_query.reset();
}

void TstHistoryCardView::cleanupTestCase()
{
    m_db.reset();
    m_plant.reset();
}

QImage TstHistoryCardView::paintCard(int row, bool selected)
{
    QImage image(label::HistoryCardDelegate::kCardWidth, label::HistoryCardDelegate::kCardHeight,
                 QImage::Format_RGB32);
    // Magenta marks what the delegate leaves unpainted. paintsBandAndLines() looks for it in the
    // bottom right corner, at (555, 184) of a 556 by 185 card.
    image.fill(Qt::magenta);
    QStyleOptionViewItem option;
    // initFrom() also copies the widget's rectangle, so the card's own rectangle has to be set
    // after it. It does not fill the view item's font, which is why that is set separately.
    option.initFrom(m_view.get());
    option.rect = image.rect();
    option.font = m_view->font();
    if (selected)
        option.state |= QStyle::State_Selected;
    QPainter painter(&image);
    m_view->itemDelegate()->paint(&painter, option, m_view->historyModel()->index(row));
    return image;
}

void TstHistoryCardView::cardSizeAndThreeVisible()
{
    QCOMPARE(m_view->objectName(), QStringLiteral("ctrlgrdOperacao"));
    QCOMPARE(m_view->historyModel()->rowCount(), 5);
    const QStyleOptionViewItem option;
    QCOMPARE(m_view->itemDelegate()->sizeHint(option, m_view->historyModel()->index(0)), QSize(556, 185));
    QCOMPARE(m_view->viewport()->height(), 3 * 185);
    QVERIFY(m_view->viewport()->width() >= 556);
    // Three cards of 185 make 555 pixels, so cards 0 to 2 end at y 554 and card 3 would start at
    // 555. Testing for no intersection also rules out a sliver of the fourth card.
    const QRect viewport = m_view->viewport()->rect();
    for (int row = 0; row < 3; ++row)
        QVERIFY2(viewport.contains(m_view->visualRect(m_view->historyModel()->index(row))),
                 qPrintable(QString::number(row)));
    QVERIFY(!viewport.intersects(m_view->visualRect(m_view->historyModel()->index(3))));
    // The cards' normal font is the screen's 11-pixel "MS Sans Serif", drawn with the same
    // installed face as every other text of the screen in that font.
    vorna::widgets::installFontSubstitutes(); // as every screen of the module does
    // QFontInfo tells which face is really used, whereas QFont would merely repeat the family
    // asked for. Comparing two resolved families works whatever substitute is installed.
    const QFontInfo cards(m_view->font());
    QCOMPARE(cards.pixelSize(), 11);
    QCOMPARE(cards.family(), QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family());
}

void TstHistoryCardView::modelCarriesTheCardTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    // The expected values mix texts and a number, so the column holds QVariant and the test
    // compares both sides as strings.
    QTest::addColumn<QVariant>("expected");

    using M = label::HistoryModel;
    // Sequence numbers count up from the oldest operation while rows count down from the newest:
    // row 0 is number 5 and row 4 is number 1.
    QTest::newRow("newest first") << 0 << int(M::SequenceRole) << QVariant("5");
    QTest::newRow("midnight shows the day only") << 0 << int(M::DateRole) << QVariant("05/02/2024");
    QTest::newRow("time shown otherwise") << 1 << int(M::DateRole) << QVariant("04/02/2024 12:00:00");
    QTest::newRow("operation") << 0 << int(M::OperationRole) << QVariant("Produção Desbloqueada");
    QTest::newRow("empty line") << 0 << int(M::Line1Role) << QVariant("");
    QTest::newRow("third line") << 0 << int(M::Line3Role) << QVariant("Usuário: ana");
    QTest::newRow("sixth line") << 1 << int(M::Line6Role)
                                << QVariant("Motivo Bloqueio: 31 - Temperatura alta");
    QTest::newRow("status") << 1 << int(M::StatusRole) << QVariant("Bloqueada");
    QTest::newRow("colour") << 1 << int(M::ColourRole) << QVariant(1);
    QTest::newRow("oldest last") << 4 << int(M::OperationRole) << QVariant("Produção");
    // The family is not among the rows written by fiveCards(), so this line depends on product
    // data already in the plant.
    QTest::newRow("fourth line of the oldest")
        << 4 << int(M::Line4Role) << QVariant("Família: 4 - Cortes nobres");
}

void TstHistoryCardView::modelCarriesTheCardTexts()
{
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    const QVariant got = m_view->historyModel()->index(row).data(role);
    // As strings, a null value and an empty text are equal, so "empty line" accepts either from
    // the model.
    QCOMPARE(got.toString(), expected.toString());
}

void TstHistoryCardView::paintsBandAndLines()
{
    // The oldest card, "Produção": line 4 ("Família: ...") on the right of the first line,
    // nothing on line 5 and 6 (a single blank each).
    const QImage image = paintCard(4);
    // Both sample points avoid the text: one in the band above the letters, one near the corner of
    // the number's box.
    QCOMPARE(image.pixel(300, 2), qRgb(174, 174, 174));
    QCOMPARE(image.pixel(5, 4), qRgb(111, 111, 111));
    QVERIFY(whitePixels(image, QRect(4, 3, 48, 22)) > 0);    // the number in the dark box
    QVERIFY(whitePixels(image, QRect(60, 0, 490, 28)) > 30); // date and operation
    QVERIFY(darkPixels(image, QRect(0, 0, 556, 28)) == 0);   // nothing black in the band
    // Body lines are 22 pixels apart: 36, 58 and 80 for the first three, then 102 for LINHA_5 and
    // 124 for LINHA_6. LINHA_1 and LINHA_4 share y 36, in regions that do not overlap (x 8 to 277
    // and 286 to 547).
    const int firstLine = 36;
    QVERIFY(darkPixels(image, QRect(8, firstLine, 270, 22)) > 0);      // LINHA_1
    QVERIFY(darkPixels(image, QRect(286, firstLine, 262, 22)) > 0);    // LINHA_4 on the right
    QVERIFY(darkPixels(image, QRect(8, firstLine + 22, 540, 22)) > 0); // LINHA_2
    QVERIFY(darkPixels(image, QRect(8, firstLine + 44, 540, 22)) > 0); // LINHA_3
    QCOMPARE(darkPixels(image, QRect(8, firstLine + 66, 540, 22)), 0); // LINHA_5: a blank
    QCOMPARE(darkPixels(image, QRect(8, firstLine + 88, 540, 44)), 0); // LINHA_6: a blank
    QVERIFY(image.pixel(555, 184) != qRgb(255, 0, 255));               // the whole card is painted

    // A blocking card: LINHA_1 and LINHA_4 are empty, LINHA_5 and LINHA_6 are not.
    const QImage blocking = paintCard(1);
    QCOMPARE(darkPixels(blocking, QRect(8, firstLine, 540, 22)), 0);
    QVERIFY(darkPixels(blocking, QRect(8, firstLine + 66, 540, 22)) > 0);
    QVERIFY(darkPixels(blocking, QRect(8, firstLine + 88, 540, 22)) > 0);
    QCOMPARE(darkPixels(blocking, QRect(8, firstLine + 110, 540, 22)), 0); // no wrap needed
}

void TstHistoryCardView::longLastLineWraps()
{
    // Editing the row in the query repaints the card from the new text.
    m_query->setRecNo(1);
    // 22 characters plus 6 times 28 make 190, too many for 540 pixels in an 11-pixel font.
    m_query->fieldByName(QStringLiteral("LINHA_6"))
        .setValue(QStringLiteral("Motivo Bloqueio: 31 - ") +
                  QStringLiteral("temperatura acima do limite ").repeated(6));
    QCOMPARE(m_view->historyModel()->index(1).data(label::HistoryModel::Line6Role).toString().left(22),
             QStringLiteral("Motivo Bloqueio: 31 - "));
    const QImage image = paintCard(1);
    const int sixthLine = 36 + 88;
    QVERIFY(darkPixels(image, QRect(8, sixthLine, 540, 22)) > 0);
    QVERIFY(darkPixels(image, QRect(8, sixthLine + 22, 540, 22)) > 0); // wrapped onto a second line
}

void TstHistoryCardView::currentCardFollowsQuery()
{
    QCOMPARE(m_view->currentIndex().row(), 0);
    m_query->setRecNo(2);
    QCOMPARE(m_view->currentIndex().row(), 2);
    // Current and selected are separate states in a Qt view, so the selection is checked as well.
    QVERIFY(m_view->selectionModel()->isSelected(m_view->historyModel()->index(2)));
    m_query->last();
    QCOMPARE(m_view->currentIndex().row(), 4);
    m_query->first();
    QCOMPARE(m_view->currentIndex().row(), 0);
}

void TstHistoryCardView::queryFollowsCurrentCard()
{
    // Created after init() has opened the query, so the spy counts the click's change alone.
    QSignalSpy rowChanges(m_query.get(), &db::Query::currentRowChanged);
    const QRect second = m_view->visualRect(m_view->historyModel()->index(1));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(m_query->recNo(), 1);
    QCOMPARE(m_query->fieldByName(QStringLiteral("STATUS")).asString(), QStringLiteral("Bloqueada"));
    QCOMPARE(rowChanges.count(), 1); // once, not echoed back and forth
    QCOMPARE(rowChanges.first().first().toInt(), 1);
}

void TstHistoryCardView::keyboardMovesTheQuery()
{
    m_view->setFocus();
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    QCOMPARE(m_query->recNo(), 1);
    QTest::keyClick(m_view.get(), Qt::Key_End);
    QCOMPARE(m_query->recNo(), 4);
    QCOMPARE(m_query->fieldByName(QStringLiteral("STATUS")).asString(), QStringLiteral("Produzida"));
}

void TstHistoryCardView::reopenAndClose()
{
    // Moves off the first row, so that the return to row 0 after reopening is a real change and
    // not a leftover.
    m_query->setRecNo(3);
    label::openOperacoes(*m_query, QStringLiteral("CX0001"));
    QCOMPARE(m_view->historyModel()->rowCount(), 5);
    QCOMPARE(m_view->currentIndex().row(), 0);
    QCOMPARE(m_query->recNo(), 0);

    // A box without history gives an open but empty query: no cards and no valid current index.
    label::openOperacoes(*m_query, QStringLiteral("NO-SUCH-BOX"));
    QCOMPARE(m_view->historyModel()->rowCount(), 0);
    QVERIFY(!m_view->currentIndex().isValid());

    label::openOperacoes(*m_query, QStringLiteral("CX0001"));
    m_query->close();
    QCOMPARE(m_view->historyModel()->rowCount(), 0);

    // A view whose query goes away is left empty, not dangling.
    label::openOperacoes(*m_query, QStringLiteral("CX0001"));
    QCOMPARE(m_view->historyModel()->rowCount(), 5);
    // Destroys the query before the view, the reverse of cleanup(). The view has to drop its cards
    // and forget the pointer by itself.
    m_query.reset();
    QCOMPARE(m_view->historyModel()->rowCount(), 0);
    QVERIFY(!m_view->query());
}

void TstHistoryCardView::lastCardScrollsIntoView()
{
    const QRect viewport = m_view->viewport()->rect();
    QVERIFY(!viewport.contains(m_view->visualRect(m_view->historyModel()->index(4))));
    m_query->last();
    // No events are processed after last(), so the scrolling must have happened by the time it
    // returns.
    QVERIFY(viewport.contains(m_view->visualRect(m_view->historyModel()->index(4))));
}

// The view is a widget, so the test needs the application object that QTEST_MAIN creates.
QTEST_MAIN(TstHistoryCardView)
#include "tst_history_card_view.moc"
