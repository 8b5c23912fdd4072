#include "ui/register/OldRegisterImportRun.h"

#include "core/BusyCursor.h"
#include "core/DataModule.h"
#include "core/OldRegisterSettings.h"
#include "core/Prompts.h"
#include "register/OldRegisterImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStatusBar>

namespace ui {
namespace {

// A refusal may list thousands of rows; the box shows the beginning and says where to get all.
constexpr int kShownRefusedRows = 30;

// The import runs on the GUI thread: the status text is painted a few times a second, which
// costs the import nothing, and the user's clicks wait until it is over.
class StatusProgress {
public:
    explicit StatusProgress(QStatusBar& status) : m_status(status) { m_shown.start(); }
    ~StatusProgress() { m_status.clearMessage(); }
    StatusProgress(const StatusProgress&) = delete;
    StatusProgress& operator=(const StatusProgress&) = delete;

    void show(const QString& text)
    {
        if (m_shown.elapsed() < 100)
            return;
        m_status.showMessage(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_shown.restart();
    }

private:
    QStatusBar& m_status;
    QElapsedTimer m_shown;
};

}  // namespace

std::optional<QString> OldRegisterImportRun::execute(core::DataModule& module, QStatusBar& status)
{
    core::Prompts& prompts = module.prompts();
    const core::PromptButton answer =
        prompts.ask(QStringLiteral("Запрос"), beneficiaries::oldRegisterQuestion(), core::PromptIcon::Question,
                    (core::PromptButton::Yes | core::PromptButton::No) | int(core::PromptButton::Cancel),
                    core::PromptButton::Yes);
    if (answer != core::PromptButton::Yes)
        return std::nullopt;
    try {
        const db::Database::Params source = core::OldRegisterSettings::read(module.paths().settingsFile);
        core::BusyCursor busy(prompts);
        StatusProgress progress(status);
        beneficiaries::OldRegisterImport import(module.database(), module.state());
        import.setProgress([&progress](const QString& text) { progress.show(text); });
        return beneficiaries::oldRegisterDoneText(import.run(source));
    } catch (const std::exception& error) {
        prompts.info(beneficiaries::oldRegisterFailureText(error, kShownRefusedRows));
        return std::nullopt;
    }
}

}  // namespace ui
