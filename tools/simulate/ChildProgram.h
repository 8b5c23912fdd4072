#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace simulate {

// One of our programs run to its end for a step of the set-up (create a database, publish the
// Department's references): what it printed, and a failure as an exception that says which
// step failed and what the program wrote.
class ChildProgram {
public:
    struct Result {
        QString output;
        QString errors;
        qint64 elapsedMs = 0;
    };

    // Throws std::runtime_error when the program does not start, runs past `timeoutMs`, or ends
    // with another code than 0.
    static Result run(const QString& program, const QStringList& arguments, int timeoutMs = 600000,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
};

}  // namespace simulate
