/*
 * Runs SQL text with named parameters on a database found by its alias, keeps the rows on the
 * client and moves a current row over them. Setting the text makes the parameter list; run() then
 * turns text and values into the engine's form and fills the columns and rows, at once or through
 * a cursor. Values are set after the text and before open() or execSql(), since new text discards
 * them. Field holds just a query pointer and a column index, so it reads and edits whichever row
 * is current at that moment.
 */
#include "platform/db/query.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/sql_text.h"
#include "platform/db/stored_date.h"

#include <QFile>
#include <QLocale>
#include <cmath>

namespace vorna::db {

namespace {

QString numberText(double d)
{
    // The finite test comes first because casting NaN or infinity to qint64 is undefined. Below
    // 1e15 a double holds whole numbers exactly, so 1200.0 gives "1200"; 2.5 takes the shortest
    // form that reads back the same.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QDateTime parseDateTime(const QString& s, bool* ok)
{
    // Each format must match the whole text, so "2024-03-05" fails the first two and matches the
    // third, at midnight. With slashes the day comes first: "05/03/2024" is 5 March.
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd",
                                          "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"};
    const QString t = s.trimmed();
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) {
            *ok = true;
            return dt;
        }
    }
    *ok = false;
    return {};
}

} // namespace

// ---- Field ----

QString Field::name() const
{
    return m_query->m_columns.at(m_index);
}

// The reference points into the query's own rows, so it must not be kept across a fetch, a close
// or a reopening. Without a current row it refers to a shared null.
const QVariant& Field::raw() const
{
    static const QVariant none;
    if (m_query->m_row < 0)
        return none;
    return m_query->m_rows.at(m_query->m_row).at(m_index);
}

QVariant Field::asVariant() const
{
    return plainValue(raw());
}

bool Field::isNull() const
{
    return raw().isNull();
}

QString Field::asString() const
{
    const QVariant& v = raw();
    if (v.isNull())
        return QString();
    // StoredDateTime is a registered custom type without a fixed id, so it is tested before the
    // switch on built-in types.
    if (v.metaType() == QMetaType::fromType<StoredDateTime>())
        return v.value<StoredDateTime>().toDisplayString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return numberText(v.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return StoredDateTime{dt.date(), dt.time()}.toDisplayString();
    }
    case QMetaType::QDate:
        // The invalid QTime() passes on a date without a time of day, unlike the QDateTime case
        // above.
        return StoredDateTime{v.toDate(), QTime()}.toDisplayString();
    default:
        return v.toString();
    }
}

double Field::asFloat() const
{
    const QVariant v = asVariant(); // a stored date becomes a date, refused below
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        throw DbError(QStringLiteral("Field '%1' holds a date, not a number").arg(name()));
    return v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = asVariant(); // a stored date becomes a date, refused below
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const QString s = v.toString().trimmed();
        // Tried as an integer first, because going through double would lose digits above 2^53.
        // Text such as "12.5" fails here and is rounded below, to 13.
        const qint64 i = s.toLongLong(&ok);
        if (ok)
            return i;
        const double d = s.toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return std::llround(d);
    }
    default:
        break;
    }
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        throw DbError(QStringLiteral("Field '%1' holds a date, not a number").arg(name()));
    return std::llround(v.toDouble());
}

bool Field::asBoolean() const
{
    const QVariant v = asVariant();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        // Any other text is false, so the text "2" gives false while the number 2 gives true.
        return s == QLatin1String("T") || s == QLatin1String("TRUE") || s == QLatin1String("Y") ||
               s == QLatin1String("S") || s == QLatin1String("1");
    }
    return v.toDouble() != 0.0;
}

QDateTime Field::asDateTime() const
{
    const QVariant v = asVariant();
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        bool ok = false;
        const QDateTime dt = parseDateTime(v.toString(), &ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
        return dt;
    }
    default:
        throw DbError(QStringLiteral("Field '%1' does not hold a date").arg(name()));
    }
}

QDate Field::asDate() const
{
    // A null field gives an invalid QDate, taken from the invalid QDateTime.
    return asDateTime().date();
}

void Field::setValue(const QVariant& v)
{
    // cell() throws when there is no current record, so rowEdited is not sent for an edit that did
    // not happen.
    m_query->cell(m_index) = v;
    emit m_query->rowEdited(m_query->m_row);
}

// ---- Param ----

void Param::setAsString(const QString& v)
{
    // The setters and clear() mark the parameter as bound; run() refuses one that is not.
    // setDataType() alone does not bind.
    m_bound = true;
    m_type = QMetaType::QString;
    // A null QString becomes empty text, so both leave the same value here; an explicit null is
    // set with clear().
    m_value = v.isNull() ? QString(QLatin1String("")) : v;
}

void Param::setAsInteger(qint64 v)
{
    m_bound = true;
    m_type = QMetaType::LongLong;
    m_value = v;
}

void Param::setAsFloat(double v)
{
    m_bound = true;
    m_type = QMetaType::Double;
    m_value = v;
}

void Param::setAsDate(const QDate& v)
{
    m_bound = true;
    m_type = QMetaType::QDate;
    // An invalid date becomes a null, while m_type still says date, so the placeholder is cast as
    // for a real date.
    m_value = v.isValid() ? QVariant(v) : QVariant();
}

void Param::setAsDateTime(const QDateTime& v)
{
    m_bound = true;
    m_type = QMetaType::QDateTime;
    m_value = v.isValid() ? QVariant(v) : QVariant();
}

void Param::clear()
{
    // m_type is kept, so the null goes out with the type last set or declared.
    m_value = QVariant();
    m_bound = true;
}

// ---- Query ----

Query::Query(QObject* owner) : QObject(owner) {}

Query::~Query()
{
    // The destructor does not go through close(), so neither callback runs nor is closed() sent;
    // it just takes this object off the database's list.
    afterOpen = nullptr;
    afterClose = nullptr;
    if (m_db)
        m_db->unregisterDataSet(this);
}

void Query::setDatabaseName(const QString& alias)
{
    // The rows, any open cursor and the registration in m_db belong to the database the query was
    // opened on.
    if (m_open)
        throw DbError(QStringLiteral("Cannot change the database of an open query"));
    m_alias = alias;
}

void Query::setSql(const QStringList& lines)
{
    if (m_open)
        close();
    m_sql = lines;
    m_text = m_sql.join(u'\n');
    // Makes run() parse again; otherwise it would go on using the pieces of the previous
    // statement.
    m_parsedFor = nullptr;
    m_rendered.clear();
    m_params.clear();
    // Parsed here without a dialect so that parameters can be set before the database is looked
    // up. run() parses again after macro expansion and finds its names in this list.
    const ParsedSql parsed = ParsedSql::parse(m_text);
    for (const QString& n : parsed.names)
        m_params.append(Param(n));
}

void Query::setSql(const QString& text)
{
    setSql(text.split(u'\n'));
}

void Query::addSql(const QString& line)
{
    // Goes through setSql(), so each added line closes an open query and drops the values set so
    // far.
    QStringList lines = m_sql;
    lines << line;
    setSql(lines);
}

void Query::clearSql()
{
    setSql(QStringList());
}

void Query::loadSql(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read statement %1").arg(path));
    QString text = QString::fromUtf8(f.readAll());
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    setSql(text);
}

// The reference points into m_params, so it is good until the text is next set.
Param& Query::paramByName(const QString& name)
{
    for (Param& p : m_params)
        if (p.m_name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    throw DbError(QStringLiteral("Parameter '%1' not found").arg(name));
}

QStringList Query::paramNames() const
{
    QStringList names;
    for (const Param& p : m_params)
        names << p.m_name;
    return names;
}

void Query::run(bool wantRows)
{
    Database* db = Database::find(m_alias);
    if (!db)
        throw DbError(QStringLiteral("Unknown database '%1'").arg(m_alias));
    Connection& conn = db->connection();
    const Dialect& dialect = conn.dialect();
    // The statement is cut and rewritten once per engine, not on every run: the label
    // screen's statements are long and run on every read.
    if (m_parsedFor != &dialect) {
        m_parsed = ParsedSql::parse(dialect.expandMacros(m_text));
        m_parsedFor = &dialect;
        m_rendered.clear();
    }
    const ParsedSql& parsed = m_parsed;

    QVector<QVariant> distinct;
    QStringList casts;
    distinct.reserve(parsed.names.size());
    for (const QString& n : parsed.names) {
        const Param& p = paramByName(n);
        if (!p.m_bound)
            throw DbError(QStringLiteral("No value for parameter '%1'").arg(n));
        distinct << p.m_value;
        casts << dialect.castTypeFor(p.m_type);
    }

    // The parameter types decide the casts written into the text, so a changed type needs a new
    // rendering, while a changed value does not.
    if (m_rendered.isEmpty() || casts != m_renderedCasts) {
        QString text = parsed.pieces.first();
        for (int k = 0; k < parsed.occurrences.size(); ++k) {
            const int idx = parsed.occurrences.at(k);
            // For "a = :x AND b = :x AND c = :y" the occurrences are 0, 0, 1. One value per
            // occurrence numbers them 1, 2, 3 and sends x, x, y; otherwise they are 1, 1, 2 and x,
            // y are sent. There is one more piece than occurrences.
            text += dialect.placeholder(dialect.oneValuePerOccurrence() ? k + 1 : idx + 1, casts.at(idx));
            text += parsed.pieces.at(k + 1);
        }
        m_rendered = text;
        m_renderedCasts = casts;
    }
    QVector<QVariant> values;
    if (dialect.oneValuePerOccurrence()) {
        for (int idx : parsed.occurrences)
            values << distinct.at(idx);
    } else {
        values = std::move(distinct);
    }

    if (wantRows && m_onDemand) {
        std::unique_ptr<Cursor> cursor = conn.openCursor(m_rendered, values);
        // Read into a local list, so a failed first fetch leaves m_rows as it was.
        QVector<QVector<QVariant>> rows;
        cursor->fetch(m_firstRows, rows);
        m_columns = cursor->columns();
        m_rows = std::move(rows);
        // The cursor is kept just while rows remain, which is what canFetchMore() and fetchAll()
        // test.
        if (!cursor->atEnd())
            m_cursor = std::move(cursor);
    } else {
        ResultSet rs = conn.execute(m_rendered, values, wantRows);
        if (!wantRows)
            return;
        m_columns = rs.columns;
        m_rows = std::move(rs.rows);
    }
    // Reached after a successful read of rows; execSql() has returned by now and leaves the
    // query's rows and registration alone.
    m_db = db;
    db->registerDataSet(this);
}

void Query::setFetchOnDemand(bool onDemand, int firstRows)
{
    m_onDemand = onDemand;
    m_firstRows = std::max(firstRows, 2);
}

int Query::fetchMore(int rows)
{
    if (!m_cursor || rows <= 0)
        return 0;
    int got = 0;
    try {
        got = m_cursor->fetch(rows, m_rows);
    } catch (...) {
        // What was read is not the result: the list goes rather than look whole.
        close();
        throw;
    }
    // Dropping the finished cursor is also what ends the loop in fetchAll().
    if (m_cursor->atEnd())
        m_cursor.reset();
    return got;
}

void Query::fetchAll()
{
    constexpr int kRowsAtATime = 4096;
    while (m_cursor)
        fetchMore(kRowsAtATime);
}

void Query::open()
{
    // An open query is not run again: new parameter values take effect after close() and open().
    if (m_open)
        return;
    run(true);
    // Set after run(), so a statement that throws leaves the query closed. Position and flags are
    // in place before the signals, whose receivers may read the first row.
    m_open = true;
    m_row = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit opened();
    emit currentRowChanged(m_row);
    if (afterOpen)
        afterOpen(*this);
}

void Query::execSql()
{
    run(false);
}

void Query::close()
{
    if (!m_open)
        return;
    // Cleared first, so a close() called again from a receiver or callback returns at once.
    m_open = false;
    m_cursor.reset();
    m_rows.clear();
    m_columns.clear();
    m_row = -1;
    m_eof = m_bof = true;
    if (m_db)
        m_db->unregisterDataSet(this);
    m_db = nullptr;
    emit closed();
    if (afterClose)
        afterClose(*this);
}

void Query::setRecNo(int row)
{
    // With 64 rows read, row 100 asks for 101 - 64 = 37 more. If the result ends sooner, the clamp
    // below settles on its last row.
    if (row >= m_rows.size() && m_cursor)
        fetchMore(row + 1 - int(m_rows.size()));
    if (m_rows.isEmpty())
        return;
    row = std::clamp(row, 0, int(m_rows.size()) - 1);
    // Both flags are cleared even when the row stays the same, so first() and last() set theirs
    // after this call.
    m_bof = m_eof = false;
    if (row != m_row) {
        m_row = row;
        emit currentRowChanged(m_row);
    }
}

void Query::first()
{
    setRecNo(0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void Query::last()
{
    // Must come before the size is taken, or the last row read so far would pass for the last of
    // the result.
    fetchAll();
    setRecNo(int(m_rows.size()) - 1);
    m_eof = true;
}

void Query::next()
{
    if (m_cursor && m_row >= int(m_rows.size()) - 1)
        fetchMore(m_firstRows);
    if (m_rows.isEmpty() || m_row >= int(m_rows.size()) - 1) {
        // The current row stays on the last record. With three rows, two calls from row 0 reach
        // row 2 and the third sets eof there, so loops test eof() rather than recNo().
        m_eof = true;
        return;
    }
    setRecNo(m_row + 1);
}

void Query::prior()
{
    if (m_rows.isEmpty() || m_row <= 0) {
        m_bof = true;
        return;
    }
    setRecNo(m_row - 1);
}

int Query::fieldIndex(const QString& name) const
{
    // With duplicate column names the first one wins; the others are reached by index.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Query::field(int index)
{
    if (index < 0 || index >= m_columns.size())
        throw DbError(QStringLiteral("Field index out of range"));
    return Field(this, index);
}

Field Query::fieldByName(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, i);
}

QVariant Query::value(int row, int column) const
{
    // Rows not fetched yet count as out of range and give an invalid QVariant; nothing is read
    // from the cursor here.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QVariant();
    return plainValue(m_rows.at(row).at(column));
}

QVariant& Query::cell(int column)
{
    if (m_row < 0)
        throw DbError(QStringLiteral("No current record"));
    return m_rows[m_row][column];
}

} // namespace vorna::db
