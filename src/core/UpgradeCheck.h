#pragma once

namespace core {

class DataModule;
class ReferenceFilesLoad;

// What an administrator's start-up checks of the database: the upgrade file beside the program,
// the schema version that needs the update, and the reference files waiting in the folder
// "import". Each asks first; nothing happens for other users. Errors go to the caller.
class UpgradeCheck {
public:
    UpgradeCheck(DataModule& module, ReferenceFilesLoad& referenceFiles)
        : m_module(module), m_referenceFiles(referenceFiles)
    {
    }

    // The three checks in order, for role "a" only.
    void run();

    void runUpgradeFile();
    void checkVersion();
    void offerReferenceFiles();

private:
    DataModule& m_module;
    ReferenceFilesLoad& m_referenceFiles;
};

}  // namespace core
