/*
 * Turns the window's state into an enabled and a visible flag for every command in one pass,
 * keeping no state between calls.
 */
#include "register/RegisterActions.h"

namespace beneficiaries {

RegisterActions registerActionStates(const RegisterActionInputs& in)
{
    const bool writable = !in.readOnly;
    // Loading references and uploading also need reference updates left on; otherwise both stay
    // shown but disabled.
    const bool exchange = writable && !in.referenceUpdatesOff;
    RegisterActions a;
    a.newPerson = {in.institutionKnown && writable, true};
    a.editPerson = {in.persons && writable, true};
    a.deletePerson = {in.persons && writable, true};
    a.loadReferences = {exchange, true};
    a.upload = {exchange, true};
    // Parameters, like the service reports, monitoring load, import and base change below, stay
    // enabled but are shown only to administrators; import is shown only with the import rights as
    // well.
    a.params = {true, in.administrator};
    a.print = {in.persons, true};
    a.addCategory = {in.persons && writable, true};
    a.editCategory = {in.persons && in.categories && writable, true};
    a.deleteCategory = a.editCategory;
    a.addPresence = {in.persons && writable, true};
    a.editPresence = {in.persons && in.presences && writable, true};
    a.deletePresence = a.editPresence;
    a.journal = {in.persons, in.administrator};
    // Adding a scheme depends on presences, not on persons.
    a.addScheme = {in.presences && writable, true};
    a.copyScheme = {in.persons && writable, true};
    a.editScheme = {in.schemes && writable, true};
    a.deleteScheme = a.editScheme;
    a.serviceReports = {true, in.administrator};
    a.loadMonitoring = {true, in.administrator};
    a.importOld = {true, in.administrator && in.importRights};
    a.changeBase = {true, in.administrator};
    a.references = {in.administrator, true};
    return a;
}

}  // namespace beneficiaries
