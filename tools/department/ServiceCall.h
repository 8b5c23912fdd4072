#pragma once

#include <string>

namespace department {

class SqliteDb;
class SoapEnvelope;
class SoapAnswer;
class SwitchBoard;

// What a method handler works with: the state file, the checked request, the answer it fills
// and the operator's switches. `outcome` is what the call log keeps ("OK" or a refusal text).
struct ServiceCall {
    SqliteDb& db;
    const SoapEnvelope& request;
    SoapAnswer& answer;
    SwitchBoard& switches;
    std::string now;
    std::string outcome = "OK";
};

} // namespace department
