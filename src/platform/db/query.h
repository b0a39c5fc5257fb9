#pragma once

#include "platform/db/connection.h"
#include "platform/db/sql_text.h"
#include "platform/db/vornadb_export.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace vorna::db {

class Database;
class Query;

// One field of a query's current row. Reading a null gives empty text, 0 or false.
class VORNADB_EXPORT Field
{
public:
    QString name() const;
    bool isNull() const;
    QVariant asVariant() const; // null reads as an invalid QVariant
    QString asString() const;
    qint64 asInteger() const; // whole numbers rounded to the nearest, halves away from zero
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const; // null reads as an invalid QDateTime
    QDate asDate() const;
    // Edits the client-side copy only; nothing is written to the database.
    void setValue(const QVariant& v);

private:
    friend class Query;
    Field(Query* q, int index) : m_query(q), m_index(index) {}
    const QVariant& raw() const; // as the row keeps it
    Query* m_query;
    int m_index;
};

// A named parameter. Setting it once binds every occurrence of :name in the statement.
class VORNADB_EXPORT Param
{
public:
    QString name() const { return m_name; }
    QVariant value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }
    // Empty text is stored as null by the plant database, and bound as null.
    void setAsString(const QString& v);
    void setAsInteger(qint64 v);
    void setAsFloat(double v);
    void setAsDate(const QDate& v);
    void setAsDateTime(const QDateTime& v);
    void clear(); // null
    // Declares the type a null will be bound with (QMetaType id).
    void setDataType(int metaTypeId) { m_type = metaTypeId; }
    int dataType() const { return m_type; }

private:
    friend class Query;
    explicit Param(const QString& name) : m_name(name) {}
    QString m_name;
    QVariant m_value;
    int m_type = 0;
    bool m_bound = false; // set by clear(): an explicit null
};

using Bookmark = int;

// A query object: SQL text as lines, named parameters, and a client-side copy of its rows.
class VORNADB_EXPORT Query : public QObject
{
    Q_OBJECT
public:
    explicit Query(QObject* owner = nullptr);
    ~Query() override;

    QString databaseName() const { return m_alias; }
    void setDatabaseName(const QString& alias);

    QStringList sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    void setSql(const QString& text);
    void addSql(const QString& line);
    void clearSql();
    // Loads the statement from a Qt resource or file (for example ":/label/Q_LoteEntrada.sql").
    void loadSql(const QString& path);

    // The parameter of that name (case ignored). Throws DbError when the text has none.
    Param& paramByName(const QString& name);
    QStringList paramNames() const;

    void open();    // runs a statement that returns rows
    void execSql(); // runs a statement that returns none
    void close();
    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Rows read as they are needed rather than all at open, for lists that may be long (the
    // search dialogs'): open() reads the first firstRows (at least 2, so that whether there is
    // a row, and a second one, is known at once) and keeps the statement's result open on the
    // connection (vorna::db::Cursor says what that means per engine). More are read by
    // fetchMore() and fetchAll(), and by next(), setRecNo() and last() as they move past the
    // rows read. recordCount() is then the rows read so far: the result holds more while
    // canFetchMore(). A failure while reading closes the query and throws DbError. Off by
    // default: every other statement reads its whole result at open. Takes effect at the next
    // open.
    static constexpr int kDefaultFirstRows = 64;
    void setFetchOnDemand(bool onDemand, int firstRows = kDefaultFirstRows);
    bool fetchOnDemand() const { return m_onDemand; }
    bool canFetchMore() const { return m_cursor != nullptr; }
    // Reads up to rows more rows; returns how many were read.
    int fetchMore(int rows);
    void fetchAll();

    void first();
    void next();
    void prior();
    void last(); // reads every row first
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const { return m_rows.size(); } // read so far, see setFetchOnDemand
    int recNo() const { return m_row; }               // 0-based, -1 when empty
    void setRecNo(int row);

    Bookmark bookmark() const { return m_row; }
    void gotoBookmark(Bookmark b) { setRecNo(b); }

    int fieldCount() const { return m_columns.size(); }
    QStringList fieldNames() const { return m_columns; }
    Field field(int index);
    Field fieldByName(const QString& name);    // case ignored; DbError when missing
    int fieldIndex(const QString& name) const; // -1 when missing

    // Value of any row, for views that show several rows at once.
    QVariant value(int row, int column) const;

    std::function<void(Query&)> afterOpen;
    std::function<void(Query&)> afterClose;

signals:
    void opened();
    void closed();
    void currentRowChanged(int row);
    void rowEdited(int row);

private:
    friend class Field;
    void run(bool wantRows);
    QVariant& cell(int column);

    QString m_alias = QStringLiteral("Data_Base");
    QStringList m_sql;
    QString m_text; // the lines joined
    // The statement cut at its parameters for one engine, and its text in that engine's
    // placeholder form for the last parameter types.
    const Dialect* m_parsedFor = nullptr;
    ParsedSql m_parsed;
    QString m_rendered;
    QStringList m_renderedCasts;
    QList<Param> m_params;
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
    // While the result has rows not read yet (fetch on demand).
    std::unique_ptr<Cursor> m_cursor;
    bool m_onDemand = false;
    int m_firstRows = kDefaultFirstRows;
    int m_row = -1;
    bool m_open = false;
    bool m_eof = true;
    bool m_bof = true;
    Database* m_db = nullptr;
};

} // namespace vorna::db
