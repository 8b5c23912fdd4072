// What the operator reads back of the published periods, and `received` of the request
// versions alone.

#include <fstream>

#include <QJsonArray>
#include <QJsonDocument>

#include "DepartmentFixture.h"

namespace department_test {
namespace {

using Published = DepartmentFixture;

// Saves two answers, then exports with `published` and checks the period and list counts against
// the demo file. It publishes the export back and expects both answers unchanged byte for byte.
TEST_F(Published, PublishingItBackChangesNoAnswerOfTheService)
{
    const std::string lists = callAuthorized("GetReqList", {{"LType", "2"}}).body;
    const std::string dates = call("GetActualReqDates", "").body;
    const ToolResult published = tool({"published"});
    ASSERT_EQ(published.exitCode, 0) << published.err;
    const QJsonObject file = QJsonDocument::fromJson(QByteArray::fromStdString(published.out)).object();
    EXPECT_EQ(file.value("periods").toArray().size(), demo().value("periods").toArray().size());
    EXPECT_EQ(file.value("lists").toArray().size(), demo().value("lists").toArray().size());

    const std::filesystem::path path = dir_ / "published.json";
    // The export goes into the test directory, which TearDown removes.
    std::ofstream(path) << published.out;
    const ToolResult republished = tool({"publish", path.string()});
    ASSERT_EQ(republished.exitCode, 0) << republished.err;

    EXPECT_EQ(callAuthorized("GetReqList", {{"LType", "2"}}).body, lists);
    EXPECT_EQ(call("GetActualReqDates", "").body, dates);
}

// `received --requests-only` must give an object whose only key is "requests", holding the same
// non-empty array that plain `received` gives.
TEST_F(Published, ReceivedOfTheRequestsAloneLeavesOutUploadsAndBatches)
{
    const QJsonObject all = received();
    const QJsonObject requestsOnly = received({"--requests-only"});
    EXPECT_EQ(requestsOnly.keys(), QStringList{"requests"});
    EXPECT_FALSE(requestsOnly.value("requests").toArray().isEmpty());
    EXPECT_EQ(requestsOnly.value("requests"), all.value("requests"));
}

} // namespace
} // namespace department_test
