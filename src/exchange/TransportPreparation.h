#pragma once

#include "exchange/HttpTransport.h"

#include <QString>

namespace core {
class SettingsList;
}

namespace exchange {

// What an exchange says when the service address is not set: the reference update names the
// sibling program, whose settings window keeps the address; the other exchanges do not.
inline const QString kNoAddressForReferenceUpdate =
    QStringLiteral("Укажите в настройках программы \"Quendal\" адрес веб-сервиса!");
inline const QString kNoServiceAddress = QStringLiteral("Укажите в настройках адрес веб-сервиса!");

// The named settings of the transport.
inline const QString kServiceAddressKey = QStringLiteral("Stavrel-ServiceAdress");
inline const QString kServiceProxyKey = QStringLiteral("ServiceProxy");
inline const QString kServiceProxyUserKey = QStringLiteral("ServiceProxyUser");
inline const QString kServiceProxyPasswordKey = QStringLiteral("ServiceProxyPassword");
// Minutes one call of the service may take at most; missing or not a positive number: 10.
inline const QString kServiceCallMinutesKey = QStringLiteral("ServiceCallMinutes");
inline constexpr int kDefaultServiceCallMinutes = 10;
// Megabytes an answer of the service may have at most; missing or not a positive number: 256.
inline const QString kServiceAnswerMaxMbKey = QStringLiteral("ServiceAnswerMaxMB");
inline constexpr int kDefaultServiceAnswerMaxMb = 256;

// Points the transport at the service address and proxy of the settings before an exchange's
// first call. An empty address raises core::AppError with `noAddressMessage`, an address that
// is not http or https one that says so (without any credentials written into it). Without a
// proxy the connection is direct and no proxy credentials are kept. The deadline of a call
// and the largest answer come from the settings; the silence time-out stays as it is.
void prepareTransport(HttpTransport& transport, const core::SettingsList& settings, const QString& noAddressMessage);

}  // namespace exchange
