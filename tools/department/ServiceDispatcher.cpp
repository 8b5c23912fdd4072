/*
 * Turns one posted SOAP call into a Reply. handle checks the content type, opens the state file
 * and parses the envelope, and answer then looks up the method, applies the operator's switches,
 * authenticates and runs the handler. Any exception becomes a SOAP fault with status 500. Every
 * call that passes the content-type check is logged with its method, institution and outcome,
 * faults included. Switches act in a fixed order: delay and fault before the handler, then
 * bad-structure, garbage and pad after it.
 */
#include "ServiceDispatcher.h"

#include <cctype>
#include <chrono>

#include "CallLog.h"
#include "DateText.h"
#include "ServiceCall.h"
#include "ServiceMethods.h"
#include "SoapAnswer.h"
#include "SoapEnvelope.h"
#include "SoapFault.h"
#include "SqliteDb.h"
#include "SqliteStatement.h"
#include "StateFile.h"
#include "SwitchBoard.h"

namespace department {

namespace {

constexpr const char* kXml = "text/xml; charset=utf-8";

bool isXmlContent(std::string type)
{
    for (char& c : type)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The prefix check ignores case, so "Text/XML; charset=UTF-8" passes while
    // "application/soap+xml" does not.
    return type.rfind("text/xml", 0) == 0;
}

void waitIfAsked(SwitchBoard& switches, const std::string& method, Shutdown& shutdown)
{
    // The switch text is a number of seconds and may be fractional, such as "2.5". stop cuts the
    // wait short through shutdown.
    if (auto seconds = switches.take(method, "delay"))
        shutdown.wait(std::chrono::duration<double>(std::stod(*seconds)));
}

ServiceDispatcher::Reply faultReply(const SoapFault& fault)
{
    return {500, SoapAnswer::fault(fault.code(), fault.what()), kXml};
}

} // namespace

ServiceDispatcher::ServiceDispatcher(std::string statePath, std::string ns)
    : statePath_(std::move(statePath)), ns_(std::move(ns))
{
}

void ServiceDispatcher::authenticate(SqliteDb& db, const SoapEnvelope& request, const char* institutionParam)
{
    // The code and password must match one institutions row. The code comes from the parameter the
    // method names, which is LPU_ID or User.
    SqliteStatement query = db.prepare("SELECT 1 FROM institutions WHERE id=? AND password=?");
    query.bind(request.required(institutionParam), request.required("Password"));
    if (!query.next())
        throw SoapFault(SoapFault::Code::Client, "Неверный код ЛПУ или пароль для вызова веб-сервиса");
}

ServiceDispatcher::Reply ServiceDispatcher::answer(SqliteDb& db, const SoapEnvelope& request,
                                                   std::string& outcome) const
{
    const ServiceMethod* method = ServiceMethods::find(request.method());
    if (!method)
        throw SoapFault(SoapFault::Code::Client, "Метод " + request.method() + " не поддерживается сервисом");
    SwitchBoard switches(db);
    // The delay and fault switches act before authentication, so they apply even to calls with a
    // wrong password.
    waitIfAsked(switches, method->name, *shutdown_);
    if (auto text = switches.take(method->name, "fault"))
        throw SoapFault(SoapFault::Code::Server, text->empty() ? "Сервис временно недоступен" : *text);
    if (method->institutionParam)
        authenticate(db, request, method->institutionParam);

    SoapAnswer answer(ns_, method->name);
    ServiceCall call{db, request, answer, switches, datetext::now()};
    method->handler(call);
    // The answer is damaged after the handler filled it, and outcome still records the handler's
    // own result.
    if (auto kind = switches.take(method->name, "bad-structure"))
        answer.damage(*kind);
    outcome = call.outcome;
    // garbage is checked before pad, and either one replaces the answer while still returning
    // status 200.
    if (auto bytes = switches.take(method->name, "garbage"))
        return {200, SoapAnswer::garbage(std::stoll(*bytes)), kXml};
    if (auto bytes = switches.take(method->name, "pad"))
        return {200, answer.paddedText(std::stoll(*bytes)), kXml};
    return {200, answer.text(), kXml};
}

ServiceDispatcher::Reply ServiceDispatcher::handle(const std::string& soapAction, const std::string& contentType,
                                                   const std::string& body) const
{
    // Such posts are turned away before the state file is opened, so they are never logged.
    if (!isXmlContent(contentType))
        return {415, "A SOAP 1.1 call is posted as text/xml\n", "text/plain; charset=utf-8"};
    // The time is taken on arrival, before any delay switch waits.
    const std::string at = datetext::now();
    SqliteDb db = StateFile::open(statePath_);
    // The method name is taken from SOAPAction up front, so the log has a name even when parsing
    // the body fails; it is empty when the action does not name a method of ns_.
    std::string method = SoapEnvelope::methodOfAction(soapAction, ns_).value_or(std::string());
    std::string lpu;
    std::string outcome;
    Reply reply;
    try {
        const SoapEnvelope request = SoapEnvelope::parse(body, soapAction, ns_);
        // LPU_ID is preferred, with User as the fallback, so SendWREG calls are logged under their
        // user.
        lpu = request.param("LPU_ID").value_or(request.param("User").value_or(std::string()));
        reply = answer(db, request, outcome);
    } catch (const SoapFault& fault) {
        outcome = std::string("fault: ") + fault.what();
        reply = faultReply(fault);
    } catch (const std::exception& error) {
        outcome = std::string("fault: ") + error.what();
        // Any other exception answers as a Server fault that carries the error text.
        reply = faultReply(SoapFault(SoapFault::Code::Server, std::string("Внутренняя ошибка сервиса: ") + error.what()));
    }
    // The call is logged on the same connection after answer returns, so a SendReq transaction has
    // already committed or ended by then.
    CallLog(db).record(at, method, lpu, body, outcome);
    return reply;
}

} // namespace department
