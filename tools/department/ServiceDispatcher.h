#pragma once

#include <memory>
#include <string>

#include "Shutdown.h"

namespace department {

class SoapEnvelope;
class SqliteDb;

// Answers one HTTP POST of the service: checks the envelope, applies the operator's switches,
// authenticates the institution, runs the method and logs the call. Independent of the HTTP
// library, and safe to call from several threads: each call opens its own connection.
class ServiceDispatcher {
public:
    struct Reply {
        int status;
        std::string body;
        std::string contentType;
    };

    ServiceDispatcher(std::string statePath, std::string ns);

    Reply handle(const std::string& soapAction, const std::string& contentType, const std::string& body) const;
    // Cuts short the delays of the calls in progress and of every later call: the server stops.
    void stop() const { shutdown_->begin(); }

private:
    Reply answer(SqliteDb& db, const SoapEnvelope& request, std::string& outcome) const;
    static void authenticate(SqliteDb& db, const SoapEnvelope& request, const char* institutionParam);

    std::string statePath_;
    std::string ns_;
    std::shared_ptr<Shutdown> shutdown_ = std::make_shared<Shutdown>();
};

} // namespace department
