#pragma once

#include "core/ReferenceFilesLoad.h"

namespace files {

// The start-up load of reference files without a window: the load runs with the data
// module's prompts alone (headless runs, tests).
class SilentReferenceFilesLoad : public core::ReferenceFilesLoad {
public:
    bool filesWaiting(const QString& folder) const override;
    void load(core::DataModule& module) override;
};

}  // namespace files
