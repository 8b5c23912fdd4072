#pragma once

// Texts found in the insurance-number columns of the sources, and whether each identifies a
// person. Shared by every test of a rule that matches persons by that number.

#include <gtest/gtest.h>

namespace snilscases {

struct SnilsCase {
    const char* name;
    const char* snils;
    bool identity;
};

inline const SnilsCase kCases[] = {
    {"WordNo", "нет", false},
    {"Letters", "abc", false},
    {"Malformed", "112-233-445", false},
    {"DigitsWithoutSeparators", "11223344595", false},
    {"WrongCheckNumber", "112-233-445 96", false},
    {"Valid", "112-233-445 95", true},
};

inline auto values()
{
    return ::testing::ValuesIn(kCases);
}

}  // namespace snilscases
