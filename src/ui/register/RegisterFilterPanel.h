#pragma once

#include "register/RegisterFilter.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace db {
class Database;
}

namespace ui {

class KeyedComboBox;

// The register window's filter panel: the lists by register, INN, diagnosis group, category,
// department, special military operation and medicine, the surname search and "только
// актуальные схемы лечения". Every change is reported once through `changed`.
class RegisterFilterPanel : public QWidget {
    Q_OBJECT

public:
    explicit RegisterFilterPanel(QWidget* parent = nullptr);

    // Fills every list but the medicines from the references; each starts on its first item.
    // Changes are reported only from then on.
    void fill(db::Database& database);
    // The source changed: medicines rebuilt for it and reset to "<Все>", categories reset, the
    // military list enabled only for the regional source. Reports no change itself.
    void sourceChanged(db::Database& database, const QString& institutionId, const QString& ltype);
    // Rebuilds the medicines of the source, keeping the chosen one while it still exists.
    void rebuildMedicines(db::Database& database, const QString& institutionId, const QString& ltype);

    // The panel's part of the filter.
    void applyTo(beneficiaries::RegisterFilter& filter) const;

    KeyedComboBox* registerList;
    KeyedComboBox* innList;
    KeyedComboBox* diagnosisList;
    KeyedComboBox* categoryList;
    KeyedComboBox* departmentList;
    KeyedComboBox* militaryList;
    KeyedComboBox* medicineList;
    QLineEdit* surnameEdit;
    QCheckBox* actualSchemesBox;

signals:
    void changed();

private:
    KeyedComboBox* addList(const QString& name, const QString& label, int row, int column);
    void report();

    QLabel* m_departmentLabel = nullptr;
    bool m_filled = false;
};

}  // namespace ui
