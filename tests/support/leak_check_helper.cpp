// A small Qt program that makes a window of its own where the module's windows are made, in a
// handler deep in Qt's event handling: a button's click handler (a mouse click), a menu item's
// (a QAction, which lives in QtGui, triggered by its key, as the search dialogs' F3 and Enter
// are) or a timer's, run by an event loop. With "leak" the window is never freed, and the leak
// check must report it with this program's frame; with "free" it is freed, and the program must
// end with no report. Used by tst_leak_check.
//
//   leak_check_helper click|action|timer leak|free

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

namespace {

// The window a handler of ours makes: a box and a button in a layout, shown.
[[gnu::noinline]] QWidget* makeWindowOfOurs()
{
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("windowOfOurs"));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLineEdit(QStringLiteral("0000100001"), window));
    layout->addWidget(new QPushButton(QStringLiteral("OK"), window));
    window->show();
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    const bool byClick = argc == 3 && std::strcmp(argv[1], "click") == 0;
    const bool byAction = argc == 3 && std::strcmp(argv[1], "action") == 0;
    const bool byTimer = argc == 3 && std::strcmp(argv[1], "timer") == 0;
    const bool leak = argc == 3 && std::strcmp(argv[2], "leak") == 0;
    if ((!byClick && !byAction && !byTimer) || (!leak && std::strcmp(argv[2], "free") != 0)) {
        std::fprintf(stderr, "usage: leak_check_helper click|action|timer leak|free\n");
        return 2;
    }
    QApplication app(argc, argv);
    QWidget* made = nullptr;
    {
        QPushButton button(QStringLiteral("Open"));
        QObject::connect(&button, &QPushButton::clicked, [&made] { made = makeWindowOfOurs(); });
        QAction open(QStringLiteral("Open"), &button);
        open.setShortcut(Qt::Key_F3);
        button.addAction(&open);
        QObject::connect(&open, &QAction::triggered, [&made] { made = makeWindowOfOurs(); });
        button.show();
        if (!QTest::qWaitForWindowExposed(&button))
            return 1;
        if (byClick) {
            QTest::mouseClick(&button, Qt::LeftButton);
        } else if (byAction) {
            QApplication::setActiveWindow(&button);
            QTest::keyClick(&button, Qt::Key_F3);
        } else {
            // A loop of its own: the application's quit would close the new window too.
            QEventLoop loop;
            QTimer::singleShot(0, &button, [&made, &loop] {
                made = makeWindowOfOurs();
                loop.quit();
            });
            loop.exec();
        }
        // Painted, as a screen the operator has seen, then closed.
        if (!made || !QTest::qWaitForWindowExposed(made))
            return 1;
        made->close();
        if (!leak)
            delete made;
        made = nullptr;
    }
    // The program goes on, as any does: another window under the pointer and many more events
    // than the first window had. Qt keeps the address of a window it is done with where only
    // later events write over it (the last window the pointer entered; the slots of delivered
    // posted events), and LeakSanitizer takes such a place for a reference.
    QWidget next;
    next.show();
    if (!QTest::qWaitForWindowExposed(&next))
        return 1;
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < 4096; ++i)
        QCoreApplication::postEvent(&next, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents();
    return 0;
}
