#pragma once

#include <functional>

namespace core {

class DataModule;

// What an administrator's start-up checks of the database: the upgrade file beside the program,
// the schema version that needs the update, and the reference files waiting in the folder
// "import". Each asks first; nothing happens for other users. Errors go to the caller.
class UpgradeCheck {
public:
    // How the start-up load of reference files is shown. The application shows the import
    // window; without one (tests, headless runs) the load runs with the prompts alone.
    using AutomaticImport = std::function<void(DataModule&)>;
    static void setAutomaticImport(AutomaticImport show);

    explicit UpgradeCheck(DataModule& module) : m_module(module) {}

    // The three checks in order, for role "a" only.
    void run();

    void runUpgradeFile();
    void checkVersion();
    void offerReferenceFiles();

private:
    DataModule& m_module;
};

}  // namespace core
