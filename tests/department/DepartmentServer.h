#pragma once

#include <string>

#include <sys/types.h>

namespace department_test {

// The real parvenox-department serving a state file on a free loopback port, for the life of
// the object; stopped with SIGTERM and reaped in the destructor.
class DepartmentServer {
public:
    explicit DepartmentServer(const std::string& statePath);
    ~DepartmentServer();
    DepartmentServer(const DepartmentServer&) = delete;
    DepartmentServer& operator=(const DepartmentServer&) = delete;

    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
};

} // namespace department_test
