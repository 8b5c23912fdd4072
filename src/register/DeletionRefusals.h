#pragma once

#include <QString>

namespace db {
class Database;
}

namespace beneficiaries {

// Nothing of the register is ever deleted: a person, a category, a presence or a scheme ends
// with a date or a mark instead, and the Department keeps its copy. The delete commands say
// why, and what to do instead.
struct DeletionRefusal {
    QString text;
    bool isError = true;  // an error box; otherwise an informing message
};

// Which detail lists of the selected person have rows: only those are asked about.
struct PersonDetails {
    bool categories = false;
    bool presences = false;
    bool schemes = false;
};

// The person's open category, open presence or actual scheme, in this order, or, when there is
// none, the message that persons are kept and how to move one between the sources.
DeletionRefusal personDeletionRefusal(db::Database& database, qint64 idp, const PersonDetails& details);

// The presence is the person's only open one of its register and source while actual schemes
// of that register and source exist, or else the message to give an exclusion date.
DeletionRefusal presenceDeletionRefusal(db::Database& database, qint64 idp, int registerId, int ltype);

DeletionRefusal categoryDeletionRefusal();
DeletionRefusal schemeDeletionRefusal();

}  // namespace beneficiaries
