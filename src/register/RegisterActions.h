#pragma once

namespace beneficiaries {

// Whether a command can be used now and whether it is shown at all.
struct CommandState {
    bool enabled = true;
    bool visible = true;
    bool operator==(const CommandState&) const = default;
};

// What decides the register window's commands.
struct RegisterActionInputs {
    bool readOnly = false;            // the database is older than the program
    bool institutionKnown = false;    // the user works for an institution
    bool administrator = false;       // role "a"
    bool importRights = false;        // register rights "+;+"
    bool referenceUpdatesOff = false; // "Не обновлять справочники" is ticked
    bool persons = false;             // the lists have rows
    bool categories = false;
    bool presences = false;
    bool schemes = false;
};

struct RegisterActions {
    CommandState newPerson, editPerson, deletePerson;
    CommandState loadReferences, upload, params, print;
    CommandState addCategory, editCategory, deleteCategory;
    CommandState addPresence, editPresence, deletePresence;
    CommandState journal, addScheme, copyScheme, editScheme, deleteScheme;
    CommandState serviceReports, loadMonitoring, importOld, changeBase, references;
};

// The commands by the lists and the user's rights; in read-only mode nothing edits, while
// filters, printing, reports and the check listing still work.
RegisterActions registerActionStates(const RegisterActionInputs& inputs);

}  // namespace beneficiaries
