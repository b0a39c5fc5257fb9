// bench-lookup: times the label lookup plus its history, as the label screen runs them, on
// generated plants of 1M and 10M labels, and the same two statements through each engine's
// own client (the SQLite library itself, psql over the unix socket), side by side.
//
//   bench-lookup [--sizes 1000000,10000000] [--engines sqlite,postgresql] [--samples 500]
//                [--cache DIR]
//
// Plants are generated once into the cache folder (SQLite) or the benchmark's PostgreSQL
// server (databases bench_plant_<labels>) and reused by later runs.

#include "common/bench_common.h"
#include "common/cached_plant.h"
#include "generator/plantgen.h"
#include "label/label_lookup.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/sqlite_functions.h"
#include "sqlite/routines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <random>
#include <sqlite3.h>

using vorna::db::Location;

namespace {

// One stream for the whole program, made on the first call, so all report lines go through the
// same buffer and keep their order.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// The exception ends in main(), which prints the text and exits with 1. Being noreturn, it lets
// callers go on without a return of their own after a failed check.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Both native clients take the text of their statements through here. An unreadable path throws,
// so an empty statement is never prepared in its place.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// The three vectors run in parallel: the same index is the same box number. The sum is kept per
// box number because percentiles do not add up: lookups 1 and 9 with histories 9 and 1 give totals
// of 10 and 10, which the separate percentiles would not show.
struct Timing
{
    std::vector<double> lookup, history, total; // milliseconds per box number
    void add(double l, double h)
    {
        lookup.push_back(l);
        history.push_back(h);
        total.push_back(l + h);
    }
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t k = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[k];
}

// One client of the two statements: runs the lookup, then the history, for a box number and
// gives the milliseconds of each.
class Client
{
public:
    // measure() holds its clients by pointers to this base, and the derived destructors are what
    // disconnects them, so it must be virtual.
    virtual ~Client() = default;
    virtual std::pair<double, double> run(const QString& box) = 0;
};

// Our layer, exactly as the screen runs the two statements.
class LayerClient : public Client
{
public:
    // Connecting and preparing happen here, outside the times run() takes. The prepare functions
    // get only the query and no connection, which is why the database carries the label code's own
    // alias.
    explicit LayerClient(const Location& where) : m_db(QString::fromLatin1(vorna::label::kDatabaseAlias))
    {
        m_db.setDriverName(where.driverName());
        m_db.setParams(where.params());
        m_db.open();
        vorna::label::prepareLoteEntrada(m_lote);
        vorna::label::prepareOperacoes(m_operacoes);
    }
    // The queries are closed before the database they read from.
    ~LayerClient() override
    {
        m_lote.close();
        m_operacoes.close();
        m_db.close();
    }
    std::pair<double, double> run(const QString& box) override
    {
        QElapsedTimer clock;
        clock.start();
        vorna::label::openLoteEntrada(m_lote, box);
        readAll(m_lote);
        // Taken once the last row is read, so fetching counts as part of the lookup. With mid at
        // 400000 ns and end at 1000000 ns the result is 0.4 and 0.6 ms.
        const qint64 mid = clock.nsecsElapsed();
        vorna::label::openOperacoes(m_operacoes, box);
        readAll(m_operacoes);
        const qint64 end = clock.nsecsElapsed();
        return {mid / 1e6, (end - mid) / 1e6};
    }
    qsizetype sink = 0;

private:
    // Asks for every field of every row as text, so fetching and converting are part of the time.
    // The lengths add up in a public member, which gives the reads a result that is used.
    void readAll(vorna::db::Query& q)
    {
        for (q.first(); !q.eof(); q.next())
            for (int c = 0; c < q.fieldCount(); ++c)
                sink += q.field(c).asString().size();
    }
    vorna::db::Database m_db;
    vorna::db::Query m_lote, m_operacoes;
};

// SQLite's own library: the plant's files attached as the layer attaches them, the Oracle
// functions and the plant's routines registered, each statement prepared once, then reset,
// bound and stepped to the end.
class SqliteClient : public Client
{
public:
    explicit SqliteClient(const Location& where)
    {
        // plant.db is the main database; the other schemas are attached below under their own
        // names, so that names qualified with a schema resolve.
        const QByteArray main = QDir(where.path).filePath(QStringLiteral("plant.db")).toUtf8();
        if (sqlite3_open_v2(main.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot open %1").arg(QString::fromUtf8(main)));
        // SQLite's LIKE ignores the case of ASCII letters by default, which changes what matches
        // and also keeps it from using an index of the ordinary binary collation.
        exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
        for (const QString& schema : vorna::plantdb::schemaNames())
            exec(QStringLiteral("ATTACH DATABASE '%1' AS \"%2\"")
                     .arg(QDir(where.path).filePath(schema + QLatin1String(".db")), schema));
        // Attaching and registering must come before the two prepare() calls: SQLite resolves
        // table and function names while preparing and fails on an unknown one.
        vorna::db::registerSqliteFunctions(m_db);
        if (vorna::plantdb::registerSqliteRoutines(m_db) != SQLITE_OK)
            fail(QStringLiteral("cannot register the plant's routines: %1")
                     .arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        m_lote = prepare(vorna::label::kLoteEntradaSql);
        m_operacoes = prepare(vorna::label::kOperacoesSql);
    }
    // Statements go first: sqlite3_close_v2 keeps a connection alive for as long as it has
    // unfinalized statements, and the files would stay open into the other client's turn.
    ~SqliteClient() override
    {
        sqlite3_finalize(m_lote);
        sqlite3_finalize(m_operacoes);
        sqlite3_close_v2(m_db);
    }
    std::pair<double, double> run(const QString& box) override
    {
        // Converted before the clock starts, so the time covers only resetting, binding and
        // stepping.
        const QByteArray b = box.toUtf8();
        QElapsedTimer clock;
        clock.start();
        step(m_lote, b);
        const qint64 mid = clock.nsecsElapsed();
        step(m_operacoes, b);
        const qint64 end = clock.nsecsElapsed();
        return {mid / 1e6, (end - mid) / 1e6};
    }
    qsizetype sink = 0;

private:
    void exec(const QString& sql)
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    sqlite3_stmt* prepare(const char* resource)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = readText(QString::fromLatin1(resource)).toUtf8();
        // The persistent flag tells SQLite that the statement will be kept and reused many times,
        // as it is here for a whole block of box numbers.
        if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                               nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return st;
    }
    void step(sqlite3_stmt* st, const QByteArray& box)
    {
        // A statement that has been stepped must be reset before it takes a new value, or the bind
        // is refused. One bind is enough, since a named parameter has a single index however often
        // it occurs in the text.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, box.constData(), int(box.size()), SQLITE_TRANSIENT);
        int rc;
        // Each column is fetched as text, so reading the row is timed and not just finding it. A
        // NULL column adds 0, an empty text adds 1.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                sink += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        // The loop also ends on an error; failing here keeps a read that broke off from being
        // recorded as a fast one.
        if (rc != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_lote = nullptr;
    sqlite3_stmt* m_operacoes = nullptr;
};

// psql over the unix socket, kept open: both statements prepared with the text the layer
// sends ($1::text for the box number), then EXECUTE per box number; the time of each is
// psql's own \timing (sent to last row received), results go to /dev/null.
class PsqlClient : public Client
{
public:
    explicit PsqlClient(const Location& where)
    {
        // -X skips the user's psqlrc, which could change settings or output. ON_ERROR_STOP makes
        // psql quit on the first error, which nextTime() then notices as silence. -o diverts only
        // the query results; the timing lines still come on standard output, where they are read.
        m_psql.start(QStringLiteral("psql"),
                     {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                      QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                      QStringLiteral("-h"), where.host, QStringLiteral("-p"), QString::number(where.port),
                      QStringLiteral("-U"), where.user, QStringLiteral("-d"), where.database});
        if (!m_psql.waitForStarted())
            fail(QStringLiteral("cannot start psql"));
        // PREPARE knows only numbered parameters, and psql would take the colon form for one of
        // its own variables. The text comes by value because replace() changes it in place.
        const auto server = [](QString sql) {
            return sql.replace(QLatin1String(":numero_caixa"), QLatin1String("$1::text"));
        };
        // Timing is switched on after both PREPAREs, so these print no "Time:" line and the first
        // one to be read belongs to the first EXECUTE.
        QString setup = QStringLiteral("PREPARE lk(text) AS ") +
                        server(readText(QString::fromLatin1(vorna::label::kLoteEntradaSql))) +
                        QStringLiteral(";\nPREPARE op(text) AS ") +
                        server(readText(QString::fromLatin1(vorna::label::kOperacoesSql))) +
                        QStringLiteral(";\n\\timing on\n");
        m_psql.write(setup.toUtf8());
    }
    ~PsqlClient() override
    {
        // End of input is what makes psql exit; waiting for it keeps the session from overlapping
        // with the next client's.
        m_psql.closeWriteChannel();
        m_psql.waitForFinished();
    }
    std::pair<double, double> run(const QString& box) override
    {
        // Box numbers here are the benchmark's own ("VB" and digits), never typed input.
        m_psql.write(QStringLiteral("EXECUTE lk('%1');\nEXECUTE op('%1');\n").arg(box).toUtf8());
        // Both statements were sent together and psql runs them in order, so the first time is the
        // lookup's and the second the history's. Swapping these two calls would swap the figures.
        const double lookup = nextTime();
        const double history = nextTime();
        return {lookup, history};
    }

private:
    // Uses up input to the next timing line and skips all else: "Time: 0.412 ms" gives 0.412. Each
    // EXECUTE needs exactly one call, or the times of later box numbers shift.
    double nextTime()
    {
        static const QRegularExpression timing(QStringLiteral(R"(^Time: ([0-9.]+) ms)"));
        for (;;) {
            // Lines already buffered are used up first. Both times may arrive in one piece, and
            // waitForReadyRead() waits for new data, so waiting first could time out with the
            // answer at hand.
            while (m_psql.canReadLine()) {
                const auto m = timing.match(QString::fromUtf8(m_psql.readLine()));
                if (m.hasMatch())
                    return m.captured(1).toDouble();
            }
            if (!m_psql.waitForReadyRead(30000))
                fail(QStringLiteral("psql stopped answering: %1")
                         .arg(QString::fromUtf8(m_psql.readAllStandardError())));
        }
    }
    QProcess m_psql;
};

using ClientFactory = std::function<std::unique_ptr<Client>()>;

// The clients take turns over blocks of box numbers (which one goes first alternates), so that
// whatever else the machine is doing falls on both alike. Only one client is connected at a
// time, as on a workstation: each block connects, runs its box numbers once untimed (warm
// cache), then timed, and disconnects.
std::pair<Timing, Timing> measure(const ClientFactory& layer, const ClientFactory& native,
                                  const QStringList& boxes, int warmups)
{
    // The default 500 samples make five blocks; the layer goes first in blocks 0, 2 and 4, the
    // native client in 1 and 3.
    constexpr int kBlock = 100;
    Timing ours, theirs;
    // The client lives as long as this call, so it has disconnected before the next one is made.
    const auto runBlock = [warmups](const ClientFactory& make, Timing& into, const QStringList& block) {
        const std::unique_ptr<Client> client = make();
        // Only the last pass is recorded: warmups = 1 runs passes 0 and 1 and keeps pass 1,
        // warmups = 0 times the very first pass.
        for (int pass = 0; pass <= warmups; ++pass)
            for (const QString& box : block) {
                const auto [lookup, history] = client->run(box);
                if (pass == warmups)
                    into.add(lookup, history);
            }
    };
    for (int start = 0, k = 0; start < boxes.size(); start += kBlock, ++k) {
        // mid() stops at the end of the list, so the last block may be shorter: 250 box numbers
        // give 100, 100 and 50.
        const QStringList block = boxes.mid(start, kBlock);
        if (k % 2 == 0) {
            runBlock(layer, ours, block);
            runBlock(native, theirs, block);
        } else {
            runBlock(native, theirs, block);
            runBlock(layer, ours, block);
        }
    }
    return {ours, theirs};
}

// Prints two lines for one engine, size and kind. Only the layer's p99 is held against the goal;
// the native client's figures are there for comparison, and a ratio above 1 means the layer is
// slower (0.6 against 0.4 ms gives 1.50).
void report(const QString& engine, qint64 labels, const QString& kind, const Timing& layer,
            const Timing& native, double goal)
{
    const double lm = percentile(layer.total, 0.5), l99 = percentile(layer.total, 0.99);
    const double nm = percentile(native.total, 0.5), n99 = percentile(native.total, 0.99);
    out() << QStringLiteral(
                 "%1 %2 %3 | layer median %4 p99 %5 | own client median %6 p99 %7 | ratio median %8 "
                 "p99 %9 | p99 goal %10 ms: %11")
                 .arg(engine, -10)
                 .arg(labels, 9)
                 .arg(kind, -8)
                 .arg(lm, 7, 'f', 3)
                 .arg(l99, 7, 'f', 3)
                 .arg(nm, 7, 'f', 3)
                 .arg(n99, 7, 'f', 3)
                 .arg(lm / nm, 5, 'f', 2)
                 .arg(l99 / n99, 5, 'f', 2)
                 .arg(goal, 0, 'f', 0)
                 .arg(l99 <= goal ? QStringLiteral("met") : QStringLiteral("MISSED"))
          << Qt::endl;
    // The empty texts with the widths of the first line put this one in the same columns. The two
    // medians of a client need not add up to its median above.
    out() << QStringLiteral(
                 "%1 %2 %3 |   lookup: layer %4 / own %5 median;  history: layer %6 / own %7 median")
                 .arg(QString(), -10)
                 .arg(QString(), 9)
                 .arg(QString(), -8)
                 .arg(percentile(layer.lookup, 0.5), 0, 'f', 3)
                 .arg(percentile(native.lookup, 0.5), 0, 'f', 3)
                 .arg(percentile(layer.history, 0.5), 0, 'f', 3)
                 .arg(percentile(native.history, 0.5), 0, 'f', 3)
          << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    // Done before the process opens its first database. SqliteClient registers the routines again
    // on its own handle, which does not go through the layer.
    vorna::plantdb::installSqliteRoutines();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Label lookup plus history: our layer against the engines' own clients."));
    parser.addHelpOption();
    const QCommandLineOption sizes(QStringLiteral("sizes"), QStringLiteral("label counts, comma separated"),
                                   QStringLiteral("list"), QStringLiteral("1000000,10000000"));
    const QCommandLineOption engines(QStringLiteral("engines"), QStringLiteral("sqlite, postgresql or both"),
                                     QStringLiteral("list"), QStringLiteral("sqlite,postgresql"));
    const QCommandLineOption samples(QStringLiteral("samples"), QStringLiteral("box numbers of each kind"),
                                     QStringLiteral("n"), QStringLiteral("500"));
    const QCommandLineOption warmups(QStringLiteral("warmups"), QStringLiteral("untimed passes first"),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption cache(
        QStringLiteral("cache"), QStringLiteral("folder of generated plants"), QStringLiteral("dir"),
        QCoreApplication::applicationDirPath() + QLatin1String("/../bench-plants"));
    parser.addOptions({sizes, engines, samples, warmups, cache});
    parser.process(app);

    try {
        const QString cacheDir = QDir(parser.value(cache)).absolutePath();
        QDir().mkpath(cacheDir);
        const int sampleCount = parser.value(samples).toInt();
        const int warmupCount = parser.value(warmups).toInt();
        const QStringList engineList = parser.value(engines).split(u',', Qt::SkipEmptyParts);
        bench::Server server;
        // A run on SQLite alone starts no server; the empty Server is passed on, and the SQLite
        // branch of cachedPlant() does not look at it.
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
            // The same box numbers for every engine and client: existing ones spread over the
            // whole plant, missing ones just past its end and far beyond it.
            std::mt19937_64 rng(20261215 + labels);
            // The seed depends on the plant's size alone, so repeated runs draw the same box
            // numbers and can be compared.
            QStringList existing, missing;
            for (int k = 0; k < sampleCount; ++k) {
                // For 1000000 labels this draws from 1 to 1000000, and the line below from 1000001
                // to 2000000, so the two ranges never meet. A number may be drawn twice.
                existing << vorna::plantgen::boxNumber(1 + qint64(rng() % quint64(labels)));
                missing << vorna::plantgen::boxNumber(labels + 1 + qint64(rng() % quint64(labels)));
            }
            for (const QString& engine : engineList) {
                const Location where = bench::cachedPlant(engine, labels, cacheDir, server);
                const bool pg = engine == QLatin1String("postgresql");
                // The most milliseconds the layer's p99 for both statements together may take on
                // this engine.
                const double goal = pg ? 3.0 : 1.0;
                // Both factories hold references to where and pg, which is enough because
                // measure() calls them only before it returns.
                const ClientFactory layer = [&] { return std::make_unique<LayerClient>(where); };
                const ClientFactory native = [&]() -> std::unique_ptr<Client> {
                    if (pg)
                        return std::make_unique<PsqlClient>(where);
                    return std::make_unique<SqliteClient>(where);
                };
                for (const auto& [kind, boxes] : {std::pair{QStringLiteral("existing"), existing},
                                                  std::pair{QStringLiteral("missing"), missing}}) {
                    const auto [ours, theirs] = measure(layer, native, boxes, warmupCount);
                    report(engine, labels, kind, ours, theirs, goal);
                }
            }
        }
    } catch (const vorna::db::DbError& e) {
        QTextStream(stderr) << "bench-lookup: " << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "bench-lookup: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
