#pragma once

namespace exchange::signature {

// Makes the GOST R 34.10-2012 keys and the Streebog hashes usable in this process by loading
// the gost engine once (the first call does the work; later calls return its outcome). The
// program loads the engine itself, so no system-wide OpenSSL configuration is needed.
// Returns false when the engine is not installed; RSA certificates work without it.
bool loadGostEngine();

}  // namespace exchange::signature
