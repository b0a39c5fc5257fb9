/*
 * Takes the table names from the engine's own catalogue, reads each table whole into memory, and
 * hashes its rows as sorted lines of text. Both engines yield names of the form schema.table,
 * which also serve as the table's name in the select.
 */
#include "support/plant_checksum.h"

#include "plantdb/plantdb.h"
#include "support/test_plant.h"

#include <QCryptographicHash>
#include <algorithm>

namespace vorna::testsupport {

namespace {

// The plant's tables as schema.table. SQLite keeps each schema in a file of its own, attached
// under the schema's name; the server lists them in its catalogue.
QStringList tableNames(const QString& alias)
{
    QStringList names;
    if (vorna::testplant::engine() == vorna::db::Engine::PostgreSql) {
        for (const QStringList& row : vorna::testplant::selectRows(
                 alias, QStringLiteral("select table_schema, table_name from information_schema.tables "
                                       "where table_type = 'BASE TABLE' "
                                       "and table_schema not in ('pg_catalog', 'information_schema')")))
            names << row.at(0) + u'.' + row.at(1);
    } else {
        // SQLite calls the file the connection was opened on "main"; the attached schemas follow
        // it.
        for (const QString& schema : QStringList{QStringLiteral("main")} + vorna::plantdb::schemaNames())
            for (const QStringList& row : vorna::testplant::selectRows(
                     alias, QStringLiteral("select name from \"%1\".sqlite_master where type = 'table' "
                                           "and name not like 'sqlite_%'")
                                .arg(schema)))
                names << schema + u'.' + row.at(0);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

QStringList plantChecksum(const QString& alias)
{
    QStringList lines;
    for (const QString& table : tableNames(alias)) {
        QStringList rows;
        // The separator keeps column borders in the hash: without it the rows ("ab", "c") and
        // ("a", "bc") would both read "abc".
        for (const QStringList& row :
             vorna::testplant::selectRows(alias, QStringLiteral("select * from %1").arg(table)))
            rows << row.join(QChar(0x1f));
        // A select without an order may give the same rows in another sequence, which would change
        // the hash of an unchanged table.
        std::sort(rows.begin(), rows.end());
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QString& row : rows) {
            hash.addData(row.toUtf8());
            // Ends each row, so that rows "a" and "b" hash differently from one row "ab".
            hash.addData(QByteArrayView("\n"));
        }
        lines << QStringLiteral("%1: %2 rows, %3")
                     .arg(table)
                     .arg(rows.size())
                     .arg(QString::fromLatin1(hash.result().toHex()));
    }
    return lines;
}

} // namespace vorna::testsupport
