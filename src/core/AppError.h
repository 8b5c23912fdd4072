#pragma once

#include <QString>

#include <stdexcept>

namespace core {

// An operation of the program that cannot go on, with the Russian message the user reads.
// The application-wide handler shows it in a message box with the given caption.
class AppError : public std::runtime_error {
public:
    explicit AppError(QString message, QString caption = QStringLiteral("Ошибка"))
        : std::runtime_error(message.toStdString()), m_message(std::move(message)), m_caption(std::move(caption))
    {
    }

    const QString& message() const { return m_message; }
    const QString& caption() const { return m_caption; }

private:
    QString m_message;
    QString m_caption;
};

}  // namespace core
