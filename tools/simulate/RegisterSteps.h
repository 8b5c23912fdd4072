#pragma once

#include "OperationRecord.h"

#include <QString>

#include <functional>
#include <optional>

namespace simulate {

class RegisterDesk;
class Workstation;

// The register window's work of one user, piece by piece: each opens the persons list when the
// user has none open, selects a person (the details panel loads), and does one thing with a card.
void workOnList(Workstation& workstation, RegisterDesk& desk);
void workOnPerson(Workstation& workstation, RegisterDesk& desk);
void addPerson(Workstation& workstation, RegisterDesk& desk);
void changePerson(Workstation& workstation, RegisterDesk& desk);
void saveCategory(Workstation& workstation, RegisterDesk& desk);
void savePresence(Workstation& workstation, RegisterDesk& desk);
void addScheme(Workstation& workstation, RegisterDesk& desk);
void changeScheme(Workstation& workstation, RegisterDesk& desk);
void copyScheme(Workstation& workstation, RegisterDesk& desk);
void endScheme(Workstation& workstation, RegisterDesk& desk);
void deleteSomething(Workstation& workstation, RegisterDesk& desk);

// The administrator's register work: reports, the data check, the monitoring load, and the
// upload started by hand.
void summaryReport(Workstation& workstation);
void registerControl(Workstation& workstation);
void monitoringLoad(Workstation& workstation);
void uploadRegister(Workstation& workstation, const QString& kind);

// A card's "ОК" as the dialog runs it: a refusal the card shows (a duplicate, a closing guard,
// a rule the other workstation's change now breaks) goes to the program's error handler, the
// card stays open and the user gives up: the operation ends Refused ("rule"). A save that
// failed in the database is no refusal and goes on to Workstation::run.
bool savedLikeDialog(Workstation& workstation, OperationRecord& record, const std::function<void()>& save);

// A new row's key was not the one the table offered just before the save: another writer took
// it and the card wrote under the next free key without telling the user.
void noteKeyClash(OperationRecord& record, qint64 offered, qint64 used);

// savedLikeDialog for a card's save that gives the row's key back (nothing when the card's rules
// refused it), with noteKeyClash for a new row whose offered key is given.
std::optional<qint64> saveThroughCard(Workstation& workstation, OperationRecord& record, std::optional<qint64> offered,
                                      const std::function<std::optional<qint64>()>& save);

}  // namespace simulate
