#pragma once

namespace db {

// Ends the database engine of this process: the embedded engine's threads and the client's
// connections pool. The embedded engine keeps threads of its own after the last connection is
// closed; left running while the process destroys its static objects at exit, they meet freed
// memory and the process may die with SIGSEGV after all its work was done. Every program that
// touches a database therefore holds one guard in main(), declared before anything that may
// hold a connection, so that it is destroyed last, before the statics.
//
// Safe to call more than once; later calls do nothing. No connection may be used afterwards.
void shutdownEngine();

class EngineShutdown {
public:
    EngineShutdown() = default;
    ~EngineShutdown() { shutdownEngine(); }
    EngineShutdown(const EngineShutdown&) = delete;
    EngineShutdown& operator=(const EngineShutdown&) = delete;
};

}  // namespace db
