/*
 * Builds a RequestKey from the call's parameters and turns any missing or malformed value into a
 * Client fault, so handlers only ever see checked keys. Both dates go through datetext::isDate,
 * and the financing source must be one of three literal codes.
 */
#include "RequestKeyReader.h"

#include "DateText.h"
#include "SoapEnvelope.h"
#include "SoapFault.h"

namespace department {

namespace {

// Date_Req and Date_Ver both use this, so the fault names the exact parameter and value that
// failed.
std::string date(const SoapEnvelope& request, const std::string& name)
{
    std::string value = request.required(name);
    if (!datetext::isDate(value))
        throw SoapFault(SoapFault::Code::Client,
                        "Неправильное значение параметра " + name + ": \"" + value + "\" (ожидается ГГГГ-ММ-ДД)");
    return value;
}

} // namespace

int RequestKeyReader::source(const SoapEnvelope& request)
{
    const std::string value = request.required("LType");
    // The text is compared before std::stoi runs, so values such as " 1" or "01" are refused and
    // stoi never sees anything it cannot parse.
    if (value != "1" && value != "2" && value != "7")
        throw SoapFault(SoapFault::Code::Client, "Неизвестный источник финансирования LType: \"" + value + "\"");
    return std::stoi(value);
}

RequestKey RequestKeyReader::read(const SoapEnvelope& request)
{
    RequestKey key;
    key.lpu = request.required("LPU_ID");
    key.dateReq = date(request, "Date_Req");
    key.dateVer = date(request, "Date_Ver");
    key.ltype = source(request);
    return key;
}

} // namespace department
