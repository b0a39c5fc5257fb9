#pragma once

#include "common/bench_common.h"

#include <QString>
#include <vector>

namespace vorna::db {
class Database;
}

namespace benchscreen {

using bench::loadAverage;
using bench::percentile;

// The generated plants carry no barcode layouts, and the screen decodes every read with the
// layout of its length. Gives the plant a layout of that length reading the whole text as the
// box number (as a station whose operators type box numbers has), unless it has one already.
void ensureBoxNumberLayout(vorna::db::Database& db, int length);

// The generated plant of that many labels in the cache folder; empty, with a message on
// stderr, when it has not been generated yet.
QString generatedPlant(const QString& cache, qint64 labels);

} // namespace benchscreen
