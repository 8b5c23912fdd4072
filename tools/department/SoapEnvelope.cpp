/*
 * Checks an incoming SOAP 1.1 request in a fixed order and keeps the parsed document so its
 * parameters can be looked up. parse first gets the method from the SOAPAction header, then checks
 * the body's encoding, parses it, finds Envelope and Body, and requires the Body's first element
 * to be that method in the service namespace. Each failed check throws a SoapFault: a client fault
 * in most cases, and VersionMismatch for an envelope in another namespace. The object owns the
 * document through a pointer, so call_ still points into a live document after the object is
 * moved. param and required then read the call's child elements by local name.
 */
#include "SoapEnvelope.h"

#include "SoapFault.h"
#include "XmlNames.h"

namespace department {

namespace {

[[noreturn]] void clientFault(const std::string& text)
{
    throw SoapFault(SoapFault::Code::Client, text);
}

// Institutions send UTF-8; a Windows-1251 body would otherwise be stored as garbage.
bool isUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        // The lead byte decides how many continuation bytes follow. C0 and C1 are refused because
        // they can only start overlong two-byte forms, and lead bytes above F4 would encode past
        // U+10FFFF.
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // A sequence must end inside the text. For the two bytes D0 9F at i=0, extra is 1 and 0+1
        // < 2, so it passes; a lone D0 as the last byte fails.
        if (i + extra >= text.size() && extra > 0)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

std::string unquoted(std::string text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    // Quotes are stripped only as a matching pair after trimming, so a quoted action loses both
    // quotes while a single stray quote stays.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

pugi::xml_node soapBody(const pugi::xml_document& document)
{
    const pugi::xml_node envelope = document.document_element();
    if (xmlnames::localName(envelope) != "Envelope")
        clientFault("Неправильная структура запроса: не найден элемент Envelope");
    // The namespace is compared as an exact string, so a SOAP 1.2 envelope gets VersionMismatch
    // rather than a client fault.
    if (xmlnames::namespaceOf(envelope) != SoapEnvelope::kSoap11)
        throw SoapFault(SoapFault::Code::VersionMismatch,
                        "Сервис принимает только запросы SOAP 1.1 (пространство имён " + std::string(SoapEnvelope::kSoap11) + ")");
    const pugi::xml_node body = xmlnames::child(envelope, "Body");
    if (!body)
        clientFault("Неправильная структура запроса: не найден элемент Body");
    return body;
}

} // namespace

std::optional<std::string> SoapEnvelope::methodOfAction(const std::string& soapAction, const std::string& ns)
{
    const std::string action = unquoted(soapAction);
    const std::string prefix = ns + "/";
    // The action must be longer than ns plus the slash, so an action of exactly "ns/" names no
    // method. For ns "urn:x", the action "urn:x/GetList" gives GetList.
    if (action.size() <= prefix.size() || action.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return action.substr(prefix.size());
}

SoapEnvelope SoapEnvelope::parse(const std::string& body, const std::string& soapAction, const std::string& ns)
{
    // The header checks run before the body is parsed, so a missing or foreign action is reported
    // even when the body is also broken.
    if (soapAction.empty())
        clientFault("Не указан заголовок SOAPAction");
    const auto method = methodOfAction(soapAction, ns);
    if (!method)
        clientFault("Неизвестное действие SOAPAction: " + unquoted(soapAction));
    if (!isUtf8(body))
        clientFault("Запрос должен быть в кодировке UTF-8");

    SoapEnvelope envelope;
    envelope.document_ = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed = envelope.document_->load_buffer(body.data(), body.size(),
                                                                          pugi::parse_default, pugi::encoding_utf8);
    // parsed.offset is the byte position in body where parsing stopped.
    if (!parsed)
        clientFault("Неправильный формат запроса: ошибка разбора XML в позиции " + std::to_string(parsed.offset));
    // Only the first element of Body counts; comments and whitespace before it are passed over by
    // firstElement.
    const pugi::xml_node call = xmlnames::firstElement(soapBody(*envelope.document_));
    if (!call)
        clientFault("Неправильная структура запроса: в элементе Body нет вызова метода");
    if (xmlnames::localName(call) != *method)
        clientFault("Элемент вызова " + xmlnames::localName(call) + " не соответствует действию SOAPAction "
                    + *method);
    if (xmlnames::namespaceOf(call) != ns)
        clientFault("Элемент вызова " + *method + " должен принадлежать пространству имён " + ns);
    // method_ is set only once every check has passed, and required names it in its fault text.
    envelope.method_ = *method;
    envelope.call_ = call;
    return envelope;
}

std::optional<std::string> SoapEnvelope::param(const std::string& name) const
{
    // The lookup is by local name only, so any prefix on the parameter is accepted. An empty
    // element gives an empty string, not nothing.
    const pugi::xml_node node = xmlnames::child(call_, name);
    if (!node)
        return std::nullopt;
    return std::string(node.text().get());
}

std::string SoapEnvelope::required(const std::string& name) const
{
    auto value = param(name);
    if (!value)
        clientFault("Не передан параметр " + name + " метода " + method_);
    return *value;
}

} // namespace department
