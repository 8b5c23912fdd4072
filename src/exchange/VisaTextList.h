#pragma once

#include <QStringList>

namespace db {
class Database;
}

namespace exchange {

// The visas the request list shows, as "name=value" lines: the name is the period start and
// the version date (dd.MM.yyyy), the source, the institution and the visa kind joined by ";",
// the value the visa's text. Built from the live visa records in id order.
QStringList readVisaTexts(db::Database& database);

}  // namespace exchange
