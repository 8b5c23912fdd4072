/*
 * Checks requests::attachmentsEditable case by case: a common request's attachments may be changed
 * only while its period and version are the actual ones, and only while neither an acceptance date
 * nor a department change time is set.
 */
#include "requests/ActualPeriods.h"
#include "requests/AttachmentRules.h"
#include "requests/RequestRow.h"

#include <gtest/gtest.h>

namespace {

TEST(AttachmentsEditable, OnlyWhileTheVersionIsActualAndNotAnswered)
{
    const QDate period(2027, 1, 1), version(2026, 12, 1);
    const QDateTime answered(QDate(2027, 1, 15), QTime(10, 0));
    // Each case gives the actual periods and versions as ';'-separated text, the form
    // ActualPeriods takes; the request is always period 2027-01-01 and version 2026-12-01.
    const struct {
        const char* name;
        QString periods, versions;
        QDate dateReq, dateVer;
        QDateTime acceptDate, depChanged;
        bool editable;
    } cases[] = {
        {"actual version", "2026-07-01;2027-01-01", "2026-06-01;2026-12-01", period, version, {}, {}, true},
        {"period no longer actual", "2026-07-01", "2026-12-01", period, version, {}, {}, false},
        {"version no longer actual", "2027-01-01", "2026-11-01", period, version, {}, {}, false},
        {"no actual periods", "", "", period, version, {}, {}, false},
        {"accepted for review", "2027-01-01", "2026-12-01", period, version, answered, {}, false},
        {"approved", "2027-01-01", "2026-12-01", period, version, {}, answered, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        requests::RequestRow request;
        request.common = QStringLiteral("+");
        request.dateReq = c.dateReq;
        request.dateVer = c.dateVer;
        request.acceptDate = c.acceptDate;
        request.depChanged = c.depChanged;
        // For example, the approved case has matching dates but a set depChanged, so the function
        // must return false.
        EXPECT_EQ(requests::attachmentsEditable(request, requests::ActualPeriods(c.periods, c.versions)), c.editable);
    }
}

}  // namespace
