#include "SoapAnswer.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "SoapEnvelope.h"
#include "XmlNames.h"

namespace department {

namespace {

constexpr const char* kNoField = "no-field:";

pugi::xml_node startEnvelope(pugi::xml_document& document)
{
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node envelope = document.append_child("soap:Envelope");
    envelope.append_attribute("xmlns:soap") = SoapEnvelope::kSoap11;
    envelope.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    envelope.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    return envelope.append_child("soap:Body");
}

std::string serialize(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

void removeDescendants(pugi::xml_node parent, const std::string& name)
{
    std::vector<pugi::xml_node> doomed;
    for (pugi::xml_node n : parent.children()) {
        if (n.type() != pugi::node_element)
            continue;
        if (xmlnames::localName(n) == name)
            doomed.push_back(n);
        else
            removeDescendants(n, name);
    }
    for (pugi::xml_node n : doomed)
        parent.remove_child(n);
}

} // namespace

SoapAnswer::SoapAnswer(const std::string& ns, const std::string& method) : method_(method)
{
    body_ = startEnvelope(document_);
    response_ = body_.append_child((method + "Response").c_str());
    response_.append_attribute("xmlns") = ns.c_str();
    result_ = response_.append_child((method + "Result").c_str());
}

pugi::xml_node SoapAnswer::addRecord(const char* name)
{
    return result_.append_child(name);
}

void SoapAnswer::addField(pugi::xml_node record, const char* name, const std::string& value)
{
    record.append_child(name).text().set(value.c_str());
}

void SoapAnswer::setResultText(const std::string& text)
{
    result_.text().set(text.c_str());
}

bool SoapAnswer::isDamageKind(const std::string& kind)
{
    return kind == "no-body" || kind == "no-response" || kind == "no-result" || kind == "bad-record"
           || (kind.rfind(kNoField, 0) == 0 && kind.size() > std::string(kNoField).size());
}

void SoapAnswer::damage(const std::string& kind)
{
    if (kind == "no-body") {
        body_.set_name("soap:Content");
    } else if (kind == "no-response") {
        response_.set_name((method_ + "Answer").c_str());
    } else if (kind == "no-result") {
        result_.set_name((method_ + "Output").c_str());
    } else if (kind == "bad-record") {
        if (pugi::xml_node record = xmlnames::firstElement(result_))
            record.set_name("Unexpected");
        else
            result_.append_child("Unexpected");
    } else if (kind.rfind(kNoField, 0) == 0) {
        removeDescendants(result_, kind.substr(std::string(kNoField).size()));
    }
}

std::string SoapAnswer::text() const
{
    return serialize(document_);
}

std::string SoapAnswer::paddedText(long long bytes) const
{
    std::string text = serialize(document_);
    const std::string bodyTag = "<soap:Body>";
    const std::size_t at = text.find(bodyTag);
    if (at == std::string::npos || bytes <= 0)
        return text;
    std::string padded;
    padded.reserve(text.size() + static_cast<std::size_t>(bytes) + 32);
    padded.append(text, 0, at + bodyTag.size());
    padded.append("<Padding>");
    padded.append(static_cast<std::size_t>(bytes), 'x');
    padded.append("</Padding>");
    padded.append(text, at + bodyTag.size(), std::string::npos);
    return padded;
}

std::string SoapAnswer::garbage(long long bytes)
{
    static const std::string pattern = " not xml <<< &&& ]]> ÿþ ";
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes));
    while (text.size() < static_cast<std::size_t>(bytes))
        text.append(pattern, 0, std::min(pattern.size(), static_cast<std::size_t>(bytes) - text.size()));
    return text;
}

std::string SoapAnswer::fault(SoapFault::Code code, const std::string& text)
{
    pugi::xml_document document;
    pugi::xml_node fault = startEnvelope(document).append_child("soap:Fault");
    const char* name = code == SoapFault::Code::Client   ? "soap:Client"
                       : code == SoapFault::Code::Server ? "soap:Server"
                                                          : "soap:VersionMismatch";
    fault.append_child("faultcode").text().set(name);
    fault.append_child("faultstring").text().set(text.c_str());
    return serialize(document);
}

} // namespace department
