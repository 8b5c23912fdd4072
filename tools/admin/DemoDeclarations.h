#pragma once

namespace db {
class Database;
}

namespace admin {

// A few months of retail-sale declarations, so that every standard report has rows: declarants
// in two districts and one without a district (one of them never declares), local and
// out-of-region suppliers (one licence ended, one supplier missing from the reference), three
// product types, batches of the last three months of the current year and of the year before,
// a few whose end stock does not add up and a pair of duplicates.
void seedDeclarations(db::Database& database);

}  // namespace admin
