// Linked into every widget test program: its main ends with the application, and the database
// engine ends with it, before the statics go (see db::EngineShutdown).

#include "db/EngineShutdown.h"

#include <QCoreApplication>

namespace {

[[maybe_unused]] const bool kEngineShutdownRegistered = [] {
    qAddPostRoutine(&db::shutdownEngine);
    return true;
}();

}  // namespace
