/*
 * Implements the scripted prompts. Every call first appends an Entry describing its box. Calls
 * that need an answer then take the front of the single answer queue, so answers are used strictly
 * in order across all kinds of prompt. takeAs turns a queued cancel into nullopt and rejects an
 * answer of the wrong type, and ask also rejects a button the question does not offer. Because
 * each box is recorded before its answer is taken, a failing prompt is already in the log when it
 * throws. notify and showServerError only record. beginBusy and endBusy only move counters.
 */
#include "support/ScriptedPrompts.h"

#include <stdexcept>

namespace testsupport {

// Includes every kind of recorded box, notifications and server errors too, in the order they were
// shown.
QStringList ScriptedPrompts::texts() const
{
    QStringList result;
    for (const Entry& entry : m_entries)
        result << entry.text;
    return result;
}

const ScriptedPrompts::Entry& ScriptedPrompts::last() const
{
    // Throws instead of reading past an empty vector.
    if (m_entries.isEmpty())
        throw std::logic_error("no prompt was shown");
    return m_entries.last();
}

// Returns a reference into m_entries so the caller can fill kind-specific fields. The next append
// may move the vector, so callers finish with the reference before recording again.
ScriptedPrompts::Entry& ScriptedPrompts::record(Kind kind, const QString& title, const QString& text, PromptIcon icon)
{
    Entry entry;
    entry.kind = kind;
    entry.title = title;
    entry.text = text;
    entry.icon = icon;
    m_entries.append(entry);
    return m_entries.last();
}

ScriptedPrompts::Answer ScriptedPrompts::take(const Entry& entry)
{
    // The message names the prompt's title and text, so a failing test shows which box found the
    // queue empty.
    if (m_answers.empty())
        throw std::logic_error(("no answer queued for the prompt: " + entry.title + " / " + entry.text).toStdString());
    Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

template <typename T>
std::optional<T> ScriptedPrompts::takeAs(const Entry& entry)
{
    const Answer answer = take(entry);
    // Cancel is checked before the type, so cancelNext works for any kind of prompt. A mismatch
    // has already consumed its answer: a queued answerLine(2) met by enterText throws, and the 2
    // is gone.
    if (std::holds_alternative<Cancelled>(answer))
        return std::nullopt;
    if (const T* value = std::get_if<T>(&answer))
        return *value;
    throw std::logic_error(("an answer of another kind is queued for the prompt: " + entry.text).toStdString());
}

PromptButton ScriptedPrompts::ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons,
                                  PromptButton defaultButton)
{
    const Entry& entry = record(Kind::Ask, title, text, icon);
    const Answer answer = take(entry);
    if (std::holds_alternative<Cancelled>(answer))
        return (buttons & int(PromptButton::Cancel)) ? PromptButton::Cancel : PromptButton::No;
    const PromptButton* button = std::get_if<PromptButton>(&answer);
    // Throws when the answer is not a button, or is a button outside the question's set, such as
    // Cancel queued for a Yes|No question.
    if (!button || !(buttons & int(*button)))
        throw std::logic_error(("the queued answer is not a button of the question: " + text).toStdString());
    // Every answer is queued explicitly, so the default button never decides anything.
    Q_UNUSED(defaultButton);
    return *button;
}

void ScriptedPrompts::notify(const QString& title, const QString& text, PromptIcon icon)
{
    record(Kind::Notify, title, text, icon);
}

std::optional<int> ScriptedPrompts::chooseLine(const QString& title, const QString& label, const QStringList& lines,
                                               int current)
{
    Entry& entry = record(Kind::ChooseLine, title, label);
    entry.lines = lines;
    Q_UNUSED(current);
    const std::optional<int> line = takeAs<int>(entry);
    // With three lines, 0 to 2 pass and -1 or 3 throw. A cancel (nullopt) passes unchecked.
    if (line && (*line < 0 || *line >= lines.size()))
        throw std::logic_error("the queued line is outside the list");
    return line;
}

std::optional<QString> ScriptedPrompts::enterText(const QString& title, const QString& label, const QString& initial,
                                                  bool masked)
{
    Entry& entry = record(Kind::EnterText, title, label);
    entry.initial = initial;
    entry.masked = masked;
    // The initial text and the masking flag are kept so that a test can check that a password
    // field was masked.
    return takeAs<QString>(m_entries.last());
}

std::optional<QDate> ScriptedPrompts::enterDate(const QString& title, const QString& label, const QDate& initial)
{
    Entry& entry = record(Kind::EnterDate, title, label);
    // Stored as ISO text; an invalid date gives an empty string.
    entry.initial = initial.toString(Qt::ISODate);
    return takeAs<QDate>(entry);
}

std::optional<QString> ScriptedPrompts::chooseFile(const QString& title, const QString& start, const QString& filter,
                                                   FileChoice choice)
{
    // The filter is recorded as the entry's text and the start folder as its initial value; the
    // open/save choice is not recorded.
    Entry& entry = record(Kind::ChooseFile, title, filter);
    entry.initial = start;
    Q_UNUSED(choice);
    return takeAs<QString>(entry);
}

std::optional<QString> ScriptedPrompts::chooseFolder(const QString& title, const QString& start)
{
    Entry& entry = record(Kind::ChooseFolder, title, QString());
    entry.initial = start;
    return takeAs<QString>(entry);
}

void ScriptedPrompts::showServerError(const ServerErrorReport& report)
{
    // The icon is always Error, and the whole report is kept for inspection.
    Entry& entry = record(Kind::ServerError, report.caption, report.text, PromptIcon::Error);
    entry.serverError = report;
}

void ScriptedPrompts::beginBusy()
{
    // Depth counts guards open now; count counts guards ever opened. endBusy lowers only depth, so
    // count keeps the total.
    ++m_busyDepth;
    ++m_busyCount;
}

void ScriptedPrompts::endBusy()
{
    --m_busyDepth;
}

}  // namespace testsupport
