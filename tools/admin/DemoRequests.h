#pragma once

namespace db {
class Database;
}

namespace admin {

// The demo institution's first requests, so that the requests window opens on something to
// look at: the doctor's federal request of the actual period and of the year before, the head
// of department's regional request and the administrator's BSK request, with quantities and
// reasons, each with its journal line. Run after the demo data (DemoSeeder); the tests' demo
// databases stay without requests.
void seedDemoRequests(db::Database& database);

}  // namespace admin
