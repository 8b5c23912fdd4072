/*
 * Turns the common boxes into single calls on the two virtual ones: info, warning and error pass a
 * fixed icon to notify, whose title comes before the text, and confirm and askYesNo offer a fixed
 * button pair to ask.
 */
#include "core/Prompts.h"

namespace core {

void Prompts::info(const QString& text, const QString& title)
{
    notify(title, text, PromptIcon::Information);
}

void Prompts::warning(const QString& text, const QString& title)
{
    notify(title, text, PromptIcon::Warning);
}

void Prompts::error(const QString& text, const QString& title)
{
    notify(title, text, PromptIcon::Error);
}

bool Prompts::confirm(const QString& text, const QString& title, PromptButton defaultButton)
{
    return ask(title, text, PromptIcon::Warning, PromptButton::Ok | PromptButton::Cancel, defaultButton)
        == PromptButton::Ok;
}

bool Prompts::askYesNo(const QString& text, PromptButton defaultButton, const QString& title)
{
    return ask(title, text, PromptIcon::Question, PromptButton::Yes | PromptButton::No, defaultButton) == PromptButton::Yes;
}

}  // namespace core
