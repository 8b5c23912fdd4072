#pragma once

#include <QString>
#include <QVector>

namespace db {
class Database;
}

namespace beneficiaries {

// One person of the Pension Fund register's latest load who is not excluded: the key the person
// card takes ("SS|DATE_REG") and the line the choice shows (names, birth date, SNILS, load date).
struct PensionFundPerson {
    QString key;
    QString text;
};

QVector<PensionFundPerson> pensionFundChoices(db::Database& database);

}  // namespace beneficiaries
