/*
 * Defines import-old-register, which replaces the institution's register with data from the old
 * register database named in the settings file. Without --yes it only prints a preview of what
 * would be replaced and leaves the register unchanged. With --yes it runs the import and passes
 * the progress texts through ProgressLines to thin them out. Rights are checked inside the action,
 * after login, and the connection parameters of the source are read from the settings file at that
 * point.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "StderrPrompts.h"

#include "core/DataModule.h"
#include "core/OldRegisterSettings.h"
#include "core/RunState.h"
#include "register/OldRegisterImport.h"

#include <QElapsedTimer>

namespace cli {
namespace {

// A status line of the window is printed when a pass begins and then every few seconds: a
// scheduler's log wants to see the import move, not a line per row.
class ProgressLines {
public:
    explicit ProgressLines(StderrPrompts& prompts) : m_prompts(prompts) { m_shown.start(); }

    // The stage is the text before the first colon. "Persons: 120" and "Persons: 300" are
    // therefore one stage: the later text prints only when ten seconds have passed since the last
    // printed line. A new stage prints at once. A text without a colon is its own stage.
    void show(const QString& text)
    {
        const QString stage = text.section(u':', 0, 0);
        if (stage == m_stage && m_shown.elapsed() < kEverySeconds * 1000)
            return;
        m_stage = stage;
        m_prompts.note(text);
        m_shown.restart();
    }

private:
    static constexpr int kEverySeconds = 10;
    StderrPrompts& m_prompts;
    QString m_stage;
    QElapsedTimer m_shown;
};

int importOldRegister(CliSession& session, bool confirmed)
{
    core::DataModule& module = session.module();
    const core::RunState& state = module.state();
    // The same user the register window offers the command to.
    if (!state.isAdministrator() || state.registerAccess.trimmed() != QLatin1String("+;+") || state.readOnlyDatabase
        || state.institutionId.isEmpty())
        throw CliError(QStringLiteral("Загрузка из \"Tolvarin\" доступна администратору с полными правами на регистр "
                                      "(+;+) и учреждением, при базе данных текущей версии."));
    // Read before the branch on confirmation, so the preview and the import use the same source.
    const db::Database::Params source = core::OldRegisterSettings::read(module.paths().settingsFile);
    beneficiaries::OldRegisterImport import(module.database(), state);
    StderrPrompts& prompts = session.prompts();
    if (!confirmed) {
        const beneficiaries::OldRegisterPreview preview = import.preview(source);
        // When the source has no persons, the preview ends with the failure code even though
        // nothing was changed.
        if (!preview.hasPersons()) {
            prompts.note(beneficiaries::oldRegisterNothingToLoadText(preview.institutionOgrn));
            return kExitFailed;
        }
        prompts.note(preview.text());
        prompts.note(QStringLiteral("Регистр не изменён. Чтобы загрузить, повторите команду с --yes."));
        // A preview that found persons counts as success, and the register stays untouched.
        return kExitOk;
    }
    ProgressLines progress(prompts);
    import.setProgress([&progress](const QString& text) { progress.show(text); });
    try {
        // Any std::exception thrown by run is printed and turned into the failure code. Exceptions
        // not derived from std::exception pass on to the caller.
        prompts.note(beneficiaries::oldRegisterDoneText(import.run(source)));
    } catch (const std::exception& error) {
        // The whole list of refused rows: here nobody has to scroll a box.
        prompts.note(beneficiaries::oldRegisterFailureText(error));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

QVector<CliCommand> oldRegisterImportCommands()
{
    CliCommand command;
    command.name = QStringLiteral("import-old-register");
    command.usage = QStringLiteral("import-old-register [--yes]");
    command.summary = QStringLiteral("заменить регистр учреждения данными базы \"Tolvarin\" из раздела [OldRegister] файла "
                                     "настроек (без --yes — только сказать, что будет заменено; код 1, если загрузка "
                                     "не выполнена)");
    command.prepare = [](CliArguments& arguments) -> CliAction {
        // The switch is consumed here, and the action captures only the resulting bool.
        const bool confirmed = arguments.takeSwitch(QStringLiteral("--yes"));
        return [confirmed](CliSession& session) { return importOldRegister(session, confirmed); };
    };
    return {command};
}

}  // namespace cli
