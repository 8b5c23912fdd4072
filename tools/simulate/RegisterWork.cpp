#include "Roles.h"

#include "RegisterDesk.h"
#include "RegisterSteps.h"
#include "Workstation.h"

#include <memory>

namespace simulate {

namespace {

// The desk lives for the workstation's day: the list stays open between pieces of work, as it
// does in the window. It is made at the first piece, when the workstation is there to hold it.
struct DeskHolder {
    std::unique_ptr<RegisterDesk> desk;
};

using DeskWork = void (*)(Workstation&, RegisterDesk&);

Operation deskOperation(const QString& kind, int weight, DeskWork work, const std::shared_ptr<DeskHolder>& holder)
{
    return {kind, weight, [work, holder](Workstation& workstation) {
                if (!holder->desk)
                    holder->desk = std::make_unique<RegisterDesk>(workstation);
                work(workstation, *holder->desk);
            }};
}

}  // namespace

QList<Operation> registerOperations(const QString& role)
{
    auto desk = std::make_shared<DeskHolder>();
    if (role == QLatin1String("registrar")) {
        return {deskOperation(QStringLiteral("register.list"), 2, workOnList, desk),
                deskOperation(QStringLiteral("register.person"), 3, workOnPerson, desk),
                deskOperation(QStringLiteral("register.addPerson"), 3, addPerson, desk),
                deskOperation(QStringLiteral("register.changePerson"), 3, changePerson, desk),
                deskOperation(QStringLiteral("register.category"), 2, saveCategory, desk),
                deskOperation(QStringLiteral("register.presence"), 3, savePresence, desk),
                deskOperation(QStringLiteral("register.addScheme"), 3, addScheme, desk),
                deskOperation(QStringLiteral("register.changeScheme"), 2, changeScheme, desk),
                deskOperation(QStringLiteral("register.copyScheme"), 1, copyScheme, desk),
                deskOperation(QStringLiteral("register.endScheme"), 1, endScheme, desk),
                deskOperation(QStringLiteral("register.delete"), 1, deleteSomething, desk)};
    }
    if (role == QLatin1String("admin")) {
        return {{QStringLiteral("register.summaryReport"), 2, summaryReport},
                // "Контроль" and the load from prescriptions are an administrator's weekly work,
                // not an hourly one: drawn as often as the rest, they are done one time in four.
                {QStringLiteral("register.control"), 1,
                 [](Workstation& workstation) {
                     if (workstation.chance(0.25))
                         registerControl(workstation);
                 }},
                {QStringLiteral("register.monitoringLoad"), 1,
                 [](Workstation& workstation) {
                     if (workstation.chance(0.25))
                         monitoringLoad(workstation);
                 }},
                {QStringLiteral("register.upload"), 1,
                 [](Workstation& workstation) { uploadRegister(workstation, QStringLiteral("register.upload")); }}};
    }
    return {};
}

}  // namespace simulate
