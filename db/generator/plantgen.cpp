/*
 * Fills a new plant by having the database engine make the rows itself, from INSERT ... SELECT
 * statements over a number series. generatePlant creates the plant, drops its lookup indexes, runs
 * the reference steps and then the plant steps, rebuilds the indexes and gathers statistics,
 * through a Runner for SQLite or PostgreSQL. Sql writes the expressions whose form depends on the
 * engine, the seed or the label count, and insertStatement joins them into a statement. No step
 * reads rows back: tables agree because they compute keys, dates and weights from the same label
 * number with the same formulas. A formula or constant changed in one place must therefore be
 * changed wherever it is repeated.
 */
#include "generator/plantgen.h"

#include "plantdb/sql_script.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace vorna::plantgen {

using vorna::db::Engine;
using vorna::db::Location;
using vorna::plantdb::PlantError;
using Sizes = ReferenceSizes;

// The C++ twin of Sql::box: both must give the same text, since this one names a box without
// asking the database. Index 42 gives VB0000000042.
QString boxNumber(qint64 index)
{
    return QLatin1String(kBoxPrefix) + QStringLiteral("%1").arg(index, kBoxDigits, 10, QLatin1Char('0'));
}

namespace {

// Labels are spread over two years from 2025-01-01 (1735689600 seconds after the epoch).
constexpr qint64 kSpanSeconds = 2LL * 365 * 86400;
// The modulus of Sql::rnd and of the seed. It is small enough that the squared remainder times 7
// stays below 10^13, well inside 64 bits.
constexpr qint64 kPrime = 1000003;

// Runs statements on one engine: SQLite through its own library on the plant's files (the
// bulk load needs journal and sync off, which the shared layer rightly never does), PostgreSQL
// through the database layer.
class Runner
{
public:
    // generatePlant owns its runner through a pointer to this base, so the destructor must be
    // virtual for the derived one to close the connection.
    virtual ~Runner() = default;
    virtual void exec(const QString& sql) = 0;
    // A load step calls begin, exec and commit in that order. Index and statistics statements go
    // through exec alone, outside such a transaction.
    virtual void begin() = 0;
    virtual void commit() = 0;
};

// Needs a plant that already exists: the main file is opened without the create flag, so
// createPlant has to run first.
class SqliteRunner : public Runner
{
public:
    explicit SqliteRunner(const QString& folder)
    {
        // SQLite expects the file name in UTF-8, whatever the local encoding is.
        const QByteArray main = QDir(folder).filePath(QStringLiteral("plant.db")).toUtf8();
        if (sqlite3_open_v2(main.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("open"));
        // Each schema is a file of its own, attached under the schema's name, so that a name such
        // as vorna_pcp.lote_entrada works here exactly as it does on PostgreSQL.
        for (const QString& schema : vorna::plantdb::schemaNames()) {
            const QString file = QDir(folder).filePath(schema + QLatin1String(".db"));
            // The path stands inside a quoted SQL string, so a quote in a folder name has to be
            // doubled or it would end the string early.
            exec(QStringLiteral("ATTACH DATABASE '%1' AS %2")
                     .arg(QString(file).replace(u'\'', QLatin1String("''")), schema));
            // With no journal SQLite cannot roll back, and a crash during a write can leave the
            // file corrupt. That is acceptable here because a broken plant can be generated again
            // from the same labels and seed.
            exec(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(schema));
            exec(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema));
            // A negative cache_size counts KiB, so this is 256 MiB, and it applies to each
            // attached file separately rather than to the whole connection.
            exec(QStringLiteral("PRAGMA %1.cache_size = -262144").arg(schema));
        }
        // Lets SQLite use helper threads for large sorts, which is where building the indexes
        // after the load spends much of its work.
        exec(QStringLiteral("PRAGMA threads = 2"));
        // Keeps temporary tables and sort runs in files instead of memory, which matters when an
        // index covers millions of labels.
        exec(QStringLiteral("PRAGMA temp_store = FILE"));
    }
    ~SqliteRunner() override { sqlite3_close_v2(m_db); }

    void exec(const QString& sql) override
    {
        // SQLite allocates the error text, so it is copied into a QString and freed before the
        // throw. The statement is cut to 400 characters because the label inserts are very long,
        // and their start already names the table.
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : "unknown failure");
            sqlite3_free(error);
            throw PlantError(QStringLiteral("%1\n%2").arg(message, sql.left(400)));
        }
    }
    void begin() override { exec(QStringLiteral("BEGIN")); }
    void commit() override { exec(QStringLiteral("COMMIT")); }

private:
    [[noreturn]] void fail(const QString& what)
    {
        // The text comes from the connection handle, so this must be called before another SQLite
        // call on that handle replaces the error.
        throw PlantError(QStringLiteral("SQLite %1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    sqlite3* m_db = nullptr;
};

class PostgresRunner : public Runner
{
public:
    explicit PostgresRunner(const Location& where)
        : m_conn(vorna::db::Connection::open(where.driverName(), where.params()))
    {
        // Loading and indexing ten million labels, and the vacuum after them, take minutes a
        // statement: longer than the layer waits for a statement with no timeout set.
        m_conn->setStatementTimeout(4 * 3600 * 1000);
        // A commit no longer waits for the log to reach the disk. A server crash could lose the
        // last commits but would not damage the database, and a lost plant can be generated again.
        exec(QStringLiteral("SET synchronous_commit = off"));
        // CREATE INDEX and VACUUM draw on this memory, and both run after the load. These settings
        // belong to the session, so they hold for this connection and end with it.
        exec(QStringLiteral("SET maintenance_work_mem = '1GB'"));
        exec(QStringLiteral("SET work_mem = '256MB'"));
        // Silences notices, such as the one DROP INDEX IF EXISTS sends for an index that is not
        // there.
        exec(QStringLiteral("SET client_min_messages = warning"));
    }
    void exec(const QString& sql) override { m_conn->execute(sql, {}, false); }
    void begin() override { exec(QStringLiteral("BEGIN")); }
    void commit() override { exec(QStringLiteral("COMMIT")); }

private:
    std::unique_ptr<vorna::db::Connection> m_conn;
};

// The plant's lookup indexes (from its own index script), dropped before the load and made
// again after it: building an index once over sorted data is far cheaper than keeping it up
// row by row.
struct IndexScript
{
    // Complete statements, kept as the plant's script has them, so that the rebuilt indexes equal
    // the dropped ones.
    QStringList creates;
    QStringList drops;
};

// Pairs a DROP with each CREATE INDEX statement in the plant's list. CREATE UNIQUE INDEX does not
// match the pattern, so such an index would stay in place during the load.
IndexScript indexScript(Engine engine)
{
    IndexScript s;
    static const QRegularExpression re(
        QStringLiteral(R"(CREATE\s+INDEX\s+(?:(\w+)\.)?(\w+)\s+ON\s+(?:(\w+)\.)?(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : vorna::plantdb::indexStatements(engine)) {
        const auto m = re.match(statement);
        if (!m.hasMatch())
            continue;
        // The schema is written before the index name in one form and before the table name in the
        // other. CREATE INDEX a.ix ON t gives it in group 1 and CREATE INDEX ix ON a.t in group 3;
        // both lead to DROP INDEX IF EXISTS a.ix, since an index lives in its table's schema.
        const QString schema = m.captured(1).isEmpty() ? m.captured(3) : m.captured(1);
        s.creates << statement;
        s.drops << QStringLiteral("DROP INDEX IF EXISTS %1.%2").arg(schema, m.captured(2));
    }
    return s;
}

// Writes the engine-specific pieces of the generating statements. Every statement is an
// INSERT ... SELECT over a series n = 0 .. count-1, so the rows are made inside the engine.
class Sql
{
public:
    // Holds the three things the expressions depend on: engine, label count and seed. The label
    // count must be at least 1, because labelTime and tableOf divide by it.
    Sql(Engine engine, qint64 labels, quint64 seed) : m_pg(engine == Engine::PostgreSql), m_labels(labels)
    {
        // Reducing the seed first keeps the multiplication in rnd from overflowing for a large
        // 64-bit seed. Seeds that differ by a multiple of 1000003 thus give the same values.
        m_seed = qint64(seed % quint64(kPrime));
    }

    qint64 labels() const { return m_labels; }

    // The count must be at least 1. For 0 PostgreSQL returns no row, but the SQLite form still
    // returns its starting row n = 0, which is why generatePlant skips empty steps. A count of 3
    // gives 0, 1 and 2 on both.
    QString series(qint64 count) const
    {
        // The bigint casts make n a 64-bit number, so the products built on it, such as label
        // times seconds, do not overflow a 32-bit integer.
        if (m_pg)
            return QStringLiteral("generate_series(0::bigint, %1::bigint) AS s(n)").arg(count - 1);
        return QStringLiteral("(WITH RECURSIVE g(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM g WHERE n < %1) "
                              "SELECT n FROM g) s")
            .arg(count - 1);
    }

    // A pseudo-random whole number in [0, 1000003) from a whole-number expression and a
    // stream number: the same inputs and seed always give the same value.
    QString rnd(const QString& x, int stream) const
    {
        // The stream keeps columns of one row apart, while reusing a stream with the same x
        // repeats the value on purpose, as quarterWeight does. With seed 1, x = 1 and stream 1 the
        // offset is 40503 + 7919 = 48422, and (7 + 2654435761 + 48422) % 1000003 = 476228. The
        // product with 2654435761 fits 64 bits for x up to about 3.4 billion.
        const qint64 offset = (m_seed * 40503 + qint64(stream) * 7919) % kPrime;
        // The SQL modulo needs a space after its percent sign. Expressions are inserted with
        // chained arg() calls, and a later call would read a percent sign directly followed by a
        // digit as one of its own placeholders.
        return QStringLiteral("((((%1) % %2) * ((%1) % %2) * 7 + (%1) * 2654435761 + %3) % %2)")
            .arg(x)
            .arg(kPrime)
            .arg(offset);
    }
    // Gives 1 to count, which is the key range of a reference table with count rows, so the result
    // can be used as a foreign key. An rnd value of 476228 with count 10 gives 1 + 8 = 9.
    QString pick(const QString& x, int stream, int count) const
    {
        return QStringLiteral("(1 + %1 % %2)").arg(rnd(x, stream)).arg(count);
    }

    // Seconds after 2025-01-01 00:00:00 as a date in the plant's form.
    QString date(const QString& seconds) const
    {
        // A timestamp without time zone, so the session's zone does not shift the value; the
        // SQLite form is in UTC for the same result.
        if (m_pg)
            return QStringLiteral("(timestamp '2025-01-01 00:00:00' + (%1) * interval '1 second')")
                .arg(seconds);
        return QStringLiteral("datetime(1735689600 + (%1), 'unixepoch')").arg(seconds);
    }
    // The midnight of that day.
    QString day(const QString& seconds) const
    {
        // Whole-number division drops the time of day: 90000 seconds become 86400, the midnight of
        // 2025-01-02.
        return date(QStringLiteral("((%1) / 86400 * 86400)").arg(seconds));
    }

    // Seconds of label i: the labels are printed in order over the two years.
    QString labelTime(const QString& i) const
    {
        // Multiplies before dividing, or the whole-number division would lose the fraction of a
        // second between labels. With 1000000 labels they are 63.072 seconds apart: label 1 gets
        // 0, label 2 gets 63 and the last one 63071936, still inside the span. Larger plants have
        // several labels in one second, but times never go backwards.
        return QStringLiteral("(((%1) - 1) * %2 / %3)").arg(i).arg(kSpanSeconds).arg(m_labels);
    }

    QString text(const QString& x) const { return QStringLiteral("CAST((%1) AS TEXT)").arg(x); }
    // The number must fit the width. A longer one is cut on both engines, but lpad drops its last
    // digits and substr its first. For SQLite, 42 at width 10 becomes '000000000042', whose last
    // ten characters are 0000000042.
    QString padded(const QString& x, int width) const
    {
        if (m_pg)
            return QStringLiteral("lpad(CAST((%1) AS TEXT), %2, '0')").arg(x).arg(width);
        return QStringLiteral("substr('%1' || (%2), -%3)").arg(QString(width, u'0'), x).arg(width);
    }
    // Thousandths as a number with up to three decimals.
    QString thousandths(const QString& x) const
    {
        // Dividing by 1000.0 rather than 1000 avoids whole-number division. PostgreSQL would keep
        // trailing zeros in the numeric result, so trim_scale removes them: 12500 gives 12.5 on
        // both engines.
        if (m_pg)
            return QStringLiteral("trim_scale(round((%1) / 1000.0, 3))").arg(x);
        return QStringLiteral("((%1) / 1000.0)").arg(x);
    }

    // Must stay in step with boxNumber, which builds the same text outside the database.
    QString box(const QString& i) const
    {
        return QStringLiteral("'%1' || %2").arg(QLatin1String(kBoxPrefix), padded(i, kBoxDigits));
    }

    bool postgres() const { return m_pg; }

private:
    bool m_pg;
    qint64 m_labels;
    qint64 m_seed = 0;
};

using Columns = std::vector<std::pair<const char*, QString>>;

// One INSERT in the making: the columns hold SQL expressions over n, not values.
struct Step
{
    // Schema and table together; the same table may appear in several steps, as the invoice tables
    // do, provided their keys do not meet.
    QString table;
    Columns columns;
    // Length of the series before the filter is applied, so a filtered step inserts fewer rows
    // than this.
    qint64 count;
    QString where; // optional filter on n
};

// Names and expressions are collected in the same loop, which keeps them aligned in the two lists.
QString insertStatement(const Sql& sql, const Step& step)
{
    QStringList names, values;
    for (const auto& [name, value] : step.columns) {
        names << QLatin1String(name);
        values << value;
    }
    // One arg() call fills all four places in a single pass, so percent signs inside the
    // expressions are left alone.
    QString text = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                       .arg(step.table, names.join(QLatin1String(", ")), values.join(QLatin1String(",\n  ")),
                            sql.series(step.count));
    // The filter removes rows but does not renumber them. Keys built from n keep their gaps, and
    // rows elsewhere that compute the same key still find their partner.
    if (!step.where.isEmpty())
        text += QStringLiteral(" WHERE ") + step.where;
    return text;
}

// How many labels k >= 0 satisfy i = k * step + rest <= labels (rest >= 1).
qint64 subsetCount(qint64 labels, qint64 step, qint64 rest)
{
    // With 1000 labels, step 20 and rest 10 this gives 990 / 20 + 1 = 50, for labels 10 to 990.
    // The test for labels < rest is needed because a negative number divided by step could
    // truncate to 0 and count one label too many.
    return labels < rest ? 0 : (labels - rest) / step + 1;
}

// Turns the series, which starts at 0, into keys that start at 1, the range that pick draws from.
QString id()
{
    return QStringLiteral("(n + 1)");
}
// Does not double quotes inside the text, so pass constants without an apostrophe.
QString lit(const char* text)
{
    return QStringLiteral("'%1'").arg(QLatin1String(text));
}

// The label kinds, by index i (1-based). They overlap where a plant would: a shipped label
// may have been blocked, a quarter label may be reversed.
struct Kinds
{
    // The rest is both the first label of the kind and the remainder tested by isKind, so it must
    // be at least 1 and below the step. Member n of a kind is label n * step + rest, and its item
    // row has key n + 1. Received label 30 is therefore item (30 - 10) / 20 + 1 = 2.
    static constexpr qint64 receivedStep = 20, receivedRest = 10;      // 5%: goods reception
    static constexpr qint64 returnedStep = 100, returnedRest = 7;      // 1%: customer return
    static constexpr qint64 requisitionStep = 33, requisitionRest = 5; // 3%: requisition
    static constexpr qint64 cancelledStep = 200, cancelledRest = 11;   // 0.5%: inventory cancel
    static constexpr qint64 anomalyStep = 100, anomalyRest = 13;       // 1%: quarter anomalies
    static constexpr qint64 blockedStep = 33, blockedRest = 17;        // 3%: blocked
    // Has no rest: the reversed labels are the multiples of 50 themselves, counted by a plain
    // division.
    static constexpr qint64 reversedStep = 50;                         // 2%: reversed copy
    static constexpr qint64 itemsPerReception = 10;
    static constexpr qint64 itemsPerBoletim = 4;
    static constexpr qint64 itemsPerRequisition = 20;
    static constexpr qint64 labelsPerOrderItem = 25;
    static constexpr qint64 itemsPerOrder = 8;
    static constexpr qint64 labelsPerPallet = 40;
    static constexpr qint64 quartersPerCarcass = 2;
    static constexpr qint64 carcassesPerLot = 100;
    // With 200 quarters per lot and one label in ten being a quarter, a slaughter lot spans 2000
    // consecutive label numbers.
    static constexpr qint64 quartersPerLot = quartersPerCarcass * carcassesPerLot;
    // Bought-in quarters that are deboned (one label in ten thousand, k % 10000 = 30); the
    // other received labels are boxes bought ready.
    static constexpr qint64 debonedReceivedStep = 10000, debonedReceivedRest = 30;
    // Products 1-10 are bone-in quarters (CCO), 11-20 offal (MIU), the rest boxed cuts.
    static constexpr qint64 quarterProducts = 10, offalProducts = 10;
};

// Shipped: 30% (i % 10 in 2, 4, 9); quarters of the plant's own slaughter: 10% (i % 10 = 7),
// every one of them deboned; consumed by deboning: those quarters and the deboned bought-in
// ones (i % 10000 = 30).
QString shipped(const QString& i)
{
    // The outer parentheses let the test be combined with AND, OR or NOT by its callers.
    return QStringLiteral("((%1) % 10 IN (2, 4, 9))").arg(i);
}
// The 10 and the 7 are also written out in Counts, in deboningLabel and in the slaughter and
// deboning steps; they have to change together.
QString quarter(const QString& i)
{
    return QStringLiteral("((%1) % 10 = 7)").arg(i);
}
// Cannot overlap with shipped: consumed labels end in 7 or in 0, shipped ones in 2, 4 or 9. No box
// therefore leaves both to a customer and to deboning.
QString consumed(const QString& i)
{
    return QStringLiteral("(%1 OR (%2) % %3 = %4)")
        .arg(quarter(i), i)
        .arg(Kinds::debonedReceivedStep)
        .arg(Kinds::debonedReceivedRest);
}
QString isKind(const QString& i, qint64 step, qint64 rest)
{
    return QStringLiteral("((%1) % %2 = %3)").arg(i).arg(step).arg(rest);
}

// Row counts derived from the label count alone. Groups are rounded up so that a last, partly
// filled group still gets its row. For 1000000 labels there are 50000 received items in 5000
// receptions, and 100000 quarters from 50000 carcasses in 500 slaughter lots.
struct Counts
{
    qint64 receptionItems, receptions, returnItems, boletins, requisitionItems, requisitions, orderItems,
        orders, quarters, carcasses, slaughterLots, cattleOrders, cancelled, anomalies, blocked, reversed,
        pallets;

    explicit Counts(qint64 labels)
    {
        using K = Kinds;
        receptionItems = subsetCount(labels, K::receivedStep, K::receivedRest);
        // At least one group exists even when the plant is too small to have an item of the kind.
        // The reversed labels rely on this for returns, as they take a remainder by the number of
        // reports.
        receptions = std::max<qint64>(1, (receptionItems + K::itemsPerReception - 1) / K::itemsPerReception);
        returnItems = subsetCount(labels, K::returnedStep, K::returnedRest);
        boletins = std::max<qint64>(1, (returnItems + K::itemsPerBoletim - 1) / K::itemsPerBoletim);
        requisitionItems = subsetCount(labels, K::requisitionStep, K::requisitionRest);
        requisitions =
            std::max<qint64>(1, (requisitionItems + K::itemsPerRequisition - 1) / K::itemsPerRequisition);
        // Rounds up without a minimum, because the label count is at least 1: labels 1 to 25 give
        // one order item, label 26 starts the second.
        orderItems = (labels - 1) / K::labelsPerOrderItem + 1;
        orders = (orderItems - 1) / K::itemsPerOrder + 1;
        quarters = subsetCount(labels, 10, 7);
        carcasses = std::max<qint64>(1, (quarters + K::quartersPerCarcass - 1) / K::quartersPerCarcass);
        slaughterLots = (carcasses - 1) / K::carcassesPerLot + 1;
        cattleOrders = (slaughterLots - 1) / 10 + 1;
        cancelled = subsetCount(labels, K::cancelledStep, K::cancelledRest);
        anomalies = subsetCount(labels, K::anomalyStep, K::anomalyRest);
        blocked = subsetCount(labels, K::blockedStep, K::blockedRest);
        // Zero for plants below 50 labels, in which case the step for reversed copies is skipped.
        reversed = labels / K::reversedStep;
        pallets = (labels - 1) / K::labelsPerPallet + 1;
    }
};

// The weight of quarter label i: its label, its quartering row and its deboning weighing agree.
QString quarterWeight(const Sql& s, const QString& i)
{
    // Between 50 and 89.999. The weight depends on the label number and stream 45 alone, so the
    // tables that call this with the same label get the same weight without reading each other.
    return s.thousandths(QStringLiteral("50000 + %1 % 40000").arg(s.rnd(i, 45)));
}

// The label whose production table debones quarter label i (i % 10 = 7): every quarter of a
// slaughter lot goes to one table, the one labelling a day after the lot's first quarter
// (the carcasses chill for a day), or the plant's last table.
QString deboningLabel(const Sql& s, const QString& i)
{
    using K = Kinds;
    // Labels printed in a day, rounded down: 1369 for 1000000 labels. Below 730 labels it is 0,
    // and the lot then goes to the table that holds its own first quarter.
    const qint64 perDay = s.labels() * 86400 / kSpanSeconds;
    const QString lotFirst =
        QStringLiteral("(((%1) - 7) / %2 * %2 + 7 + %3)").arg(i).arg(K::quartersPerLot * 10).arg(perDay);
    // The whole-number division maps the quarters of a lot to its first one. With 1000000 labels,
    // quarter 2017 gives 2010 / 2000 * 2000 + 7 + 1369 = 3376, and so does each quarter from 2007
    // to 3997. The cap at the label count keeps the last lots within the existing tables.
    return QStringLiteral("(CASE WHEN %1 > %2 THEN %2 ELSE %1 END)").arg(lotFirst).arg(s.labels());
}

// The production table that label i is printed in: the tables split the labels into
// consecutive runs.
QString tableOf(const Sql& s, const QString& i)
{
    // Stays between 1 and the number of tables for labels 1 to the label count. If there are four
    // labels per table, labels 1 to 4 give table 1 and label 5 gives table 2.
    return QStringLiteral("(((%1) - 1) * %2 / %3 + 1)").arg(i).arg(Sizes::tabelasPcp).arg(s.labels());
}

// The columns a live label and its reversed copy share, for label i.
Columns labelColumns(const Sql& s, const QString& i)
{
    using K = Kinds;
    // The expression carries its own parentheses, so offsets such as + 2 * 86400 can simply be
    // appended to it.
    const QString t = s.labelTime(i);
    // Used for the address and again for the chamber, which repeats the formula of the address
    // table, so a label's chamber is the one its address lies in.
    const QString endereco = s.pick(i, 4, Sizes::enderecos);
    // Optional keys are null unless the label is of that kind, and otherwise point at the row its
    // kind's step creates. Kinds can overlap, so the order of the CASE for data_movimentacao_saida
    // matters: label 104 is both shipped and requisitioned, and gets the shipping date two days
    // after printing. Calling this twice with the same label gives identical values, which is what
    // makes a reversed copy match its live label.
    return {
        {"numero_caixa", s.box(i)},
        {"codigo_empresa", lit("1")},
        // A quarter label carries a bone-in quarter product, as the traceability detail expects.
        {"sequencial_produto", QStringLiteral("CASE WHEN %1 THEN 1 + ((%2) / 10) % %3 ELSE %4 END")
                                   .arg(quarter(i), i)
                                   .arg(K::quarterProducts)
                                   .arg(s.pick(i, 1, Sizes::produtos))},
        {"codigo_almoxarifado", s.pick(i, 2, Sizes::almoxarifados)},
        {"id_tabela_pcp", tableOf(s, i)},
        {"id_parametro_lote", s.pick(i, 3, Sizes::parametrosLote)},
        {"id_pallet", QStringLiteral("(((%1) - 1) / %2 + 1)").arg(i).arg(K::labelsPerPallet)},
        {"id_endereco_almoxarifado", endereco},
        {"id_camara", QStringLiteral("(1 + (%1 - 1) % %2)").arg(endereco).arg(Sizes::camaras)},
        {"id_item_recepcao_produto", QStringLiteral("CASE WHEN %1 THEN ((%2) - %3) / %4 + 1 END")
                                         .arg(isKind(i, K::receivedStep, K::receivedRest), i)
                                         .arg(K::receivedRest)
                                         .arg(K::receivedStep)},
        {"id_item_lote_devolucao", QStringLiteral("CASE WHEN %1 THEN ((%2) - %3) / %4 + 1 END")
                                       .arg(isKind(i, K::returnedStep, K::returnedRest), i)
                                       .arg(K::returnedRest)
                                       .arg(K::returnedStep)},
        {"id_requisicao_produto_item", QStringLiteral("CASE WHEN %1 THEN ((%2) - %3) / %4 + 1 END")
                                           .arg(isKind(i, K::requisitionStep, K::requisitionRest), i)
                                           .arg(K::requisitionRest)
                                           .arg(K::requisitionStep)},
        {"id_item_pedido_lote", QStringLiteral("CASE WHEN %1 THEN %2 END").arg(shipped(i), i)},
        {"data_abate",
         QStringLiteral("CASE WHEN %1 THEN %2 END").arg(quarter(i), s.day(t + QLatin1String(" - 86400")))},
        {"data_producao", s.day(t)},
        {"data_etiqueta", s.date(t)},
        {"data_impressa", s.date(t)},
        {"data_validade", s.day(t + QLatin1String(" + 90 * 86400"))},
        {"data_movimentacao_saida",
         QStringLiteral("CASE WHEN %1 THEN %2 WHEN %3 THEN %4 WHEN %5 THEN %6 END")
             .arg(shipped(i), s.date(t + QLatin1String(" + 2 * 86400")), consumed(i),
                  s.date(t + QLatin1String(" + 86400")), isKind(i, K::requisitionStep, K::requisitionRest),
                  s.date(t + QLatin1String(" + 3 * 86400")))},
        {"quantidade", s.pick(i, 5, 12)},
        {"peso", QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                     .arg(quarter(i), quarterWeight(s, i),
                          s.thousandths(QStringLiteral("8000 + %1 % 25000").arg(s.rnd(i, 6))))},
        {"tara_total", s.thousandths(QStringLiteral("300 + %1 % 900").arg(s.rnd(i, 7)))},
        {"segunda_via", QStringLiteral("CASE WHEN %1 % 100 = 0 THEN 1 ELSE 0 END").arg(s.rnd(i, 8))},
        {"codigo_sif", QStringLiteral("'%1'").arg(2143)},
        {"procedencia",
         QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(quarter(i), s.pick(i, 9, Sizes::destinos))},
        {"usuario_cancelamento", QStringLiteral("CASE WHEN %1 THEN 'INVENTARIO' END")
                                     .arg(isKind(i, K::cancelledStep, K::cancelledRest))},
        {"data_cancelamento",
         QStringLiteral("CASE WHEN %1 THEN %2 END")
             .arg(isKind(i, K::cancelledStep, K::cancelledRest), s.date(t + QLatin1String(" + 30 * 86400")))},
    };
}

// Seconds of the first label of a group of `per` consecutive members of a kind.
QString groupTime(const Sql& s, qint64 step, qint64 rest, qint64 per)
{
    // Group n starts at member n * per of its kind. The second reception, with n = 1, starts at
    // label 1 * 10 * 20 + 10 = 210, the eleventh received label.
    return s.labelTime(QStringLiteral("(n * %1 * %2 + %3)").arg(per).arg(step).arg(rest));
}

// These tables have fixed sizes and do not depend on the label count, so plants of different sizes
// generated with one seed share the same reference rows. Tables are listed after the ones their
// rows refer to.
std::vector<Step> referenceSteps(const Sql& s)
{
    using Sz = Sizes;
    const QString i = id();
    // Builds an SQL expression, not a finished name: the prefix, a space and the row's key, as in
    // Material 7.
    const auto name = [&](const char* prefix) {
        return QStringLiteral("'%1 ' || %2").arg(QLatin1String(prefix), s.text(i));
    };
    // Several rows rely on matching keys. Production table k has order k, so a table number
    // doubles as an order number. The first entities belong to the suppliers and the following
    // ones to the customers, hence the offset in cliente. Products 1 to 10 are the bone-in
    // quarters that labelColumns assigns to quarter labels: label 27 gets product 1 + 2 % 10 = 3.
    return {
        {"vorna_fis.empresa",
         {{"codigo_empresa", i},
          {"razao_social", name("Frigorífico Vorna Unidade")},
          {"nome_fantasia", name("Vorna")},
          {"cnpj", s.padded(i, 14)}},
         Sz::empresas,
         {}},
        {"vorna_mat.almoxarifado",
         {{"codigo_almoxarifado", i}, {"nome", name("Almoxarifado")}, {"codigo_empresa", lit("1")}},
         Sz::almoxarifados,
         {}},
        {"vorna_mat.material",
         {{"codigo_material", i},
          {"codigo_almoxarifado", s.pick(i, 20, Sz::almoxarifados)},
          {"descricao", name("Material")}},
         Sz::materiais,
         {}},
        {"vorna_ven.produto",
         {{"sequencial_produto", i},
          {"codigo_produto", s.padded(i, 6)},
          {"descricao", QStringLiteral("CASE WHEN n < %1 THEN %3 WHEN n < %2 THEN %4 ELSE %5 END")
                            .arg(Kinds::quarterProducts)
                            .arg(Kinds::quarterProducts + Kinds::offalProducts)
                            .arg(name("Quarto bovino com osso"), name("Miúdo bovino"), name("Corte bovino"))},
          {"codigo_material", s.pick(i, 21, Sz::materiais)},
          {"tipo_classificacao",
           QStringLiteral("CASE WHEN n < %1 THEN 'CCO' WHEN n < %2 THEN 'MIU' ELSE 'CX' END")
               .arg(Kinds::quarterProducts)
               .arg(Kinds::quarterProducts + Kinds::offalProducts)}},
         Sz::produtos,
         {}},
        {"vorna_mat.camara",
         {{"id_camara", i},
          {"descricao", name("Câmara")},
          {"codigo_almoxarifado", QStringLiteral("(1 + n % %1)").arg(Sz::almoxarifados)}},
         Sz::camaras,
         {}},
        {"vorna_mat.endereco_almoxarifado",
         {{"id_endereco_almoxarifado", i},
          {"descricao", name("Rua")},
          {"id_camara", QStringLiteral("(1 + n % %1)").arg(Sz::camaras)},
          {"codigo_almoxarifado",
           QStringLiteral("(1 + (n % %1) % %2)").arg(Sz::camaras).arg(Sz::almoxarifados)}},
         Sz::enderecos,
         {}},
        {"vorna_pcp.parametro_lote",
         {{"id_parametro_lote", i}, {"numero_lote", s.padded(i, 5)}, {"descricao", name("Lote")}},
         Sz::parametrosLote,
         {}},
        {"vorna_pcp.linha_producao",
         {{"id_linha_producao", i}, {"descricao", name("Linha")}},
         Sz::linhas,
         {}},
        {"vorna_pcp.familia", {{"codigo_familia", i}, {"descricao", name("Família")}}, Sz::familias, {}},
        {"vorna_pcp.tabela_pcp",
         {{"id_tabela_pcp", i},
          {"descricao", name("Programação")},
          {"data_programacao", s.day(QStringLiteral("n * %1 / %2").arg(kSpanSeconds).arg(Sz::tabelasPcp))},
          {"codigo_empresa", lit("1")},
          {"id_linha_producao", s.pick(i, 22, Sz::linhas)},
          {"codigo_familia", s.pick(i, 23, Sz::familias)}},
         Sz::tabelasPcp,
         {}},
        {"vorna_pcp.item_tabela_pcp",
         {{"id_item_tabela_pcp", i},
          {"id_tabela_pcp", i},
          {"sequencial_produto", s.pick(i, 24, Sz::produtos)},
          {"data_etiqueta",
           s.date(QStringLiteral("n * %1 / %2 + 21600").arg(kSpanSeconds).arg(Sz::tabelasPcp))}},
         Sz::tabelasPcp,
         {}},
        {"vorna_pcp.ordem_producao",
         {{"id_ordem_producao", i}, {"id_tabela_pcp", i}, {"descricao", name("Ordem")}},
         Sz::tabelasPcp,
         {}},
        {"vorna_ven.entidade",
         {{"id_entidade", i},
          {"codigo_entidade", QStringLiteral("(10000 + n + 1)")},
          {"nome", name("Entidade")}},
         Sz::fornecedores + Sz::clientes,
         {}},
        {"vorna_mat.fornecedor",
         {{"codigo_fornecedor", i}, {"id_entidade", i}, {"razao_social", name("Fornecedor")}},
         Sz::fornecedores,
         {}},
        {"vorna_fin.cliente",
         {{"codigo_cliente", i},
          {"razao_social", name("Cliente")},
          {"id_entidade", QStringLiteral("(%1 + n + 1)").arg(Sz::fornecedores)}},
         Sz::clientes,
         {}},
        {"vorna_mat.categoria_nota_entrada",
         {{"sequencial_categoria_entrada", i}, {"descricao", name("Categoria de entrada")}},
         Sz::categorias,
         {}},
        {"vorna_ven.categoria_pedido",
         {{"sequencial_categoria_pedido", i}, {"descricao", name("Categoria de pedido")}},
         Sz::categorias,
         {}},
        {"vorna_pcp.motivo_estorno_producao",
         {{"id_motivo_estorno", i}, {"descricao", name("Motivo de estorno")}},
         Sz::motivosEstorno,
         {}},
        {"vorna_pcp.setor_industria",
         {{"id_setor_industria", i},
          {"codigo_setor", QStringLiteral("(100 + n)")},
          {"descricao", name("Setor")}},
         Sz::setores,
         {}},
        {"vorna_pcp.motivo_bloqueio",
         {{"id_motivo_bloqueio", i},
          {"codigo_motivo_bloqueio", QStringLiteral("(200 + n)")},
          {"descricao", name("Motivo de bloqueio")}},
         Sz::motivosBloqueio,
         {}},
        {"vorna_pec.motivo_desclassificacao",
         {{"sigla", QStringLiteral("'MD' || %1").arg(s.padded(i, 2))},
          {"descricao", name("Desclassificação")}},
         Sz::motivosDesclassificacao,
         {}},
        {"vorna_pec.destino_abate",
         {{"id_destino_abate", i},
          {"sigla", QStringLiteral("'D' || %1").arg(s.text(i))},
          {"descricao", name("Destino")}},
         Sz::destinos,
         {}},
        {"vorna_pec.cidade",
         {{"id_cidade", i}, {"nome", name("Cidade")}, {"uf", lit("MT")}},
         Sz::cidades,
         {}},
        {"vorna_pec.propriedade_rural",
         {{"id_propriedade_rural", i}, {"nome", name("Fazenda")}, {"id_cidade", s.pick(i, 25, Sz::cidades)}},
         Sz::propriedades,
         {}},
        {"vorna_pcp.inventario",
         {{"id_inventario", i},
          {"codigo_almoxarifado", QStringLiteral("(1 + n % %1)").arg(Sz::almoxarifados)},
          {"data_inicio_contagem",
           s.day(QStringLiteral("n * %1 / %2").arg(kSpanSeconds).arg(Sz::inventarios))},
          {"data_fim_contagem",
           s.date(QStringLiteral("n * %1 / %2 + 64800").arg(kSpanSeconds).arg(Sz::inventarios))}},
         Sz::inventarios,
         {}},
        {"vorna_pcp.inventario_produto",
         {{"id_inventario_produto", i},
          {"id_inventario", QStringLiteral("(n / %1 + 1)").arg(Sz::inventarioProdutos / Sz::inventarios)},
          {"sequencial_produto", s.pick(i, 26, Sz::produtos)}},
         Sz::inventarioProdutos,
         {}},
    };
}

// Builds the steps whose size follows the label count. Keys are calculated, so a row may name one
// that a later step inserts: quartering rows, for example, come before their labels.
std::vector<Step> plantSteps(const Sql& s, const Counts& c)
{
    using K = Kinds;
    using Sz = Sizes;
    const QString i = id();
    const qint64 labels = s.labels();
    std::vector<Step> steps;

    // One pallet per 40 consecutive labels, the grouping labelColumns uses for id_pallet.
    steps.push_back(
        {"vorna_pcp.pallet",
         {{"id_pallet", i},
          {"situacao", QStringLiteral("CASE n % 3 WHEN 0 THEN 'I' WHEN 1 THEN 'E' ELSE 'C' END")}},
         c.pallets,
         {}});

    // Receptions: ten labels per reception. Most entry invoices are posted; one reception in
    // fifty (from the third on, so that small plants have one) had its electronic invoice
    // cancelled and has no entry invoice.
    const QString receptionTime = groupTime(s, K::receivedStep, K::receivedRest, K::itemsPerReception);
    // Shared by the reception and its entry invoice. Both are keyed by the same n, so they name
    // the same supplier.
    const QString supplier = s.pick(i, 30, Sz::fornecedores);
    // The outgoing invoice key is set for receptions 3, 53, 103 and so on, by the same test that
    // filters the cancelled invoices below.
    steps.push_back(
        {"vorna_ven.recepcao_produto",
         {{"id_recepcao_produto", i},
          {"data_recepcao", s.date(receptionTime)},
          {"numero_nota_entrada", QStringLiteral("(100000 + n + 1)")},
          {"serie", lit("1")},
          {"id_entidade", supplier},
          {"sequencial_nota_saida", QStringLiteral("CASE WHEN (n + 1) % 50 = 3 THEN 90000000 + n + 1 END")},
          {"codigo_empresa", lit("1")}},
         c.receptions,
         {}});
    // Posted for 39 receptions in 50: each fifth one has no entry invoice, nor does the one whose
    // electronic invoice was cancelled. Number, series and supplier repeat those of the reception.
    steps.push_back({"vorna_mat.nota_entrada",
                     {{"sequencial_nota_entrada", i},
                      {"nota_entrada", QStringLiteral("(100000 + n + 1)")},
                      {"serie", lit("1")},
                      {"especie", lit("NF-e")},
                      {"codigo_fornecedor", supplier},
                      {"sequencial_categoria_entrada", QStringLiteral("(1 + n % %1)").arg(Sz::categorias)},
                      {"data_entrada", s.date(receptionTime + QLatin1String(" + 7200"))},
                      {"codigo_empresa", lit("1")}},
                     c.receptions,
                     QStringLiteral("(n + 1) % 5 <> 0 AND (n + 1) % 50 <> 3")});
    // Keys start above 90000000 because the orders' invoices go into the same table with keys from
    // 1. The invoice is issued a day before the reception and cancelled twelve hours later, still
    // ahead of the goods.
    steps.push_back({"vorna_mat.nota_saida",
                     {{"sequencial_nota_saida", QStringLiteral("(90000000 + n + 1)")},
                      {"nota_saida", QStringLiteral("(700000 + n + 1)")},
                      {"serie", lit("1")},
                      {"especie", lit("NF-e")},
                      {"data_emissao", s.date(receptionTime + QLatin1String(" - 86400"))},
                      {"data_cancelamento", s.date(receptionTime + QLatin1String(" - 43200"))},
                      {"codigo_cliente", s.pick(i, 31, Sz::clientes)},
                      {"sequencial_categoria_pedido", QStringLiteral("(1 + n % %1)").arg(Sz::categorias)},
                      {"codigo_empresa", lit("1")}},
                     c.receptions,
                     QStringLiteral("(n + 1) % 50 = 3")});
    // One row per received item with the same key, which the next step uses to link the two.
    steps.push_back({"vorna_pcp.recepcao_item_rastreado",
                     {{"id_recepcao_item_rastreado", i},
                      {"sif", QStringLiteral("'%1'").arg(1000) + QLatin1String(" || ") + s.text("n % 90")},
                      {"data_abate", s.day(groupTime(s, K::receivedStep, K::receivedRest, 1) +
                                           QLatin1String(" - 172800"))}},
                     c.receptionItems,
                     {}});
    // Ten consecutive items share a reception: n = 0 to 9 give reception 1 and n = 10 starts
    // reception 2.
    steps.push_back({"vorna_ven.item_recepcao_produto",
                     {{"id_item_recepcao_produto", i},
                      {"id_recepcao_produto", QStringLiteral("(n / %1 + 1)").arg(K::itemsPerReception)},
                      {"id_recepcao_item_rastreado", i},
                      {"sequencial_produto", s.pick(i, 32, Sz::produtos)},
                      {"peso", s.thousandths(QStringLiteral("8000 + %1 % 25000").arg(s.rnd(i, 33)))}},
                     c.receptionItems,
                     {}});

    // Customer returns: four labels per occurrence report, each with its return invoice.
    const QString boletimTime = groupTime(s, K::returnedStep, K::returnedRest, K::itemsPerBoletim);
    // Used by the report and by its return invoice, so both name the same customer.
    const QString boletimClient = s.pick(i, 34, Sz::clientes);
    steps.push_back({"vorna_ven.boletim_ocorrencia_dev",
                     {{"id_boletim_ocorrencia_dev", i},
                      {"data", s.date(boletimTime + QLatin1String(" + 10 * 86400"))},
                      {"sequencial_nota_entrada", QStringLiteral("(50000000 + n + 1)")},
                      {"codigo_cliente", boletimClient}},
                     c.boletins,
                     {}});
    // Return invoices share the table with the reception invoices. Keys above 50000000 and series
    // 2 keep them apart, and they carry a customer where the others carry a supplier.
    steps.push_back({"vorna_mat.nota_entrada",
                     {{"sequencial_nota_entrada", QStringLiteral("(50000000 + n + 1)")},
                      {"nota_entrada", QStringLiteral("(300000 + n + 1)")},
                      {"serie", lit("2")},
                      {"especie", lit("NF-e")},
                      {"codigo_cliente", boletimClient},
                      {"sequencial_categoria_entrada", QStringLiteral("(1 + n % %1)").arg(Sz::categorias)},
                      {"data_entrada", s.date(boletimTime + QLatin1String(" + 10 * 86400"))},
                      {"codigo_empresa", lit("1")}},
                     c.boletins,
                     {}});
    steps.push_back({"vorna_ven.boletim_ocorrencia_dev_item",
                     {{"id_boletim_ocorrencia_dev_item", i},
                      {"id_boletim_ocorrencia_dev", QStringLiteral("(n / %1 + 1)").arg(K::itemsPerBoletim)},
                      {"sequencial_produto", s.pick(i, 35, Sz::produtos)}},
                     c.returnItems,
                     {}});
    // Continues the chain from a returned label to its report with equal keys. Label 107 has item
    // (107 - 7) / 100 + 1 = 2, which belongs to report 1.
    steps.push_back({"vorna_ven.item_lote_devolucao",
                     {{"id_item_lote_devolucao", i}, {"id_boletim_ocorrencia_dev_item", i}},
                     c.returnItems,
                     {}});

    // Requisitions: twenty labels per requisition.
    steps.push_back({"vorna_ven.requisicao_produto",
                     {{"id_requisicao_produto", i},
                      {"data_movimento",
                       s.date(groupTime(s, K::requisitionStep, K::requisitionRest, K::itemsPerRequisition) +
                              QLatin1String(" + 3 * 86400"))},
                      {"codigo_empresa", lit("1")}},
                     c.requisitions,
                     {}});
    // Keys match id_requisicao_produto_item on the labels: label 38 is item (38 - 5) / 33 + 1 = 2.
    steps.push_back(
        {"vorna_ven.requisicao_produto_item",
         {{"id_requisicao_produto_item", i},
          {"id_requisicao_produto", QStringLiteral("(n / %1 + 1)").arg(K::itemsPerRequisition)},
          {"usuario", QStringLiteral("'OPERADOR' || %1").arg(s.padded(QStringLiteral("n % 30"), 2))}},
         c.requisitionItems,
         {}});

    // Orders: an order item per 25 consecutive labels, eight items per order; nine orders in
    // ten are invoiced, four invoices in five electronically.
    const QString orderTime =
        s.labelTime(QStringLiteral("((n + 1) * %1)").arg(K::labelsPerOrderItem * K::itemsPerOrder));
    // Used by the order and by its invoice, so the customer is the same on both.
    const QString orderClient = s.pick(i, 36, Sz::clientes);
    // Billing is dated two days after the order's last label, number (n + 1) * 200. Its labels
    // leave two days after their own printing, so none leaves after the invoice date. Each tenth
    // order stays unbilled, with a null date.
    steps.push_back({"vorna_ven.pedido",
                     {{"sequencial_pedido", i},
                      {"codigo_cliente", orderClient},
                      {"sequencial_categoria_pedido", QStringLiteral("(1 + n % %1)").arg(Sz::categorias)},
                      {"data_faturamento", QStringLiteral("CASE WHEN (n + 1) % 10 <> 0 THEN %1 END")
                                               .arg(s.date(orderTime + QLatin1String(" + 2 * 86400")))},
                      {"codigo_empresa", lit("1")}},
                     c.orders,
                     {}});
    steps.push_back({"vorna_ven.item_pedido",
                     {{"id_item_pedido", i},
                      {"sequencial_pedido", QStringLiteral("(n / %1 + 1)").arg(K::itemsPerOrder)},
                      {"sequencial_produto", s.pick(i, 37, Sz::produtos)}},
                     c.orderItems,
                     {}});
    // Invoice n + 1 belongs to order n + 1, and the filter skips the same orders that have no
    // billing date. Orders 1, 6, 11 and so on get no electronic invoice; this condition must agree
    // with the filter of the next step, or the key would point nowhere.
    steps.push_back({"vorna_mat.nota_saida",
                     {{"sequencial_nota_saida", i},
                      {"nota_saida", QStringLiteral("(500000 + n + 1)")},
                      {"serie", lit("1")},
                      {"especie", lit("NF-e")},
                      {"data_emissao", s.date(orderTime + QLatin1String(" + 2 * 86400"))},
                      {"sequencial_pedido", i},
                      {"codigo_cliente", orderClient},
                      {"id_nota_fiscal", QStringLiteral("CASE WHEN (n + 1) % 5 <> 1 THEN n + 1 END")},
                      {"sequencial_categoria_pedido", QStringLiteral("(1 + n % %1)").arg(Sz::categorias)},
                      {"codigo_empresa", lit("1")}},
                     c.orders,
                     QStringLiteral("(n + 1) % 10 <> 0")});
    // The access key is the four leading digits and the order number padded to 40, which makes 44
    // digits and differs for each order.
    steps.push_back({"vorna_nfe.nota_fiscal",
                     {{"id_nota_fiscal", i},
                      {"data_criacao", s.date(orderTime + QLatin1String(" + 2 * 86400 + 600"))},
                      {"numero", QStringLiteral("(500000 + n + 1)")},
                      {"chave_acesso", QStringLiteral("'5125' || %1").arg(s.padded(i, 40))},
                      {"situacao", lit("AUTORIZADA")}},
                     c.orders,
                     QStringLiteral("(n + 1) % 10 <> 0 AND (n + 1) % 5 <> 1")});
    {
        // The series runs over the labels and the filter keeps the shipped ones, so the key is the
        // label number, just as labelColumns writes it. Label 26 would fall to order item 25 / 25
        // + 1 = 2, but is not shipped; label 27 is not either, label 29 is.
        const QString label = QStringLiteral("(n + 1)");
        steps.push_back({"vorna_ven.item_pedido_lote",
                         {{"id_item_pedido_lote", label},
                          {"id_item_pedido", QStringLiteral("(n / %1 + 1)").arg(K::labelsPerOrderItem)},
                          {"data_movimentacao", s.date(s.labelTime(label) + QLatin1String(" + 2 * 86400"))},
                          {"usuario_criacao", lit("EXPEDICAO")}},
                         labels,
                         shipped(label)});
    }

    // Slaughter: two quarter labels per carcass, a hundred carcasses per slaughter lot.
    steps.push_back(
        {"vorna_pec.ordem_compra_gado",
         {{"id_ordem_compra_gado", i},
          {"codigo_empresa", lit("1")},
          {"data", s.day(s.labelTime(QStringLiteral("(n * 10000 + 1)")) + QLatin1String(" - 5 * 86400"))}},
         c.cattleOrders,
         {}});
    // First quarter label of lot n + 1: 7 for the first lot, 2007 for the second. It dates the
    // slaughter to the day before that label.
    const QString lotLabel =
        QStringLiteral("(n * %1 * %2 * 10 + 7)").arg(K::carcassesPerLot).arg(K::quartersPerCarcass);
    steps.push_back({"vorna_pec.lote_abate",
                     {{"id_lote_abate", i},
                      {"data", s.day(s.labelTime(lotLabel) + QLatin1String(" - 86400"))},
                      {"sequencia", QStringLiteral("(1 + n % 30)")},
                      {"id_destino_abate", s.pick(i, 40, Sz::destinos)},
                      {"id_ordem_compra_gado", QStringLiteral("(n / 10 + 1)")},
                      {"id_propriedade_rural", s.pick(i, 41, Sz::propriedades)}},
                     c.slaughterLots,
                     {}});
    // A hundred consecutive carcasses make a lot, numbered 1 to 100 within it.
    steps.push_back({"vorna_pec.registro_abate",
                     {{"id_registro_abate", i},
                      {"id_lote_abate", QStringLiteral("(n / %1 + 1)").arg(K::carcassesPerLot)},
                      {"sequencia_abate", QStringLiteral("(1 + n % %1)").arg(K::carcassesPerLot)},
                      {"procedencia_final", s.pick(i, 42, Sz::destinos)},
                      {"procedencia_final_b",
                       QStringLiteral("CASE WHEN n % 2 = 0 THEN %1 END").arg(s.pick(i, 43, Sz::destinos))}},
                     c.carcasses,
                     {}});
    steps.push_back({"vorna_pec.carcaca_pesagem",
                     {{"id_carcaca_pesagem", i},
                      {"id_lote_abate", QStringLiteral("(n / %1 + 1)").arg(K::carcassesPerLot)},
                      {"peso", s.thousandths(QStringLiteral("200000 + %1 % 150000").arg(s.rnd(i, 44)))}},
                     c.carcasses,
                     {}});
    {
        // Quarter n is label n * 10 + 7. Two in a row share a carcass: labels 7 and 17 belong to
        // carcass 1, label 2007 (n = 200) to carcass 101, the first of lot 2. That agrees with the
        // first label computed for the lot.
        const QString label = QStringLiteral("(n * 10 + 7)");
        steps.push_back({"vorna_pcp.quarteio",
                         {{"id_quarteio", label},
                          {"id_lote_entrada", label},
                          {"id_registro_abate", QStringLiteral("(n / %1 + 1)").arg(K::quartersPerCarcass)},
                          {"id_tabela_pcp", tableOf(s, label)},
                          {"banda", QStringLiteral("(1 + n % 2)")},
                          {"peso", quarterWeight(s, label)}},
                         c.quarters,
                         {}});
    }

    // Deboning weighings: every quarter of the plant's own slaughter, each weighed into the
    // production order of its lot's deboning table (order k belongs to table k), so that the
    // boxes of that table are made from the lot; and one label in ten thousand, bought in and
    // deboned a day after its reception.
    {
        // The label number is the key of the weighing too. These keys end in 7, so they cannot
        // meet those of the bought-in quarters below, which end in 0.
        const QString label = QStringLiteral("(n * 10 + 7)");
        steps.push_back({"vorna_pec.pesagem_desossa",
                         {{"id_pesagem_desossa", label},
                          {"id_lote_entrada", label},
                          {"id_ordem_producao", tableOf(s, deboningLabel(s, label))},
                          {"peso", quarterWeight(s, label)},
                          {"data_movimento", s.date(s.labelTime(label) + QLatin1String(" + 86400"))},
                          {"usuario", lit("DESOSSA")}},
                         c.quarters,
                         {}});
    }
    {
        // Labels 30, 10030, 20030 and so on. They are received labels as well, since each leaves
        // 10 when divided by 20.
        const QString label =
            QStringLiteral("(n * %1 + %2)").arg(K::debonedReceivedStep).arg(K::debonedReceivedRest);
        const qint64 perDay = labels * 86400 / kSpanSeconds;
        // Moves on by one day's worth of labels, capped at the last label so that the table number
        // stays within range.
        const QString later = QStringLiteral("(CASE WHEN %1 + %2 > %3 THEN %3 ELSE %1 + %2 END)")
                                  .arg(label)
                                  .arg(perDay)
                                  .arg(labels);
        // Weight uses the formula and stream 6 of labelColumns, so it equals the weight on the
        // label. Plants below 30 labels have no such quarter, and the step is skipped.
        steps.push_back({"vorna_pec.pesagem_desossa",
                         {{"id_pesagem_desossa", label},
                          {"id_lote_entrada", label},
                          {"id_ordem_producao", tableOf(s, later)},
                          {"peso", s.thousandths(QStringLiteral("8000 + %1 % 25000").arg(s.rnd(label, 6)))},
                          {"data_movimento", s.date(s.labelTime(label) + QLatin1String(" + 86400"))},
                          {"usuario", lit("DESOSSA")}},
                         subsetCount(labels, K::debonedReceivedStep, K::debonedReceivedRest),
                         {}});
    }

    // Inventory cancellations, quarter anomalies (two reasons each) and blockings (two in
    // three released later).
    {
        // The same labels that labelColumns marks as cancelled by the inventory.
        const QString label = QStringLiteral("(n * %1 + %2)").arg(K::cancelledStep).arg(K::cancelledRest);
        steps.push_back({"vorna_pcp.inventario_canceladas",
                         {{"id_inventario_canceladas", i},
                          {"id_inventario_produto", s.pick(label, 47, Sz::inventarioProdutos)},
                          {"id_lote_entrada", label}},
                         c.cancelled,
                         {}});
    }
    {
        // Two rows per label, because n / 2 repeats: n = 0 and 1 give label 13, n = 2 and 3 give
        // label 113.
        const QString label = QStringLiteral("(n / 2 * %1 + %2)").arg(K::anomalyStep).arg(K::anomalyRest);
        steps.push_back(
            {"vorna_pcp.historico_anomalia_quartos",
             {{"id_historico_anomalia_quartos", i},
              {"id_lote_entrada", label},
              {"motivo_desclassificacao",
               QStringLiteral("'MD' || %1").arg(s.padded(s.pick(i, 48, Sz::motivosDesclassificacao), 2))},
              {"data_desclassificacao", s.date(s.labelTime(label) + QLatin1String(" + 5400"))}},
             2 * c.anomalies,
             {}});
    }
    {
        // An even n blocks the label an hour after printing and the odd n that follows releases it
        // a day later. The filter drops the release for each third label: 17 and 116 stay blocked,
        // while 50 and 83 are released.
        const QString label = QStringLiteral("(n / 2 * %1 + %2)").arg(K::blockedStep).arg(K::blockedRest);
        steps.push_back(
            {"vorna_pcp.hist_bloqueio_lote_entrada",
             {{"id_hist_bloqueio_lote_entrada", i},
              {"id_lote_entrada", label},
              {"bloqueado", QStringLiteral("(1 - n % 2)")},
              {"data_operacao", s.date(s.labelTime(label) + QLatin1String(" + 3600 + (n % 2) * 86400"))},
              {"usuario", lit("QUALIDADE")},
              {"id_setor_industria", s.pick(i, 49, Sz::setores)},
              {"id_motivo_bloqueio", s.pick(i, 50, Sz::motivosBloqueio)}},
             2 * c.blocked,
             QStringLiteral("NOT (n % 2 = 1 AND (n / 2) % 3 = 0)")});
    }

    // The labels, then the reversed copies of one label in fifty: same box number, keys after
    // the live ones; reversed received labels name their reception, one reversed production
    // label in four came back from a customer first.
    {
        // The key of a live label is its number. The other steps count on that when they write
        // id_lote_entrada.
        Columns live{{"id_lote_entrada", i}};
        for (auto& column : labelColumns(s, i))
            live.push_back(column);
        steps.push_back({"vorna_pcp.lote_entrada", live, labels, {}});

        const QString label = QStringLiteral("((n + 1) * %1)").arg(K::reversedStep);
        // Starts right after the last live key, so the two tables never share one: with 1000
        // labels the copies get 1001 to 1020.
        Columns reversed{{"id_lote_entrada", QStringLiteral("(%1 + n + 1)").arg(labels)}};
        for (auto& column : labelColumns(s, label))
            reversed.push_back(column);
        // The 20 and the 10 repeat the step and rest of the received labels. Label 250 is item
        // index (250 - 10) / 20 = 12, which lies in reception 12 / 10 + 1 = 2.
        reversed.push_back({"id_recepcao_produto",
                            QStringLiteral("CASE WHEN %1 % 20 = 10 THEN ((%1 - 10) / 20) / %2 + 1 END")
                                .arg(label)
                                .arg(K::itemsPerReception)});
        // Multiples of 400 are never received labels, so a copy has a reception or a return report
        // but not both. The remainder keeps the report number within those that exist.
        reversed.push_back({"id_boletim_ocorrencia_dev",
                            QStringLiteral("CASE WHEN %1 % 400 = 0 THEN 1 + (%1 / 400) % %2 END")
                                .arg(label)
                                .arg(c.boletins)});
        reversed.push_back({"data_estorno", s.date(s.labelTime(label) + QLatin1String(" + 900"))});
        reversed.push_back({"usuario_estorno", lit("SUPERVISOR")});
        reversed.push_back({"id_motivo_estorno", s.pick(label, 51, Sz::motivosEstorno)});
        steps.push_back({"vorna_pcp.lote_entrada_estorno", reversed, c.reversed, {}});
    }

    // Storage movements: every label was put away in a first address and moved to the one it
    // is in now.
    {
        // Two rows per label: the even n is the first address, the odd n the current one.
        const QString label = QStringLiteral("(n / 2 + 1)");
        const QString t = s.labelTime(label);
        // Stream 4 is the one labelColumns uses for the address, so the last movement ends where
        // the label says it is. Another stream here would break that.
        const QString current = s.pick(label, 4, Sz::enderecos);
        const QString first = s.pick(label, 52, Sz::enderecos);
        const QString address = QStringLiteral("CASE WHEN n % 2 = 0 THEN %1 ELSE %2 END").arg(first, current);
        // One to five days after the first storage. The same expression closes the first row and
        // opens the second, so the history has no gap or overlap.
        const QString moved = QStringLiteral("%1 + 1800 + (1 + %2 % 5) * 86400").arg(t, s.rnd(label, 53));
        steps.push_back(
            {"vorna_pcp.enderecamento_caixa",
             {{"id_enderecamento_caixa", i},
              {"id_lote_entrada", label},
              {"data", QStringLiteral("CASE WHEN n % 2 = 0 THEN %1 ELSE %2 END")
                           .arg(s.date(t + QLatin1String(" + 1800")), s.date(moved))},
              {"data_saida", QStringLiteral("CASE WHEN n % 2 = 0 THEN %1 END").arg(s.date(moved))},
              {"id_camara", QStringLiteral("(1 + (%1 - 1) % %2)").arg(address).arg(Sz::camaras)},
              {"id_endereco_almoxarifado", address},
              {"usuario", lit("ESTOQUE")}},
             2 * labels,
             {}});
    }
    return steps;
}

} // namespace

// Replaces the plant at the given location and throws on failure. Steps that were already
// committed stay in the plant.
void generatePlant(const Location& where, qint64 labels, quint64 seed,
                   const std::function<void(const QString&)>& progress)
{
    if (labels < 1)
        throw PlantError(QStringLiteral("The label count must be at least 1"));
    // The callback may be empty, and calling an empty std::function would throw.
    const auto say = [&](const QString& line) {
        if (progress)
            progress(line);
    };
    QElapsedTimer total;
    total.start();

    // Has to come before the runner, which opens the files or database made here. The true lets it
    // replace an existing plant.
    vorna::plantdb::createPlant(where, true);
    say(QStringLiteral("plant created at %1").arg(where.describe()));

    std::unique_ptr<Runner> run;
    if (where.engine == Engine::PostgreSql)
        run = std::make_unique<PostgresRunner>(where);
    else
        run = std::make_unique<SqliteRunner>(where.path);

    // The create statements are kept until after the load. If the run stops in between, the plant
    // is left without these indexes.
    const IndexScript indexes = indexScript(where.engine);
    for (const QString& drop : indexes.drops)
        run->exec(drop);

    // Sql and Counts get the same label count; the expressions would otherwise refer to rows that
    // the steps do not make.
    const Sql sql(where.engine, labels, seed);
    const Counts counts(labels);
    std::vector<Step> steps = referenceSteps(sql);
    for (auto& step : plantSteps(sql, counts))
        steps.push_back(std::move(step));

    for (const Step& step : steps) {
        // Small plants lack some kinds of label. The skip is required and not just quicker,
        // because the SQLite series returns one row even for a count of 0.
        if (step.count < 1)
            continue;
        QElapsedTimer t;
        t.start();
        // One transaction per step, so that rows are not committed singly and a long load does not
        // hold a single huge transaction.
        run->begin();
        run->exec(insertStatement(sql, step));
        run->commit();
        // Reports the series length; steps with a filter insert fewer rows.
        say(QStringLiteral("%1: %2 source rows in %3 s")
                .arg(step.table)
                .arg(step.count)
                .arg(t.elapsed() / 1000.0, 0, 'f', 1));
    }

    QElapsedTimer t;
    t.start();
    // Runs after the last step, when the tables have their final content, and outside an explicit
    // transaction.
    for (const QString& create : indexes.creates)
        run->exec(create);
    say(QStringLiteral("indexes built in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
    // PostgreSQL refuses VACUUM inside a transaction block, so the statement below must not be
    // wrapped in begin and commit. It follows the index builds so that the statistics cover the
    // new indexes; on SQLite a bare ANALYZE includes the attached files.
    t.restart();
    // PostgreSQL: a vacuum as well, so that the first readers do not pay for setting the hint
    // bits and visibility map of freshly loaded rows (autovacuum would do it later, in the
    // middle of a measurement).
    run->exec(where.engine == Engine::PostgreSql ? QStringLiteral("VACUUM (ANALYZE)")
                                                 : QStringLiteral("ANALYZE"));
    say(QStringLiteral("statistics gathered in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
    say(QStringLiteral("%1 labels generated in %2 s").arg(labels).arg(total.elapsed() / 1000.0, 0, 'f', 1));
}

} // namespace vorna::plantgen
