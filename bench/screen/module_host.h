#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace benchscreen {

// What one fresh host process measured.
struct HostRun
{
    double ms = 0;    // load (or window creation) to the window painted
    qint64 hwmKb = 0; // peak resident memory (VmHWM) at the end
    // The module only: where the time went (dlopen, DBSync, Ex_F_ConsultaEtiqueta, up to the
    // paint) and the peak memory right after dlopen.
    double loadMs = 0, syncMs = 0, showMs = 0, paintMs = 0;
    qint64 anonKb = 0, fileKb = 0;          // resident heap and resident mapped files at the end
    qint64 loadedHwmKb = 0, shownHwmKb = 0; // and once the screen is painted, before any read
};

// A host process as vorna-host is one: a GUI application, the plant connection opened before
// the module comes, the company and the session rows written. Then either the module
// (dlopen, DBSync, Ex_F_ConsultaEtiqueta not modal) or a bare dialog of the screen's size.
struct HostSetup
{
    QString plant;     // SQLite plant folder
    QString module;    // libvorna_label.so
    bool bare = false; // a bare QDialog instead of the module
    bool text = false; // the bare dialog shows one line of text (the process's fonts start)
    QString box;       // when set: read this box number into the screen (memory bench)
};

// Runs in this process; prints "RESULT <ms> <kB>" on stdout and returns 0, or a message on
// stderr and non-zero.
int runHost(int& argc, char** argv, const HostSetup& setup);

// Options of the child mode, shared by the benchmarks that spawn themselves.
HostSetup childSetup(const QStringList& arguments);
bool isChild(const QStringList& arguments);
QStringList childArguments(const HostSetup& setup);

// Starts this program in a fresh process with the setup and reads its result.
bool spawn(const QString& program, const HostSetup& setup, HostRun& run, QString& error);

// The module beside this program (../lib), as the host finds it.
QString defaultModule();

// The program's arguments, before any QCoreApplication exists (the child mode needs its own
// QApplication, so the mode is decided first).
QStringList rawArguments(int argc, char** argv);

// The parent side of a fresh-process benchmark: the options every such benchmark takes
// (--runs, --labels, --cache, --module), the generated plant found or made. False when there
// is no plant (the reason is already printed).
struct ParentRun
{
    HostSetup setup;
    int runs = 0;
    qint64 labels = 0;
};
bool parseParent(const QString& description, int defaultRuns, ParentRun& parent);

// One fresh process of either kind; a failure is printed with the kind's name.
// The label screen's window: 990 by 614 below its 37-pixel tool bar. The bare windows are
// made this size, so that both kinds paint the same area.
inline constexpr QSize kScreenSize(990, 614 + 37);

enum class Kind
{
    Screen,       // the module's label screen
    Bare,         // an empty dialog of the screen's size
    BareWithText, // the same dialog with one line of text in it
};
bool spawnKind(const HostSetup& setup, Kind kind, HostRun& run);

} // namespace benchscreen
