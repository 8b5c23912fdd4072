#pragma once

#include <optional>
#include <string>

#include <QJsonObject>

namespace department {

// Typed reading of one object of the publish file; a missing or mistyped field names the
// section and the field, so the operator finds the line to fix.
class JsonFields {
public:
    JsonFields(const QJsonObject& object, std::string where);

    std::string text(const char* name) const;
    std::optional<std::string> optionalText(const char* name) const;
    long long integer(const char* name) const;
    std::optional<long long> optionalInteger(const char* name) const;
    bool flag(const char* name, bool fallback) const;
    std::string date(const char* name) const;
    int source(const char* name) const;
    // A price or a quantity: a JSON number (prices written with two decimals) or a numeric
    // text, kept as written.
    std::optional<std::string> decimal(const char* name, bool price) const;

private:
    [[noreturn]] void fail(const char* name, const char* what) const;

    const QJsonObject& object_;
    std::string where_;
};

} // namespace department
