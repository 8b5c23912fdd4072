/*
 * Copies the service address, proxy, call deadline and answer size limit from the settings into
 * the transport before a call, refusing a missing or non-web address.
 */
#include "exchange/TransportPreparation.h"

#include "core/AppError.h"
#include "core/SettingsList.h"
#include "exchange/ServiceAddress.h"

namespace exchange {
namespace {

qint64 callDeadlineMs(const core::SettingsList& settings)
{
    bool ok = false;
    // Surrounding spaces are ignored. Zero, negative or non-numeric text falls back to the
    // default: " 5 " gives 300000 ms and "abc" gives 600000.
    const int minutes = settings.value(kServiceCallMinutesKey).trimmed().toInt(&ok);
    // Widened to qint64 before multiplying, so a large minute count cannot overflow int.
    return qint64(ok && minutes > 0 ? minutes : kDefaultServiceCallMinutes) * 60 * 1000;
}

qint64 maxAnswerBytes(const core::SettingsList& settings)
{
    bool ok = false;
    const qint64 megabytes = settings.value(kServiceAnswerMaxMbKey).trimmed().toLongLong(&ok);
    // Beyond a terabyte the number is a slip of the keyboard, not a size.
    constexpr qint64 kMostMegabytes = 1024 * 1024;
    // For example, 2000000 is above the limit and gives the default 256 MB, which is 268435456
    // bytes. The largest accepted value, 1048576, gives 2^40 bytes.
    return (ok && megabytes > 0 && megabytes <= kMostMegabytes ? megabytes : kDefaultServiceAnswerMaxMb) * 1024 * 1024;
}

}  // namespace

void prepareTransport(HttpTransport& transport, const core::SettingsList& settings, const QString& noAddressMessage)
{
    // Starts from the transport's current settings so fields not set here, such as the silence
    // time-out, stay as they are.
    TransportSettings prepared = transport.settings();
    prepared.url = settings.value(kServiceAddressKey).trimmed();
    if (prepared.url.isEmpty())
        throw core::AppError(noAddressMessage);
    if (!isWebAddress(prepared.url))
        throw core::AppError(QStringLiteral("Адрес веб-сервиса \"%1\" должен начинаться с http:// или https://.")
                                 .arg(withoutCredentials(prepared.url)));
    prepared.callDeadlineMs = callDeadlineMs(settings);
    prepared.maxResponseBytes = maxAnswerBytes(settings);
    prepared.proxy = settings.value(kServiceProxyKey).trimmed();
    // Cleared first so credentials from an earlier proxy do not survive once the proxy setting is
    // empty.
    prepared.proxyUser.clear();
    prepared.proxyPassword.clear();
    if (!prepared.proxy.isEmpty()) {
        prepared.proxyUser = settings.value(kServiceProxyUserKey);
        prepared.proxyPassword = settings.value(kServiceProxyPasswordKey);
    }
    transport.setSettings(prepared);
}

}  // namespace exchange
