#pragma once

#include "ServiceDispatcher.h"

namespace department {

// The service on 127.0.0.1 over HTTP. Each POST, whatever its path, is one SOAP call.
class HttpServer {
public:
    explicit HttpServer(ServiceDispatcher dispatcher);

    // Binds the port (0: a free one), prints "listening on PORT" as the first line of stdout
    // (tests wait for it) and serves until SIGINT or SIGTERM. Returns the process exit code.
    int run(int port);

private:
    ServiceDispatcher dispatcher_;
};

} // namespace department
