// bench-screen-read: from the Enter key in the label screen's reading box to the screen
// painted with the label and its history, on a generated plant, offscreen.

#include "generator/plantgen.h"
#include "label/U_ConsultaEtiqueta.h"
#include "label/entry_point.h"
#include "plantdb/plantdb.h"
#include "screen/common.h"
#include "sqlite/routines.h"
#include "support/modal_answerer.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>

namespace {

// Types box numbers into the label screen's reading box, one after another, and times each read
// from Enter to the repainted window. A fixed random sequence picks the labels, the first reads
// only warm up, and the rest feed the percentiles printed at the end. The database is opened and
// its company set before the screen is made, because the reads go through that connection. The
// screen's own query and text box then tell whether a read found its label. A missing plant ends
// the program with 2, an exception with 1.
QTextStream out(stdout);

// Runs the dialect's own statement for setting the company, with the code bound as the parameter
// "empresa". The query reaches the connection by its database name, so db must already be open.
// The dialect gives the fragment as a list, of which only the first statement is run.
void setCompany(vorna::db::Database& db, int code)
{
    vorna::db::Query q;
    q.setDatabaseName(db.databaseName());
    q.setSql(db.connection().dialect().fragment(vorna::db::Fragment::SetEmpresa).first());
    q.paramByName(QStringLiteral("empresa")).setAsInteger(code);
    q.execSql();
}

} // namespace

int main(int argc, char** argv)
{
    vorna::plantdb::installSqliteRoutines();
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment wins, which lets the same reads run on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Label query screen: Enter in the reading box to the screen painted with label and history."));
    parser.addHelpOption();
    const QCommandLineOption labelsOpt(QStringLiteral("labels"), QStringLiteral("plant size (labels)"),
                                       QStringLiteral("n"), QStringLiteral("10000000"));
    const QCommandLineOption samplesOpt(QStringLiteral("samples"), QStringLiteral("timed reads"),
                                        QStringLiteral("n"), QStringLiteral("300"));
    const QCommandLineOption warmupsOpt(QStringLiteral("warmups"), QStringLiteral("untimed reads first"),
                                        QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption cacheOpt(
        QStringLiteral("cache"), QStringLiteral("folder of generated plants"), QStringLiteral("dir"),
        QCoreApplication::applicationDirPath() + QLatin1String("/../bench-plants"));
    parser.addOptions({labelsOpt, samplesOpt, warmupsOpt, cacheOpt});
    parser.process(app);

    const qint64 labels = parser.value(labelsOpt).toLongLong();
    // Text that is not a number converts to 0. With no samples nothing is timed, and the run ends
    // with the "no read found" message rather than with percentiles of nothing.
    const int samples = parser.value(samplesOpt).toInt();
    const int warmups = parser.value(warmupsOpt).toInt();
    const QString folder = benchscreen::generatedPlant(parser.value(cacheOpt), labels);
    if (folder.isEmpty())
        return 2;
    const QString loadBefore = benchscreen::loadAverage();

    // No success sound file: the screen beeps, as a station without sounds does.
    QTemporaryDir soundDir;
    qputenv("VORNA_SOUND_DIR", soundDir.path().toLocal8Bit());
    qputenv("ClientName", "BENCH01");

    try {
        const auto where = vorna::db::Location::sqlite(folder);
        vorna::db::Database db(QStringLiteral("Data_Base"));
        db.setDriverName(where.driverName());
        db.setParams(where.params());
        db.open();
        // The length comes from the generator itself, so the layout asked for fits the box numbers
        // typed below.
        const int boxLength = int(vorna::plantgen::boxNumber(1).size());
        benchscreen::ensureBoxNumberLayout(db, boxLength);
        setCompany(db, 1);

        TF_ConsultaEtiqueta* screen = vorna::label::consultaEtiqueta(false);
        // A widget receives keyboard focus only inside the active window, so the screen is
        // activated before any key is sent to its reading box.
        QApplication::setActiveWindow(screen);
        if (!QTest::qWaitForWindowExposed(screen))
            throw std::runtime_error("the screen was never exposed");

        // Answers and counts messages during the reads only. It notices windows as they show,
        // and costs a timed read one event filter call per event.
        std::optional<vorna::testsupport::ModalAnswerer> answerer(std::in_place);

        // The constant seed gives the same sequence of labels on each run over a plant of the same
        // size, which keeps two runs comparable.
        std::mt19937_64 rng(7);
        std::vector<double> times, handled, processing;
        int notFound = 0;
        qsizetype historyRows = 0;
        // With the defaults this makes 320 reads: i from 0 to 19 warms up, i from 20 to 319 is
        // timed.
        for (int i = 0; i < warmups + samples; ++i) {
            // The remainder runs from 0 to labels - 1, so adding 1 gives a label number from 1 to
            // labels. The same label may come up twice.
            const QString box = vorna::plantgen::boxNumber(1 + qint64(rng() % quint64(labels)));
            screen->edtCodBar->setFocus();
            // Selecting the old text makes the first typed character replace it. Without this the
            // new number would be added to the previous one. The typing is done before the clock
            // starts and is not part of the time.
            screen->edtCodBar->selectAll();
            QTest::keyClicks(screen->edtCodBar, box);
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
            // The three readings share one start and are cumulative: 6, 8 and 11 ms mean 6 in the
            // handlers, 2 in pending events and 3 in the repaint.
            const double handlers = clock.nsecsElapsed() / 1e6;
            QCoreApplication::processEvents();
            const double processed = clock.nsecsElapsed() / 1e6;
            screen->repaint();
            const double ms = clock.nsecsElapsed() / 1e6;
            // A read counts only if the query holds a row and the box still shows the number
            // typed. Otherwise it gives no time and no history rows, so a quick failure cannot
            // lower the median.
            if (screen->Q_LoteEntrada->isEmpty() || screen->edtCodBar->text() != box) {
                ++notFound;
                continue;
            }
            // Warm-up reads add to the history rows and to the not found count as well; only the
            // three time lists leave them out.
            historyRows += screen->Q_Operacoes->recordCount();
            if (i >= warmups) {
                times.push_back(ms);
                processing.push_back(processed);
                handled.push_back(handlers);
            }
        }
        // The count is taken before the reset, which destroys the list of messages. The reset
        // comes before the screens close, so nothing shown while closing is counted.
        const int messages = int(answerer->seen.size());
        answerer.reset();
        vorna::label::closeAllScreens();

        // The maximum below dereferences an iterator into this list, so the list must hold at
        // least one time.
        if (times.empty())
            throw std::runtime_error("no read found its label");
        const double median = benchscreen::percentile(times, 0.5);
        const double p99 = benchscreen::percentile(times, 0.99);
        out << "bench-screen-read: SQLite plant of " << labels << " labels (" << folder << ")\n";
        out << "load average (1, 5, 15 min) before: " << loadBefore
            << ", after: " << benchscreen::loadAverage() << "\n";
        out << "reads timed: " << times.size() << " (warm-up " << warmups << "), not found: " << notFound
            << ", messages answered: " << messages << ", history rows read: " << historyRows << "\n";
        out << QStringLiteral("Enter to painted: median %1 ms, p99 %2 ms, max %3 ms\n")
                   .arg(median, 0, 'f', 3)
                   .arg(p99, 0, 'f', 3)
                   .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 3);
        // The key's handlers run the read and fill the widgets; the pending events then lay
        // them out and paint what changed; the forced repaint paints the whole window again.
        out << QStringLiteral(
                   "  Enter handled (decoding, lookup, history, widgets filled): median %1 ms, p99 %2 ms\n")
                   .arg(benchscreen::percentile(handled, 0.5), 0, 'f', 3)
                   .arg(benchscreen::percentile(handled, 0.99), 0, 'f', 3);
        // Each figure is a difference of two medians, not the median of the differences per read,
        // so the parts add up exactly to the overall median.
        out << QStringLiteral("  then pending events (layout, paint of what changed): median %1 ms; "
                              "forced repaint of the window: median %2 ms\n")
                   .arg(benchscreen::percentile(processing, 0.5) - benchscreen::percentile(handled, 0.5), 0,
                        'f', 3)
                   .arg(benchscreen::percentile(times, 0.5) - benchscreen::percentile(processing, 0.5), 0,
                        'f', 3);
        out << QStringLiteral("goal p99 <= 10 ms: %1\n").arg(p99 <= 10.0 ? "met" : "MISSED");
        db.close();
    } catch (const vorna::db::DbError& e) {
        QTextStream(stderr) << "database: " << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << e.what() << Qt::endl;
        return 1;
    }
    // A missed goal also ends with 0; the verdict stands only in the printed text.
    return 0;
}
