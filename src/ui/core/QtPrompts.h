#pragma once

#include "core/Prompts.h"

class QWidget;

namespace ui {

// The program's message boxes and small input dialogs. Boxes are modal to the active window
// (or to `parent` when no window is active); GUI thread only.
class QtPrompts : public core::Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}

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

    QWidget* m_parent;
};

}  // namespace ui
