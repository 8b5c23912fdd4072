/*
 * Dispatches named commands to registered handlers and runs each one inside guarded, so a
 * std::exception goes to the application error handler. A name with no handler, or with an empty
 * one, gets an informational prompt naming the command's caption.
 */
#include "ui/widgets/CommandTable.h"

#include "core/AppErrorHandler.h"
#include "core/Prompts.h"

#include <QAction>

namespace ui {

CommandTable::CommandTable(core::AppErrorHandler& errors, core::Prompts& prompts,
                           std::function<QAction*(const QString&)> action)
    : m_errors(errors), m_prompts(prompts), m_action(std::move(action))
{
}

void CommandTable::run(const QString& name)
{
    guarded([this, name] {
        const auto found = m_handlers.constFind(name);
        // An empty std::function counts as missing, so inserting a null handler also gives the
        // not-available message.
        if (found == m_handlers.constEnd() || !*found)
            notAvailable(name);
        else
            (*found)();
    });
}

void CommandTable::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        m_errors.handle(error);
    }
}

void CommandTable::notAvailable(const QString& name)
{
    const QAction* command = m_action ? m_action(name) : nullptr;
    QString caption = command ? command->text() : name;
    // Ampersands mark mnemonics in action text; removing them turns "&Open" into "Open" for the
    // message.
    caption.remove(u'&');
    m_prompts.info(QStringLiteral("Команда \"%1\" пока недоступна: она появится в следующей версии программы.").arg(caption));
}

}  // namespace ui
