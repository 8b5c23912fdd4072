#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>

namespace db {

// An exact decimal of the database's NUMERIC/DECIMAL columns: an integer count of units of
// 10^-scale. Quantities and prices never pass through a binary float on their way to or from
// the database.
class Numeric {
public:
    constexpr Numeric() = default;
    constexpr Numeric(std::int64_t units, int scale) : m_units(units), m_scale(scale) {}

    static Numeric fromInt(std::int64_t value) { return Numeric(value, 0); }
    // Rounds half away from zero to `scale` decimals.
    static Numeric fromDouble(double value, int scale);
    // Accepts "-12", "12.5", "12,50", " 3 "; nothing for anything else or an overflow.
    static std::optional<Numeric> fromString(const QString& text);

    std::int64_t units() const { return m_units; }
    int scale() const { return m_scale; }

    // The same value with another scale, rounding half away from zero when scale shrinks.
    Numeric rescaled(int scale) const;
    // The same, or nothing when the units at the new scale do not fit 64 bits.
    std::optional<Numeric> checkedRescaled(int scale) const;
    double toDouble() const;
    // "1234.50" style: '.' as the separator, exactly `scale` decimals.
    QString toString() const;

    Numeric operator+(const Numeric& other) const;
    Numeric operator-(const Numeric& other) const;
    bool operator==(const Numeric& other) const;
    bool operator<(const Numeric& other) const;

private:
    std::int64_t m_units = 0;
    int m_scale = 0;
};

// Registers the type with Qt's meta system and its conversions to double and text, so that
// QVariant::toDouble() and toString() work on a variant that holds a Numeric.
void registerNumericType();

}  // namespace db

Q_DECLARE_TYPEINFO(db::Numeric, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(db::Numeric)
