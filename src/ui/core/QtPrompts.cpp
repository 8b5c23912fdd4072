/*
 * Implements the prompts with Qt dialogs: message boxes with the requested buttons, input dialogs
 * for text and list choices, file and folder dialogs, the date and server error dialogs, and the
 * application override cursor for busy state. Each dialog is parented to the active window, or to
 * the stored parent when no window is active.
 */
#include "ui/core/QtPrompts.h"

#include "ui/core/DateInputDialog.h"
#include "ui/core/ServerErrorDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

// PromptIcon::None, and any value not listed, gives no icon.
QMessageBox::Icon boxIcon(core::PromptIcon icon)
{
    switch (icon) {
    case core::PromptIcon::Information:
        return QMessageBox::Information;
    case core::PromptIcon::Warning:
        return QMessageBox::Warning;
    case core::PromptIcon::Error:
        return QMessageBox::Critical;
    case core::PromptIcon::Question:
        return QMessageBox::Question;
    case core::PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonChoice {
    core::PromptButton prompt;
    const char* text;
    QMessageBox::ButtonRole role;
};

// This order is the order in which the buttons are added to the box, whatever the caller passes;
// each prompt value is also tested as a bit of the buttons mask.
const ButtonChoice kButtons[] = {
    {core::PromptButton::Ok, "OK", QMessageBox::AcceptRole},
    {core::PromptButton::Cancel, "Отмена", QMessageBox::RejectRole},
    {core::PromptButton::Yes, "Да", QMessageBox::YesRole},
    {core::PromptButton::No, "Нет", QMessageBox::NoRole},
};

}  // namespace

QWidget* QtPrompts::parent() const
{
    QWidget* active = QApplication::activeWindow();
    // m_parent may be null as well, which gives a dialog with no parent.
    return active ? active : m_parent.data();
}

core::PromptButton QtPrompts::ask(const QString& title, const QString& text, core::PromptIcon icon,
                                  core::PromptButtons buttons, core::PromptButton defaultButton)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::NoButton, parent());
    QHash<QAbstractButton*, core::PromptButton> shown;
    for (const ButtonChoice& choice : kButtons) {
        if (!(buttons & int(choice.prompt)))
            continue;
        // The texts are UTF-8 literals, hence fromUtf8.
        QPushButton* button = box.addButton(QString::fromUtf8(choice.text), choice.role);
        shown.insert(button, choice.prompt);
        if (choice.prompt == defaultButton)
            box.setDefaultButton(button);
        // Escape maps to Cancel when it is shown, otherwise to No; with neither shown, no escape
        // button is set.
        if (choice.prompt == core::PromptButton::Cancel
            || (choice.prompt == core::PromptButton::No && !(buttons & int(core::PromptButton::Cancel))))
            box.setEscapeButton(button);
    }
    box.exec();
    if (shown.contains(box.clickedButton()))
        return shown.value(box.clickedButton());
    // For a box closed without a click on an added button: Cancel if offered, else No, else the
    // default; e.g. Yes|No closed this way yields No.
    if (buttons & int(core::PromptButton::Cancel))
        return core::PromptButton::Cancel;
    if (buttons & int(core::PromptButton::No))
        return core::PromptButton::No;
    return defaultButton;
}

void QtPrompts::notify(const QString& title, const QString& text, core::PromptIcon icon)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent());
    box.exec();
}

std::optional<int> QtPrompts::chooseLine(const QString& title, const QString& label, const QStringList& lines, int current)
{
    bool ok = false;
    // A negative current selects the first line, and the list cannot be edited.
    const QString chosen = QInputDialog::getItem(parent(), title, label, lines, qMax(current, 0), false, &ok);
    if (!ok)
        return std::nullopt;
    // The index is found by the chosen text, so with duplicate lines the first match is returned.
    const int index = static_cast<int>(lines.indexOf(chosen));
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

std::optional<QString> QtPrompts::enterText(const QString& title, const QString& label, const QString& initial, bool masked)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent(), title, label, masked ? QLineEdit::Password : QLineEdit::Normal,
                                               initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QDate> QtPrompts::enterDate(const QString& title, const QString& label, const QDate& initial)
{
    // The active window or the stored parent becomes the parent, and this object also serves as
    // the date dialog's prompts.
    return DateInputDialog::execute(*this, title, label, initial, parent());
}

std::optional<QString> QtPrompts::chooseFile(const QString& title, const QString& start, const QString& filter,
                                             core::FileChoice choice)
{
    const QString path = choice == core::FileChoice::Save ? QFileDialog::getSaveFileName(parent(), title, start, filter)
                                                          : QFileDialog::getOpenFileName(parent(), title, start, filter);
    // The file dialogs return an empty path on cancel, which becomes nothing here.
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> QtPrompts::chooseFolder(const QString& title, const QString& start)
{
    const QString path = QFileDialog::getExistingDirectory(parent(), title, start);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

void QtPrompts::showServerError(const core::ServerErrorReport& report)
{
    // Modal: returns only after the user closes the report.
    ServerErrorDialog dialog(report, parent());
    dialog.exec();
}

void QtPrompts::beginBusy()
{
    // Calls nest on Qt's override cursor stack, so each beginBusy needs a matching endBusy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPrompts::endBusy()
{
    QApplication::restoreOverrideCursor();
}

}  // namespace ui
