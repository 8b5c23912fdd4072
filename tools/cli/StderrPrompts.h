#pragma once

#include "core/Prompts.h"

#include <QTextStream>

namespace cli {

// The user's side of a headless run: every box goes to standard error as its title and text,
// questions take the cautious answer (No, else Cancel, else the box's default), and nothing
// that needs typing or choosing is answered. Warnings and errors are counted, so a command can
// end with a failure code when one was shown.
class StderrPrompts : public core::Prompts {
public:
    StderrPrompts();

    int problemsShown() const { return m_problems; }
    void resetProblems() { m_problems = 0; }
    // A line of the run's own (a step, a summary), without a box.
    void note(const QString& text);

    core::PromptButton ask(const QString& title, const QString& text, core::PromptIcon icon,
                           core::PromptButtons buttons, core::PromptButton defaultButton) override;
    void notify(const QString& title, const QString& text, core::PromptIcon icon) override;
    std::optional<int> chooseLine(const QString& title, const QString& label, const QStringList& lines,
                                  int current) override;
    std::optional<QString> enterText(const QString& title, const QString& label, const QString& initial,
                                     bool masked) override;
    std::optional<QDate> enterDate(const QString& title, const QString& label, const QDate& initial) override;
    std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter,
                                      core::FileChoice choice) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    void showServerError(const core::ServerErrorReport& report) override;
    void beginBusy() override {}
    void endBusy() override {}

private:
    void write(const QString& title, const QString& text);
    void unanswered(const QString& title, const QString& label);

    QTextStream m_err;
    int m_problems = 0;
};

}  // namespace cli
