#pragma once

#include "core/AppError.h"

#include <QString>

namespace testsupport {

// The message of the program's error that `call` raises, or "(no refusal)" when it raises none,
// so a test compares refusals as texts.
template <typename Call>
QString refusalOf(Call call)
{
    try {
        call();
    } catch (const core::AppError& error) {
        return error.message();
    }
    return QStringLiteral("(no refusal)");
}

}  // namespace testsupport
