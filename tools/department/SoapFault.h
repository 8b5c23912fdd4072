#pragma once

#include <stdexcept>
#include <string>

namespace department {

// A call the service answers with a SOAP 1.1 fault. The text goes into faultstring as is.
class SoapFault : public std::runtime_error {
public:
    enum class Code { Client, Server, VersionMismatch };

    SoapFault(Code code, const std::string& text) : std::runtime_error(text), code_(code) {}

    Code code() const { return code_; }

private:
    Code code_;
};

} // namespace department
