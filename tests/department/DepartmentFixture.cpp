/*
 * Gives each department test a private temporary directory, a state file with the demo references
 * published by the operator tool, and a server running on that state. The helpers post SOAP calls
 * to the server's port and run the tool with this test's --db appended. Others pull the result
 * node, faultstring and faultcode out of replies. SetUp has to finish first, because the helpers
 * rely on state_ and server_.
 */
#include "DepartmentFixture.h"

#include <cstdlib>

#include <QFile>
#include <QJsonDocument>

namespace department_test {

namespace {

// Parses the reply into the caller's document and returns Envelope > Body > Fault, or an empty
// node. The document must outlive the node, which is why the caller passes it in.
pugi::xml_node faultNode(pugi::xml_document& document, const SoapReply& reply)
{
    document.load_buffer(reply.body.data(), reply.body.size());
    return child(child(document.document_element(), "Body"), "Fault");
}

} // namespace

void DepartmentFixture::SetUp()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer becomes the real directory
    // name.
    std::string pattern = (std::filesystem::temp_directory_path() / "parvenox-department-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    state_ = (dir_ / "state.sqlite").string();
    // Publishing runs before the server starts, so the server opens a state file that already
    // holds the references.
    const ToolResult published = tool({"publish", PARVENOX_DEPARTMENT_DEMO});
    ASSERT_EQ(published.exitCode, 0) << published.err;
    server_ = std::make_unique<DepartmentServer>(state_);
}

void DepartmentFixture::TearDown()
{
    // The server is stopped before its state file and directory are removed.
    server_.reset();
    // Removal errors are ignored, so teardown never fails a test.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

SoapReply DepartmentFixture::call(const std::string& method, const std::string& inner)
{
    // The SOAPAction is the namespace, a slash and the method name.
    return post(server_->port(), kNamespace + "/" + method, envelope(method, inner));
}

SoapReply DepartmentFixture::callAuthorized(const std::string& method,
                                            const std::vector<std::pair<std::string, std::string>>& params)
{
    return call(method, authorized(kLpu, kPassword, params));
}

ToolResult DepartmentFixture::tool(std::vector<std::string> args)
{
    // --db goes after the subcommand and all its options.
    args.push_back("--db");
    args.push_back(state_);
    return runTool(args);
}

QJsonObject DepartmentFixture::received(std::vector<std::string> filter)
{
    // The subcommand name goes first, then the filter options.
    filter.insert(filter.begin(), "received");
    const ToolResult result = tool(filter);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Output that is not JSON gives an empty object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
}

pugi::xml_node DepartmentFixture::resultOf(pugi::xml_document& document, const SoapReply& reply,
                                           const std::string& method)
{
    document.load_buffer(reply.body.data(), reply.body.size());
    const pugi::xml_node body = child(document.document_element(), "Body");
    return child(child(body, method + "Response"), method + "Result");
}

std::string DepartmentFixture::faultString(const SoapReply& reply)
{
    pugi::xml_document document;
    // text().get() gives "" for a missing node, so a reply without a fault yields an empty string.
    return child(faultNode(document, reply), "faultstring").text().get();
}

std::string DepartmentFixture::faultCode(const SoapReply& reply)
{
    pugi::xml_document document;
    return child(faultNode(document, reply), "faultcode").text().get();
}

QJsonObject DepartmentFixture::demo()
{
    QFile file(QStringLiteral(PARVENOX_DEPARTMENT_DEMO));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace department_test
