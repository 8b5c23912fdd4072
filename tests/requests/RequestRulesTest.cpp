// The pure rules of the requests window: names, labels, the information panel, the command
// table and the colours.

#include "core/SettingsList.h"
#include "core/grid/CellStyle.h"
#include "requests/ActualPeriods.h"
#include "requests/LineFilter.h"
#include "requests/RequestActions.h"
#include "requests/RequestLinesColumns.h"
#include "requests/RequestListColumns.h"
#include "requests/RequestNames.h"
#include "requests/RequestRow.h"
#include "requests/VisaColumns.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace requests;
namespace colors = core::grid::colors;
using core::grid::CellStyle;
using core::grid::GridColor;

namespace {

// A fixed time in March 2026: the given day at the given hour, 10 by default.
QDateTime at(int day, int hour = 10)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

// Builds a settings list from key/value pairs in the given order; values are read as UTF-8, keys
// as Latin-1.
core::SettingsList settingsWith(std::initializer_list<std::pair<const char*, const char*>> values)
{
    core::SettingsList settings;
    for (const auto& [key, value] : values)
        settings.append(QString::fromLatin1(key), QString::fromUtf8(value));
    return settings;
}

}  // namespace

TEST(defaultRequestName, DayAndMonthOfTheVersionAndTheYearOfThePeriod)
{
    const core::SettingsList none;
    // Day and month come from the version and the year from the period: version 2019-03-01 gives
    // "01.03".
    EXPECT_EQ(defaultRequestName(none, {}, QDate(2019, 1, 1), QDate(2019, 3, 1)), QStringLiteral("01.03 2019 год"));
    // The year is the period's 2020 even though the version falls in 2019, and the prefix is put
    // in front as given, with its trailing space.
    EXPECT_EQ(defaultRequestName(none, QStringLiteral("Итоговая "), QDate(2020, 1, 1), QDate(2019, 12, 15)),
              QStringLiteral("Итоговая 15.12 2020 год"));
}

TEST(defaultRequestName, WithoutAVersionTheSettingStandsInAndWithoutThatTooTheNameIsEmpty)
{
    // A null version is replaced by the ActualDate_Ver setting, here 2021-02-01, which gives
    // "01.02".
    EXPECT_EQ(defaultRequestName(settingsWith({{"ActualDate_Ver", "2021-02-01"}}), QStringLiteral("Итоговая "),
                                 QDate(2021, 1, 1), QDate()),
              QStringLiteral("Итоговая 01.02 2021 год"));
    EXPECT_EQ(defaultRequestName(core::SettingsList(), QStringLiteral("Итоговая "), QDate(2021, 1, 1), QDate()), QString());
}

TEST(versionLabel, TheMonthAloneOrWithThePositionOfTheVersion)
{
    // Three versions in March: the first gets the month alone and the later ones their position in
    // the list.
    const QVector<QDate> three{QDate(2019, 3, 1), QDate(2019, 3, 12), QDate(2019, 3, 25)};
    EXPECT_EQ(versionLabelAmong(QDate(2019, 3, 1), three), QStringLiteral("март"));
    EXPECT_EQ(versionLabelAmong(QDate(2019, 3, 12), three), QStringLiteral("март 2"));
    EXPECT_EQ(versionLabelAmong(QDate(2019, 3, 25), three), QStringLiteral("март 3"));
    // With several versions in the month, a date that is not among them gives an empty label.
    EXPECT_EQ(versionLabelAmong(QDate(2019, 3, 20), three), QString());
    // With one version or none, the month name alone is returned even for a date that is not
    // listed.
    EXPECT_EQ(versionLabelAmong(QDate(2019, 12, 20), {QDate(2019, 12, 1)}), QStringLiteral("декабрь"));
    EXPECT_EQ(versionLabelAmong(QDate(2019, 5, 20), {}), QStringLiteral("май"));
}

TEST(ActualPeriods, ASourceIsOpenWhileItHasVersionDatesAndDatesAreFoundWhole)
{
    // Each setting is a semicolon-separated list of dates; a source counts as open while it has
    // any version date.
    const ActualPeriods periods(QStringLiteral("2026-01-01;2027-01-01"), QStringLiteral("2025-12-01;2026-12-01"));
    EXPECT_TRUE(periods.isOpen());
    EXPECT_TRUE(periods.hasPeriod(QDate(2027, 1, 1)));
    EXPECT_FALSE(periods.hasPeriod(QDate(2028, 1, 1)));
    EXPECT_TRUE(periods.hasVersion(QDate(2025, 12, 1)));
    EXPECT_FALSE(ActualPeriods(QStringLiteral("2027-01-01"), {}).isOpen());
    // "2027-01-011" is not read as containing 2027-01-01; dates must match whole.
    EXPECT_FALSE(ActualPeriods(QStringLiteral("2027-01-011"), QStringLiteral("x")).hasPeriod(QDate(2027, 1, 1)));
}

TEST(PeriodInformation, ClosedSourcesKeepTheirBlanksAndOpenOnesListTheirPeriods)
{
    const core::SettingsList settings = settingsWith({{"ActualDate_Req_Fed", "2026-01-01;2027-01-01"},
                                                      {"ActualDate_Ver_Fed", "2025-12-01;2026-12-01"},
                                                      {"ActualDate_Req_Reg", "2027-01-01"},
                                                      {"ActualDate_Ver_Reg", ""},
                                                      {"ActualDate_Req_BSK", "2020-01-01"}});
    // The label stands in for the database lookup and shows the version's month and the source
    // code (1, 2 or 7) passed in.
    const auto label = [](const QDate&, const QDate& version, const QString& source) {
        return QStringLiteral("м%1-%2").arg(version.month()).arg(source);
    };
    // The federal source lists both periods, joined by "; ". The regional one has a period but an
    // empty version, and BSK has no version key at all, so both read as closed. Closed sources are
    // preceded by a separator with three trailing spaces rather than two, and the expected text
    // pins that spacing.
    EXPECT_EQ(periodInformation(settings, label),
              QStringLiteral("Идёт приём заявок: федеральная за 2026 год м12-1; 2027 год м12-1  |   региональная приём "
                             "закрыт  |   БСК приём закрыт"));
    const core::SettingsList allOpen = settingsWith({{"ActualDate_Req_Fed", "2027-01-01"},
                                                     {"ActualDate_Ver_Fed", "2026-12-01"},
                                                     {"ActualDate_Req_Reg", "2027-01-01"},
                                                     {"ActualDate_Ver_Reg", "2026-12-01"},
                                                     {"ActualDate_Req_BSK", "2027-01-01"},
                                                     {"ActualDate_Ver_BSK", "2026-12-01"}});
    EXPECT_EQ(periodInformation(allOpen, label),
              QStringLiteral("Идёт приём заявок: федеральная за 2027 год м12-1  |  региональная за 2027 год м12-2  |  БСК за "
                             "2027 год м12-7"));
    // With no settings at all every source is closed.
    EXPECT_EQ(periodInformation(core::SettingsList(), label),
              QStringLiteral("Идёт приём заявок: федеральная приём закрыт  |   региональная приём закрыт  |   БСК приём закрыт"));
}

// The name becomes the test's suffix through CaseName; the inputs go to actionStates and the
// expected states are compared field by field.
struct ActionCase {
    const char* name;
    ActionInputs inputs;
    RequestActions expected;
};

class EnableActionsTest : public ::testing::TestWithParam<ActionCase> {};

TEST_P(EnableActionsTest, FollowsTheListAndTheUsersRights)
{
    const RequestActions actual = actionStates(GetParam().inputs);
    const RequestActions& expected = GetParam().expected;
    // Each action's actual and expected states are paired under a name, so a failing comparison
    // reports which command and which flag differ.
    const std::pair<const char*, std::pair<ActionState, ActionState>> states[] = {
        {"print", {actual.print, expected.print}},
        {"del", {actual.del, expected.del}},
        {"journal", {actual.journal, expected.journal}},
        {"attach", {actual.attach, expected.attach}},
        {"new", {actual.newRequest, expected.newRequest}},
        {"copy", {actual.copy, expected.copy}},
        {"loadAccepted", {actual.loadAccepted, expected.loadAccepted}},
        {"upload", {actual.upload, expected.upload}},
        {"common", {actual.common, expected.common}},
        {"calcByReg", {actual.calcByReg, expected.calcByReg}},
        {"loadReq", {actual.loadReq, expected.loadReq}},
        {"changeBase", {actual.changeBase, expected.changeBase}},
        {"params", {actual.params, expected.params}},
        {"serviceMenu", {actual.serviceMenu, expected.serviceMenu}},
        {"references", {actual.references, expected.references}},
        {"openRegister", {actual.openRegister, expected.openRegister}},
    };
    for (const auto& [name, pair] : states) {
        EXPECT_EQ(pair.first.enabled, pair.second.enabled) << name << " enabled";
        EXPECT_EQ(pair.first.visible, pair.second.visible) << name << " visible";
    }
}

// The four combinations of the enabled and visible flags; off stays visible, and the two hidden
// forms differ only in the enabled flag.
constexpr ActionState on{true, true};
constexpr ActionState off{false, true};
constexpr ActionState hiddenOn{true, false};
constexpr ActionState hiddenOff{false, false};

INSTANTIATE_TEST_SUITE_P(
    Table, EnableActionsTest,
    ::testing::Values(
        ActionCase{"administrator_with_requests",
                   {false, false, true, QStringLiteral("a"), true},
                   {on, on, on, on, on, on, on, on, on, on, on, on, on, on, on, on}},
        ActionCase{"administrator_empty_list",
                   {true, false, true, QStringLiteral("a"), true},
                   {off, off, off, off, on, off, on, off, off, on, on, on, on, on, on, on}},
        ActionCase{"administrator_reference_updates_off",
                   {false, false, true, QStringLiteral("a"), true, true},
                   {on, on, on, on, on, on, on, off, off, on, on, on, on, on, on, on}},
        ActionCase{"administrator_read_only",
                   {false, true, true, QStringLiteral("a"), false},
                   {on, off, on, off, off, off, off, off, off, off, hiddenOn, on, on, on, on, hiddenOn}},
        ActionCase{"doctor_with_requests",
                   {false, false, true, QStringLiteral("v"), false},
                   {on, on, hiddenOn, hiddenOn, on, on, hiddenOn, hiddenOn, hiddenOn, on, hiddenOn, hiddenOn,
                    hiddenOn, hiddenOn, hiddenOff, hiddenOn}},
        ActionCase{"doctor_without_institution",
                   {true, false, false, QStringLiteral("v"), true},
                   {off, off, hiddenOff, hiddenOff, off, off, hiddenOff, hiddenOff, hiddenOff, off, hiddenOn, hiddenOn,
                    hiddenOn, hiddenOn, hiddenOff, on}}),
    testsupport::CaseName());

TEST(NarrowByRequest, AttachmentsAndHistoryBelongToSummariesThatAreNotAnUnsentApprovedCopy)
{
    RequestRow summary;
    summary.common = QStringLiteral("+");
    EXPECT_TRUE(narrowByRequest(&summary, false).attachEnabled);
    // With the second argument true, attaching is refused even on a summary, while the journal
    // stays available.
    EXPECT_FALSE(narrowByRequest(&summary, true).attachEnabled);
    EXPECT_TRUE(narrowByRequest(&summary, true).journalEnabled);

    RequestRow approvedCopy = summary;
    approvedCopy.depChanged = at(5);
    // A summary with an approval but no send time is treated as an approved copy and gets no
    // journal.
    EXPECT_FALSE(narrowByRequest(&approvedCopy, false).journalEnabled);
    RequestRow approvedAfterSending = approvedCopy;
    approvedAfterSending.tsSend = at(1);
    // Once the same copy also has a send time, the journal is available again.
    EXPECT_TRUE(narrowByRequest(&approvedAfterSending, false).journalEnabled);

    RequestRow department;
    department.common = QStringLiteral("-");
    EXPECT_FALSE(narrowByRequest(&department, false).journalEnabled);
    // Without a request nothing can be attached.
    EXPECT_FALSE(narrowByRequest(nullptr, false).attachEnabled);
    // The exchange commands are enabled only when both arguments are false.
    EXPECT_TRUE(exchangeCommandsEnabled(false, false));
    EXPECT_FALSE(exchangeCommandsEnabled(true, false));
    EXPECT_FALSE(exchangeCommandsEnabled(false, true));
}

struct ColourCase {
    const char* name;
    const char* common;
    QDateTime sent, approved, rejected;
    bool bold;
    GridColor colour;
};

class RequestColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(RequestColourTest, FollowsTheDepartmentsAnswers)
{
    const ColourCase& c = GetParam();
    RequestRow request;
    request.common = QString::fromLatin1(c.common);
    request.tsSend = c.sent;
    request.depChanged = c.approved;
    request.rejectDate = c.rejected;
    // The style is derived only from the summary mark and the sent, approved and rejected times
    // set here.
    const CellStyle style = requestRowStyle(request);
    EXPECT_EQ(style.bold, c.bold);
    EXPECT_EQ(style.foreground, c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RequestColourTest,
    ::testing::Values(ColourCase{"formed", "-", {}, {}, {}, false, GridColor::none()},
                      ColourCase{"summary", "+", {}, {}, {}, true, GridColor::none()},
                      ColourCase{"sent", "+", at(1), {}, {}, true, colors::teal},
                      ColourCase{"approved", "+", at(1), at(3), {}, true, colors::green},
                      ColourCase{"approved_copy", "+", {}, at(3), {}, true, colors::green},
                      ColourCase{"rejected_after_sending", "+", at(1), {}, at(2), true, colors::red},
                      ColourCase{"rejected_at_the_sending_time", "+", at(1), {}, at(1), true, colors::red},
                      ColourCase{"rejected_then_sent_again", "+", at(4), {}, at(2), true, colors::teal},
                      ColourCase{"rejected_never_sent", "-", {}, {}, at(2), false, GridColor::none()}),
    testsupport::CaseName());

TEST(VisaCells, KindsEightAndNineBelongToSourceSevenOthersSilverOutsideTheirSources)
{
    // The row style of an empty request supplies the base that the visa cells build on.
    const CellStyle row = requestRowStyle(RequestRow());
    // Kinds 8 and 9 belong to source 7, so in source 1 or 2 they are greyed silver. Kind 3 is
    // greyed in source 7, where it does not belong. Cells in their own source keep the info
    // background.
    EXPECT_EQ(visaCellStyle(row, 8, QStringLiteral("1"), {}).background, colors::silver);
    EXPECT_EQ(visaCellStyle(row, 9, QStringLiteral("2"), QStringLiteral("согласована")).background, colors::silver);
    // A greyed cell does not colour its text, even when the visa says "согласована".
    EXPECT_EQ(visaCellStyle(row, 9, QStringLiteral("2"), QStringLiteral("согласована")).foreground, GridColor::none());
    EXPECT_EQ(visaCellStyle(row, 3, QStringLiteral("7"), {}).background, colors::silver);
    EXPECT_EQ(visaCellStyle(row, 8, QStringLiteral("7"), {}).background, GridColor::info());
    EXPECT_EQ(visaCellStyle(row, 2, QStringLiteral("1"), {}).background, GridColor::info());
}

TEST(VisaCells, TheFirstWordOfTheVisaColoursItWithoutRegardToCase)
{
    const CellStyle row = requestRowStyle(RequestRow());
    // Only a whole first word counts, in any case: "отклонен" is shorter than the red word and
    // stays uncoloured, as does "на доработке".
    const std::pair<const char*, GridColor> cases[] = {
        {"Отклонена: нет обоснования", colors::red},
        {"СОГЛАСОВАНА 12.03.2026", colors::green},
        {"рассматривается специалистом", colors::teal},
        {"на доработке", GridColor::none()},
        {"отклонен", GridColor::none()},
    };
    for (const auto& [text, colour] : cases) {
        const CellStyle style = visaCellStyle(row, 2, QStringLiteral("1"), QString::fromUtf8(text));
        EXPECT_EQ(style.foreground, colour) << text;
        // A coloured visa is also bold, and an uncoloured one is not.
        EXPECT_EQ(style.bold, colour.isSet()) << text;
    }
}

TEST(VisaIndex, TheFirstLineOfAKeyWinsAndKeysUseTheShortDateForm)
{
    // Each line is a key of period, version, source, institution and kind, separated by ";", then
    // "=" and the text. The first line for a key wins.
    const VisaIndex index({QStringLiteral("01.01.2027;01.12.2026;1;0101001;2=согласована"),
                           QStringLiteral("01.01.2027;01.12.2026;1;0101001;2=отклонена"),
                           QStringLiteral("01.01.2027;01.12.2026;7;0101001;8=рассматривается=да")});
    EXPECT_EQ(index.text(QDate(2027, 1, 1), QDate(2026, 12, 1), QStringLiteral("1"), QStringLiteral("0101001"), 2),
              QStringLiteral("согласована"));
    // Only the first "=" separates key from text, so the rest of the line is kept as the text.
    EXPECT_EQ(index.text(QDate(2027, 1, 1), QDate(2026, 12, 1), QStringLiteral("7"), QStringLiteral("0101001"), 8),
              QStringLiteral("рассматривается=да"));
    // The same dates and institution under source 2 have no entry, so the text is empty.
    EXPECT_EQ(index.text(QDate(2027, 1, 1), QDate(2026, 12, 1), QStringLiteral("2"), QStringLiteral("0101001"), 2),
              QString());
}

TEST(RejectionText, TimeAndReasonOnOneLine)
{
    // Each CR and LF becomes a space, so "\r\n" leaves two spaces and the final "\n" a trailing
    // one. The time is written as dd.MM.yyyy hh:mm:ss in front.
    EXPECT_EQ(rejectionText(QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6)), QStringLiteral("Нет\r\nобоснования\n")),
              QStringLiteral("03.02.2026 14:05:06 Нет  обоснования "));
    // Without a rejection time there is no text, whatever the reason says.
    EXPECT_EQ(rejectionText({}, QStringLiteral("текст")), QString());
}

TEST(LineStyle, OutsideTheListRedThenChangedAfterSendingThenTradeNamesBold)
{
    const QDateTime sent = at(10);
    // A line outside the list is red and bold whatever the times, and the background passed in is
    // kept.
    const CellStyle outside = lineStyle(false, sent, at(11), true, GridColor::info());
    EXPECT_EQ(outside.foreground, colors::red);
    EXPECT_TRUE(outside.bold);
    EXPECT_EQ(outside.background, GridColor::info());

    // A line changed on the 11th, after sending on the 10th, gets the light 3D background and
    // loses its bold.
    const CellStyle changed = lineStyle(true, sent, at(11), true, GridColor::none());
    EXPECT_EQ(changed.background, GridColor::light3D());
    EXPECT_FALSE(changed.bold);

    // A change on the 9th, before sending, leaves the background untouched, and bold follows the
    // fourth argument.
    EXPECT_TRUE(lineStyle(true, sent, at(9), true, GridColor::none()).bold);
    EXPECT_EQ(lineStyle(true, sent, at(9), true, GridColor::none()).background, GridColor::none());
    // With no send time only the fourth argument decides bold.
    EXPECT_TRUE(lineStyle(true, {}, at(11), true, GridColor::none()).bold);
    EXPECT_FALSE(lineStyle(true, {}, at(11), false, GridColor::none()).bold);
}

TEST(LineFilter, EachFilterAddsItsConditionWithBoundValues)
{
    LineFilter filter;
    // The request ID condition is always present, and the request ID is passed as 7 here.
    EXPECT_EQ(lineFilterLine(7, filter).line, QStringLiteral("where Request_LS.REQUESTID=:REQUESTID"));
    filter.groupKey = QStringLiteral("-1");
    filter.mnnKey = QStringLiteral("-1");
    // "-1" keys become "is null" conditions and add no bound values.
    EXPECT_EQ(lineFilterLine(7, filter).line, QStringLiteral("where Request_LS.REQUESTID=:REQUESTID and SP_REQ.GROUPID "
                                                             "is null and SP_REQ.C_MNN is null"));
    filter.groupKey = QStringLiteral("3");
    filter.mnnKey = QStringLiteral("1001' or '1'='1");
    filter.hideEmpty = true;
    filter.expensive = true;
    const LineFilterLine line = lineFilterLine(7, filter);
    // Other keys become placeholders. hideEmpty and expensive add fixed conditions with no
    // bindings, which is why exactly three values are bound.
    EXPECT_EQ(line.line, QStringLiteral("where Request_LS.REQUESTID=:REQUESTID and SP_REQ.GROUPID=:GROUPID and "
                                        "SP_REQ.C_MNN=:C_MNN and REQUEST_LS.KO <> 0 and SP_REQ.EXPENSIVE = '+'"));
    ASSERT_EQ(line.bindings.size(), 3);
    // The third binding carries the name text unchanged, so it is compared as a plain value.
    EXPECT_EQ(line.bindings[2].second.toString(), QStringLiteral("1001' or '1'='1"));
}

TEST(LineTitles, VersionTitleOverTheRequestsOwnColumnsAndLastYearsDispensing)
{
    // A version title is joined to the column title with "|"; an empty version title leaves the
    // column title alone.
    EXPECT_EQ(lineColumnTitle(QStringLiteral("декабрь 2027"), QStringLiteral("Цена, руб.")),
              QStringLiteral("декабрь 2027|Цена, руб."));
    EXPECT_EQ(lineColumnTitle({}, QStringLiteral("Цена, руб.")), QStringLiteral("Цена, руб."));
    // Both release column titles carry the previous year that the load reports.
    EXPECT_EQ(releasePeopleTitle(2019), QStringLiteral("Обеспечено людей по льготе за 2019 год"));
    EXPECT_EQ(releaseUpTitle(2019), QStringLiteral("Отпущено из заявки по льготе за 2019 год"));
}
