#pragma once

namespace files {

// The counters of a load: rows added, rows updated and records that could not be loaded.
struct ImportCounts {
    int added = 0;
    int updated = 0;
    int errors = 0;

    int changed() const { return added + updated; }
};

}  // namespace files
