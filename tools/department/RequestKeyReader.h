#pragma once

#include <string>

#include "RequestKey.h"

namespace department {

class SoapEnvelope;

// Reads the request version a call names (LPU_ID, Date_Req, Date_Ver, LType); a missing or
// malformed value is a client fault.
class RequestKeyReader {
public:
    static RequestKey read(const SoapEnvelope& request);
    // LType alone, as GetReqList sends it.
    static int source(const SoapEnvelope& request);
};

} // namespace department
