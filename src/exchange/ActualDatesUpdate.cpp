#include "exchange/ActualDatesUpdate.h"

#include "db/Database.h"
#include "exchange/ServiceCall.h"
#include "exchange/StoredSetting.h"

#include <QPair>
#include <QVector>

namespace exchange {

void updateActualDates(db::Database& database, HttpTransport& transport, core::SettingsList& settings)
{
    const ServiceCall call(transport, QStringLiteral("GetActualReqDates"), {});
    const pugi::xml_node dates = findChildNode(call.result(), QStringLiteral("ActualReqDates"));
    if (!dates)
        raiseStructureError(QStringLiteral("Не найден элемент GetActualReqDatesResult\\ActualReqDates"));

    static const struct {
        const char16_t* field;
        bool required;
    } kFields[] = {
        {u"Date_Req_Fed", true}, {u"Date_Req_Reg", true}, {u"Date_Req_BSK", false},
        {u"Date_Ver_Fed", true}, {u"Date_Ver_Reg", true}, {u"Date_Ver_BSK", false},
    };
    QVector<QPair<QString, QString>> values;
    for (const auto& entry : kFields) {
        const QString field = QString::fromUtf16(entry.field);
        const std::optional<QString> value = entry.required
            ? std::optional<QString>(requiredText(dates, field, QStringLiteral("Не найден ActualReqDates\\") + field))
            : optionalText(dates, field);
        if (value)
            values.append({QStringLiteral("ActualDate_") + field.mid(QStringLiteral("Date_").size()), *value});
    }
    for (const auto& [key, value] : values)
        storeSetting(database, settings, key, value);
    database.transaction().commitRetaining();
}

}  // namespace exchange
