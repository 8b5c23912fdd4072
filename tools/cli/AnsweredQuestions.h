/*
 * Wraps a StderrPrompts as a core::Prompts so that a command can answer chosen questions from its
 * flags. Callers register question texts with answer() before the run, and ask() then returns the
 * registered button for a matching text. Every other method forwards to the wrapped prompts,
 * except the busy markers, which do nothing. The wrapped object is held by reference and must
 * outlive this one.
 */
#pragma once

#include "StderrPrompts.h"

#include <QHash>

namespace cli {

// The headless user for a command whose flags answer some questions: a question with one of
// the given texts gets the given answer, every other box goes to StderrPrompts as usual.
class AnsweredQuestions : public core::Prompts {
public:
    explicit AnsweredQuestions(StderrPrompts& prompts) : m_prompts(prompts) {}

    // Keyed by the exact question text; registering the same text again replaces the earlier
    // answer.
    void answer(const QString& question, core::PromptButton button) { m_answers.insert(question, button); }

    core::PromptButton ask(const QString& title, const QString& text, core::PromptIcon icon,
                           core::PromptButtons buttons, core::PromptButton defaultButton) override;
    void notify(const QString& title, const QString& text, core::PromptIcon icon) override
    {
        m_prompts.notify(title, text, icon);
    }
    std::optional<int> chooseLine(const QString& title, const QString& label, const QStringList& lines,
                                  int current) override
    {
        return m_prompts.chooseLine(title, label, lines, current);
    }
    std::optional<QString> enterText(const QString& title, const QString& label, const QString& initial,
                                     bool masked) override
    {
        return m_prompts.enterText(title, label, initial, masked);
    }
    std::optional<QDate> enterDate(const QString& title, const QString& label, const QDate& initial) override
    {
        return m_prompts.enterDate(title, label, initial);
    }
    std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter,
                                      core::FileChoice choice) override
    {
        return m_prompts.chooseFile(title, start, filter, choice);
    }
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override
    {
        return m_prompts.chooseFolder(title, start);
    }
    void showServerError(const core::ServerErrorReport& report) override { m_prompts.showServerError(report); }
    // Busy markers are not forwarded; beginBusy and endBusy are both no-ops.
    void beginBusy() override {}
    void endBusy() override {}

private:
    StderrPrompts& m_prompts;
    QHash<QString, core::PromptButton> m_answers;
};

}  // namespace cli
