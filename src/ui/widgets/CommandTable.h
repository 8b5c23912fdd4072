#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QAction;

namespace core {
class AppErrorHandler;
class Prompts;
}  // namespace core

namespace ui {

// The commands of a main window by the names of their actions: a handler per name, run under
// the application's error handling. A name without a handler is a command of a later version
// and says so — never a silent no-op.
class CommandTable {
public:
    using Handler = std::function<void()>;

    // `action` finds the window's action of a name, for the caption the message names.
    CommandTable(core::AppErrorHandler& errors, core::Prompts& prompts, std::function<QAction*(const QString&)> action);

    void insert(const QString& name, Handler handler) { m_handlers.insert(name, std::move(handler)); }
    void run(const QString& name);
    // Runs `work`; an error it throws goes to the error handler.
    void guarded(const std::function<void()>& work);
    void notAvailable(const QString& name);

private:
    core::AppErrorHandler& m_errors;
    core::Prompts& m_prompts;
    std::function<QAction*(const QString&)> m_action;
    QHash<QString, Handler> m_handlers;
};

}  // namespace ui
