#include "HttpServer.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include <pthread.h>

#include <httplib.h>

#include "SoapAnswer.h"

namespace department {

namespace {

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Stops the server on SIGINT or SIGTERM, so that SQLite connections close cleanly; a call held
// by a delay switch answers at once.
class StopOnSignal {
public:
    StopOnSignal(httplib::Server& server, const ServiceDispatcher& dispatcher)
        : thread_([&server, &dispatcher] {
              const sigset_t set = stopSignals();
              int signal = 0;
              sigwait(&set, &signal);
              dispatcher.stop();
              server.stop();
          })
    {
    }
    ~StopOnSignal()
    {
        // Wakes the watcher when the server ended on its own.
        pthread_kill(thread_.native_handle(), SIGTERM);
        thread_.join();
    }

private:
    std::thread thread_;
};

} // namespace

HttpServer::HttpServer(ServiceDispatcher dispatcher) : dispatcher_(std::move(dispatcher)) {}

int HttpServer::run(int port)
{
    // The signals go to the watcher alone: every thread started from here on inherits the mask.
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    httplib::Server server;
    // An answer goes out as headers and then body: without this the body waits for the client's
    // delayed acknowledgement of the headers, some 40 ms a call.
    server.set_tcp_nodelay(true);
    server.Post(R"(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        ServiceDispatcher::Reply reply;
        try {
            reply = dispatcher_.handle(request.get_header_value("SOAPAction"),
                                       request.get_header_value("Content-Type"), request.body);
        } catch (const std::exception& error) {
            reply = {500, SoapAnswer::fault(SoapFault::Code::Server, error.what()), "text/xml; charset=utf-8"};
        }
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType.c_str());
    });

    int bound = port;
    if (port == 0)
        bound = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        bound = -1;
    if (bound < 0) {
        std::cerr << "cannot listen on 127.0.0.1:" << port << std::endl;
        return 1;
    }
    std::cout << "listening on " << bound << std::endl;
    StopOnSignal stopper(server, dispatcher_);
    return server.listen_after_bind() ? 0 : 1;
}

} // namespace department
