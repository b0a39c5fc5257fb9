/*
 * Measures one window in a process of its own and carries the figures back to the parent. The
 * parent half turns a HostSetup into command-line arguments and starts a program with them; the
 * child half reads them back, opens the plant, shows the bare dialog or the module's screen and
 * prints one RESULT line for spawn() to parse. The argument names and the order of the numbers in
 * that line are an agreement between the halves, so both sides must change together. In the child
 * the database is opened before the module is loaded and closed after it is unloaded.
 */
#include "screen/module_host.h"

#include "host/host_session.h"
#include "host/vorna_label.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "screen/common.h"
#include "sqlite/routines.h"
#include "support/modal_answerer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTextStream>

#include <dlfcn.h>
#include <memory>
#include <optional>

namespace benchscreen {

namespace {

// The database, the session's company and its parameters are all filed under this alias, so the
// three calls must use the same one.
const QString kHostAlias = QStringLiteral("HOST");

// A kB figure of /proc/self/status, such as VmHWM (peak resident), RssAnon, RssFile.
qint64 statusKb(const char* name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon keeps a name from matching a longer one that starts with it. From "VmHWM:   51234
    // kB" the part after the key is trimmed and cut at the blank, which leaves 51234. An
    // unreadable file or an absent key gives -1.
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The peak covers everything up to the call, so the place of the call decides what a figure
// includes.
qint64 peakResidentKb()
{
    return statusKb("VmHWM");
}

// Sees the first paint of a window, watching the whole application because the window may be
// created and painted inside the module's call. Qt paints a top-level with all its children in
// one pass and flushes it to the screen right after.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(bool labelScreen) : m_labelScreen(labelScreen) {}
    QWidget* painted = nullptr;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Only the first match is kept. A filter on the application sees the events of every kind
        // of object, so the widget test must come before the cast.
        if (event->type() == QEvent::Paint && !painted && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            // For the label screen the window must contain the barcode field, so another window
            // painted earlier does not end the wait.
            if (widget->isWindow() &&
                (!m_labelScreen || widget->findChild<QLineEdit*>(QStringLiteral("edtCodBar"))))
                painted = widget;
        }
        // The event goes on to its window, so the note is made just before the painting; the
        // caller sees it only after control is back from that event.
        return false;
    }

private:
    bool m_labelScreen;
};

// Runs the event loop until a window is noted, or gives null after 30 seconds. If the window was
// already painted inside the module's call, it returns at once.
QWidget* waitPainted(PaintWatch& watch)
{
    QElapsedTimer limit;
    limit.start();
    while (!watch.painted && limit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return watch.painted;
}

// A name that is not found stays null through the cast, so the caller can test all its functions
// together.
template <typename T> T symbol(void* library, const char* name)
{
    return reinterpret_cast<T>(dlsym(library, name));
}

// Gives the child's exit code, so that runHost() can return it directly. The text on standard
// error is what spawn() hands to the parent as the reason.
int fail(const QString& text)
{
    QTextStream(stderr) << text << Qt::endl;
    return 1;
}

} // namespace

int runHost(int& argc, char** argv, const HostSetup& setup)
{
    vorna::plantdb::installSqliteRoutines();
    // Qt picks its platform when the QApplication is made, so this has to come first. A platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Declared outside the try block because the module works on this connection's handle until it
    // is unloaded.
    std::unique_ptr<vorna::db::Database> database;
    try {
        const QStringList params{QStringLiteral("SERVER NAME=") + setup.plant};
        database = std::make_unique<vorna::db::Database>(kHostAlias);
        database->setDriverName(QStringLiteral("SQLITE"));
        database->setParams(params);
        database->open();
        vorna::hostapp::setSessionCompany(kHostAlias, 1);
        // The session gets the connection's own parameters plus company and language; the company
        // matches the one set in the line above.
        vorna::hostapp::writeSessionParameters(kHostAlias, QStringList(params)
                                                               << QStringLiteral("DEFAULT COMPANY=1")
                                                               << QStringLiteral("LANGUAGE=1"));
    } catch (const vorna::db::DbError& e) {
        return fail(QStringLiteral("database: %1").arg(e.message()));
    }

    HostRun run;
    PaintWatch watch(!setup.bare);
    // Installed before any window exists, so the first paint cannot be missed.
    app.installEventFilter(&watch);
    QElapsedTimer clock;
    if (setup.bare) {
        // The clock takes in the making of the dialog but not the start of Qt or the opening of
        // the database, which come earlier for both kinds of window.
        clock.start();
        QDialog window;
        window.resize(kScreenSize);
        if (setup.text) {
            auto* line = new QLabel(QStringLiteral("Consulta de Etiquetas"), &window);
            line->move(20, 20);
        }
        window.show();
        if (!waitPainted(watch))
            return fail(QStringLiteral("the bare window was never painted"));
        // The time is taken before /proc is read, so that reading does not count.
        run.ms = clock.nsecsElapsed() / 1e6;
        run.hwmKb = peakResidentKb();
        run.anonKb = statusKb("RssAnon");
        run.fileKb = statusKb("RssFile");
    } else {
        clock.start();
        // RTLD_NOW resolves every symbol at load, so that cost falls into loadMs and not into the
        // first calls. RTLD_LOCAL keeps the module's symbols from serving libraries loaded later.
        void* library = dlopen(QFile::encodeName(setup.module).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return fail(QStringLiteral("cannot load the module: %1").arg(QString::fromLocal8Bit(dlerror())));
        run.loadMs = clock.nsecsElapsed() / 1e6;
        run.loadedHwmKb = peakResidentKb();
        const auto dbSync = symbol<Vorna_DBSync_Fn>(library, "DBSync");
        const auto consulta = symbol<Vorna_Ex_F_ConsultaEtiqueta_Fn>(library, "Ex_F_ConsultaEtiqueta");
        const auto libExit = symbol<Vorna_LibExit_Fn>(library, "LibExit");
        const auto lastError = symbol<Vorna_LastError_Fn>(library, "Vorna_LastError");
        if (!dbSync || !consulta || !libExit || !lastError)
            return fail(QStringLiteral("%1 lacks the module's exports").arg(setup.module));
        // Splits the running clock into steps. With 40 ms here, DBSync done at 65, the screen call
        // at 165 and the paint at 180, syncMs is 25, showMs 100 and paintMs 15, while ms is the
        // whole 180.
        const double beforeSync = clock.nsecsElapsed() / 1e6;
        dbSync(0, database->handle(), 0);
        // The module reports failure through a text, where an empty one means success, so it is
        // asked after each call.
        if (*lastError())
            return fail(QStringLiteral("DBSync: %1").arg(QString::fromUtf8(lastError())));
        run.syncMs = clock.nsecsElapsed() / 1e6 - beforeSync;
        consulta(0, 0);
        if (*lastError())
            return fail(QStringLiteral("Ex_F_ConsultaEtiqueta: %1").arg(QString::fromUtf8(lastError())));
        run.showMs = clock.nsecsElapsed() / 1e6 - beforeSync - run.syncMs;
        QWidget* screen = waitPainted(watch);
        if (!screen)
            return fail(QStringLiteral("the label screen was never painted"));
        // A window's pixel buffer grows with its size, so the comparison with the bare dialog
        // holds only if both are equally large.
        if (screen->size() != kScreenSize)
            return fail(QStringLiteral("the label screen is %1x%2, the bare window %3x%4: make them one size")
                            .arg(screen->width())
                            .arg(screen->height())
                            .arg(kScreenSize.width())
                            .arg(kScreenSize.height()));
        run.ms = clock.nsecsElapsed() / 1e6;
        run.paintMs = run.ms - beforeSync - run.syncMs - run.showMs;
        // Read before the label is typed, so the difference to hwmKb is what the read adds to the
        // peak.
        run.shownHwmKb = peakResidentKb();

        if (!setup.box.isEmpty()) {
            // A message box would wait for the operator: count it as a failed read.
            std::optional<vorna::testsupport::ModalAnswerer> answerer(std::in_place);
            auto* edit = screen->findChild<QLineEdit*>(QStringLiteral("edtCodBar"));
            // Keyboard focus takes effect only in an active window, so the window is activated
            // before the field gets the focus.
            QApplication::setActiveWindow(screen);
            edit->setFocus();
            QTest::keyClicks(edit, setup.box);
            QTest::keyClick(edit, Qt::Key_Return);
            QCoreApplication::processEvents();
            // Paints at once instead of waiting for the event loop, so that drawing the label is
            // part of the peak read below.
            screen->repaint();
            // The count is copied first because reset() destroys the answerer, and its list with
            // it.
            const int messages = int(answerer->seen.size());
            answerer.reset();
            // Either a message box or a changed text means that the read did not go through; the
            // run then fails instead of reporting the memory of an empty screen.
            if (messages > 0 || edit->text() != setup.box)
                return fail(QStringLiteral("the label %1 was not shown").arg(setup.box));
        }
        run.hwmKb = peakResidentKb();
        run.anonKb = statusKb("RssAnon");
        run.fileKb = statusKb("RssFile");
        // The module shuts down while its code is still mapped and the database still open; after
        // dlclose() the function pointers above lead nowhere.
        libExit();
        dlclose(library);
    }
    database->close();
    // The numbers carry no names: spawn() takes them by position, so a new one belongs at the end
    // of both lists.
    QTextStream(stdout) << "RESULT " << run.ms << ' ' << run.hwmKb << ' ' << run.loadMs << ' ' << run.syncMs
                        << ' ' << run.showMs << ' ' << run.paintMs << ' ' << run.loadedHwmKb << ' '
                        << run.shownHwmKb << ' ' << run.anonKb << ' ' << run.fileKb << Qt::endl;
    return 0;
}

bool isChild(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--child"));
}

// The counterpart of childSetup(). The box number and the text flag are left out when unset, which
// the child reads as empty and false.
QStringList childArguments(const HostSetup& setup)
{
    QStringList a{QStringLiteral("--child"),  setup.bare ? QStringLiteral("bare") : QStringLiteral("screen"),
                  QStringLiteral("--plant"),  setup.plant,
                  QStringLiteral("--module"), setup.module};
    if (!setup.box.isEmpty())
        a << QStringLiteral("--box") << setup.box;
    if (setup.text)
        a << QStringLiteral("--text");
    return a;
}

HostSetup childSetup(const QStringList& arguments)
{
    HostSetup setup;
    // Gives the argument after the name, or an empty text when the name is absent or stands last.
    auto value = [&arguments](const char* name) {
        const qsizetype i = arguments.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
    };
    setup.bare = value("--child") == QLatin1String("bare");
    setup.plant = value("--plant");
    setup.module = value("--module");
    setup.box = value("--box");
    setup.text = arguments.contains(QLatin1String("--text"));
    return setup;
}

bool spawn(const QString& program, const HostSetup& setup, HostRun& run, QString& error)
{
    QProcess child;
    child.setProgram(program);
    child.setArguments(childArguments(setup));
    child.start();
    // A program that cannot start, a crash, a nonzero exit code and more than two minutes of
    // running all count as failure. The child's own error text is preferred, with a general one if
    // it wrote nothing.
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        error = QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
        if (error.isEmpty())
            error = QStringLiteral("the child process failed");
        return false;
    }
    // Other lines the child prints are passed over. Part 0 is the word RESULT, so the figures
    // start at 1; value() gives an empty part past the end, so a short line yields zeros.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("RESULT ")) {
            const QList<QByteArray> parts = line.split(' ');
            run.ms = parts.value(1).toDouble();
            run.hwmKb = parts.value(2).toLongLong();
            run.loadMs = parts.value(3).toDouble();
            run.syncMs = parts.value(4).toDouble();
            run.showMs = parts.value(5).toDouble();
            run.paintMs = parts.value(6).toDouble();
            run.loadedHwmKb = parts.value(7).toLongLong();
            run.shownHwmKb = parts.value(8).toLongLong();
            run.anonKb = parts.value(9).toLongLong();
            run.fileKb = parts.value(10).toLongLong();
            return true;
        }
    error = QStringLiteral("the child printed no result");
    return false;
}

QString defaultModule()
{
    return QCoreApplication::applicationDirPath() + QLatin1String("/../lib/libvorna_label.so");
}

// Works from argv because it is needed before any application object exists, when Qt cannot yet
// give the arguments.
QStringList rawArguments(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

// Needs an existing application object, whose arguments it parses. process() itself ends the
// program on --help or an unknown option, so false means only that the plant is absent, which
// generatedPlant() has already reported.
bool parseParent(const QString& description, int defaultRuns, ParentRun& parent)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("processes of each kind"),
                                     QStringLiteral("n"), QString::number(defaultRuns));
    const QCommandLineOption labelsOpt(QStringLiteral("labels"), QStringLiteral("plant size (labels)"),
                                       QStringLiteral("n"), QStringLiteral("10000000"));
    const QCommandLineOption cacheOpt(
        QStringLiteral("cache"), QStringLiteral("folder of generated plants"), QStringLiteral("dir"),
        QCoreApplication::applicationDirPath() + QLatin1String("/../bench-plants"));
    const QCommandLineOption moduleOpt(QStringLiteral("module"), QStringLiteral("the module to load"),
                                       QStringLiteral("path"), defaultModule());
    parser.addOptions({runsOpt, labelsOpt, cacheOpt, moduleOpt});
    parser.process(*QCoreApplication::instance());

    parent.labels = parser.value(labelsOpt).toLongLong();
    parent.runs = parser.value(runsOpt).toInt();
    parent.setup.plant = generatedPlant(parser.value(cacheOpt), parent.labels);
    parent.setup.module = parser.value(moduleOpt);
    return !parent.setup.plant.isEmpty();
}

bool spawnKind(const HostSetup& setup, Kind kind, HostRun& run)
{
    // Works on a copy, so one kind's flags do not carry over to the next. BareWithText sets both
    // flags, Bare only the first and Screen neither.
    HostSetup s = setup;
    s.bare = kind != Kind::Screen;
    s.text = kind == Kind::BareWithText;
    QString error;
    // The running executable is its own child program, so the main() that uses this must test
    // isChild() and call runHost().
    if (spawn(QCoreApplication::applicationFilePath(), s, run, error))
        return true;
    QTextStream(stderr) << (s.bare ? "bare window: " : "label screen: ") << error << Qt::endl;
    return false;
}

} // namespace benchscreen
