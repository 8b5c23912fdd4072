/*
 * Implements an exact decimal held as a 64-bit count of units and a scale. Values come from
 * integers, from doubles rounded half away from zero or from text, and rescaled and
 * checkedRescaled move them between scales. The arithmetic and comparison operators first bring
 * both sides to the larger scale. registerNumericType makes the type and its conversions known to
 * QVariant once per process.
 */
#include "db/Numeric.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace db {
namespace {

// Powers of ten up to 10^18, the largest that fits in int64.
constexpr std::int64_t kPowers[] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000,
                                    100000000000000000,
                                    1000000000000000000};

std::int64_t power10(int n)
{
    // Exponents outside 0..18 are clamped, so power10(-1) is 1 and power10(25) is 10^18;
    // checkedRescaled handles gaps above 18 itself.
    return kPowers[std::clamp(n, 0, 18)];
}

}  // namespace

Numeric Numeric::fromDouble(double value, int scale)
{
    // Example: 1.25 at scale 1 is 12.5, which llround turns into 13 units, printed as "1.3".
    return Numeric(static_cast<std::int64_t>(std::llround(value * static_cast<double>(power10(scale)))), scale);
}

std::optional<Numeric> Numeric::fromString(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int pos = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        pos = 1;
    }
    std::int64_t units = 0;
    int scale = 0;
    bool seenSeparator = false;
    bool seenDigit = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == u'.' || c == u',') {
            if (seenSeparator)
                return std::nullopt;
            seenSeparator = true;
            continue;
        }
        // isDigit also accepts non-ASCII digits, so anything above '9' is refused as well.
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
        // At most 18 decimals are read and every step is overflow-checked, so overlong input
        // yields nothing instead of a wrapped value.
        if (scale >= 18 || __builtin_mul_overflow(units, 10, &units) ||
            __builtin_add_overflow(units, c.unicode() - u'0', &units))
            return std::nullopt;
        seenDigit = true;
        if (seenSeparator)
            ++scale;
    }
    // A lone sign or separator has no digit and is refused; "12." gives 12 at scale 0 and ".5"
    // gives 5 at scale 1.
    if (!seenDigit)
        return std::nullopt;
    return Numeric(negative ? -units : units, scale);
}

Numeric Numeric::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return Numeric(m_units * power10(scale - m_scale), scale);
    const std::int64_t divisor = power10(m_scale - scale);
    std::int64_t q = m_units / divisor;
    const std::int64_t r = m_units % divisor;
    // Division truncates toward zero and the remainder then rounds half away: 1235 at scale 3 to
    // scale 1 has remainder 35 and stays 12, while -125 at scale 2 to 1 has remainder -5 and
    // becomes -13.
    if (2 * std::abs(r) >= divisor)
        q += (m_units < 0) ? -1 : 1;
    return Numeric(q, scale);
}

std::optional<Numeric> Numeric::checkedRescaled(int scale) const
{
    if (scale <= m_scale)
        return rescaled(scale);
    // A gap of more than 18 digits has no power in the table, and only zero fits it. Smaller gaps
    // are checked below, so 10^17 units at scale 0 moved to scale 2 yields nothing.
    if (scale - m_scale > 18)
        return m_units == 0 ? std::optional<Numeric>(Numeric(0, scale)) : std::nullopt;
    std::int64_t units = 0;
    if (__builtin_mul_overflow(m_units, power10(scale - m_scale), &units))
        return std::nullopt;
    return Numeric(units, scale);
}

double Numeric::toDouble() const
{
    return static_cast<double>(m_units) / static_cast<double>(power10(m_scale));
}

QString Numeric::toString() const
{
    const bool negative = m_units < 0;
    // Unsigned arithmetic keeps the most negative value printable.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(m_units) : std::uint64_t(m_units);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        // Zeros are prepended so that one digit stays before the point: 5 at scale 3 becomes
        // "0005" and then "0.005".
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - m_scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

Numeric Numeric::operator+(const Numeric& other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    return Numeric(rescaled(scale).m_units + other.rescaled(scale).m_units, scale);
}

Numeric Numeric::operator-(const Numeric& other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    return Numeric(rescaled(scale).m_units - other.rescaled(scale).m_units, scale);
}

bool Numeric::operator==(const Numeric& other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    // Equal values at different scales compare equal: 1.5 as (15, 1) equals 1.50 as (150, 2).
    return rescaled(scale).m_units == other.rescaled(scale).m_units;
}

bool Numeric::operator<(const Numeric& other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    return rescaled(scale).m_units < other.rescaled(scale).m_units;
}

void registerNumericType()
{
    // The static initializer runs the registration only once, even across threads.
    static const bool registered = [] {
        qRegisterMetaType<Numeric>();
        QMetaType::registerConverter<Numeric, double>(&Numeric::toDouble);
        QMetaType::registerConverter<Numeric, QString>(&Numeric::toString);
        return true;
    }();
    (void)registered;
}

}  // namespace db
