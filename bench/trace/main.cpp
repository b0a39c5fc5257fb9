// bench-trace: times the forward trace of one slaughter lot (every box it touched and where each
// one is now), through the trace library as vorna-trace runs it, on generated plants.
//
//   bench-trace [--sizes 10000000] [--engines sqlite,postgresql] [--lots 5] [--runs 3]
//               [--without-recall-indexes] [--cache DIR]
//
// Plants are generated once into the cache folder (SQLite: sqlite-<labels>) or the benchmarks'
// PostgreSQL server (databases bench_trace_plant_<labels>: the generator now makes the chain a
// recall follows, so these are not the plants the other benchmarks cached) and reused later.

#include "common/bench_common.h"
#include "common/cached_plant.h"
#include "generator/plantgen.h"
#include "label/label_lookup.h"
#include "plantdb/plantdb.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "sqlite/routines.h"
#include "trace/trace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <stdexcept>

using vorna::db::Location;

namespace {

// The indexes only a recall needs (db/README.md): a lot's quarters by carcass, a production
// table's reversed labels.
const QStringList kRecallIndexes = {QStringLiteral("ix_quarteio_registro_abate"),
                                    QStringLiteral("ix_lote_entrada_est_tabela_pcp")};

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QString alias()
{
    return QString::fromLatin1(vorna::label::kDatabaseAlias);
}

qint64 scalar(const QString& sql)
{
    vorna::db::Query q;
    q.setDatabaseName(alias());
    q.setSql(sql);
    q.open();
    return q.eof() ? 0 : q.field(0).asString().toLongLong();
}

void exec(const QString& sql)
{
    vorna::db::Query q;
    q.setDatabaseName(alias());
    q.setSql(sql);
    q.execSql();
}

// Drops the recall's indexes, or builds them again from the plant's own index list (one already
// there is left as it is: a run stopped while they were dropped leaves them missing). SQLite's
// form names the schema on the index, the others on the table.
void setRecallIndexes(vorna::db::Engine engine, bool present)
{
    static const QRegularExpression form(
        QStringLiteral(R"(CREATE\s+INDEX\s+(?:(\w+)\.)?(\w+)\s+ON\s+(?:(\w+)\.)?(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : vorna::plantdb::indexStatements(engine)) {
        const auto m = form.match(statement);
        if (!m.hasMatch() || !kRecallIndexes.contains(m.captured(2)))
            continue;
        if (!present) {
            const QString schema = m.captured(1).isEmpty() ? m.captured(3) : m.captured(1);
            exec(QStringLiteral("DROP INDEX IF EXISTS %1.%2").arg(schema, m.captured(2)));
            continue;
        }
        try {
            exec(statement);
        } catch (const vorna::db::DbError&) {
            // already there
        }
    }
}

// The step the two indexes serve, alone: the labels, live and reversed, of the production
// tables that deboned a lot's quarters (the lot's carcasses, their quarters, the quarters'
// weighings, the weighings' orders). The trace's own time is mostly spent elsewhere.
const char* const kChainSql = "SELECT COUNT(*) FROM vorna_pcp.%1 l WHERE l.id_tabela_pcp IN (%2)";
const char* const kDeboningTablesSql =
    "SELECT o.id_tabela_pcp FROM vorna_pec.registro_abate r "
    "INNER JOIN vorna_pcp.quarteio q ON q.id_registro_abate = r.id_registro_abate "
    "INNER JOIN vorna_pec.pesagem_desossa pd ON pd.id_lote_entrada = q.id_lote_entrada "
    "INNER JOIN vorna_pcp.ordem_producao o ON o.id_ordem_producao = pd.id_ordem_producao "
    "WHERE r.id_lote_abate = :id_lote_abate";

// The chain for the live labels, then for the reversed ones: the milliseconds of both and what
// they counted.
std::pair<double, QString> chain(qint64 lot)
{
    QElapsedTimer clock;
    clock.start();
    QStringList counts;
    for (const char* table : {"lote_entrada", "lote_entrada_estorno"}) {
        vorna::db::Query q;
        q.setDatabaseName(alias());
        q.setSql(QString::fromLatin1(kChainSql).arg(QLatin1String(table),
                                                    QString::fromLatin1(kDeboningTablesSql)));
        q.paramByName(QStringLiteral("id_lote_abate")).setAsInteger(lot);
        q.open();
        counts << q.field(0).asString();
    }
    return {clock.nsecsElapsed() / 1e6, counts.join(QLatin1String(" live, ")) + QLatin1String(" reversed")};
}

struct Run
{
    double ms = 0;
    vorna::trace::ForwardResult result;
};

Run traceLot(qint64 lot)
{
    Run run;
    QElapsedTimer clock;
    clock.start();
    run.result = vorna::trace::traceForward(vorna::trace::Request::slaughterLot(lot));
    run.ms = clock.nsecsElapsed() / 1e6;
    return run;
}

// What the answer holds: boxes, net weight, per state and per rule.
QString describe(const vorna::trace::ForwardResult& r)
{
    QStringList states;
    for (const auto& total : r.totals.perState)
        if (total.boxes > 0)
            states << QStringLiteral("%1 %2").arg(vorna::trace::stateCode(total.state)).arg(total.boxes);
    int byRule[16] = {};
    for (const auto& box : r.boxes)
        for (const auto rule : box.rules)
            ++byRule[int(rule)];
    QStringList rules;
    for (int k = 0; k < 16; ++k)
        if (byRule[k] > 0)
            rules
                << QStringLiteral("%1 %2").arg(vorna::trace::ruleCode(vorna::trace::Rule(k))).arg(byRule[k]);
    return QStringLiteral("%1 boxes (%2 kg; %3; rules: %4), %5 quarters, %6 customers")
        .arg(r.boxes.size())
        .arg(r.totals.netWeight, 0, 'f', 1)
        .arg(states.join(QLatin1String(", ")), rules.join(QLatin1String(", ")))
        .arg(r.quarters.size())
        .arg(r.totals.perCustomer.size());
}

// Times each lot: its first trace on this connection, then `runs` more (median and maximum).
void timeLots(const QString& engine, qint64 labels, const QList<qint64>& lots, int runs,
              const QString& indexes)
{
    for (const qint64 lot : lots) {
        const QString loadBefore = bench::loadAverage();
        const Run first = traceLot(lot);
        std::vector<double> warm;
        for (int k = 0; k < runs; ++k)
            warm.push_back(traceLot(lot).ms);
        const double median = bench::percentile(warm, 0.5);
        const double worst = warm.empty() ? first.ms : *std::max_element(warm.begin(), warm.end());
        const auto& l = first.result.lots;
        const QString name = l.isEmpty() ? QStringLiteral("?")
                                         : QStringLiteral("%1 #%2")
                                               .arg(l.first().date.date().toString(Qt::ISODate))
                                               .arg(l.first().sequence);
        out() << QStringLiteral(
                     "%1 %2 %3 lot %4 (%5) | first %6 ms | then median %7 max %8 ms | goal 1000 ms: "
                     "%9 | load %10 -> %11")
                     .arg(engine, -10)
                     .arg(labels, 9)
                     .arg(indexes, -17)
                     .arg(lot)
                     .arg(name)
                     .arg(first.ms, 0, 'f', 1)
                     .arg(median, 0, 'f', 1)
                     .arg(worst, 0, 'f', 1)
                     .arg(std::max(first.ms, worst) <= 1000 ? QStringLiteral("met")
                                                            : QStringLiteral("MISSED"))
                     .arg(loadBefore, bench::loadAverage())
              << Qt::endl;
        out() << QStringLiteral("%1   %2").arg(QString(), 37).arg(describe(first.result)) << Qt::endl;
        const auto [chainFirst, made] = chain(lot);
        std::vector<double> chainWarm;
        for (int k = 0; k < runs; ++k)
            chainWarm.push_back(chain(lot).first);
        out() << QStringLiteral(
                     "%1   deboning chain alone: labels of the lot's deboning tables %2 | first %3 ms | "
                     "then median %4 ms")
                     .arg(QString(), 37)
                     .arg(made)
                     .arg(chainFirst, 0, 'f', 1)
                     .arg(bench::percentile(chainWarm, 0.5), 0, 'f', 1)
              << Qt::endl;
    }
}

} // namespace

int main(int argc, char** argv)
{
    vorna::plantdb::installSqliteRoutines();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Forward trace of one slaughter lot on generated plants."));
    parser.addHelpOption();
    const QCommandLineOption sizes(QStringLiteral("sizes"), QStringLiteral("label counts, comma separated"),
                                   QStringLiteral("list"), QStringLiteral("10000000"));
    const QCommandLineOption engines(QStringLiteral("engines"), QStringLiteral("sqlite, postgresql or both"),
                                     QStringLiteral("list"), QStringLiteral("sqlite,postgresql"));
    const QCommandLineOption lotCount(QStringLiteral("lots"),
                                      QStringLiteral("slaughter lots timed, spread over the plant"),
                                      QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption runs(QStringLiteral("runs"),
                                  QStringLiteral("timed traces of each lot after its first"),
                                  QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption without(
        QStringLiteral("without-recall-indexes"),
        QStringLiteral("also time the lots with the recall's two indexes dropped "
                       "(built again afterwards)"));
    const QCommandLineOption cache(
        QStringLiteral("cache"), QStringLiteral("folder of generated plants"), QStringLiteral("dir"),
        QCoreApplication::applicationDirPath() + QLatin1String("/../bench-plants"));
    parser.addOptions({sizes, engines, lotCount, runs, without, cache});
    parser.process(app);

    try {
        const QString cacheDir = QDir(parser.value(cache)).absolutePath();
        QDir().mkpath(cacheDir);
        const QStringList engineList = parser.value(engines).split(u',', Qt::SkipEmptyParts);
        const int lotsTimed = std::max(1, parser.value(lotCount).toInt());
        const int runCount = std::max(0, parser.value(runs).toInt());
        bench::Server server;
        if (engineList.contains(QLatin1String("postgresql"))) {
            server = bench::postgresServer(cacheDir);
            if (bench::isOwnServer(server, cacheDir))
                out() << "PostgreSQL in " << server.host
                      << " (stop and delete its plants: VORNA_PG_TEST_DIR=" << server.host
                      << " VORNA_PG_TEST_PORT=" << server.port << " scripts/pg-test-cluster.sh stop)"
                      << Qt::endl;
        }
        for (const QString& size : parser.value(sizes).split(u',', Qt::SkipEmptyParts)) {
            const qint64 labels = size.toLongLong();
            for (const QString& engine : engineList) {
                const Location where =
                    bench::cachedPlant(engine, labels, cacheDir, server, QStringLiteral("bench_trace_plant"));
                vorna::db::Database db(alias());
                db.setDriverName(where.driverName());
                db.setParams(where.params());
                db.open();
                // The same lots on every engine: spread evenly over the plant's lots.
                const qint64 lastLot =
                    scalar(QStringLiteral("SELECT MAX(id_lote_abate) FROM vorna_pec.lote_abate"));
                QList<qint64> lots;
                for (int k = 0; k < lotsTimed; ++k)
                    lots << std::max<qint64>(1, lastLot * (k + 1) / (lotsTimed + 1));
                setRecallIndexes(where.engine, true);
                timeLots(engine, labels, lots, runCount, QStringLiteral("with indexes"));
                if (parser.isSet(without)) {
                    setRecallIndexes(where.engine, false);
                    try {
                        timeLots(engine, labels, lots, runCount, QStringLiteral("without 2 indexes"));
                    } catch (...) {
                        setRecallIndexes(where.engine, true);
                        throw;
                    }
                    setRecallIndexes(where.engine, true);
                }
                db.close();
            }
        }
    } catch (const vorna::db::DbError& e) {
        QTextStream(stderr) << "bench-trace: " << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench-trace: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
