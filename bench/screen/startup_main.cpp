// bench-startup: loading the label module to its screen painted, against a bare dialog of the
// screen's size, each in fresh host processes.

#include "screen/common.h"
#include "screen/module_host.h"

#include <QCoreApplication>
#include <QTextStream>

#include <vector>

// Plays two parts, chosen from the raw arguments: a child measures one window in its own process,
// and the parent starts such children and compares their times. The choice comes before any
// application object, since the child makes its own. The parent collects the results of each kind
// in a list and prints medians, extremes and two goals. It ends with 2 when there is no plant and
// with 1 when a child fails.
int main(int argc, char** argv)
{
    const QStringList raw = benchscreen::rawArguments(argc, argv);
    if (benchscreen::isChild(raw))
        return benchscreen::runHost(argc, argv, benchscreen::childSetup(raw));

    QCoreApplication app(argc, argv);
    benchscreen::ParentRun parent;
    if (!benchscreen::parseParent(
            QStringLiteral("Start-up of the label query screen (dlopen to painted) against a "
                           "bare window, in fresh processes."),
            15, parent))
        return 2;
    const benchscreen::HostSetup& setup = parent.setup;
    const int runs = parent.runs;
    // Taken before the first child starts, because the children themselves raise the load.
    const QString loadBefore = benchscreen::loadAverage();

    QTextStream out(stdout);
    using benchscreen::Kind;
    std::vector<double> screen, bare, text, load, sync, show, paint;
    // Alternating, so that a busy spell of the machine weighs on every kind alike. One untimed
    // round first: the files come into the page cache.
    for (int i = 0; i <= runs; ++i) {
        // With the default 15 runs there are 16 rounds of three processes, 48 in all, of which 45
        // are kept.
        for (const Kind kind : {Kind::Bare, Kind::BareWithText, Kind::Screen}) {
            benchscreen::HostRun run;
            // One failed child ends the benchmark, so the three lists stay equally long and no
            // median rests on fewer runs.
            if (!benchscreen::spawnKind(setup, kind, run))
                return 1;
            if (i == 0)
                continue;
            (kind == Kind::Bare ? bare : kind == Kind::BareWithText ? text : screen).push_back(run.ms);
            // Only the module has these phases, so the values of the bare windows would be
            // meaningless zeros here.
            if (kind == Kind::Screen) {
                load.push_back(run.loadMs);
                sync.push_back(run.syncMs);
                show.push_back(run.showMs);
                paint.push_back(run.paintMs);
            }
        }
    }
    const double screenMedian = benchscreen::percentile(screen, 0.5);
    const double bareMedian = benchscreen::percentile(bare, 0.5);
    const double ratio = screenMedian / bareMedian;
    out << "bench-startup: " << runs << " fresh processes of each kind, plant " << setup.plant << "\n";
    out << "load average (1, 5, 15 min) before: " << loadBefore << ", after: " << benchscreen::loadAverage()
        << "\n";
    // Percentile 0 serves as the minimum and percentile 1 as the maximum.
    out << QStringLiteral("label screen (dlopen, DBSync, Ex_F_ConsultaEtiqueta, painted): median %1 ms "
                          "(min %2, max %3)\n")
               .arg(screenMedian, 0, 'f', 1)
               .arg(benchscreen::percentile(screen, 0), 0, 'f', 1)
               .arg(benchscreen::percentile(screen, 1), 0, 'f', 1);
    // Each median is taken over its own list, so the four need not add up to the total above.
    out << QStringLiteral("  of which (medians): dlopen %1 ms, DBSync %2 ms, Ex_F_ConsultaEtiqueta %3 ms, "
                          "then to painted %4 ms\n")
               .arg(benchscreen::percentile(load, 0.5), 0, 'f', 1)
               .arg(benchscreen::percentile(sync, 0.5), 0, 'f', 1)
               .arg(benchscreen::percentile(show, 0.5), 0, 'f', 1)
               .arg(benchscreen::percentile(paint, 0.5), 0, 'f', 1);
    // arg() replaces the lowest number left in the text, not the leftmost. The size stands first
    // in the line but is numbered %4 and %5, so its values must come last in the chain.
    out << QStringLiteral("bare QDialog %4x%5 (show to painted): median %1 ms (min %2, max %3)\n")
               .arg(bareMedian, 0, 'f', 1)
               .arg(benchscreen::percentile(bare, 0), 0, 'f', 1)
               .arg(benchscreen::percentile(bare, 1), 0, 'f', 1)
               .arg(benchscreen::kScreenSize.width())
               .arg(benchscreen::kScreenSize.height());
    // Not a goal: how much of the gap is the font system, which the first text of a process starts.
    out << QStringLiteral("the same dialog with one line of text: median %1 ms (min %2, max %3); "
                          "label screen %4x that\n")
               .arg(benchscreen::percentile(text, 0.5), 0, 'f', 1)
               .arg(benchscreen::percentile(text, 0), 0, 'f', 1)
               .arg(benchscreen::percentile(text, 1), 0, 'f', 1)
               .arg(screenMedian / benchscreen::percentile(text, 0.5), 0, 'f', 2);
    // The first goal is absolute, the second relative. A screen median of 280 ms against 200 ms
    // for the bare window gives 1.40x and meets both; 320 against 200 gives 1.60x and misses both.
    out << QStringLiteral("goal <= 300 ms: %1; goal <= 1.5x the bare window: %2x, %3\n")
               .arg(screenMedian <= 300 ? "met" : "MISSED")
               .arg(ratio, 0, 'f', 2)
               .arg(ratio <= 1.5 ? "met" : "MISSED");
    return 0;
}
