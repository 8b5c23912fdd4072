#pragma once

#include <string>

#include <pugixml.hpp>

#include "SoapFault.h"

namespace department {

// The SOAP 1.1 response of one call: Body > method+"Response" > method+"Result" > the data.
class SoapAnswer {
public:
    SoapAnswer(const std::string& ns, const std::string& method);
    SoapAnswer(const SoapAnswer&) = delete;
    SoapAnswer& operator=(const SoapAnswer&) = delete;

    pugi::xml_node result() const { return result_; }
    pugi::xml_node addRecord(const char* name);
    static void addField(pugi::xml_node record, const char* name, const std::string& value);
    void setResultText(const std::string& text);

    // Breaks the answer the way the operator's bad-structure switch names, so that an
    // institution's failure handling can be tried: "no-body", "no-response", "no-result",
    // "bad-record" or "no-field:NAME".
    void damage(const std::string& kind);
    static bool isDamageKind(const std::string& kind);

    std::string text() const;
    // The answer's text with an element of `bytes` filler characters placed in the Body before the
    // method's response, which a reader that looks for the response by name passes over: an
    // answer as large as the operator's pad switch asks.
    std::string paddedText(long long bytes) const;
    // `bytes` of text that is not XML at all, for the garbage switch.
    static std::string garbage(long long bytes);
    static std::string fault(SoapFault::Code code, const std::string& text);

private:
    pugi::xml_document document_;
    pugi::xml_node body_;
    pugi::xml_node response_;
    pugi::xml_node result_;
    std::string method_;
};

} // namespace department
