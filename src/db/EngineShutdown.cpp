#include "db/EngineShutdown.h"

#include "db/FbApi.h"

#include <ibase.h>

#include <atomic>

namespace db {

void shutdownEngine()
{
    static std::atomic<bool> done{false};
    if (done.exchange(true))
        return;
    fb::Status status;
    fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
    // No time limit: the engine finishes what it is writing before its threads end.
    provider->shutdown(status.get(), 0, fb_shutrsn_app_stopped);
}

}  // namespace db
