#pragma once

#include "core/Prompts.h"

#include <QPointer>
#include <QWidget>

namespace ui {

// The program's message boxes and small input dialogs. Boxes are modal to the active window
// (or to `parent` when no window is active); GUI thread only.
class QtPrompts : public core::Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}

    // The window boxes belong to when no window is active. The start-up passes its splash, which
    // stays above other windows: a box that did not belong to it could open hidden behind it.
    // A window that goes away stops being the parent by itself.
    void setParentWindow(QWidget* parent) { m_parent = parent; }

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
    void beginBusy() override;
    void endBusy() override;

private:
    QWidget* parent() const;

    QPointer<QWidget> m_parent;
};

}  // namespace ui
