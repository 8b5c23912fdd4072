#pragma once

#include "files/import/ImportCounts.h"
#include "files/import/ImportEnvironment.h"

#include <QString>
#include <QStringList>

namespace core {
struct RunState;
}

namespace files {

class ImportProgress;

// Loads reference tables from DBF files named after them, record by record by primary key, in
// the shared transaction, keeping the result text the window shows and the log file keeps.
// One object per load run. Record errors are counted and logged and the next record follows;
// a missing table or an unreadable file stops that file only.
class ReferenceImport {
public:
    ReferenceImport(ImportEnvironment environment, ImportProgress& progress);

    // Only the administrator loads: AppError for anybody else.
    static void requireAdministrator(const core::RunState& state);

    // "Сохранять после каждых 1000 записей": the rows loaded so far are committed after every
    // thousand added or updated rows.
    void setSaveEvery1000(bool save) { m_saveEvery1000 = save; }

    // One reference file chosen by the user. Ends by asking whether to keep what was loaded.
    void loadFile(const QString& path);
    // The declarations folder: checked for "ALC.DBF"; nothing is loaded from it.
    void loadDeclarations(const QString& folder);
    // The start-up load of the folder "import": every reference file, committed only when no
    // record failed; the files are deleted afterwards unless the user keeps them for the next
    // start after a failed or stopped load.
    void loadAutomatic(const QString& folder);
    // Files named on the command line, in the order given: committed only when no record
    // failed, rolled back otherwise; nothing is asked.
    void loadUnattended(const QStringList& paths);

    // While loading: what was loaded so far. After a load rolled back for its errors: what it
    // kept (the rows saved every thousand, or none).
    const ImportCounts& counts() const { return m_counts; }
    const QStringList& resultText() const { return m_lines; }
    bool stopped() const { return m_stopped; }

private:
    enum class Ending { AskUser, CommitUnlessErrors };

    void startLoad();
    void loadTable(const QString& path, const QString& table);
    void loadRecords(class DbfTable& dbf, const QString& table);
    void recordFailed(const class DbfTable& dbf, const QString& table, const std::exception& error);
    void saveProgress();
    void finishLoad(Ending ending, const QString& source);
    void tableFailed(const QString& message);
    void deleteFiles(const QStringList& paths);
    void log(const QString& line);

    ImportEnvironment m_env;
    ImportProgress& m_progress;
    bool m_saveEvery1000 = false;
    ImportCounts m_counts;
    int m_savedAt = 0;
    ImportCounts m_saved;  // the counts at the last save of every thousand rows
    QStringList m_lines;
    bool m_stopped = false;
};

}  // namespace files
