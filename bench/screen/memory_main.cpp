// bench-memory: peak resident memory of a host process with the label screen open and a label
// shown, against the same host showing a bare dialog of the screen's size.

#include "generator/plantgen.h"
#include "screen/common.h"
#include "screen/module_host.h"
#include "sqlite/routines.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"

#include <QCoreApplication>
#include <QTextStream>

#include <vector>

// The same program is parent and child. VmHWM is a peak that does not fall when memory is given
// back, so each sample needs a fresh process; the parent starts itself once per sample and only
// collects the figures.
int main(int argc, char** argv)
{
    vorna::plantdb::installSqliteRoutines();
    const QStringList raw = benchscreen::rawArguments(argc, argv);
    // Must come before the QCoreApplication below: the child makes its own QApplication, and a
    // process may hold only one application object.
    if (benchscreen::isChild(raw))
        return benchscreen::runHost(argc, argv, benchscreen::childSetup(raw));

    QCoreApplication app(argc, argv);
    benchscreen::ParentRun parent;
    if (!benchscreen::parseParent(
            QStringLiteral(
                "Peak memory with the label query screen open and a label shown, against a bare window."),
            5, parent))
        return 2;
    // A reference, so the box number set below reaches the children through parent.setup as well.
    benchscreen::HostSetup& setup = parent.setup;
    const qint64 labels = parent.labels;
    const int runs = parent.runs;
    try {
        vorna::db::Database db(QStringLiteral("BENCH"));
        db.setDriverName(QStringLiteral("SQLITE"));
        db.setParams({QStringLiteral("SERVER NAME=") + setup.plant});
        db.open();
        // A label from the middle of the plant: 10000000 labels give number 5000000. Its length
        // decides which barcode layout the plant needs.
        setup.box = vorna::plantgen::boxNumber(labels / 2);
        benchscreen::ensureBoxNumberLayout(db, int(setup.box.size()));
        // The layout is written and the database closed before the first child starts, so every
        // child finds it and no connection of the parent is in the way.
        db.close();
    } catch (const vorna::db::DbError& e) {
        QTextStream(stderr) << "database: " << e.message() << Qt::endl;
        return 1;
    }
    const QString loadBefore = benchscreen::loadAverage();

    QTextStream out(stdout);
    using benchscreen::Kind;
    std::vector<double> screen, bare, text, loaded, shown, screenAnon, screenFile, bareAnon, bareFile;
    for (int i = 0; i < runs; ++i) {
        // Each round runs all three kinds, so a slow change in the machine's state falls on all of
        // them and not on the last kind alone.
        for (const Kind kind : {Kind::Bare, Kind::BareWithText, Kind::Screen}) {
            benchscreen::HostRun run;
            // One failed child ends the whole benchmark, as medians over uneven numbers of samples
            // would not compare.
            if (!benchscreen::spawnKind(setup, kind, run))
                return 1;
            if (kind == Kind::BareWithText) {
                // This kind serves only as a reference for the peak; its other figures are
                // dropped.
                text.push_back(double(run.hwmKb));
                continue;
            }
            const bool isBare = kind == Kind::Bare;
            (isBare ? bare : screen).push_back(double(run.hwmKb));
            (isBare ? bareAnon : screenAnon).push_back(double(run.anonKb));
            (isBare ? bareFile : screenFile).push_back(double(run.fileKb));
            if (!isBare) {
                loaded.push_back(double(run.loadedHwmKb));
                shown.push_back(double(run.shownHwmKb));
            }
        }
    }
    const double screenMedian = benchscreen::percentile(screen, 0.5);
    const double bareMedian = benchscreen::percentile(bare, 0.5);
    const double ratio = screenMedian / bareMedian;
    out << "bench-memory: " << runs << " fresh processes of each kind, plant " << setup.plant << ", label "
        << setup.box << "\n";
    out << "load average (1, 5, 15 min) before: " << loadBefore << ", after: " << benchscreen::loadAverage()
        << "\n";
    // Shares 0 and 1 of percentile() give the smallest and the largest value. The figures are in
    // kB, hence the division by 1024.
    out << QStringLiteral("label screen with a label shown: VmHWM median %1 MB (min %2, max %3)\n")
               .arg(screenMedian / 1024, 0, 'f', 1)
               .arg(benchscreen::percentile(screen, 0) / 1024, 0, 'f', 1)
               .arg(benchscreen::percentile(screen, 1) / 1024, 0, 'f', 1);
    out << QStringLiteral("  right after dlopen of the module (before any window): VmHWM median %1 MB\n")
               .arg(benchscreen::percentile(loaded, 0.5) / 1024, 0, 'f', 1);
    out << QStringLiteral("  the screen painted, before the read: VmHWM median %1 MB\n")
               .arg(benchscreen::percentile(shown, 0.5) / 1024, 0, 'f', 1);
    // arg() fills the lowest numbered marker first, so the size, shown first but numbered %4 and
    // %5, is passed last.
    out << QStringLiteral("bare QDialog %4x%5: VmHWM median %1 MB (min %2, max %3)\n")
               .arg(bareMedian / 1024, 0, 'f', 1)
               .arg(benchscreen::percentile(bare, 0) / 1024, 0, 'f', 1)
               .arg(benchscreen::percentile(bare, 1) / 1024, 0, 'f', 1)
               .arg(benchscreen::kScreenSize.width())
               .arg(benchscreen::kScreenSize.height());
    // Not a goal: how much of the gap is the font system, which the first text of a process starts.
    out << QStringLiteral(
               "the same dialog with one line of text: VmHWM median %1 MB; label screen %2x that\n")
               .arg(benchscreen::percentile(text, 0.5) / 1024, 0, 'f', 1)
               .arg(screenMedian / benchscreen::percentile(text, 0.5), 0, 'f', 2);
    // These are the sizes at the moment of reading, not peaks, so heap and files need not add up
    // to the VmHWM figures above.
    out << QStringLiteral("resident at the end, heap / mapped files (medians): label screen %1 / %2 MB, "
                          "bare window %3 / %4 MB\n")
               .arg(benchscreen::percentile(screenAnon, 0.5) / 1024, 0, 'f', 1)
               .arg(benchscreen::percentile(screenFile, 0.5) / 1024, 0, 'f', 1)
               .arg(benchscreen::percentile(bareAnon, 0.5) / 1024, 0, 'f', 1)
               .arg(benchscreen::percentile(bareFile, 0.5) / 1024, 0, 'f', 1);
    // A bare window of 40 MB and a screen of 50 MB give 1.25, which is met. A missed goal is only
    // printed; the exit code stays 0.
    out << QStringLiteral("goal <= 1.3x the bare window: %1x, %2\n")
               .arg(ratio, 0, 'f', 2)
               .arg(ratio <= 1.3 ? "met" : "MISSED");
    return 0;
}
