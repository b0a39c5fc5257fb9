#pragma once

#include <QString>
#include <vector>

namespace bench {

// The PostgreSQL server the benchmarks' plants live on.
struct Server
{
    QString host; // a socket folder or a host name
    int port = 0;
};

// The server VORNA_TEST_PGHOST/VORNA_TEST_PGPORT name, or the benchmarks' own one in
// <cache>/pg on port 55442, started when it is not running ("resume" keeps the plants of an
// earlier run, also after the machine restarted) and left running so that its plants are
// reused. std::runtime_error when it cannot be started.
Server postgresServer(const QString& cache);

// True when postgresServer() gave the benchmarks' own server rather than one the environment
// names.
bool isOwnServer(const Server& server, const QString& cache);

// The 1-, 5- and 15-minute load averages, as /proc/loadavg gives them.
QString loadAverage();

// The value below which the given share (0..1) of the values lie.
double percentile(std::vector<double> values, double share);

} // namespace bench
