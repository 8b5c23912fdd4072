/*
 * Turns a seed and a subject text into repeatable rolls: the subject's UTF-8 bytes are hashed,
 * combined with the mixed seed and mixed again, so a given seed and subject always yield the same
 * number.
 */
#include "DepartmentCalendarDice.h"

#include <QByteArray>

namespace simulate {

namespace {

// Our own hash rather than qHash: the rolls must stay the same across Qt versions and runs.
quint64 fnv1a(const QByteArray& bytes)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

quint64 splitmix(quint64 value)
{
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

}  // namespace

DepartmentCalendarDice::DepartmentCalendarDice(quint64 seed) : m_seed(seed) {}

double DepartmentCalendarDice::roll(const QString& subject) const
{
    const quint64 mixed = splitmix(splitmix(m_seed) ^ fnv1a(subject.toUtf8()));
    // The top 53 bits over 2^53 give a double in [0, 1).
    return static_cast<double>(mixed >> 11) / static_cast<double>(1ULL << 53);
}

int DepartmentCalendarDice::between(int low, int high, const QString& subject) const
{
    const int span = high - low + 1;
    // For low 1, high 3: span 3, a roll of 0.7 gives 2.1, so 1 + 2 = 3; qMin keeps the offset at
    // most span - 1.
    return low + qMin(span - 1, static_cast<int>(roll(subject) * span));
}

bool DepartmentCalendarDice::chance(double probability, const QString& subject) const
{
    return roll(subject) < probability;
}

}  // namespace simulate
