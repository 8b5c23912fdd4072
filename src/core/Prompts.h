#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace core {

enum class PromptIcon { None, Information, Warning, Error, Question };

// Buttons of a question box; combine them with | into a PromptButtons mask.
enum class PromptButton { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8 };
using PromptButtons = int;
constexpr PromptButtons operator|(PromptButton a, PromptButton b) { return int(a) | int(b); }

enum class FileChoice { Open, Save };

// What the server error dialog shows: a Russian text for the code, and behind the details
// button the error number and the server's own message.
struct ServerErrorReport {
    QString caption;
    QString text;
    long code = 0;
    QString serverMessage;
};

// Every conversation of the program's logic with the user goes through this interface: the
// application passes the window implementation, tests a scripted one. Implementations are used
// on the GUI thread only.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A message box with the given buttons; returns the button chosen. Closing the box without a
    // choice gives Cancel when offered, else No, else the default button.
    virtual PromptButton ask(const QString& title, const QString& text, PromptIcon icon,
                             PromptButtons buttons, PromptButton defaultButton) = 0;
    // A message box with one OK button.
    virtual void notify(const QString& title, const QString& text, PromptIcon icon) = 0;
    // One line of a list; nothing when cancelled.
    virtual std::optional<int> chooseLine(const QString& title, const QString& label, const QStringList& lines,
                                          int current = -1) = 0;
    // A one-line text; `masked` hides what is typed. Nothing when cancelled.
    virtual std::optional<QString> enterText(const QString& title, const QString& label, const QString& initial,
                                             bool masked = false) = 0;
    virtual std::optional<QDate> enterDate(const QString& title, const QString& label, const QDate& initial) = 0;
    // `filter` in the form "Файлы БД (*.gdb);;Все файлы (*)".
    virtual std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter,
                                              FileChoice choice = FileChoice::Open) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& start) = 0;
    virtual void showServerError(const ServerErrorReport& report) = 0;

    // The hourglass; use BusyCursor rather than calling these directly.
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;

    // The boxes the program uses most.
    void info(const QString& text, const QString& title = QStringLiteral("Сообщение"));
    void warning(const QString& text, const QString& title = QStringLiteral("Ошибка"));
    void error(const QString& text, const QString& title = QStringLiteral("Ошибка"));
    // OK and Cancel with a warning icon; true on OK.
    bool confirm(const QString& text, const QString& title = QStringLiteral("Подтверждение"),
                 PromptButton defaultButton = PromptButton::Ok);
    // Yes and No with a question icon; true on Yes.
    bool askYesNo(const QString& text, PromptButton defaultButton = PromptButton::No,
                  const QString& title = QStringLiteral("Запрос"));
};

}  // namespace core
