/*
 * Reads typed fields from one JSON object and throws DepartmentError naming the section and field
 * when one is wrong. The required readers call the optional ones and fail when they get nothing.
 * date, source and decimal add their own checks on top. The object is held by reference, so it
 * must outlive the reader.
 */
#include "JsonFields.h"

#include <cmath>

#include <QJsonValue>

#include "DateText.h"
#include "DepartmentError.h"
#include "Decimal.h"

namespace department {

JsonFields::JsonFields(const QJsonObject& object, std::string where)
    : object_(object), where_(std::move(where))
{
}

void JsonFields::fail(const char* name, const char* what) const
{
    // The message is where_, then the quoted field name, then what was wrong with it.
    throw DepartmentError(where_ + ": field \"" + name + "\" " + what);
}

std::optional<std::string> JsonFields::optionalText(const char* name) const
{
    const QJsonValue value = object_.value(QLatin1String(name));
    // An absent field and an explicit null both count as missing.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        fail(name, "must be a string");
    return value.toString().toStdString();
}

std::string JsonFields::text(const char* name) const
{
    auto value = optionalText(name);
    if (!value)
        fail(name, "is missing");
    return *value;
}

std::optional<long long> JsonFields::optionalInteger(const char* name) const
{
    const QJsonValue value = object_.value(QLatin1String(name));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble(std::nan(""));
    // Anything that is not a JSON number fails here; 3.0 passes as 3, but 3.5 fails.
    if (!value.isDouble() || std::floor(number) != number)
        fail(name, "must be a whole number");
    return static_cast<long long>(number);
}

long long JsonFields::integer(const char* name) const
{
    auto value = optionalInteger(name);
    if (!value)
        fail(name, "is missing");
    return *value;
}

bool JsonFields::flag(const char* name, bool fallback) const
{
    const QJsonValue value = object_.value(QLatin1String(name));
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isBool())
        fail(name, "must be true or false");
    return value.toBool();
}

std::string JsonFields::date(const char* name) const
{
    std::string value = text(name);
    if (!datetext::isDate(value))
        fail(name, "must be a date YYYY-MM-DD");
    return value;
}

int JsonFields::source(const char* name) const
{
    const long long value = integer(name);
    // Only the financing source codes 1, 2 and 7 pass.
    if (value != 1 && value != 2 && value != 7)
        fail(name, "must be a financing source 1, 2 or 7");
    return static_cast<int>(value);
}

std::optional<std::string> JsonFields::decimal(const char* name, bool price) const
{
    const QJsonValue value = object_.value(QLatin1String(name));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isDouble())
        return price ? QString::number(value.toDouble(), 'f', 2).toStdString()
                     : QString::number(value.toDouble(), 'g', 15).toStdString();
    if (!value.isString())
        fail(name, "must be a number");
    // A text is published as written, so a price with a decimal comma reaches the institutions
    // with its comma.
    const std::string text = value.toString().toStdString();
    // normalize only validates; the original text, such as "12,5", is what comes back.
    if (!decimal::normalize(text))
        fail(name, "must be a number");
    return text;
}

} // namespace department
