// bench-stations: many label stations at once on one generated PostgreSQL plant. Each station
// is a process of its own with its own connection, as the plant's workstations are, reading a
// random existing box number at a fixed interval: the label lookup plus its history, as the
// screen runs them. Optionally one more process writes meanwhile: new labels with their first
// storage movement, and blocking history rows on existing labels.
//
//   bench-stations [--labels 10000000] [--stations 32] [--interval 500] [--seconds 60]
//                  [--writer] [--write-interval 100] [--cache DIR]
//   bench-stations --saturation [--rates 64,128,...] [--seconds 20] ...
//
// The plant must have been generated before (bench-lookup --engines postgresql, which marks a
// finished plant in public.bench_generated). The server is found as bench-lookup finds it.

#include "common/bench_common.h"
#include "generator/plantgen.h"
#include "label/label_lookup.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <thread>

using vorna::db::Location;
using Clock = std::chrono::steady_clock;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Steady-clock instants cross process boundaries as nanoseconds: on Linux every process reads
// the same monotonic clock.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void sleepUntilNs(qint64 ns)
{
    std::this_thread::sleep_until(Clock::time_point(std::chrono::nanoseconds(ns)));
}

// The PostgreSQL server, as bench-lookup finds it (bench::postgresServer). The parent also
// names it in its processes' environment, so that they find it at once.
Location plantLocation(const QString& cache, qint64 labels)
{
    const bench::Server server = bench::postgresServer(cache);
    qputenv("VORNA_TEST_PGHOST", server.host.toLocal8Bit());
    qputenv("VORNA_TEST_PGPORT", QByteArray::number(server.port));
    return Location::postgres(server.host, server.port, QStringLiteral("bench_plant_%1").arg(labels),
                              QStringLiteral("postgres"));
}

// The plant must be a finished one of that size.
void checkGenerated(const Location& where, qint64 labels)
{
    bool ready = false;
    try {
        auto conn = vorna::db::Connection::open(where.driverName(), where.params());
        const auto rs = conn->execute(QStringLiteral("SELECT value FROM public.bench_generated"), {}, true);
        ready = !rs.rows.isEmpty() && rs.rows.first().first().toLongLong() == labels;
    } catch (const vorna::db::DbError&) {
        ready = false;
    }
    if (!ready)
        fail(QStringLiteral("no generated plant of %1 labels at %2 (make it with bench-lookup --engines "
                            "postgresql --sizes %1)")
                 .arg(labels)
                 .arg(where.describe()));
}

// A connection of the process's own, the alias the label statements run on.
std::unique_ptr<vorna::db::Database> connect(const Location& where)
{
    auto db = std::make_unique<vorna::db::Database>(QString::fromLatin1(vorna::label::kDatabaseAlias));
    db->setDriverName(where.driverName());
    db->setParams(where.params());
    db->open();
    return db;
}

qsizetype readAll(vorna::db::Query& q)
{
    qsizetype sink = 0;
    for (q.first(); !q.eof(); q.next())
        for (int c = 0; c < q.fieldCount(); ++c)
            sink += q.field(c).asString().size();
    return sink;
}

// The plant's tables and indexes read into the system's file cache (pg_prewarm, "read"), as
// on a server that has been answering the stations for a while. Says what it did.
QString prewarm(const Location& where)
{
    try {
        auto conn = vorna::db::Connection::open(where.driverName(), where.params());
        conn->execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_prewarm"), {}, false);
        const auto rs = conn->execute(
            QStringLiteral(
                "SELECT SUM(pg_prewarm(c.oid, 'read')) FROM pg_class c JOIN pg_namespace n "
                "ON n.oid = c.relnamespace WHERE n.nspname LIKE 'vorna%' AND c.relkind IN ('r', 'i')"),
            {}, true);
        return QStringLiteral("%1 MB of tables and indexes read into the file cache")
            .arg(rs.rows.first().first().toLongLong() * 8 / 1024);
    } catch (const vorna::db::DbError& e) {
        return QStringLiteral("not prewarmed (%1)").arg(e.message().simplified());
    }
}

// ---------------------------------------------------------------------------------------------
// Reads a station makes back to back before the common start. PostgreSQL plans a prepared
// statement afresh, with the values bound, for each of its first five executions, and only then
// settles on one generic plan; planning the history's statement of ten parts takes several
// milliseconds (tens on a busy machine). These first reads are what a station pays once after
// it connects; they are timed and reported apart from the goal, which is about a station that
// has been open for a while.
constexpr int kFirstReads = 6;

// A station: reads on a fixed schedule from the common start, one read per interval, the first
// one at its own phase so that the stations' reads are spread over the interval. A read that
// comes due while the one before still runs starts as soon as it ends (its lateness is kept);
// a read not started by the end of the round is not made, so that a machine that does not keep
// up reads less than asked. Prints "F <read us>" per first read, "L <read us> <late us>" per
// read, "E <message>" per failed read, and a last line "done <reads> <errors>".
int runStation(const Location& where, qint64 labels, int index, int stations, double intervalMs,
               qint64 startNs, qint64 endNs, quint64 seed)
{
    QTextStream o(stdout);
    int reads = 0, errors = 0;
    std::unique_ptr<vorna::db::Database> db;
    try {
        db = connect(where);
    } catch (const vorna::db::DbError& e) {
        o << "E connect: " << e.message() << "\ndone 0 1" << Qt::endl;
        return 0;
    }
    vorna::db::Query lote, operacoes;
    vorna::label::prepareLoteEntrada(lote);
    vorna::label::prepareOperacoes(operacoes);
    std::mt19937_64 rng(seed * 1000003u + quint64(index));
    const qint64 intervalNs = qint64(intervalMs * 1e6);
    qint64 due = startNs + intervalNs * index / stations;
    qsizetype sink = 0;
    // Lookup plus history of a random existing box number, as the screen reads them.
    const auto read = [&] {
        const QString box = vorna::plantgen::boxNumber(1 + qint64(rng() % quint64(labels)));
        vorna::label::openLoteEntrada(lote, box);
        sink += readAll(lote);
        if (lote.isEmpty())
            throw std::runtime_error("no label with box number " + box.toStdString());
        vorna::label::openOperacoes(operacoes, lote.fieldByName(QStringLiteral("NUMERO_CAIXA")).asString());
        sink += readAll(operacoes);
    };
    for (int k = 0; k < kFirstReads; ++k) {
        try {
            const qint64 begin = nowNs();
            read();
            o << "F " << (nowNs() - begin) / 1000 << '\n';
        } catch (const vorna::db::DbError& e) {
            o << "E first reads: " << e.message().simplified() << '\n';
        } catch (const std::exception& e) {
            o << "E first reads: " << QString::fromLocal8Bit(e.what()) << '\n';
        }
    }
    for (; due < endNs; due += intervalNs) {
        sleepUntilNs(due);
        const qint64 begin = nowNs();
        if (begin >= endNs)
            break;
        try {
            read();
            o << "L " << (nowNs() - begin) / 1000 << ' ' << (begin - due) / 1000 << '\n';
            ++reads;
        } catch (const vorna::db::DbError& e) {
            o << "E " << e.message().simplified() << '\n';
            ++errors;
        } catch (const std::exception& e) {
            o << "E " << QString::fromLocal8Bit(e.what()) << '\n';
            ++errors;
        }
    }
    lote.close();
    operacoes.close();
    o << "done " << reads << ' ' << errors << ' ' << sink << Qt::endl;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The writer: every interval one transaction makes a new label (a copy of a random existing
// one under a new box number, dated now) with its first storage movement, and blocks a random
// existing label (a history row the stations may be reading). Its rows have keys from
// kWriterKeys up, and are deleted when it starts and when it ends.
constexpr qint64 kWriterKeys = 1'000'000'000'000;

void deleteWriterRows(vorna::db::Database& db)
{
    vorna::db::Query q;
    q.setDatabaseName(db.databaseName());
    for (const char* sql :
         {"DELETE FROM vorna_pcp.hist_bloqueio_lote_entrada WHERE id_hist_bloqueio_lote_entrada >= :base",
          "DELETE FROM vorna_pcp.enderecamento_caixa WHERE id_enderecamento_caixa >= :base",
          "DELETE FROM vorna_pcp.lote_entrada WHERE id_lote_entrada >= :base"}) {
        q.setSql(QString::fromLatin1(sql));
        q.paramByName(QStringLiteral("base")).setAsInteger(kWriterKeys);
        q.execSql();
    }
}

// Prints "W <transaction us> <late us>" per event, "E <message>" per failure, "done <n> <errors>".
int runWriter(const Location& where, qint64 labels, double intervalMs, qint64 startNs, qint64 endNs,
              quint64 seed)
{
    QTextStream o(stdout);
    auto db = connect(where);
    deleteWriterRows(*db);
    vorna::db::Query label, movement, blocking;
    for (vorna::db::Query* q : {&label, &movement, &blocking})
        q->setDatabaseName(db->databaseName());
    label.setSql(QStringLiteral(
        "INSERT INTO vorna_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
        "sequencial_produto, "
        "codigo_almoxarifado, id_tabela_pcp, id_parametro_lote, id_pallet, id_endereco_almoxarifado, "
        "id_camara, "
        "data_abate, data_producao, data_etiqueta, data_impressa, data_validade, quantidade, peso, "
        "tara_total, "
        "segunda_via, codigo_sif) "
        "SELECT :id, :caixa, codigo_empresa, sequencial_produto, codigo_almoxarifado, id_tabela_pcp, "
        "id_parametro_lote, id_pallet, id_endereco_almoxarifado, id_camara, data_abate, CURRENT_TIMESTAMP, "
        "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, data_validade, quantidade, peso, tara_total, 0, codigo_sif "
        "FROM vorna_pcp.lote_entrada WHERE id_lote_entrada = :origem"));
    movement.setSql(
        QStringLiteral("INSERT INTO vorna_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, "
                       "data, id_camara, "
                       "id_endereco_almoxarifado, usuario) "
                       "SELECT :id, :id, CURRENT_TIMESTAMP, id_camara, id_endereco_almoxarifado, 'BENCH' "
                       "FROM vorna_pcp.lote_entrada WHERE id_lote_entrada = :id"));
    blocking.setSql(QStringLiteral(
        "INSERT INTO vorna_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, "
        "bloqueado, data_operacao, usuario, id_setor_industria, id_motivo_bloqueio) "
        "VALUES (:id, :lote, 1, CURRENT_TIMESTAMP, 'BENCH', 1, 1)"));
    std::mt19937_64 rng(seed * 7919u);
    const qint64 intervalNs = qint64(intervalMs * 1e6);
    int events = 0, errors = 0;
    qint64 n = 0;
    for (qint64 due = startNs; due < endNs; due += intervalNs) {
        sleepUntilNs(due);
        const qint64 key = kWriterKeys + ++n;
        const qint64 begin = nowNs();
        try {
            vorna::db::Transaction t(db->connection());
            label.paramByName(QStringLiteral("id")).setAsInteger(key);
            label.paramByName(QStringLiteral("caixa"))
                .setAsString(QStringLiteral("VW%1").arg(n, 10, 10, QLatin1Char('0')));
            label.paramByName(QStringLiteral("origem")).setAsInteger(1 + qint64(rng() % quint64(labels)));
            label.execSql();
            movement.paramByName(QStringLiteral("id")).setAsInteger(key);
            movement.execSql();
            blocking.paramByName(QStringLiteral("id")).setAsInteger(key);
            blocking.paramByName(QStringLiteral("lote")).setAsInteger(1 + qint64(rng() % quint64(labels)));
            blocking.execSql();
            t.commit();
            o << "W " << (nowNs() - begin) / 1000 << ' ' << (begin - due) / 1000 << '\n';
            ++events;
        } catch (const vorna::db::DbError& e) {
            o << "E " << e.message().simplified() << '\n';
            ++errors;
        }
    }
    deleteWriterRows(*db);
    o << "done " << events << ' ' << errors << Qt::endl;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The parent: starts the processes, waits, gathers their lines.

struct Child
{
    std::unique_ptr<QProcess> process;
    std::vector<double> readMs, lateMs, firstMs;
    int reads = 0, errors = 0;
    bool finished = false;
    QStringList messages;
};

void gather(Child& c)
{
    const QList<QByteArray> lines = c.process->readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("L ") || line.startsWith("W ")) {
            const QList<QByteArray> f = line.split(' ');
            c.readMs.push_back(f.value(1).toDouble() / 1000.0);
            c.lateMs.push_back(f.value(2).toDouble() / 1000.0);
        } else if (line.startsWith("F ")) {
            c.firstMs.push_back(line.mid(2).toDouble() / 1000.0);
        } else if (line.startsWith("E ")) {
            c.messages << QString::fromUtf8(line.mid(2));
        } else if (line.startsWith("done ")) {
            const QList<QByteArray> f = line.split(' ');
            c.reads = f.value(1).toInt();
            c.errors = f.value(2).toInt();
            c.finished = true;
        }
    }
    const QByteArray err = c.process->readAllStandardError().trimmed();
    if (!err.isEmpty())
        c.messages << QString::fromUtf8(err);
}

struct Figures
{
    double targetRate = 0;
    double rate = 0; // reads per second done
    double median = 0, p99 = 0, max = 0;
    double lateP99 = 0;
    double firstMedian = 0, firstP99 = 0, firstMax = 0; // the stations' first reads
    int reads = 0, errors = 0, lost = 0;                // lost: stations that did not finish
    QString loadBefore, loadAfter;
    // the writer's
    int writes = 0, writeErrors = 0;
    double writeMedian = 0, writeP99 = 0;
    bool goalMet() const { return errors == 0 && lost == 0 && p99 <= 10.0 && rate >= 0.95 * targetRate; }
};

QStringList commonArgs(const QCommandLineParser& parser)
{
    return {QStringLiteral("--labels"), parser.value(QStringLiteral("labels")), QStringLiteral("--cache"),
            parser.value(QStringLiteral("cache"))};
}

Figures runRound(const QCommandLineParser& parser, int stations, double intervalMs, int seconds, bool writer,
                 double writeIntervalMs, quint64 seed)
{
    // Connecting 33 processes and their first reads on a busy machine take a while: the common
    // start leaves time.
    const qint64 start = nowNs() + qint64(10e9);
    const qint64 end = start + qint64(seconds) * 1'000'000'000;
    const QString program = QCoreApplication::applicationFilePath();
    std::vector<Child> children(size_t(stations + (writer ? 1 : 0)));
    for (int k = 0; k < int(children.size()); ++k) {
        QStringList args = commonArgs(parser);
        if (k < stations)
            args << QStringLiteral("--station-process") << QString::number(k) << QStringLiteral("--stations")
                 << QString::number(stations) << QStringLiteral("--interval") << QString::number(intervalMs);
        else
            args << QStringLiteral("--writer-process") << QStringLiteral("--write-interval")
                 << QString::number(writeIntervalMs);
        args << QStringLiteral("--start-ns") << QString::number(start) << QStringLiteral("--end-ns")
             << QString::number(end) << QStringLiteral("--seed") << QString::number(seed);
        children[size_t(k)].process = std::make_unique<QProcess>();
        children[size_t(k)].process->start(program, args);
    }
    Figures f;
    f.loadBefore = bench::loadAverage();
    for (Child& c : children) {
        if (!c.process->waitForFinished(seconds * 1000 + 120000))
            c.process->kill();
        c.process->waitForFinished();
        gather(c);
    }
    f.loadAfter = bench::loadAverage();
    std::vector<double> all, late, writes, first;
    for (int k = 0; k < int(children.size()); ++k) {
        Child& c = children[size_t(k)];
        for (const QString& m : c.messages.mid(0, 3))
            QTextStream(stderr) << (k < stations ? QStringLiteral("station %1: ").arg(k)
                                                 : QStringLiteral("writer: "))
                                << m << Qt::endl;
        if (!c.finished)
            ++f.lost;
        if (k < stations) {
            all.insert(all.end(), c.readMs.begin(), c.readMs.end());
            late.insert(late.end(), c.lateMs.begin(), c.lateMs.end());
            first.insert(first.end(), c.firstMs.begin(), c.firstMs.end());
            f.reads += c.reads;
            f.errors += c.errors;
        } else {
            writes = c.readMs;
            f.writes = c.reads;
            f.writeErrors = c.errors;
        }
    }
    f.targetRate = stations * 1000.0 / intervalMs;
    f.rate = f.reads / double(seconds);
    f.median = bench::percentile(all, 0.5);
    f.p99 = bench::percentile(all, 0.99);
    f.max = bench::percentile(all, 1.0);
    f.lateP99 = bench::percentile(late, 0.99);
    f.firstMedian = bench::percentile(first, 0.5);
    f.firstP99 = bench::percentile(first, 0.99);
    f.firstMax = bench::percentile(first, 1.0);
    f.writeMedian = bench::percentile(writes, 0.5);
    f.writeP99 = bench::percentile(writes, 0.99);
    return f;
}

void report(const QString& what, const Figures& f, bool writer)
{
    out() << QStringLiteral(
                 "%1 | target %2 reads/s, done %3 | reads %4, errors %5%6 | read ms median %7 p99 %8 "
                 "max %9 | late p99 %10 ms | load %11 -> %12 | p99 goal 10 ms: %13")
                 .arg(what, -28)
                 .arg(f.targetRate, 6, 'f', 0)
                 .arg(f.rate, 6, 'f', 1)
                 .arg(f.reads)
                 .arg(f.errors)
                 .arg(f.lost ? QStringLiteral(", %1 processes did not finish").arg(f.lost) : QString())
                 .arg(f.median, 0, 'f', 2)
                 .arg(f.p99, 0, 'f', 2)
                 .arg(f.max, 0, 'f', 1)
                 .arg(f.lateP99, 0, 'f', 1)
                 .arg(f.loadBefore, f.loadAfter)
                 .arg(f.goalMet() ? QStringLiteral("met") : QStringLiteral("MISSED"))
          << Qt::endl;
    out() << QStringLiteral(
                 "%1 | each station's first %2 reads after connecting (not in the goal): ms median %3 "
                 "p99 %4 max %5")
                 .arg(QString(), -28)
                 .arg(kFirstReads)
                 .arg(f.firstMedian, 0, 'f', 2)
                 .arg(f.firstP99, 0, 'f', 2)
                 .arg(f.firstMax, 0, 'f', 1)
          << Qt::endl;
    if (writer)
        out() << QStringLiteral("%1 | writer: %2 transactions, %3 errors, ms median %4 p99 %5")
                     .arg(QString(), -28)
                     .arg(f.writes)
                     .arg(f.writeErrors)
                     .arg(f.writeMedian, 0, 'f', 2)
                     .arg(f.writeP99, 0, 'f', 2)
              << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Many label stations at once on a generated PostgreSQL plant: lookup plus history."));
    parser.addHelpOption();
    const auto option = [&](const char* name, const char* help, const char* value, const QString& fallback) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help),
                                            QString::fromLatin1(value), fallback));
    };
    option("labels", "labels of the generated plant", "n", QStringLiteral("10000000"));
    option("stations", "station processes", "n", QStringLiteral("32"));
    option("interval", "milliseconds between one station's reads", "ms", QStringLiteral("500"));
    option("seconds", "length of a round (--saturation: 20 unless given)", "s", QStringLiteral("60"));
    option("write-interval", "milliseconds between the writer's transactions", "ms", QStringLiteral("100"));
    option("rates", "--saturation: total reads per second of the rounds, comma separated", "list",
           QStringLiteral("64,128,256,384,512,640,768,1024"));
    option("seed", "random seed of the box numbers", "n", QStringLiteral("1"));
    option("cache", "folder of generated plants (its pg server when the environment names none)", "dir",
           QCoreApplication::applicationDirPath() + QLatin1String("/../bench-plants"));
    parser.addOption(
        QCommandLineOption(QStringLiteral("writer"), QStringLiteral("one more process writes meanwhile")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("saturation"),
                           QStringLiteral("rounds of rising rates (no writer) until p99 passes 10 ms")));
    parser.addOption(QCommandLineOption(QStringLiteral("no-prewarm"),
                                        QStringLiteral("leave the file cache as it is (default: the plant's "
                                                       "tables and indexes are read into it first)")));
    // The processes the parent starts.
    option("station-process", "(internal) run station k", "k", QString());
    parser.addOption(
        QCommandLineOption(QStringLiteral("writer-process"), QStringLiteral("(internal) run the writer")));
    option("start-ns", "(internal)", "ns", QString());
    option("end-ns", "(internal)", "ns", QString());
    parser.process(app);

    try {
        const qint64 labels = parser.value(QStringLiteral("labels")).toLongLong();
        const QString cache = QDir(parser.value(QStringLiteral("cache"))).absolutePath();
        const int stations = parser.value(QStringLiteral("stations")).toInt();
        const double interval = parser.value(QStringLiteral("interval")).toDouble();
        const double writeInterval = parser.value(QStringLiteral("write-interval")).toDouble();
        // Rounds of the saturation search are shorter unless told otherwise.
        const int seconds =
            parser.isSet(QStringLiteral("saturation")) && !parser.isSet(QStringLiteral("seconds"))
                ? 20
                : parser.value(QStringLiteral("seconds")).toInt();
        const quint64 seed = parser.value(QStringLiteral("seed")).toULongLong();
        if (labels <= 0 || stations <= 0 || interval <= 0 || writeInterval <= 0 || seconds <= 0)
            fail(QStringLiteral("labels, stations, intervals and seconds must be positive"));
        const Location where = plantLocation(cache, labels);

        if (parser.isSet(QStringLiteral("station-process")))
            return runStation(where, labels, parser.value(QStringLiteral("station-process")).toInt(),
                              stations, interval, parser.value(QStringLiteral("start-ns")).toLongLong(),
                              parser.value(QStringLiteral("end-ns")).toLongLong(), seed);
        if (parser.isSet(QStringLiteral("writer-process")))
            return runWriter(where, labels, writeInterval,
                             parser.value(QStringLiteral("start-ns")).toLongLong(),
                             parser.value(QStringLiteral("end-ns")).toLongLong(), seed);

        checkGenerated(where, labels);
        if (!parser.isSet(QStringLiteral("no-prewarm")))
            out() << prewarm(where) << Qt::endl;
        out() << "plant " << where.describe() << ", " << stations << " stations, " << seconds
              << " s per round, "
              << "load average " << bench::loadAverage() << Qt::endl;
        if (!parser.isSet(QStringLiteral("saturation"))) {
            const bool writer = parser.isSet(QStringLiteral("writer"));
            const Figures f = runRound(parser, stations, interval, seconds, writer, writeInterval, seed);
            report(QStringLiteral("%1 stations, every %2 ms%3")
                       .arg(stations)
                       .arg(interval)
                       .arg(writer ? QStringLiteral(", writer") : QString()),
                   f, writer);
            return f.goalMet() ? 0 : 3;
        }
        // Rising total rates, the stations' interval shrinking. A round that misses the p99 goal
        // does not end the rise: on a machine shared with other work, reads spaced far apart can
        // take longer than reads close together (a process that slept long waits longer for a
        // processor), so a higher rate may still meet it. The rise ends when a round falls
        // behind its schedule or fails reads: the machine does not keep up, and a higher rate
        // cannot do better. Then the gap between the highest rate met and the next one missed
        // is halved down to 32 reads/s. The saturation point is the highest rate met.
        std::map<double, bool> met; // rate -> goal met
        int round = 0;
        const auto tryRate = [&](double rate) {
            const Figures f = runRound(parser, stations, stations * 1000.0 / rate, seconds, false,
                                       writeInterval, seed + quint64(++round));
            report(QStringLiteral("%1 reads/s").arg(rate), f, false);
            met[rate] = f.goalMet();
            return f;
        };
        for (const QString& r : parser.value(QStringLiteral("rates")).split(u',', Qt::SkipEmptyParts)) {
            const Figures f = tryRate(r.toDouble());
            if (f.rate < 0.95 * f.targetRate || f.errors > 0 || f.lost > 0)
                break;
        }
        const auto highestMet = [&] {
            double best = 0;
            for (const auto& [rate, ok] : met)
                if (ok)
                    best = rate;
            return best;
        };
        for (;;) {
            const double best = highestMet();
            const auto above =
                std::find_if(met.upper_bound(best), met.end(), [](const auto& m) { return !m.second; });
            if (above == met.end() || above->first - best <= 32)
                break;
            const double middle = std::round((best + above->first) / 64) * 32;
            if (middle <= best || middle >= above->first)
                break;
            tryRate(middle);
        }
        const double best = highestMet();
        out() << "saturation: " << best << " reads/s with p99 <= 10 ms" << Qt::endl;
    } catch (const vorna::db::DbError& e) {
        QTextStream(stderr) << "bench-stations: " << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench-stations: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
