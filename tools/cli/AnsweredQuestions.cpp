/*
 * Returns the preset answer only when the question's exact text was registered and that answer is
 * among the offered buttons; otherwise the real StderrPrompts asks.
 */
#include "AnsweredQuestions.h"

namespace cli {

core::PromptButton AnsweredQuestions::ask(const QString& title, const QString& text, core::PromptIcon icon,
                                          core::PromptButtons buttons, core::PromptButton defaultButton)
{
    const auto found = m_answers.constFind(text);
    if (found == m_answers.constEnd() || !(buttons & int(*found)))
        return m_prompts.ask(title, text, icon, buttons, defaultButton);
    // The echoed line shows Да for a Yes answer and OK for any other.
    const QString word = *found == core::PromptButton::Yes ? QStringLiteral("Да") : QStringLiteral("OK");
    m_prompts.note(QStringLiteral("[%1] %2 -> %3").arg(title, text, word));
    return *found;
}

}  // namespace cli
