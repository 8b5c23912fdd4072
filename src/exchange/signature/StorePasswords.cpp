/*
 * Finds the password of a PKCS#12 file by checking candidates against its integrity code: the
 * empty password first, then one remembered for the file's absolute path, then whatever the user
 * types until it fits or they cancel. Passwords that open a file are kept in m_known and wiped
 * when the object is destroyed; rejected ones are wiped at once.
 */
#include "exchange/signature/StorePasswords.h"

#include "core/Prompts.h"
#include "exchange/signature/CryptoErrorText.h"

#include <QFileInfo>

#include <openssl/crypto.h>

namespace exchange::signature {
namespace {

// An empty password has two encodings (absent and empty); files in the wild use either.
bool opens(PKCS12* file, const QByteArray& password)
{
    // A failed check is an expected outcome here, so its errors are cleared rather than left for
    // cryptoErrorTail.
    const bool ok = PKCS12_verify_mac(file, password.constData(), static_cast<int>(password.size())) == 1
                 || (password.isEmpty() && PKCS12_verify_mac(file, nullptr, 0) == 1);
    clearCryptoErrors();
    return ok;
}

void wipe(QByteArray& bytes)
{
    OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

}  // namespace

StorePasswords::~StorePasswords()
{
    for (QByteArray& password : m_known)
        wipe(password);
}

std::optional<QByteArray> StorePasswords::passwordFor(const QString& path, PKCS12* file)
{
    // Without an integrity code there is nothing to check a password against: such files are
    // written unprotected.
    if (!PKCS12_mac_present(file) || opens(file, QByteArray()))
        return QByteArray();
    const QString key = QFileInfo(path).absoluteFilePath();
    const auto known = m_known.constFind(key);
    // A remembered password is checked again before use; if it no longer opens the file, the user
    // is asked and the new answer replaces it.
    if (known != m_known.constEnd() && opens(file, *known))
        return *known;
    std::optional<QByteArray> password = askUntilRight(path, file);
    if (password)
        m_known.insert(key, *password);
    return password;
}

std::optional<QByteArray> StorePasswords::askUntilRight(const QString& path, PKCS12* file)
{
    const QString name = QFileInfo(path).fileName();
    for (;;) {
        std::optional<QString> typed = m_prompts.enterText(
            QStringLiteral("Пароль"), QStringLiteral("Пароль файла сертификата \"%1\":").arg(name), QString(), true);
        if (!typed)
            return std::nullopt;
        QByteArray password = typed->toUtf8();
        // The typed text is overwritten once converted, so the QString does not keep the password.
        typed->fill(QLatin1Char(' '));
        if (opens(file, password))
            return password;
        wipe(password);
        m_prompts.error(QStringLiteral("Неверный пароль файла сертификата \"%1\".").arg(name));
    }
}

}  // namespace exchange::signature
