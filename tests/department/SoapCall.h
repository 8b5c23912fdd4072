#pragma once

#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace department_test {

// The service namespace the stand-in uses unless told otherwise.
inline const std::string kNamespace = "http://department.parvenox.local/webservices";

struct SoapReply {
    long status = 0;
    std::string contentType;
    std::string body;
};

// An envelope laid out the way institutions write it: CR LF lines, the SOAP-ENV, SOAP-ENC,
// xsi and xsd prefixes, the method in the service namespace with the prefix m. `inner` is the
// parameters' XML, already written.
std::string envelope(const std::string& method, const std::string& inner);
std::string param(const std::string& name, const std::string& value);
// LPU_ID and Password first, then the given simple parameters in order.
std::string authorized(const std::string& lpu, const std::string& password,
                       const std::vector<std::pair<std::string, std::string>>& params);

// One POST with the SOAPAction header in double quotes, as SOAP 1.1 clients send it.
SoapReply post(int port, const std::string& soapAction, const std::string& body,
               const std::string& contentType = "text/xml; charset=\"utf-8\"");

// Element navigation by local name, so the service's choice of prefixes does not matter.
pugi::xml_node child(const pugi::xml_node& parent, const std::string& localName);
std::vector<pugi::xml_node> elements(const pugi::xml_node& parent);
std::string localName(const pugi::xml_node& node);

} // namespace department_test
