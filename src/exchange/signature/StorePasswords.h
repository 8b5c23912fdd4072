#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <openssl/pkcs12.h>

#include <optional>

namespace core {
class Prompts;
}

namespace exchange::signature {

// The passwords of the password-protected PKCS#12 files of the certificate stores. A password
// is asked once per run and file, checked against the file's integrity code before it is used,
// and kept in memory only (wiped when this object goes); it is never written or logged.
class StorePasswords {
public:
    explicit StorePasswords(core::Prompts& prompts) : m_prompts(prompts) {}
    ~StorePasswords();
    StorePasswords(const StorePasswords&) = delete;
    StorePasswords& operator=(const StorePasswords&) = delete;

    // The password that opens the file (an empty one for an unprotected file); nothing when
    // the user declined to give it. A wrong password is reported and asked again.
    std::optional<QByteArray> passwordFor(const QString& path, PKCS12* file);

private:
    std::optional<QByteArray> askUntilRight(const QString& path, PKCS12* file);

    core::Prompts& m_prompts;
    QHash<QString, QByteArray> m_known;  // by the file's absolute path
};

}  // namespace exchange::signature
