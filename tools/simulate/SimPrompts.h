#pragma once

#include "core/Prompts.h"

#include <QDate>
#include <QStringList>

#include <deque>
#include <variant>

namespace simulate {

// The workstation's user, answering the program's questions. Answers queued by the operation
// are taken first, in order; without one the user answers the way a clerk who wants the work
// done does: Yes (or OK) to a question, the offered line, text or date to an input, Cancel to a
// file or folder choice. Every box is kept: its text goes into the operation's record, so the
// oracle can check that no user ever read the engine's English.
class SimPrompts : public core::Prompts {
public:
    struct Cancelled {};
    using Answer = std::variant<core::PromptButton, int, QString, QDate, Cancelled>;

    void queue(Answer answer) { m_answers.push_back(std::move(answer)); }
    void clearQueue() { m_answers.clear(); }

    // The texts shown since the last call ("title: text" per box), emptied.
    QStringList takeMessages();
    // The engine's own texts that the server error box keeps behind its details button.
    QStringList takeServerDetails();

    core::PromptButton ask(const QString& title, const QString& text, core::PromptIcon icon,
                           core::PromptButtons buttons, core::PromptButton defaultButton) override;
    void notify(const QString& title, const QString& text, core::PromptIcon icon) override;
    std::optional<int> chooseLine(const QString& title, const QString& label, const QStringList& lines,
                                  int current = -1) override;
    std::optional<QString> enterText(const QString& title, const QString& label, const QString& initial,
                                     bool masked = false) override;
    std::optional<QDate> enterDate(const QString& title, const QString& label, const QDate& initial) override;
    std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter,
                                      core::FileChoice choice = core::FileChoice::Open) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    void showServerError(const core::ServerErrorReport& report) override;
    void beginBusy() override {}
    void endBusy() override {}

private:
    void keep(const QString& title, const QString& text);
    std::optional<Answer> next();

    std::deque<Answer> m_answers;
    QStringList m_messages;
    QStringList m_serverDetails;
};

}  // namespace simulate
