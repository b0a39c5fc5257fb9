#pragma once

#include "common/bench_common.h"
#include "platform/db/location.h"

#include <QString>

namespace bench {

// The generated plant of that many labels (seed 1), made first unless a finished one is there:
// on SQLite the folder <cache>/sqlite-<labels> (a "generated" file marks a finished one), on
// PostgreSQL the database <database>_<labels> on the server (table public.bench_generated marks
// it). Says on standard output when it generates one, and how long it took.
vorna::db::Location cachedPlant(const QString& engine, qint64 labels, const QString& cache,
                                const Server& server,
                                const QString& database = QStringLiteral("bench_plant"));

} // namespace bench
