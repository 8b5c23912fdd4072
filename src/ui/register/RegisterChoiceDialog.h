#pragma once

#include "core/grid/LookupList.h"

#include <QDialog>

#include <optional>

class QListWidget;
class QPushButton;

namespace core {
class DataModule;
}

namespace ui {

// "Выбрите регистр": the disease registers a presence may be added to; a double click chooses.
class RegisterChoiceDialog : public QDialog {
    Q_OBJECT

public:
    RegisterChoiceDialog(core::grid::LookupList registers, QWidget* parent = nullptr);

    // The registers offered for the window's source; the chosen IDREG, nothing when cancelled.
    static std::optional<int> choose(core::DataModule& module, int windowSource, QWidget* parent);

    std::optional<int> chosen() const;

    QListWidget* list;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    core::grid::LookupList m_registers;
};

}  // namespace ui
