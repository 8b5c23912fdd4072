#pragma once

#include <QString>

namespace core {

class DataModule;

// The start-up load of the reference files waiting in the folder "import", which the
// administrator's upgrade check offers. The check asks whether any are waiting and runs the
// load; how the load is shown (the import window, or nothing in a headless run) is decided by
// whoever creates the data module.
class ReferenceFilesLoad {
public:
    virtual ~ReferenceFilesLoad() = default;

    virtual bool filesWaiting(const QString& folder) const = 0;
    virtual void load(DataModule& module) = 0;
};

}  // namespace core
