#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace ui {

// The application object: every error that escapes an event handler is handed to the
// program-wide handler instead of ending the program.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    void setErrorHandler(std::function<void(const std::exception&)> handler) { m_handler = std::move(handler); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<void(const std::exception&)> m_handler;
};

}  // namespace ui
