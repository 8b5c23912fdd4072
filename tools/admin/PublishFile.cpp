/*
 * Reads the JSON reference file into DemoReferences. Each top-level array fills one list: groups,
 * reasons and file kinds as id/name pairs, then institutions, international names, medicines, the
 * actual periods of each list type, and the allowed-list lines with their prices. A missing key
 * reads as an empty array and yields an empty list. A file that cannot be opened, or that is not a
 * JSON object, throws AppError.
 */
#include "PublishFile.h"

#include "core/AppError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace admin {
namespace {

// Numeric IDs come back as integer text, so 42 becomes "42". Strings are kept as they are, and any
// other JSON type gives an empty string.
QString textOf(const QJsonValue& value)
{
    if (value.isDouble())
        return QString::number(value.toInteger());
    return value.toString();
}

// Prices come as JSON numbers; two decimals are all a price has.
QString priceOf(const QJsonValue& value)
{
    // A missing or null price stays an empty string, and a string is taken as written. A number
    // goes through db::Numeric with two decimals.
    if (value.isNull() || value.isUndefined())
        return {};
    if (value.isString())
        return value.toString();
    return db::Numeric::fromDouble(value.toDouble(), 2).toString();
}

// A missing "id" reads as 0, and a missing "name" reads as an empty string.
QVector<DemoReferences::Named> namedList(const QJsonObject& root, const char* key)
{
    QVector<DemoReferences::Named> result;
    for (const QJsonValue& item : root.value(QLatin1String(key)).toArray()) {
        const QJsonObject object = item.toObject();
        result.append({object.value(QLatin1String("id")).toInt(), object.value(QLatin1String("name")).toString()});
    }
    return result;
}

}  // namespace

DemoReferences readPublishFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::AppError(QStringLiteral("Не удалось открыть файл справочников %1").arg(path));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A document whose top level is an array is refused as well, even when it parses.
    if (document.isNull() || !document.isObject())
        throw core::AppError(QStringLiteral("Файл справочников %1 повреждён: %2").arg(path, error.errorString()));
    const QJsonObject root = document.object();

    DemoReferences references;
    references.groups = namedList(root, "groups");
    references.reasons = namedList(root, "reasons");
    references.fileKinds = namedList(root, "file_kinds");
    for (const QJsonValue& item : root.value(QLatin1String("institutions")).toArray()) {
        const QJsonObject o = item.toObject();
        references.institutions.append({textOf(o.value(QLatin1String("id"))), o.value(QLatin1String("c_ogrn")).toString(),
                                        o.value(QLatin1String("name")).toString(), o.value(QLatin1String("password")).toString()});
    }
    for (const QJsonValue& item : root.value(QLatin1String("mnn")).toArray()) {
        const QJsonObject o = item.toObject();
        references.internationalNames.append({textOf(o.value(QLatin1String("c_mnn"))), o.value(QLatin1String("name_mnn")).toString(),
                                              o.value(QLatin1String("name_mnn_l")).toString()});
    }
    for (const QJsonValue& item : root.value(QLatin1String("medicines")).toArray()) {
        const QJsonObject o = item.toObject();
        DemoReferences::Medicine m;
        m.id = o.value(QLatin1String("id")).toInt();
        m.name = o.value(QLatin1String("name")).toString();
        m.mnn = textOf(o.value(QLatin1String("c_mnn")));
        m.groupId = o.value(QLatin1String("groupid")).toInt();
        m.useFact = o.value(QLatin1String("use_fact")).toString();
        m.tradeName = o.value(QLatin1String("tov")).toString();
        m.form = o.value(QLatin1String("c_lf")).toString();
        m.dose = o.value(QLatin1String("doz_ls")).toString();
        m.latin = o.value(QLatin1String("name_l")).toString();
        // Only the exact text "+" marks a medicine as expensive.
        m.expensive = o.value(QLatin1String("expensive")).toString() == QLatin1String("+");
        references.medicines.append(m);
    }
    for (const QJsonValue& item : root.value(QLatin1String("periods")).toArray()) {
        const QJsonObject o = item.toObject();
        // A period without "actual" counts as actual; only an explicit false drops it.
        if (!o.value(QLatin1String("actual")).toBool(true))
            continue;
        // Indexing by list type creates that type's entry the first time it is used.
        auto& dates = references.actualDates[o.value(QLatin1String("ltype")).toInt()];
        dates.periods.append(o.value(QLatin1String("date_req")).toString());
        dates.versions.append(o.value(QLatin1String("date_ver")).toString());
    }
    for (auto& [ltype, dates] : references.actualDates) {
        // The last pair of the lists is the current one: keep them in date order.
        QVector<std::pair<QString, QString>> pairs;
        for (qsizetype i = 0; i < dates.periods.size(); ++i)
            pairs.append({dates.periods[i], dates.versions[i]});
        std::sort(pairs.begin(), pairs.end());
        dates.periods.clear();
        dates.versions.clear();
        for (const auto& [period, version] : pairs) {
            dates.periods.append(period);
            dates.versions.append(version);
        }
    }
    // Each line of a list carries the list's type, period and version along with its own reqid and
    // price.
    for (const QJsonValue& list : root.value(QLatin1String("lists")).toArray()) {
        const QJsonObject o = list.toObject();
        const int ltype = o.value(QLatin1String("ltype")).toInt();
        const QString dateReq = o.value(QLatin1String("date_req")).toString();
        const QString dateVer = o.value(QLatin1String("date_ver")).toString();
        for (const QJsonValue& item : o.value(QLatin1String("items")).toArray()) {
            const QJsonObject line = item.toObject();
            references.allowed.append({ltype, dateReq, dateVer, line.value(QLatin1String("reqid")).toInt(),
                                       priceOf(line.value(QLatin1String("cena")))});
        }
    }
    return references;
}

}  // namespace admin
