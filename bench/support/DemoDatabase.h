#pragma once

#include <QString>

#include <functional>

namespace db {
class Database;
}

namespace bench {

// The demo institution at the benchmarks' scale: PARVENOX_BENCH_SCALE (default 100, about
// 100 000 persons).
int demoScale();

// The benchmark's database: PARVENOX_BENCH_DB when set, else the demo institution at demoScale()
// in the temporary folder under `name` (e.g. "parvenox-requests-bench"), made on the first run
// (with `extra` writing what the benchmark adds to the demo) and kept for the next runs.
QString demoDatabase(const QString& name, const std::function<void(db::Database&)>& extra = {});

}  // namespace bench
