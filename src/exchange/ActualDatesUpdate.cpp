/*
 * Reads the Department's accepted-period settings from GetActualReqDates and writes them as
 * settings. readActualDates only builds the key/value list, and storeActualDates writes each pair
 * in the order it was read, leaving the commit to the caller.
 */
#include "exchange/ActualDatesUpdate.h"

#include "db/Database.h"
#include "exchange/ServiceCall.h"
#include "exchange/StoredSetting.h"

namespace exchange {

ActualDates readActualDates(HttpTransport& transport)
{
    const ServiceCall call(transport, QStringLiteral("GetActualReqDates"), {});
    const pugi::xml_node dates = findChildNode(call.result(), QStringLiteral("ActualReqDates"));
    if (!dates)
        raiseStructureError(QStringLiteral("Не найден элемент GetActualReqDatesResult\\ActualReqDates"));

    // Each field becomes a setting key by replacing its "Date_" prefix with "ActualDate_":
    // Date_Req_Fed gives ActualDate_Req_Fed. A missing required field raises the structure error
    // that names it. An absent optional field is simply left out of the list.
    static const struct {
        const char16_t* field;
        bool required;
    } kFields[] = {
        {u"Date_Req_Fed", true}, {u"Date_Req_Reg", true}, {u"Date_Req_BSK", false},
        {u"Date_Ver_Fed", true}, {u"Date_Ver_Reg", true}, {u"Date_Ver_BSK", false},
    };
    ActualDates values;
    for (const auto& entry : kFields) {
        const QString field = QString::fromUtf16(entry.field);
        const std::optional<QString> value = entry.required
            ? std::optional<QString>(requiredText(dates, field, QStringLiteral("Не найден ActualReqDates\\") + field))
            : optionalText(dates, field);
        if (value)
            values.append({QStringLiteral("ActualDate_") + field.mid(QStringLiteral("Date_").size()), *value});
    }
    return values;
}

void storeActualDates(db::Database& database, core::SettingsList& settings, const ActualDates& dates)
{
    for (const auto& [key, value] : dates)
        storeSetting(database, settings, key, value);
}

}  // namespace exchange
