#pragma once

#include <QString>

namespace simulate {

// Where the programs the coordinator starts live: beside parvenox-simulate when installed, or in
// their own folders of the build tree (build/tools/admin/, build/tools/department/).
class ToolPaths {
public:
    // Looks beside `simulateExe`; throws std::runtime_error naming a program it cannot find.
    explicit ToolPaths(const QString& simulateExe);

    const QString& simulate() const { return m_simulate; }
    const QString& admin() const { return m_admin; }
    const QString& department() const { return m_department; }
    // The stand-in's demo publish file: installed under share/parvenox, else the source tree's.
    const QString& publishFile() const { return m_publishFile; }

private:
    QString m_simulate;
    QString m_admin;
    QString m_department;
    QString m_publishFile;
};

}  // namespace simulate
