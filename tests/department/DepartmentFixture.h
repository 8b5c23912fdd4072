#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QJsonObject>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "DepartmentServer.h"
#include "SoapCall.h"
#include "ToolRun.h"

namespace department_test {

// Every test gets its own state file with the demo references published, and its own
// server on a free loopback port.
class DepartmentFixture : public ::testing::Test {
protected:
    static constexpr const char* kLpu = "0101001";
    static constexpr const char* kPassword = "demo-pass";

    void SetUp() override;
    void TearDown() override;

    // A call of `method` with the parameters' XML, posted with the method's SOAPAction.
    SoapReply call(const std::string& method, const std::string& inner);
    // A call with LPU_ID, Password and the given simple parameters.
    SoapReply callAuthorized(const std::string& method, const std::vector<std::pair<std::string, std::string>>& params);
    // The operator command line on this test's state file.
    ToolResult tool(std::vector<std::string> args);
    // `received` with the given filter options, parsed.
    QJsonObject received(std::vector<std::string> filter = {});

    // Loads the reply into `document`; returns Body > method+"Response" > method+"Result", or
    // an empty node when the path is not there.
    static pugi::xml_node resultOf(pugi::xml_document& document, const SoapReply& reply, const std::string& method);
    static std::string faultString(const SoapReply& reply);
    static std::string faultCode(const SoapReply& reply);
    static QJsonObject demo();

    std::filesystem::path dir_;
    std::string state_;
    std::unique_ptr<DepartmentServer> server_;
};

} // namespace department_test
