#pragma once

#include "core/Prompts.h"

#include <QVector>

#include <deque>
#include <variant>

namespace testsupport {

using core::FileChoice;
using core::PromptButton;
using core::PromptButtons;
using core::PromptIcon;
using core::ServerErrorReport;

// Prompts for tests and benchmarks: answers come from a queue filled beforehand, and every
// box is recorded with its title, text and icon so a test can check the exact Russian words.
// A prompt that needs an answer when none of the right kind is queued throws std::logic_error
// naming the prompt, so a test never hangs on an unexpected question.
class ScriptedPrompts : public core::Prompts {
public:
    enum class Kind { Ask, Notify, ChooseLine, EnterText, EnterDate, ChooseFile, ChooseFolder, ServerError };

    struct Entry {
        Kind kind;
        QString title;
        QString text;
        PromptIcon icon = PromptIcon::None;
        QStringList lines;        // the list of a ChooseLine, the start path of a file choice
        QString initial;          // the prefilled text of EnterText
        bool masked = false;
        ServerErrorReport serverError;
    };

    // Queued answers, taken in order.
    void answer(PromptButton button) { m_answers.emplace_back(button); }
    void answerLine(int line) { m_answers.emplace_back(line); }
    void answerText(const QString& text) { m_answers.emplace_back(text); }
    void answerDate(const QDate& date) { m_answers.emplace_back(date); }
    void answerPath(const QString& path) { m_answers.emplace_back(path); }
    // The next prompt that can be cancelled is cancelled (a question gets Cancel).
    void cancelNext() { m_answers.emplace_back(Cancelled{}); }
    bool allAnswersUsed() const { return m_answers.empty(); }

    const QVector<Entry>& entries() const { return m_entries; }
    // The texts of all recorded boxes, in order.
    QStringList texts() const;
    const Entry& last() const;
    void clear() { m_entries.clear(); }

    // How many hourglass guards are open now, and how many were opened in all.
    int busyDepth() const { return m_busyDepth; }
    int busyCount() const { return m_busyCount; }

    PromptButton ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons,
                     PromptButton defaultButton) override;
    void notify(const QString& title, const QString& text, PromptIcon icon) override;
    std::optional<int> chooseLine(const QString& title, const QString& label, const QStringList& lines,
                                  int current) override;
    std::optional<QString> enterText(const QString& title, const QString& label, const QString& initial,
                                     bool masked) override;
    std::optional<QDate> enterDate(const QString& title, const QString& label, const QDate& initial) override;
    std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter,
                                      FileChoice choice) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    void showServerError(const ServerErrorReport& report) override;
    void beginBusy() override;
    void endBusy() override;

private:
    struct Cancelled {};
    using Answer = std::variant<PromptButton, int, QString, QDate, Cancelled>;

    Entry& record(Kind kind, const QString& title, const QString& text, PromptIcon icon = PromptIcon::None);
    Answer take(const Entry& entry);
    template <typename T>
    std::optional<T> takeAs(const Entry& entry);

    std::deque<Answer> m_answers;
    QVector<Entry> m_entries;
    int m_busyDepth = 0;
    int m_busyCount = 0;
};

}  // namespace testsupport
