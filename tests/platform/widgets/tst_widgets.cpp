/*
 * Checks the grids, the texts they draw, the access keys and the replacement of Windows font
 * faces. Standard item models stand in for real data. Slots ending in _data supply the rows with
 * which QTest calls the slot of the same name, so the two names must change together. Translators
 * are shared by the grids, so the test that installs them takes them out again before it ends.
 */
#include "platform/widgets/access_keys.h"
#include "platform/widgets/db_grid.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/grid_texts.h"
#include "platform/widgets/suite_grid.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

using vorna::widgets::DbGrid;
using vorna::widgets::GridTexts;
using vorna::widgets::SuiteGrid;

class TstWidgets : public QObject
{
    Q_OBJECT
private slots:
    void gridSelectedColumn_data();
    void gridSelectedColumn();
    void gridWithoutRowsKeepsColumn();
    void suiteGridNoticeOverAnEmptyList();
    void suiteGridTextsFromTheLatestTranslator();
    void suiteGridTabLeaves();
    void accessKeyClicksAtOnce_data();
    void accessKeyClicksAtOnce();
    void windowsFacesMapToInstalledFaces_data();
    void windowsFacesMapToInstalledFaces();
    void windowsAskForTheInstalledFaces();
};

void TstWidgets::gridSelectedColumn_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("select");
    QTest::addColumn<int>("expected");
    // From cell (2, 0), selecting column 1 has to end at (2, 1). With four columns the valid
    // numbers are 0 to 3, so 4 and -1 are the nearest refused values on either side, and column 2
    // stays selected.
    QTest::newRow("next column, same row") << 2 << 0 << 1 << 1;
    QTest::newRow("last column") << 1 << 0 << 3 << 3;
    QTest::newRow("back to the first") << 0 << 3 << 0 << 0;
    QTest::newRow("past the last is refused") << 1 << 2 << 4 << 2;
    QTest::newRow("negative is refused") << 1 << 2 << -1 << 2;
}

void TstWidgets::gridSelectedColumn()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, select);
    QFETCH(int, expected);
    QStandardItemModel model(3, 4);
    DbGrid grid;
    grid.setModel(&model);
    QCOMPARE(grid.columnCount(), 4);
    grid.setCurrentIndex(model.index(row, column));

    grid.setSelectedIndex(select);
    QCOMPARE(grid.selectedIndex(), expected);
    // The whole index is compared, so a column change that also jumped to another row fails. In
    // the refused rows the current cell must not move at all.
    QCOMPARE(grid.currentIndex(), model.index(row, expected));
}

void TstWidgets::gridWithoutRowsKeepsColumn()
{
    // Without rows no model index is valid, so the selected column cannot come from the current
    // cell; the grid has to remember it by itself.
    QStandardItemModel model(0, 3);
    DbGrid grid;
    grid.setModel(&model);
    grid.setSelectedIndex(2);
    QCOMPARE(grid.selectedIndex(), 2);
    QVERIFY(!grid.currentIndex().isValid());
    model.appendRow({new QStandardItem, new QStandardItem, new QStandardItem});
    // There was no current row to keep, so once a row exists the selection lands on the first one,
    // at (0, 1).
    grid.setSelectedIndex(1);
    QCOMPARE(grid.currentIndex(), model.index(0, 1));
}

void TstWidgets::suiteGridNoticeOverAnEmptyList()
{
    QStandardItemModel model(0, 3);
    SuiteGrid grid;
    grid.resize(300, 200);
    grid.setModel(&model);
    grid.show();
    QLabel* notice = grid.noDataInfo();
    QCOMPARE(notice->text(), QStringLiteral("<No data to display>"));
    QVERIFY(notice->isVisible());
    // Across the top of the data area, over the rows, not over the headers.
    QCOMPARE(notice->parentWidget(), grid.viewport());
    QVERIFY(notice->width() > grid.viewport()->width() / 2);

    // No event loop runs between the change and the check: the notice has to follow the model's
    // signals directly.
    model.appendRow({new QStandardItem(QStringLiteral("a")), new QStandardItem, new QStandardItem});
    QVERIFY(!notice->isVisible());
    model.removeRow(0);
    QVERIFY(notice->isVisible());

    QStandardItemModel full(2, 3);
    grid.setModel(&full);
    QVERIFY(!notice->isVisible());
    // A reset does not report removed rows, so the grid must look at the row count again on this
    // signal too.
    full.clear(); // a reset
    QVERIFY(notice->isVisible());
    grid.setModel(nullptr);
    QVERIFY(notice->isVisible());

    grid.resize(500, 200);
    QApplication::sendPostedEvents();
    // The grid was 300 wide before, so a notice that kept its old width could not pass 400.
    QVERIFY(notice->width() > 400);
}

void TstWidgets::suiteGridTextsFromTheLatestTranslator()
{
    // Made before a translator is installed, so its text can change only if an install reaches
    // grids that already exist.
    SuiteGrid grid;
    QObject first;
    QObject second;
    const auto translator = [](const QString& word) {
        return [word](const QString& id, const QString& builtIn) {
            return id == QLatin1String("GridNoDataInfoText") ? word : builtIn;
        };
    };
    GridTexts::install(&first, translator(QStringLiteral("<Sem dados para exibir>")));
    QCOMPARE(grid.noDataInfo()->text(), QStringLiteral("<Sem dados para exibir>"));
    // A grid made later starts with the translation as well.
    SuiteGrid later;
    QCOMPARE(later.noDataInfo()->text(), QStringLiteral("<Sem dados para exibir>"));

    // The latest translator wins; taking it out uncovers the one below, and with none left the
    // built-in text returns.
    GridTexts::install(&second, translator(QStringLiteral("<No hay datos para mostrar>")));
    QCOMPARE(grid.noDataInfo()->text(), QStringLiteral("<No hay datos para mostrar>"));
    GridTexts::uninstall(&second);
    QCOMPARE(grid.noDataInfo()->text(), QStringLiteral("<Sem dados para exibir>"));
    GridTexts::uninstall(&first);
    QCOMPARE(grid.noDataInfo()->text(), QStringLiteral("<No data to display>"));
    QCOMPARE(later.noDataInfo()->text(), QStringLiteral("<No data to display>"));

    // Every text the grids draw is asked for by its own id.
    GridTexts::install(&first, [](const QString& id, const QString&) { return u'[' + id + u']'; });
    // With the bracketed id as the answer, a text that fell back to its built-in wording or asked
    // under another id would differ.
    for (const vorna::widgets::GridText& text : vorna::widgets::kGridTexts)
        QCOMPARE(GridTexts::text(text), u'[' + QString::fromLatin1(text.id) + u']');
    QCOMPARE(grid.noDataInfo()->text(), QStringLiteral("[GridNoDataInfoText]"));
    GridTexts::uninstall(&first);
}

void TstWidgets::suiteGridTabLeaves()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* grid = new SuiteGrid;
    auto* after = new QLineEdit;
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    QStandardItemModel model(3, 4);
    grid->setModel(&model);
    window.show();
    QApplication::setActiveWindow(&window);
    // A cell in the middle of the 3 by 4 grid: a Tab that moved between cells, as it does in a
    // stock Qt table, would go to (1, 2) and fail the index check below.
    grid->setCurrentIndex(model.index(1, 1));
    grid->setFocus();

    QTest::keyClick(grid, Qt::Key_Tab);

    QCOMPARE(window.focusWidget(), after);
    QCOMPARE(grid->currentIndex(), model.index(1, 1));
}

void TstWidgets::accessKeyClicksAtOnce_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");
    QTest::newRow("visible and enabled") << true << true << 1;
    QTest::newRow("hidden") << false << true << 0;
    QTest::newRow("disabled") << true << false << 0;
}

void TstWidgets::accessKeyClicksAtOnce()
{
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QPushButton(QStringLiteral("&Outro"));
    auto* button = new QPushButton(QStringLiteral("&Gravar"));
    layout->addWidget(other);
    layout->addWidget(button);
    // Bound before the button is hidden or disabled, so its state has to count when the key
    // arrives, not when it is bound.
    vorna::widgets::clickOnAccessKey(button);
    button->setVisible(visible);
    button->setEnabled(enabled);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    QSignalSpy clicked(button, &QPushButton::clicked);

    // Alt+G comes from the & in the second button's caption but is sent to the first, which has
    // the focus: the key must work from elsewhere in the window.
    QTest::keyClick(other, Qt::Key_G, Qt::AltModifier);
    // Counted straight away: no animation timer stands between the key and the click.
    QCOMPARE(clicked.count(), clicks);
}

void TstWidgets::windowsFacesMapToInstalledFaces_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("installed");
    QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                   << "Liberation Sans";
    QTest::newRow("Times New Roman") << "Times New Roman"
                                     << "Liberation Serif";
    QTest::newRow("Arial Narrow") << "Arial Narrow"
                                  << "Liberation Sans Narrow";
}

void TstWidgets::windowsFacesMapToInstalledFaces()
{
    QFETCH(QString, face);
    QFETCH(QString, installed);
    // Without the target face Qt would pick some other font, and the result would say nothing
    // about the mapping.
    if (!QFontDatabase::families().contains(installed))
        QSKIP("The Liberation fonts are not installed");
    vorna::widgets::installFontSubstitutes();
    // QFont keeps the name it was asked for; QFontInfo tells the face Qt really resolved it to.
    QCOMPARE(QFontInfo(QFont(face, 8)).family(), installed);
}

void TstWidgets::windowsAskForTheInstalledFaces()
{
    // A window as its layout makes it: the Windows face on the window, a bold narrow face on one
    // child, a face of the system's own on another, and a grandchild that inherits.
    QWidget window;
    window.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    auto* narrow = new QLabel(&window);
    QFont bold(QStringLiteral("Arial Narrow"), 12);
    bold.setBold(true);
    narrow->setFont(bold);
    auto* own = new QLabel(&window);
    own->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    auto* inheriting = new QLabel(narrow);
    // A window whose faces come from its style sheet.
    QWidget styled;
    styled.setStyleSheet(QStringLiteral("#title { font: bold 24px \"Times New Roman\"; color: red; }"));
    auto* title = new QLabel(QStringLiteral("Erro"), &styled);
    title->setObjectName(QStringLiteral("title"));

    vorna::widgets::useInstalledFaces(&window);
    vorna::widgets::useInstalledFaces(&styled);

    QCOMPARE(window.font().families(), QStringList{"Liberation Sans"});
    QCOMPARE(window.font().pointSize(), 8);
    QCOMPARE(narrow->font().families(), QStringList{"Liberation Sans Narrow"});
    QVERIFY(narrow->font().bold());
    QCOMPARE(narrow->font().pointSize(), 12);
    QCOMPARE(own->font().families(), QStringList{"DejaVu Sans Mono"});
    // A font of its own would cut the grandchild off from later changes of its parent's face, so
    // it must be left inheriting.
    QVERIFY(!inheriting->testAttribute(Qt::WA_SetFont));
    QCOMPARE(inheriting->font().families().first(), QStringLiteral("Liberation Sans Narrow"));

    QCOMPARE(styled.styleSheet(),
             QStringLiteral("#title { font: bold 24px \"Liberation Serif\"; color: red; }"));
    // Qt applies a style sheet's font when the widget is polished, at the latest when it is shown,
    // so the label's font is read only after that.
    styled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&styled));
    QCOMPARE(title->font().families(), QStringList{"Liberation Serif"});
    QCOMPARE(title->font().pixelSize(), 24);

    // The face drawn is the one the substitutes gave before.
    vorna::widgets::installFontSubstitutes();
    QCOMPARE(QFontInfo(window.font()).family(),
             QFontInfo(QFont(QStringLiteral("MS Sans Serif"), 8)).family());
    QCOMPARE(QFontInfo(narrow->font()).family(),
             QFontInfo(QFont(QStringLiteral("Arial Narrow"), 12)).family());
}

QTEST_MAIN(TstWidgets)
#include "tst_widgets.moc"
