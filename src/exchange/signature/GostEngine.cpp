// The engine interface is the one the installed gost module offers; it is marked deprecated in
// OpenSSL 3 in favour of providers, so the warnings are silenced for this file only.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "exchange/signature/GostEngine.h"

#include "exchange/signature/CryptoErrorText.h"

#include <openssl/engine.h>

#include <QByteArray>

#include <memory>
#include <mutex>

namespace exchange::signature {
namespace {

// The structural reference taken while setting the engine up.
struct EngineRelease {
    void operator()(ENGINE* engine) const { ENGINE_free(engine); }
};
using EnginePtr = std::unique_ptr<ENGINE, EngineRelease>;

// The engine by its id: OpenSSL loads the module from its own engines folder. The environment
// variable PARVENOX_GOST_ENGINE names another module file instead.
ENGINE* findEngine()
{
    const QByteArray path = qgetenv("PARVENOX_GOST_ENGINE");
    if (path.isEmpty())
        return ENGINE_by_id("gost");
    ENGINE* engine = ENGINE_by_id("dynamic");
    if (!engine)
        return nullptr;
    if (!ENGINE_ctrl_cmd_string(engine, "SO_PATH", path.constData(), 0)
        || !ENGINE_ctrl_cmd_string(engine, "ID", "gost", 0)
        || !ENGINE_ctrl_cmd_string(engine, "LOAD", nullptr, 0)) {
        ENGINE_free(engine);
        return nullptr;
    }
    return engine;
}

// True when the engine is initialised and the default for its algorithms. The default tables
// keep their own references to it for the whole run, released by OpenSSL's clean-up at exit;
// ours go at once.
bool initEngine()
{
    EnginePtr engine(findEngine());
    if (!engine || !ENGINE_init(engine.get())) {
        clearCryptoErrors();
        return false;
    }
    // Its key formats, signatures and hashes become the defaults for the GOST identifiers, so
    // PKCS#12 parsing and CMS signing find them without naming the engine.
    const bool ready = ENGINE_set_default(engine.get(), ENGINE_METHOD_ALL) == 1;
    ENGINE_finish(engine.get());
    clearCryptoErrors();
    return ready;
}

}  // namespace

bool loadGostEngine()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = initEngine(); });
    return ready;
}

}  // namespace exchange::signature
