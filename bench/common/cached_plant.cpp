/*
 * Finds or generates a benchmark plant and gives back where it is. The location is built first and
 * then probed for its marker: a finished plant returns at once, otherwise the generator runs. The
 * marker is written as the very last step, so an interrupted generation leaves none and the next
 * call generates again.
 */
#include "common/cached_plant.h"

#include "generator/plantgen.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <stdexcept>

namespace bench {

vorna::db::Location cachedPlant(const QString& engine, qint64 labels, const QString& cache,
                                const Server& server, const QString& database)
{
    using vorna::db::Location;
    const bool sqlite = engine == QLatin1String("sqlite");
    Location where;
    bool ready = false;
    if (sqlite) {
        where = Location::sqlite(QDir(cache).filePath(QStringLiteral("sqlite-%1").arg(labels)));
        ready = QFileInfo::exists(where.path + QLatin1String("/generated"));
    } else {
        where =
            Location::postgres(server.host, server.port, QStringLiteral("%1_%2").arg(database).arg(labels),
                               QStringLiteral("postgres"));
        try {
            auto conn = vorna::db::Connection::open(where.driverName(), where.params());
            const auto rs =
                conn->execute(QStringLiteral("SELECT value FROM public.bench_generated"), {}, true);
            // The stored count must equal the requested one, so a marker table that is empty or
            // holds another number counts as unfinished.
            ready = !rs.rows.isEmpty() && rs.rows.first().first().toLongLong() == labels;
        } catch (const vorna::db::DbError&) {
            // Failing to connect or to find the table is the normal state before the first
            // generation, so the error is taken as the answer "not ready" and not passed on.
            ready = false;
        }
    }
    if (ready)
        return where;
    QTextStream out(stdout);
    out << "generating " << labels << " labels on " << engine << " at " << where.describe() << Qt::endl;
    QElapsedTimer t;
    t.start();
    vorna::plantgen::generatePlant(where, labels, 1);
    out << "generated in " << QString::number(t.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    if (sqlite) {
        QFile marker(where.path + QLatin1String("/generated"));
        if (!marker.open(QIODevice::WriteOnly))
            throw std::runtime_error(QStringLiteral("cannot write %1").arg(marker.fileName()).toStdString());
        // Later runs test only that the file exists; this number is not read back here.
        marker.write(QByteArray::number(labels));
    } else {
        auto conn = vorna::db::Connection::open(where.driverName(), where.params());
        conn->execute(QStringLiteral("CREATE TABLE public.bench_generated (value bigint)"), {}, false);
        conn->execute(QStringLiteral("INSERT INTO public.bench_generated VALUES (%1)").arg(labels), {},
                      false);
    }
    return where;
}

} // namespace bench
