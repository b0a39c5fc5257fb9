/*
 * Finds or starts the PostgreSQL server of a benchmark, and supplies the machine's load and
 * percentiles for its figures. A server named in the environment wins over the benchmark's own,
 * which lives under the cache directory. isOwnServer() knows the latter by its path and port, so
 * it needs the same cache as postgresServer().
 */
#include "common/bench_common.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <stdexcept>

namespace bench {

namespace {
constexpr int kOwnPort = 55442;
}

Server postgresServer(const QString& cache)
{
    const QString host = qEnvironmentVariable("VORNA_TEST_PGHOST");
    if (!host.isEmpty()) {
        const QString port = qEnvironmentVariable("VORNA_TEST_PGPORT");
        return {host, port.isEmpty() ? 5432 : port.toInt()};
    }
    const QString base = QDir(cache).filePath(QStringLiteral("pg"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORNA_PG_TEST_DIR"), base);
    env.insert(QStringLiteral("VORNA_PG_TEST_PORT"), QString::number(kOwnPort));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"),
            {QStringLiteral(VORNA_SOURCE_DIR "/scripts/pg-test-cluster.sh"), QStringLiteral("resume")});
    // Waits two minutes at most; a bash that cannot be started fails here too.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("cannot start the benchmark's PostgreSQL server: %1")
                                     .arg(QString::fromUtf8(p.readAllStandardError()))
                                     .toStdString());
    // The host is a directory: libpq takes one that starts with a slash as the place of the Unix
    // socket.
    return {base, kOwnPort};
}

bool isOwnServer(const Server& server, const QString& cache)
{
    return server.port == kOwnPort && server.host == QDir(cache).filePath(QStringLiteral("pg"));
}

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: ten values at 0.95 give 9.05, so index 9.
    const size_t i = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[i];
}

} // namespace bench
