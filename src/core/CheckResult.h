#pragma once

#include <QString>

namespace core {

// The outcome of a check of a beneficiary: passed, or not with the message the user reads.
struct CheckResult {
    bool ok = true;
    QString message;
};

}  // namespace core
