#include "exchange/TransportPreparation.h"

#include "core/AppError.h"
#include "core/SettingsList.h"

namespace exchange {

void prepareTransport(HttpTransport& transport, const core::SettingsList& settings, const QString& noAddressMessage)
{
    TransportSettings prepared = transport.settings();
    prepared.url = settings.value(kServiceAddressKey).trimmed();
    if (prepared.url.isEmpty())
        throw core::AppError(noAddressMessage);
    prepared.proxy = settings.value(kServiceProxyKey).trimmed();
    prepared.proxyUser.clear();
    prepared.proxyPassword.clear();
    if (!prepared.proxy.isEmpty()) {
        prepared.proxyUser = settings.value(kServiceProxyUserKey);
        prepared.proxyPassword = settings.value(kServiceProxyPasswordKey);
    }
    transport.setSettings(prepared);
}

}  // namespace exchange
