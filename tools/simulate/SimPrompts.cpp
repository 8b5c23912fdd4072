/*
 * Stands in for the user at every prompt with scripted answers. Each prompt method first records
 * its title and text through keep, then takes the oldest queued answer through next, and uses its
 * own default only when the queue is empty. A queued answer of the wrong type, or out of range,
 * counts as a cancel for input prompts, while ask falls back to its default button. takeMessages
 * and takeServerDetails drain what was collected, so each operation starts with empty lists.
 */
#include "SimPrompts.h"

namespace simulate {

using core::PromptButton;

QStringList SimPrompts::takeMessages()
{
    QStringList messages;
    // Swapping with an empty list returns the texts and empties the member in one step, so the
    // next call sees only texts shown after this one.
    messages.swap(m_messages);
    return messages;
}

QStringList SimPrompts::takeServerDetails()
{
    QStringList details;
    details.swap(m_serverDetails);
    return details;
}

void SimPrompts::keep(const QString& title, const QString& text)
{
    // An empty title gives the text alone; title "Save" and text "Done" give "Save: Done".
    m_messages << (title.isEmpty() ? text : title + QStringLiteral(": ") + text);
}

std::optional<SimPrompts::Answer> SimPrompts::next()
{
    if (m_answers.empty())
        return std::nullopt;
    // The front answer is moved out before pop_front destroys it.
    std::optional<Answer> answer(std::in_place, std::move(m_answers.front()));
    m_answers.pop_front();
    return answer;
}

PromptButton SimPrompts::ask(const QString& title, const QString& text, core::PromptIcon, core::PromptButtons buttons,
                             PromptButton defaultButton)
{
    keep(title, text);
    // buttons is a flag set, and offered tests whether a button's bit is in it.
    const auto offered = [buttons](PromptButton button) { return (buttons & int(button)) != 0; };
    if (const std::optional<Answer> answer = next()) {
        // A queued button that the box does not offer is ignored, and the default choice below
        // applies.
        if (const PromptButton* button = std::get_if<PromptButton>(&*answer); button && offered(*button))
            return *button;
        // A cancel becomes Cancel where offered, else No, so a Yes/No question reads a cancel as
        // No.
        if (std::holds_alternative<Cancelled>(*answer))
            return offered(PromptButton::Cancel) ? PromptButton::Cancel : PromptButton::No;
    }
    // Yes is preferred to Ok; defaultButton is used only when neither is offered.
    for (PromptButton button : {PromptButton::Yes, PromptButton::Ok})
        if (offered(button))
            return button;
    return defaultButton;
}

void SimPrompts::notify(const QString& title, const QString& text, core::PromptIcon)
{
    keep(title, text);
}

std::optional<int> SimPrompts::chooseLine(const QString& title, const QString& label, const QStringList& lines,
                                          int current)
{
    keep(title, label);
    if (const std::optional<Answer> answer = next()) {
        // A non-integer answer or an index outside lines is taken as a cancel, not replaced by a
        // default.
        if (const int* line = std::get_if<int>(&*answer); line && *line >= 0 && *line < lines.size())
            return *line;
        return std::nullopt;
    }
    if (lines.isEmpty())
        return std::nullopt;
    // With no queued answer, a valid current is kept, else the first line; current -1 with three
    // lines gives 0.
    return current >= 0 && current < lines.size() ? current : 0;
}

std::optional<QString> SimPrompts::enterText(const QString& title, const QString& label, const QString& initial, bool)
{
    keep(title, label);
    if (const std::optional<Answer> answer = next()) {
        if (const QString* text = std::get_if<QString>(&*answer))
            return *text;
        return std::nullopt;
    }
    return initial;
}

std::optional<QDate> SimPrompts::enterDate(const QString& title, const QString& label, const QDate& initial)
{
    keep(title, label);
    if (const std::optional<Answer> answer = next()) {
        if (const QDate* date = std::get_if<QDate>(&*answer))
            return *date;
        return std::nullopt;
    }
    return initial;
}

std::optional<QString> SimPrompts::chooseFile(const QString& title, const QString&, const QString&, core::FileChoice)
{
    // Only the title is kept for file and folder choices, and without a queued path they always
    // end as a cancel.
    keep(title, QString());
    if (const std::optional<Answer> answer = next())
        if (const QString* path = std::get_if<QString>(&*answer))
            return *path;
    return std::nullopt;
}

std::optional<QString> SimPrompts::chooseFolder(const QString& title, const QString&)
{
    keep(title, QString());
    if (const std::optional<Answer> answer = next())
        if (const QString* path = std::get_if<QString>(&*answer))
            return *path;
    return std::nullopt;
}

void SimPrompts::showServerError(const core::ServerErrorReport& report)
{
    keep(report.caption, report.text);
    // The server's own message goes to a separate list, so the messages hold only the caption and
    // text the user saw.
    m_serverDetails << report.serverMessage;
}

}  // namespace simulate
