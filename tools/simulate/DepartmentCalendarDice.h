#pragma once

#include <QString>
#include <QtGlobal>

namespace simulate {

// The Department's chance, fixed by the seed and by what is being decided. Every roll names its
// subject ("decide 0101001/1/2027-01-01/2027-02-01 #1"), so a decision does not depend on how
// many other rolls came before it: the same seed decides the same request the same way even
// when the workstations sent other requests in between.
class DepartmentCalendarDice {
public:
    explicit DepartmentCalendarDice(quint64 seed);

    // A number in [0, 1).
    double roll(const QString& subject) const;
    // A whole number from low to high, both included.
    int between(int low, int high, const QString& subject) const;
    bool chance(double probability, const QString& subject) const;

private:
    quint64 m_seed;
};

}  // namespace simulate
