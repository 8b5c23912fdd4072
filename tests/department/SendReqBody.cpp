/*
 * Builds the parameter XML of a SendReq call from a SendReqBody and converts bytes to and from
 * Base64 with Qt. The result of inner() goes inside the m:SendReq element, and the tests decode
 * stored Base64 with fromBase64 to compare it with the bytes they sent.
 */
#include "SendReqBody.h"

#include <QByteArray>

#include "SoapCall.h"

namespace department_test {

std::string toBase64(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

std::string fromBase64(const std::string& text)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString();
}

std::string SendReqBody::inner(const std::string& lpu, const std::string& password) const
{
    // Each value is inserted by param() verbatim, so every field must already be valid XML text;
    // attachment bytes are Base64-encoded first for that reason.
    std::string xml = param("LPU_ID", lpu) + param("Password", password) + param("Date_Req", dateReq)
                      + param("Date_Ver", dateVer) + param("LType", ltype) + "\t<m:ReqFiles>\r\n";
    for (const Attachment& file : attachments)
        xml += "\t\t<m:ReqFile>\r\n" + param("FileBase64", toBase64(file.bytes)) + param("Comment", file.comment)
               + param("Sign", "") + "\t\t</m:ReqFile>\r\n";
    // The signature travels as its own ReqFile after every attachment, with empty FileBase64 and
    // Comment, while each attachment carries an empty Sign.
    if (signature)
        xml += "\t\t<m:ReqFile>\r\n" + param("FileBase64", "") + param("Comment", "")
               + param("Sign", toBase64(*signature)) + "\t\t</m:ReqFile>\r\n";
    // The outer m:Req wraps one inner m:Req per line, so an empty lines vector still sends the
    // outer element, empty.
    xml += "\t</m:ReqFiles>\r\n\t<m:Req>\r\n";
    for (const Line& line : lines) {
        xml += "\t\t<m:Req>\r\n" + param("ReqID", line.reqid) + param("KO", line.ko);
        // An absent reason leaves the Reason element out entirely rather than sending it empty.
        if (line.reason)
            xml += param("Reason", *line.reason);
        xml += param("DATE_ADD", line.dateAdd) + "\t\t</m:Req>\r\n";
    }
    return xml + "\t</m:Req>\r\n";
}

} // namespace department_test
