#pragma once

#include <string>
#include <vector>

namespace department {

struct ServiceCall;

// The operations of the service and how each is authenticated.
struct ServiceMethod {
    const char* name;
    // The parameter that carries the institution code checked with "Password";
    // nullptr for a method anyone may call.
    const char* institutionParam;
    void (*handler)(ServiceCall& call);
};

class ServiceMethods {
public:
    static const ServiceMethod* find(const std::string& name);
    static std::vector<std::string> names();
};

} // namespace department
