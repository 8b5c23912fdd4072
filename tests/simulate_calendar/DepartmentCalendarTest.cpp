// The Department's calendar driving the real stand-in: the periods it opens are what the service
// answers, and a request the institution sends is decided within three working days, the same
// way for the same seed.

#include "DepartmentCalendar.h"

#include "SendReqBody.h"
#include "SoapCall.h"
#include "support/DepartmentService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using department_test::child;
using department_test::elements;
using department_test::localName;

// The institution code and password each authorized call sends; the code also appears in the
// received-request event checked below.
const std::string kLpu = "0101001";
const std::string kPassword = "demo-pass";

// The children of a method's result (or of its single record) as name -> text.
std::map<std::string, std::string> answer(int port, const std::string& method, const std::string& inner)
{
    // The SOAP action is the namespace joined to the method name, and the reply's body is parsed
    // below.
    const department_test::SoapReply reply =
        department_test::post(port, department_test::kNamespace + "/" + method, department_test::envelope(method, inner));
    pugi::xml_document document;
    document.load_buffer(reply.body.data(), reply.body.size());
    // The result is reached by local names through Body, the method's Response element and its
    // Result element.
    pugi::xml_node result = child(child(child(document.document_element(), "Body"), method + "Response"), method + "Result");
    const std::vector<pugi::xml_node> records = elements(result);
    // A result holding exactly one element that has children of its own is a single record, so
    // that record's children become the fields; otherwise the result's own children are used.
    if (records.size() == 1 && !elements(records.front()).empty())
        result = records.front();
    std::map<std::string, std::string> fields;
    for (const pugi::xml_node& field : elements(result))
        fields[localName(field)] = field.text().get();
    // The result's own text is kept under the key text, for methods that answer with a plain value
    // such as OK.
    fields["text"] = result.text().get();
    return fields;
}

QJsonObject operated(const testsupport::DepartmentService& service, const QStringList& arguments)
{
    // operate runs a service command and returns JSON text; text that does not parse gives an
    // empty object.
    return QJsonDocument::fromJson(service.operate(arguments).toUtf8()).object();
}

// The state of the one version the Department received of the source and version date.
QJsonObject request(const testsupport::DepartmentService& service, const QString& ltype, const QString& dateVer)
{
    const QJsonArray requests = operated(service, {QStringLiteral("received"), QStringLiteral("--requests-only"),
                                                   QStringLiteral("--ltype"), ltype, QStringLiteral("--date-ver"), dateVer})
                                    .value(QStringLiteral("requests"))
                                    .toArray();
    // Anything other than exactly one matching request gives an empty object, whose state then
    // reads as an empty string.
    return requests.size() == 1 ? requests.first().toObject() : QJsonObject();
}

// The first medicine of the version's allowed list, as the Department published it.
std::string firstAllowed(const testsupport::DepartmentService& service, int ltype, const QString& dateVer)
{
    // Scans every published list for the matching source type and version date, and returns the
    // reqid of that list's first item as text.
    for (const QJsonValue& list : operated(service, {QStringLiteral("published")}).value(QStringLiteral("lists")).toArray()) {
        const QJsonObject entry = list.toObject();
        if (entry.value(QStringLiteral("ltype")).toInt() == ltype && entry.value(QStringLiteral("date_ver")).toString() == dateVer) {
            const QJsonObject first = entry.value(QStringLiteral("items")).toArray().first().toObject();
            return std::to_string(first.value(QStringLiteral("reqid")).toInt());
        }
    }
    // If no list matches, the result is an empty string, which the period test reads as a missing
    // allowed list.
    return {};
}

// A federal request of one line for the version, as an institution sends it; the service's answer.
std::string sendFederal(const testsupport::DepartmentService& service, const QString& dateReq, const QString& dateVer)
{
    department_test::SendReqBody body;
    body.ltype = "1";
    body.dateReq = dateReq.toStdString();
    body.dateVer = dateVer.toStdString();
    // The request has one line, built from the first allowed medicine and the request's version
    // date.
    body.lines = {{firstAllowed(service, 1, dateVer), "12", "1", body.dateVer}};
    // The answer's text is the service's verdict; the tests expect OK.
    return answer(service.port(), "SendReq", body.inner(kLpu, kPassword))["text"];
}

class CalendarOnTheService : public ::testing::Test {
protected:
    // gtest builds the fixture anew for each test, so each test gets a fresh service with its own
    // state.
    testsupport::DepartmentService service;
};

// morning is the simulated day the calendar opens on. periodStarts and versions are the expected
// semicolon-separated answers of GetActualReqDates for every source.
struct PeriodCase {
    QDate morning;
    std::string periodStarts;
    std::string versions;
};

class CalendarPeriodStart : public CalendarOnTheService, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(CalendarPeriodStart, TheServiceAnswersTheMonthsPeriodsAndTheirListsAndAMovedLastChange)
{
    const PeriodCase& c = GetParam();
    // The calendar writes into the service's state path, so what it opens is what the service then
    // answers; 5 is the seed.
    simulate::DepartmentCalendar calendar(QStringLiteral(PARVENOX_DEPARTMENT_EXE), service.statePath(), 5, c.morning);
    calendar.morning(0, c.morning);

    // GetActualReqDates is called with an empty body and no authorization.
    std::map<std::string, std::string> dates = answer(service.port(), "GetActualReqDates", "");
    for (const char* source : {"Fed", "Reg", "BSK"}) {
        // All three sources, Fed, Reg and BSK, must report the same period starts and versions.
        EXPECT_EQ(dates[std::string("Date_Req_") + source], c.periodStarts) << source;
        EXPECT_EQ(dates[std::string("Date_Ver_") + source], c.versions) << source;
    }
    const std::string lastChange =
        answer(service.port(), "GetLastChangeDate", department_test::authorized(kLpu, kPassword, {}))["text"];
    // The last change date moves to the simulated morning: its first ten characters are that ISO
    // day.
    EXPECT_EQ(lastChange.substr(0, 10), c.morning.toString(Qt::ISODate).toStdString());
    // ISO timestamps compared as strings order by time.
    EXPECT_GT(lastChange, "2026-12-01T09:00:00") << "not later than the demo's";
    // The newest version is the part after the last semicolon. With no semicolon, rfind gives npos
    // and npos + 1 wraps to 0, so the whole string is taken.
    const QString version = QString::fromStdString(c.versions.substr(c.versions.rfind(';') + 1));
    EXPECT_FALSE(firstAllowed(service, 7, version).empty()) << "no allowed list of the new version";
    // Opening the month must leave at least one event in the calendar's log.
    EXPECT_FALSE(calendar.takeEvents().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Months, CalendarPeriodStart,
    ::testing::Values(PeriodCase{QDate(2027, 3, 1), "2027-01-01", "2027-03-01"},
                      PeriodCase{QDate(2027, 10, 4), "2027-01-01;2028-01-01", "2027-10-01;2027-10-01"},
                      PeriodCase{QDate(2026, 12, 1), "2027-01-01", "2026-12-01"}));

const QDate kFirstDay(2027, 3, 1);
const QString kVersion = QStringLiteral("2027-03-01");

// Eight working days from the first of March with one federal request sent on the first: the
// request's state after every evening, and what the calendar said it did.
QStringList runEightDays(const testsupport::DepartmentService& service, quint64 seed, QStringList& states)
{
    // The seed and the first day are both fixed, which the same-seed test relies on to compare two
    // runs.
    simulate::DepartmentCalendar calendar(QStringLiteral(PARVENOX_DEPARTMENT_EXE), service.statePath(), seed, kFirstDay);
    QDate date = kFirstDay;
    for (int day = 0; day < 8; ++day) {
        calendar.morning(day, date);
        if (day == 0)
            EXPECT_EQ(sendFederal(service, QStringLiteral("2027-01-01"), kVersion), "OK");
        calendar.evening(day, date);
        // The state is read after each evening, so states[i] is the state at the end of working
        // day i.
        states << request(service, QStringLiteral("1"), kVersion).value(QStringLiteral("state")).toString();
        // Only weekends are skipped: after a Friday, the next date is three days on.
        date = date.addDays(date.dayOfWeek() == Qt::Friday ? 3 : 1);
    }
    return calendar.takeEvents();
}

// Seeds that refuse the request and that accept it (with visas and changed quantities).
class CalendarDecision : public CalendarOnTheService, public ::testing::WithParamInterface<quint64> {};

TEST_P(CalendarDecision, ARequestIsDecidedWithinThreeWorkingDaysAndAnAcceptedOneApprovedLater)
{
    QStringList states;
    const QStringList events = runEightDays(service, GetParam(), states);

    // Day 0 must still read sent, because the service does not decide on the day a request
    // arrives.
    EXPECT_EQ(states.first(), QStringLiteral("sent")) << "decided on the day it came";
    // The first state other than sent is the decision.
    const auto decided = std::find_if(states.begin(), states.end(), [](const QString& s) { return s != QLatin1String("sent"); });
    ASSERT_NE(decided, states.end()) << states.join(u' ').toStdString();
    const int decisionDay = static_cast<int>(decided - states.begin());
    // Index 3 is the fourth evening, so a decision may come up to three working days after
    // sending.
    EXPECT_LE(decisionDay, 3) << states.join(u' ').toStdString();
    // An accepted request must end approved by the eighth evening and carry an approved list.
    if (*decided == QLatin1String("accepted")) {
        EXPECT_EQ(states.last(), QStringLiteral("approved")) << states.join(u' ').toStdString();
        EXPECT_FALSE(request(service, QStringLiteral("1"), kVersion).value(QStringLiteral("approved")).toArray().isEmpty());
    } else {
        // Any other decision must be a rejection that has a reason text.
        EXPECT_EQ(*decided, QStringLiteral("rejected"));
        EXPECT_FALSE(request(service, QStringLiteral("1"), kVersion).value(QStringLiteral("reject_text")).toString().isEmpty());
    }
    // The event names the institution, source type, request period and version; exactly one such
    // event means the request was received once.
    EXPECT_TRUE(events.filter(QStringLiteral("received request 0101001/1/2027-01-01/2027-03-01")).size() == 1)
        << events.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, CalendarDecision, ::testing::Values(11, 20));

TEST_F(CalendarOnTheService, TheSameSeedDecidesTheSameWayOnAnotherService)
{
    QStringList states;
    const QStringList events = runEightDays(service, 23, states);

    // A second service is started while the first still exists, and the same seed is run against
    // it.
    const testsupport::DepartmentService another;
    QStringList statesAgain;
    const QStringList eventsAgain = runEightDays(another, 23, statesAgain);
    // Both the daily states and the event log must match line for line.
    EXPECT_EQ(statesAgain, states);
    EXPECT_EQ(eventsAgain, events);
}

}  // namespace
