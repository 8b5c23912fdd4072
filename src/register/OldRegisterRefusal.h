#pragma once

#include "core/AppError.h"
#include "register/OldRegisterProblems.h"

namespace beneficiaries {

// The import refused because rows of the source cannot be taken: every such row is listed, and
// nothing of the import is kept. `message` holds the whole list; a window shows its beginning.
class OldRegisterRefusal : public core::AppError {
public:
    explicit OldRegisterRefusal(OldRegisterProblems problems)
        : core::AppError(heading(problems) + problems.lines().join(QStringLiteral("\r\n"))), m_problems(std::move(problems))
    {
    }

    const OldRegisterProblems& problems() const { return m_problems; }

    static QString heading(const OldRegisterProblems& problems)
    {
        QString text = QStringLiteral("В базе данных \"Tolvarin\" есть записи, которые нельзя загрузить (%1). "
                                      "Исправьте их и повторите загрузку.")
                           .arg(problems.count());
        if (problems.count() > problems.lines().size())
            text += QStringLiteral(" Ниже первые %1 из них.").arg(problems.lines().size());
        return text + QStringLiteral("\r\n");
    }

private:
    OldRegisterProblems m_problems;
};

}  // namespace beneficiaries
