#pragma once

namespace core {
class Prompts;
class SettingsList;
struct RunState;
}  // namespace core

namespace db {
class Database;
}

namespace requests {

// What the request operations work with: the shared connection (and its one transaction), the
// logged-in user, the named settings and the way to talk to the user. The data module owns all
// of them; tests pass their own.
struct RequestContext {
    db::Database& database;
    const core::RunState& state;
    const core::SettingsList& settings;
    core::Prompts& prompts;
};

}  // namespace requests
