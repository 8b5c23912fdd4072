/*
 * Implements the headless prompts. Every box is written to standard error as UTF-8 lines,
 * questions are answered without waiting, and requests for text, dates, list lines, files or
 * folders return nothing. Line endings in box texts are normalised first. Warnings, errors and
 * server errors raise a problem count that a command can check.
 */
#include "StderrPrompts.h"

#include <cstdio>

namespace cli {
namespace {

// Message texts keep the CR LF of the boxes; on a terminal one line break is enough.
QString plain(const QString& text)
{
    // Order matters. CR LF pairs become one LF first, and only then does each lone CR become LF;
    // the other order would turn CR LF into two line breaks.
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

QString buttonName(core::PromptButton button)
{
    // None, and any value not listed, gives an empty name.
    switch (button) {
    case core::PromptButton::Ok:
        return QStringLiteral("OK");
    case core::PromptButton::Cancel:
        return QStringLiteral("Отмена");
    case core::PromptButton::Yes:
        return QStringLiteral("Да");
    case core::PromptButton::No:
        return QStringLiteral("Нет");
    case core::PromptButton::None:
        break;
    }
    return {};
}

}  // namespace

// The stream writes to the C stderr handle, with its encoding fixed to UTF-8.
StderrPrompts::StderrPrompts() : m_err(stderr)
{
    m_err.setEncoding(QStringConverter::Utf8);
}

void StderrPrompts::note(const QString& text)
{
    // Qt::endl flushes after each line, so lines appear at once even if the run stops early.
    m_err << plain(text) << Qt::endl;
}

void StderrPrompts::write(const QString& title, const QString& text)
{
    m_err << '[' << title << "] " << plain(text) << Qt::endl;
}

void StderrPrompts::unanswered(const QString& title, const QString& label)
{
    write(title, label + QStringLiteral(" (без ответа: команда работает без участия пользователя)"));
}

core::PromptButton StderrPrompts::ask(const QString& title, const QString& text, core::PromptIcon icon,
                                      core::PromptButtons buttons, core::PromptButton defaultButton)
{
    // Choice order: No if offered, else Cancel, else the given default. So Yes|No answers No,
    // OK|Cancel answers Cancel, and OK alone answers the default. The icon is not used.
    core::PromptButton answer = defaultButton;
    if (buttons & int(core::PromptButton::No))
        answer = core::PromptButton::No;
    else if (buttons & int(core::PromptButton::Cancel))
        answer = core::PromptButton::Cancel;
    // The chosen answer is printed after the text, so the log shows what the run decided.
    write(title, text + QStringLiteral(" -> ") + buttonName(answer));
    return answer;
}

void StderrPrompts::notify(const QString& title, const QString& text, core::PromptIcon icon)
{
    // Only warnings and errors count as problems; other icons do not.
    if (icon == core::PromptIcon::Warning || icon == core::PromptIcon::Error)
        ++m_problems;
    write(title, text);
}

std::optional<int> StderrPrompts::chooseLine(const QString& title, const QString& label, const QStringList&, int)
{
    unanswered(title, label);
    return std::nullopt;
}

std::optional<QString> StderrPrompts::enterText(const QString& title, const QString& label, const QString&, bool)
{
    unanswered(title, label);
    return std::nullopt;
}

std::optional<QDate> StderrPrompts::enterDate(const QString& title, const QString& label, const QDate&)
{
    unanswered(title, label);
    return std::nullopt;
}

std::optional<QString> StderrPrompts::chooseFile(const QString& title, const QString&, const QString&, core::FileChoice)
{
    // These boxes receive no label, so the title is printed both as the title and as the label.
    unanswered(title, title);
    return std::nullopt;
}

std::optional<QString> StderrPrompts::chooseFolder(const QString& title, const QString&)
{
    unanswered(title, title);
    return std::nullopt;
}

void StderrPrompts::showServerError(const core::ServerErrorReport& report)
{
    // A server error always counts as a problem. Its code and the server's message are printed on
    // a second line.
    ++m_problems;
    write(report.caption, report.text + QStringLiteral("\n") + QString::number(report.code) + QStringLiteral(": ") +
                              report.serverMessage);
}

}  // namespace cli
