/*
 * Creates, drops and fills plants on both engines. createPlant first makes the container (a
 * PostgreSQL database or a set of SQLite files), then opens a connection to it and runs the split
 * resource scripts through runStatements. loadScript works on a plant that already has its tables:
 * it runs the script's statements, asks writtenTables which tables they touched, and rewrites
 * dates or numbers there before the same transaction commits. buildDemoPlant chains the two. The
 * routines that take a Location open their own connections, so nothing is shared between calls.
 */
#include "plantdb/plantdb.h"

#include "plantdb/sql_script.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vorna::plantdb {

using vorna::db::Connection;
using vorna::db::Engine;
using vorna::db::Location;

namespace {

// Names cannot be bound as statement parameters, so they are put into the SQL text with inner
// quotes doubled: a"b becomes "a""b". A quoted name keeps its case on PostgreSQL, so callers must
// pass the exact spelling.
QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

// Makes a string literal by doubling inner apostrophes: d'Oeste becomes 'd''Oeste'.
QString quoteLiteral(const QString& text)
{
    QString q = text;
    q.replace(u'\'', QLatin1String("''"));
    return u'\'' + q + u'\'';
}

std::unique_ptr<Connection> openPlant(const Location& where)
{
    return Connection::open(where.driverName(), where.params());
}

// The maintenance database of the PostgreSQL server, where databases are created and dropped.
std::unique_ptr<Connection> openServer(const Location& where)
{
    // Only the database name differs in this copy. PostgreSQL refuses to drop the database a
    // session is connected to, so the plant's own one cannot be used for that work.
    Location admin = where;
    admin.database = QStringLiteral("postgres");
    return Connection::open(admin.driverName(), admin.params());
}

QString sqliteFile(const QString& folder, const QString& base)
{
    return QDir(folder).filePath(base + QLatin1String(".db"));
}

// plant.db has to stay first, because createPlant takes the first entry as the sign that a plant
// exists. The eight schema files follow, which makes nine in all.
QStringList plantFiles(const QString& folder)
{
    QStringList files{sqliteFile(folder, QStringLiteral("plant"))};
    for (const QString& s : schemaNames())
        files << sqliteFile(folder, s);
    return files;
}

// loadScript runs everything in its own transaction, and a COMMIT from the script would end that
// early, leaving a half-loaded plant if a later statement failed. The pattern covers the whole
// statement, COMMIT or COMMIT WORK, after the splitter has taken off the semicolon.
bool isSkippedStatement(const QString& statement)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*COMMIT(\s+WORK)?\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

// Brings what a script wrote to the forms the module relies on.
QStringList normalisingStatements(Connection& conn, const QStringList& tables)
{
    // The statements are only built here; loadScript runs them. The names arrive from
    // writtenTables as lower-case "schema.table", so sections 0 and 1 are the two parts.
    QStringList out;
    for (const QString& qualified : tables) {
        const QString schema = qualified.section(u'.', 0, 0);
        const QString table = qualified.section(u'.', 1, 1);
        QStringList sets;
        if (conn.engine() == Engine::Sqlite) {
            // The name was lowered by writtenTables, so the stored name is lowered too before the
            // comparison.
            const auto kind =
                conn.execute(QStringLiteral("SELECT type FROM %1.sqlite_master WHERE lower(name) = %2")
                                 .arg(quoteIdentifier(schema), quoteLiteral(table)),
                             {}, true);
            // A script may also write through a view or name a table that is no longer there;
            // neither has stored rows to rewrite, so both are passed over.
            if (kind.rows.isEmpty() || kind.rows.first().first().toString() != QLatin1String("table"))
                continue;
            const auto columns = conn.execute(QStringLiteral("PRAGMA %1.table_info(%2)")
                                                  .arg(quoteIdentifier(schema), quoteIdentifier(table)),
                                              {}, true);
            // In a table_info row, column 1 is the column's name and column 2 its declared type.
            for (const auto& row : columns.rows) {
                const QString name = quoteIdentifier(row.at(1).toString());
                const QString type = row.at(2).toString().toUpper();
                // datetime() turns '2026-03-05' into '2026-03-05 00:00:00' and gives null for text
                // it cannot read; coalesce then keeps the original text instead of losing it. The
                // type is matched by its start, so TIMESTAMP(6) counts as well.
                if (type.startsWith(QLatin1String("TIMESTAMP")) || type.startsWith(QLatin1String("DATE")))
                    sets << QStringLiteral("%1 = coalesce(datetime(%1), %1)").arg(name);
            }
        } else {
            // The join keeps base tables only, so views yield no columns and therefore no UPDATE.
            const auto columns = conn.execute(
                QStringLiteral("SELECT c.column_name FROM information_schema.columns c "
                               "JOIN information_schema.tables t ON t.table_schema = c.table_schema "
                               "AND t.table_name = c.table_name AND t.table_type = 'BASE TABLE' "
                               "WHERE c.table_schema = %1 AND c.table_name = %2 AND c.data_type = 'numeric' "
                               "ORDER BY c.ordinal_position")
                    .arg(quoteLiteral(schema), quoteLiteral(table)),
                {}, true);
            // trim_scale changes only the stored scale, not the value: 12.500 becomes 12.5 and
            // 3.00 becomes 3.
            for (const auto& row : columns.rows)
                sets << QStringLiteral("%1 = trim_scale(%1)").arg(quoteIdentifier(row.at(0).toString()));
        }
        // A table without such columns gets no UPDATE, since an empty SET list is a syntax error.
        // There is no WHERE clause, so rows that were in the table before the script are rewritten
        // as well.
        if (!sets.isEmpty())
            out << QStringLiteral("UPDATE %1.%2 SET %3")
                       .arg(quoteIdentifier(schema), quoteIdentifier(table), sets.join(QLatin1String(", ")));
    }
    return out;
}

} // namespace

// plantFiles turns each name into a SQLite file name, so a change here changes which files are
// created and dropped. On PostgreSQL the schemas come from postgresql/schemas.sql instead, and the
// two have to agree.
QStringList schemaNames()
{
    return {QStringLiteral("vorna"),     QStringLiteral("vorna_pcp"), QStringLiteral("vorna_ven"),
            QStringLiteral("vorna_fis"), QStringLiteral("vorna_mat"), QStringLiteral("vorna_pec"),
            QStringLiteral("vorna_fin"), QStringLiteral("vorna_nfe")};
}

// Reads from the Qt resources under :/plantdb/, so the name is relative to that prefix. A name
// that is not there throws instead of giving an empty script.
QString sqlResource(const QString& name)
{
    QFile f(QStringLiteral(":/plantdb/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw PlantError(QStringLiteral("Missing plant SQL resource %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

QStringList indexStatements(Engine engine)
{
    const QStringList statements = splitSqlStatements(sqlResource(QStringLiteral("schema/indexes.sql")));
    if (engine != Engine::Sqlite)
        return statements;
    // SQLite names the attached database on the index, not on the table.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*CREATE\s+INDEX\s+(\w+)\s+ON\s+(\w+)\.(\w+)\s*(\(.*\))\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    for (const QString& statement : statements) {
        const auto m = form.match(statement);
        // Any other form, such as CREATE UNIQUE INDEX, stops the creation here rather than being
        // passed on unconverted.
        if (!m.hasMatch())
            throw PlantError(QStringLiteral("Index statement not in the plant's form: %1").arg(statement));
        // For example, CREATE INDEX ix ON vorna.t (a, b) becomes CREATE INDEX vorna.ix ON t (a,
        // b): capture 2, the schema, moves in front of the index name.
        out << QStringLiteral("CREATE INDEX %1.%2 ON %3 %4")
                   .arg(m.captured(2), m.captured(1), m.captured(3), m.captured(4));
    }
    return out;
}

void runStatements(Connection& conn, const QStringList& statements)
{
    // The commit comes after the last statement, so an exception from any of them skips it.
    vorna::db::Transaction transaction(conn);
    for (const QString& s : statements)
        conn.execute(s, {}, false);
    transaction.commit();
}

void createPlant(const Location& where, bool replace)
{
    if (where.engine == Engine::PostgreSql) {
        if (where.database.isEmpty())
            throw PlantError(QStringLiteral("No PostgreSQL database name given"));
        {
            // The enclosing block closes this server connection before the plant's own is opened.
            // PostgreSQL does not allow CREATE DATABASE or DROP DATABASE inside a transaction
            // block, so both are executed singly here and not through runStatements.
            auto server = openServer(where);
            const auto exists = server->execute(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = %1")
                                                    .arg(quoteLiteral(where.database)),
                                                {}, true);
            if (!exists.rows.isEmpty()) {
                if (!replace)
                    throw PlantError(QStringLiteral("Database %1 already exists").arg(where.database));
                // Without FORCE the drop fails while another session is connected to the database.
                server->execute(
                    QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoteIdentifier(where.database)), {},
                    false);
            }
            // Upper() and Lower() change only ASCII letters where the character type is C: the
            // plant's Portuguese and Spanish names need a UTF-8 one.
            const auto ctype = server->execute(
                QStringLiteral("SELECT datctype FROM pg_database WHERE datname = 'template0'"), {}, true);
            const QString serverCtype =
                ctype.rows.isEmpty() ? QString() : ctype.rows.first().first().toString();
            const bool asciiOnly = serverCtype == QLatin1String("C") || serverCtype == QLatin1String("POSIX");
            // template0 is needed because PostgreSQL accepts an encoding or character type that
            // differs from the template's only with that template. On a server whose type is C,
            // the text reads ENCODING 'UTF8' LC_CTYPE 'C.UTF-8' TEMPLATE template0; otherwise the
            // middle part is empty and the server's type stays.
            server->execute(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' %2TEMPLATE template0")
                                .arg(quoteIdentifier(where.database),
                                     asciiOnly ? QStringLiteral("LC_CTYPE 'C.UTF-8' ") : QString()),
                            {}, false);
        }
        auto conn = openPlant(where);
        // The order follows dependence: schemas before the tables in them, and tables before the
        // indexes on them.
        QStringList statements = splitSqlStatements(sqlResource(QStringLiteral("postgresql/schemas.sql")));
        statements += splitSqlStatements(sqlResource(QStringLiteral("schema/tables.sql")));
        statements += splitSqlStatements(sqlResource(QStringLiteral("postgresql/functions.sql")));
        statements += splitSqlStatements(sqlResource(QStringLiteral("postgresql/keys.sql")));
        statements += indexStatements(Engine::PostgreSql);
        statements += splitSqlStatements(sqlResource(QStringLiteral("schema/catalogue.sql")));
        runStatements(*conn, statements);
        return;
    }

    if (where.path.isEmpty())
        throw PlantError(QStringLiteral("No SQLite plant folder given"));
    const QStringList files = plantFiles(where.path);
    // plant.db alone decides whether a plant is there; a folder that exists without it is
    // accepted.
    if (QFileInfo::exists(files.first())) {
        if (!replace)
            throw PlantError(QStringLiteral("A plant already exists in %1").arg(where.path));
        dropPlant(where);
    }
    if (!QDir().mkpath(where.path))
        throw PlantError(QStringLiteral("Cannot create folder %1").arg(where.path));
    // An empty file is an empty SQLite database: the layer attaches each one under its name.
    for (const QString& file : files) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw PlantError(QStringLiteral("Cannot create %1").arg(file));
    }
    auto conn = openPlant(where);
    // No schema script is needed, as the attached files stand for the schemas. There is no
    // functions script either: on SQLite the routines are C++ functions registered on the
    // connection.
    QStringList statements = splitSqlStatements(sqlResource(QStringLiteral("schema/tables.sql")));
    statements += splitSqlStatements(sqlResource(QStringLiteral("sqlite/session.sql")));
    statements += splitSqlStatements(sqlResource(QStringLiteral("sqlite/keys.sql")));
    statements += indexStatements(Engine::Sqlite);
    statements += splitSqlStatements(sqlResource(QStringLiteral("schema/catalogue.sql")));
    runStatements(*conn, statements);
}

void dropPlant(const Location& where)
{
    if (where.engine == Engine::PostgreSql) {
        auto server = openServer(where);
        server->execute(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(where.database)),
            {}, false);
        return;
    }
    for (const QString& file : plantFiles(where.path)) {
        // SQLite's side files have to go with their database: a journal or log left behind could
        // be taken for that of a new file with the same name. Files that do not exist are passed
        // over, and the folder itself stays.
        for (const QString& f : {file, file + QLatin1String("-journal"), file + QLatin1String("-wal"),
                                 file + QLatin1String("-shm")})
            if (QFileInfo::exists(f) && !QFile::remove(f))
                throw PlantError(QStringLiteral("Cannot remove %1").arg(f));
    }
}

void loadScript(Connection& conn, const QString& sql)
{
    QStringList statements;
    // Splitting and filtering finish before the transaction opens. The true argument is what turns
    // empty literals into NULL.
    for (const QString& s : splitSqlStatements(sql, true))
        if (!isSkippedStatement(s))
            statements << s;
    vorna::db::Transaction transaction(conn);
    for (const QString& s : statements)
        conn.execute(s, {}, false);
    // This must follow the script's own statements, since it updates the rows they stored. Sharing
    // their transaction means no other session sees the values in their raw form.
    for (const QString& s : normalisingStatements(conn, writtenTables(statements)))
        conn.execute(s, {}, false);
    transaction.commit();
}

void loadScriptFile(Connection& conn, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw PlantError(QStringLiteral("Cannot read %1").arg(file));
    loadScript(conn, QString::fromUtf8(f.readAll()));
}

void loadScript(const Location& where, const QString& sql)
{
    auto conn = openPlant(where);
    loadScript(*conn, sql);
}

void loadScriptFile(const Location& where, const QString& file)
{
    auto conn = openPlant(where);
    loadScriptFile(*conn, file);
}

QString demoScript()
{
    return sqlResource(QStringLiteral("demo/demo.sql"));
}

void buildDemoPlant(const Location& where, bool replace)
{
    // createPlant has committed and closed its connection before the script is loaded, so a
    // failing demo script leaves an empty plant behind.
    createPlant(where, replace);
    loadScript(where, demoScript());
}

} // namespace vorna::plantdb
