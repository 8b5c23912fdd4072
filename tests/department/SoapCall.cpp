/*
 * Test-side SOAP client that writes request envelopes as strings, POSTs them with libcurl to the
 * service on the loopback address and walks the reply XML with pugixml. Callers compose param() or
 * authorized() into the inner XML, wrap it with envelope(), send it with post() and read the reply
 * with child(), elements() and localName(). Each post() creates and frees its own curl handle and
 * header list, so calls share no state.
 */
#include "SoapCall.h"

#include <memory>
#include <stdexcept>

#include <curl/curl.h>

namespace department_test {

namespace {

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl write callback: appends each chunk to the string given as WRITEDATA; returning size *
// count tells curl every byte was taken, and any other value would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

} // namespace

std::string envelope(const std::string& method, const std::string& inner)
{
    // An empty inner produces a self-closing method element; otherwise inner goes between the open
    // and close tags unchanged.
    return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
           "<SOAP-ENV:Body>\r\n"
           + (inner.empty() ? "<m:" + method + " xmlns:m=\"" + kNamespace + "\"/>\r\n"
                            : "<m:" + method + " xmlns:m=\"" + kNamespace + "\">\r\n" + inner + "</m:" + method + ">\r\n")
           + "</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>";
}

std::string param(const std::string& name, const std::string& value)
{
    // The value is inserted verbatim, so it must already be valid XML text.
    return "\t<m:" + name + ">" + value + "</m:" + name + ">\r\n";
}

std::string authorized(const std::string& lpu, const std::string& password,
                       const std::vector<std::pair<std::string, std::string>>& params)
{
    std::string inner = param("LPU_ID", lpu) + param("Password", password);
    for (const auto& [name, value] : params)
        inner += param(name, value);
    return inner;
}

SoapReply post(int port, const std::string& soapAction, const std::string& body, const std::string& contentType)
{
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl)
        throw std::runtime_error("curl_easy_init failed");
    std::unique_ptr<curl_slist, SlistCleanup> headers;
    // curl_slist_append returns the list's new head, so release() hands the old head over and
    // reset() takes ownership of the result, freeing the list once at the end.
    for (const std::string& header : {"Content-Type: " + contentType, "SOAPAction: \"" + soapAction + "\""})
        headers.reset(curl_slist_append(headers.release(), header.c_str()));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/webservices/service";
    SoapReply reply;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    // POSTFIELDS does not copy the body, so the string must outlive curl_easy_perform, as it does
    // here; the explicit size lets embedded NUL bytes through.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
    // A 30-second cap fails a call to a hung server instead of blocking the test; a delay switch
    // longer than this fails the call.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    const CURLcode rc = curl_easy_perform(curl.get());
    // Only transport errors throw; an HTTP error such as 500 is returned in status.
    if (rc != CURLE_OK)
        throw std::runtime_error(std::string("POST failed: ") + curl_easy_strerror(rc));
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    char* type = nullptr;
    curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_TYPE, &type);
    // A reply without a Content-Type header gives an empty string.
    reply.contentType = type ? type : "";
    return reply;
}

std::string localName(const pugi::xml_node& node)
{
    const std::string name = node.name();
    // For example "soap:Body" gives "Body"; a name without a prefix is returned unchanged.
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child(const pugi::xml_node& parent, const std::string& name)
{
    // Returns the first matching element only, or a null node that tests read as false.
    for (pugi::xml_node n : parent.children())
        if (n.type() == pugi::node_element && localName(n) == name)
            return n;
    return {};
}

std::vector<pugi::xml_node> elements(const pugi::xml_node& parent)
{
    std::vector<pugi::xml_node> nodes;
    // Text, comments and other non-element children are skipped.
    for (pugi::xml_node n : parent.children())
        if (n.type() == pugi::node_element)
            nodes.push_back(n);
    return nodes;
}

} // namespace department_test
