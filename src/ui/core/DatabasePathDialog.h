#pragma once

#include <QDialog>

#include <optional>

class QComboBox;

namespace core {
class Prompts;
class UserRegistry;
}

namespace ui {

// "Выбор пути к базе данных": the database path, typed or browsed, with the ten paths entered
// last to choose from.
class DatabasePathDialog : public QDialog {
    Q_OBJECT
public:
    DatabasePathDialog(core::Prompts& prompts, core::UserRegistry& registry, const QString& defaultPath, QWidget* parent = nullptr);

    // The checked path after OK.
    QString path() const;

    // Shows the dialog; the path on OK, nothing on cancel.
    static std::optional<QString> choose(core::Prompts& prompts, core::UserRegistry& registry, const QString& defaultPath,
                                         QWidget* parent = nullptr);

    QComboBox* pathCombo;

private:
    void browse();
    void okClicked();
    void createDatabase();

    core::Prompts& m_prompts;
    core::UserRegistry& m_registry;
};

}  // namespace ui
