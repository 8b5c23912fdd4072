#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace simulate {

class Workstation;

// One kind of work a role does during the day, drawn with the given weight. `run` does it through
// the classes the windows call and records each operation with Workstation::run (one piece of
// work may record several operations: open a request, then save a line).
struct Operation {
    QString kind;
    int weight = 1;
    std::function<void(Workstation&)> run;
};

// The request side of a role's day (doctor, head, admin) and the register side (registrar,
// admin). A role without work on a side gets an empty list.
QList<Operation> requestOperations(const QString& role);
QList<Operation> registerOperations(const QString& role);

// What every workstation does when its program starts in the morning, before any other work
// (the start-up reference update the main window runs).
void startOfDay(Workstation& workstation);
// The night's unattended work: the register upload.
void nightWork(Workstation& workstation);
// The sibling monitoring program's writes of the day into the tables both programs share.
void siblingWork(Workstation& workstation);

// A whole day of a workstation: the start, then `operations` pieces of work of its role drawn
// from the seeded random source (the night and the sibling have their own).
void runDay(Workstation& workstation);

}  // namespace simulate
