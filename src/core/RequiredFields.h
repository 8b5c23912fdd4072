#pragma once

#include <QString>

#include <initializer_list>

namespace core {

// A value the user must fill, with the label the form shows for it.
struct RequiredField {
    QString label;
    QString text;
};

// Raises AppError "Поле '<label>' не должно быть пустым." for the first field whose text is
// empty once leading blanks are removed.
void checkRequiredFields(std::initializer_list<RequiredField> fields);

}  // namespace core
