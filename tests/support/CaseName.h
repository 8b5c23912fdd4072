#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Names each case of a parameterised test by its `name` member, so that a failure and ctest's
// list say "Cases/SnilsTest.ChecksTheControlNumber/Sum100CountsAsZero" rather than an index or
// the bytes of the case. GoogleTest takes letters, digits and underscores, each name once.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};

}  // namespace testsupport
