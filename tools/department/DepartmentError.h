#pragma once

#include <stdexcept>
#include <string>

namespace department {

// An operator command or the state file failed; the text is shown to the operator as is.
class DepartmentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace department
