#pragma once

#include <memory>
#include <optional>
#include <string>

#include <pugixml.hpp>

namespace department {

// The SOAP 1.1 request of one call, checked against the SOAPAction header and the service
// namespace. Anything that is not a well-formed call of this service is a client fault.
class SoapEnvelope {
public:
    static constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

    // Throws SoapFault.
    static SoapEnvelope parse(const std::string& body, const std::string& soapAction, const std::string& ns);

    const std::string& method() const { return method_; }
    pugi::xml_node call() const { return call_; }

    // The text of the method's parameter element; nothing when the element is absent.
    std::optional<std::string> param(const std::string& name) const;
    // Like param(), but a missing element is a client fault.
    std::string required(const std::string& name) const;

    // The method named by the SOAPAction header, when it names one of this service.
    static std::optional<std::string> methodOfAction(const std::string& soapAction, const std::string& ns);

private:
    SoapEnvelope() = default;

    std::unique_ptr<pugi::xml_document> document_;
    std::string method_;
    pugi::xml_node call_;
};

} // namespace department
