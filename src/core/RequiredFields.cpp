/*
 * Fields are checked in the order given, and the first one that is empty or holds only whitespace
 * throws, so the fields after it are not looked at.
 */
#include "core/RequiredFields.h"

#include "core/AppError.h"

namespace core {

void checkRequiredFields(std::initializer_list<RequiredField> fields)
{
    for (const RequiredField& field : fields) {
        int first = 0;
        while (first < field.text.size() && field.text.at(first).isSpace())
            ++first;
        if (first == field.text.size())
            throw AppError(QStringLiteral("Поле '%1' не должно быть пустым.").arg(field.label));
    }
}

}  // namespace core
