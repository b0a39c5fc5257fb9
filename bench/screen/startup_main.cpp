// bench-startup: loading the label module to its screen painted, against a bare dialog of the
// screen's size, each in fresh host processes.

#include "common.h"
#include "module_host.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <vector>

namespace {

QStringList rawArguments(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList raw = rawArguments(argc, argv);
    if (benchscreen::isChild(raw))
        return benchscreen::runHost(argc, argv, benchscreen::childSetup(raw));

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Start-up of the label query screen (dlopen to painted) against a bare window, in fresh processes."));
    parser.addHelpOption();
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("processes of each kind"),
                                     QStringLiteral("n"), QStringLiteral("15"));
    const QCommandLineOption labelsOpt(QStringLiteral("labels"), QStringLiteral("plant size (labels)"),
                                       QStringLiteral("n"), QStringLiteral("10000000"));
    const QCommandLineOption cacheOpt(
        QStringLiteral("cache"), QStringLiteral("folder of generated plants"), QStringLiteral("dir"),
        QCoreApplication::applicationDirPath() + QLatin1String("/../bench-plants"));
    const QCommandLineOption moduleOpt(QStringLiteral("module"), QStringLiteral("the module to load"),
                                       QStringLiteral("path"), benchscreen::defaultModule());
    parser.addOptions({runsOpt, labelsOpt, cacheOpt, moduleOpt});
    parser.process(app);

    benchscreen::HostSetup setup;
    setup.plant = benchscreen::generatedPlant(parser.value(cacheOpt), parser.value(labelsOpt).toLongLong());
    if (setup.plant.isEmpty())
        return 2;
    setup.module = parser.value(moduleOpt);
    const int runs = parser.value(runsOpt).toInt();
    const QString loadBefore = benchscreen::loadAverage();

    QTextStream out(stdout);
    std::vector<double> screen, bare, load, sync, show, paint;
    // Alternating, so that a busy spell of the machine weighs on both kinds alike. One untimed
    // pair first: the files come into the page cache.
    for (int i = 0; i <= runs; ++i) {
        for (const bool isBare : {true, false}) {
            benchscreen::HostSetup s = setup;
            s.bare = isBare;
            benchscreen::HostRun run;
            QString error;
            if (!benchscreen::spawn(QCoreApplication::applicationFilePath(), s, run, error)) {
                QTextStream(stderr) << (isBare ? "bare window: " : "label screen: ") << error << Qt::endl;
                return 1;
            }
            if (i == 0)
                continue;
            (isBare ? bare : screen).push_back(run.ms);
            if (!isBare) {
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
    out << QStringLiteral("label screen (dlopen, DBSync, Ex_F_ConsultaEtiqueta, painted): median %1 ms "
                          "(min %2, max %3)\n")
               .arg(screenMedian, 0, 'f', 1)
               .arg(benchscreen::percentile(screen, 0), 0, 'f', 1)
               .arg(benchscreen::percentile(screen, 1), 0, 'f', 1);
    out << QStringLiteral("  of which (medians): dlopen %1 ms, DBSync %2 ms, Ex_F_ConsultaEtiqueta %3 ms, "
                          "then to painted %4 ms\n")
               .arg(benchscreen::percentile(load, 0.5), 0, 'f', 1)
               .arg(benchscreen::percentile(sync, 0.5), 0, 'f', 1)
               .arg(benchscreen::percentile(show, 0.5), 0, 'f', 1)
               .arg(benchscreen::percentile(paint, 0.5), 0, 'f', 1);
    out << QStringLiteral("bare QDialog 990x614 (show to painted): median %1 ms (min %2, max %3)\n")
               .arg(bareMedian, 0, 'f', 1)
               .arg(benchscreen::percentile(bare, 0), 0, 'f', 1)
               .arg(benchscreen::percentile(bare, 1), 0, 'f', 1);
    out << QStringLiteral("goal <= 300 ms: %1; goal <= 1.5x the bare window: %2x, %3\n")
               .arg(screenMedian <= 300 ? "met" : "MISSED")
               .arg(ratio, 0, 'f', 2)
               .arg(ratio <= 1.5 ? "met" : "MISSED");
    return 0;
}
