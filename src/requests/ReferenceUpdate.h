#pragma once

#include <functional>

namespace requests {

// The reference update from the Department's service as the requests window runs it: at the
// window's first show (`atStartup`), on its command and before a request is created. True when
// the update reached the service. The exchange code provides it; until it is wired in the
// function is empty.
using ReferenceUpdate = std::function<bool(bool atStartup)>;

// The update that makes the actual periods current before a request is created or copied.
// Without an update wired in the step counts as done and a log line says it was skipped.
bool updateReferencesBeforeCreation(const ReferenceUpdate& update);

}  // namespace requests
