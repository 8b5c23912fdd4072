// The demo's first requests: what the requests window shows when the demo starts.

#include "DemoRequests.h"
#include "core/RunState.h"
#include "core/grid/GridQuery.h"
#include "requests/RequestListQuery.h"
#include "support/RequestSeed.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

// Seeds the demo database's requests and checks what the requests window would start from: four
// requests, each journalled as an insert, every line inside its request's allowed list, and a
// majority but not all of the lines filled. It then opens the request list for a doctor of the
// demo institution and expects two rows.
TEST(DemoRequests, EachUserFindsRequestsWithQuantitiesAndReasons)
{
    testsupport::TestDatabase db(testsupport::TestDatabase::Kind::Demo);
    db::Database& database = db.database();
    admin::seedDemoRequests(database);

    const auto count = [&](const QString& sql) { return requestseed::scalar(database, sql).toInt(); };
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JOURNAL where OPER='I' and OBJ='REQUEST'")), 4);
    // Every line of a request belongs to its allowed list, and most have a quantity and a reason.
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST_LS L join REQUEST R on R.ID=L.REQUESTID left join REQLIST "
                                   "A on A.REQID=L.REQID and A.DATE_REQ=R.DATE_REQ and A.DATE_VER=R.DATE_VER and "
                                   "A.LTYPE=R.LTYPE where A.REQID is null")),
              0);
    // Together the two checks require more than half of the lines, but not all, to carry a
    // quantity and a reason: with 10 lines, filled must be 6 to 9.
    const int lines = count(QStringLiteral("select count(*) from REQUEST_LS"));
    const int filled = count(QStringLiteral("select count(*) from REQUEST_LS where KO > 0 and REASON between 1 and 3"));
    EXPECT_GT(filled * 2, lines);
    EXPECT_LT(filled, lines);

    core::RunState doctor;
    doctor.userName = QStringLiteral("vrach");
    doctor.role = QStringLiteral("v");
    doctor.institutionId = requestseed::kDemoLpu;
    core::grid::GridQuery list(database, requests::requestListSql());
    // The filter built for the doctor with argument "0" supplies a replacement text for the
    // query's filter line and the values to bind, and both are applied before open.
    const requests::RequestFilter filter = requests::buildRequestFilter(doctor, QStringLiteral("0"));
    list.setLine(requests::kRequestFilterLine, filter.line);
    for (const auto& [name, value] : filter.bindings)
        list.bind(name, value);
    EXPECT_EQ(list.open().rowCount(), 2);
}
