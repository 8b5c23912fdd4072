/*
 * Wraps QApplication::notify so that a std::exception thrown while delivering an event reaches the
 * handler set by setErrorHandler; without a handler it is rethrown.
 */
#include "ui/core/Application.h"

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (m_handler)
            m_handler(error);
        else
            throw;
    }
    // Reached only after the handler has run; the event then counts as not handled.
    return false;
}

}  // namespace ui
