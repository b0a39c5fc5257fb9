// The search dialogs make their contents on first use: made, they have their frame, caption,
// size, icon and query and nothing of their layout; the first read of a control, of the list's
// model or of the keys, or the first show, makes every widget and action of their layout (.ui),
// once, at the layout's size, with a caption the caller set before kept.

#include "framework/C_Global_Form5.h"
#include "platform/db/query.h"
#include "platform/widgets/query_model.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/context_menu_keys.h"

#include <QFile>
#include <QMenu>
#include <QXmlStreamReader>
#include <QtTest>
#include <functional>
#include <memory>

using vorna::search::SearchDialog;

namespace {

// What a layout file gives its window: its size and the names of its widgets and actions.
struct Layout
{
    QSize size;
    QStringList names;
};

Layout readLayout(const QString& fileName)
{
    QFile file(QStringLiteral(SEARCH_LAYOUT_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Layout layout;
    QXmlStreamReader xml(&file);
    int widgets = 0;
    bool inWindowGeometry = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView element = xml.name();
        const QString name = xml.attributes().value(QLatin1String("name")).toString();
        if (element == QLatin1String("widget")) {
            // The first is the window itself.
            if (widgets++ > 0)
                layout.names << name;
        } else if (element == QLatin1String("action")) {
            layout.names << name;
        } else if (element == QLatin1String("property")) {
            inWindowGeometry = widgets == 1 && layout.size.isEmpty() && name == QLatin1String("geometry");
        } else if (inWindowGeometry && element == QLatin1String("width")) {
            layout.size.setWidth(xml.readElementText().toInt());
        } else if (inWindowGeometry && element == QLatin1String("height")) {
            layout.size.setHeight(xml.readElementText().toInt());
        }
    }
    return layout;
}

// The layout's names found among the dialog's children, each with how many there are.
QStringList madeOf(const QObject& dialog, const QStringList& names)
{
    QStringList found;
    for (const QString& name : names) {
        const qsizetype count = dialog.findChildren<QObject*>(name).size();
        if (count == 1)
            found << name;
        else if (count > 1)
            found << QStringLiteral("%1 (%2 times)").arg(name).arg(count);
    }
    return found;
}

using Make = std::function<SearchDialog*()>;
using FirstUse = std::function<void(SearchDialog&)>;

template <class T> Make maker()
{
    return [] { return static_cast<SearchDialog*>(TF_Global_Form5::Create<T>()); };
}

struct Freed
{
    void operator()(SearchDialog* d) const { TF_Global_Form5::Free(d); }
};

} // namespace

Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(FirstUse)

class TstDialogContents : public QObject
{
    Q_OBJECT

private:
    template <class T> static void addRows(const char* dialog, const char* layoutFile, bool showable)
    {
        const QString file = QString::fromLatin1(layoutFile);
        QTest::addRow("%s, a control read", dialog)
            << maker<T>() << file
            << FirstUse([](SearchDialog& d) { QVERIFY(static_cast<T&>(d).B_OK->isEnabled()); });
        QTest::addRow("%s, the list's model read", dialog)
            << maker<T>() << file
            << FirstUse([](SearchDialog& d) { QCOMPARE(static_cast<T&>(d).DataSource1->rowCount(), 0); });
        QTest::addRow("%s, its menus read", dialog) << maker<T>() << file << FirstUse([](SearchDialog& d) {
            QVERIFY(!static_cast<T&>(d).PopupMenu2->actions().isEmpty());
        });
        QTest::addRow("%s, its keys read", dialog)
            << maker<T>() << file
            << FirstUse([](SearchDialog& d) { QVERIFY(!d.menuKeys().contextMenu(nullptr)); });
        // The show steps of the others open the caller's statement.
        if (showable)
            QTest::addRow("%s, shown", dialog) << maker<T>() << file << FirstUse([](SearchDialog& d) {
                d.show();
                QVERIFY(QTest::qWaitForWindowExposed(&d));
                d.hide();
            });
    }

private slots:
    void madeOnFirstUse_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("layoutFile");
        QTest::addColumn<FirstUse>("firstUse");
        addRows<TF_PesquisaGlobal>("TF_PesquisaGlobal", "C_PesquisaGlobal.ui", false);
        addRows<TF_PesquisaGlobal2>("TF_PesquisaGlobal2", "C_PesquisaGlobal2.ui", true);
        addRows<TF_PesquisaGlobal5>("TF_PesquisaGlobal5", "C_PesquisaGlobal5.ui", true);
        addRows<TF_PesquisaGlobal5Report>("TF_PesquisaGlobal5Report", "C_PesquisaGlobal5Report.ui", false);
    }
    void madeOnFirstUse()
    {
        QFETCH(Make, make);
        QFETCH(QString, layoutFile);
        QFETCH(FirstUse, firstUse);
        const Layout layout = readLayout(layoutFile);
        QVERIFY2(!layout.size.isEmpty() && layout.names.size() > 5, qPrintable(layoutFile));

        std::unique_ptr<SearchDialog, Freed> dialog(make());
        SearchDialog& d = *dialog;
        // Made: the frame, caption, size and icon, and the caller's query.
        QCOMPARE(madeOf(d, layout.names), QStringList());
        QVERIFY(!d.hasContents());
        QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
        QCOMPARE(d.size(), layout.size);
        QVERIFY(!d.windowIcon().isNull());
        QVERIFY(d.findChild<vorna::db::Query*>(QStringLiteral("Query")));
        d.setWindowTitle(QStringLiteral("Produtos")); // the caller's

        firstUse(d);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(d.hasContents());
        QCOMPARE(madeOf(d, layout.names), layout.names);
        QCOMPARE(d.size(), layout.size);
        QCOMPARE(d.windowTitle(), QStringLiteral("Produtos"));

        // Once: a later use makes nothing again.
        d.makeContents();
        QCOMPARE(madeOf(d, layout.names), layout.names);
    }
};

QTEST_MAIN(TstDialogContents)
#include "tst_dialog_contents.moc"
