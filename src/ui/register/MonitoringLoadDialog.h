#pragma once

#include "register/MonitoringLoad.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace core {
class DataModule;
}

namespace ui {

class KeyedComboBox;

// "Загрузка данных из "Quendal"": the register's load from the monitoring program's
// prescriptions for a period, source, doctor and disease group. What "Загрузить" adds stays
// unsaved until "Сохранить изменения"; "Отмена" (or closing the dialog) drops it. While a load
// runs only "Прервать загрузку" is offered: a stop drops what the load added, and closing the
// dialog meanwhile stops the load first.
class MonitoringLoadDialog : public QDialog {
    Q_OBJECT

public:
    MonitoringLoadDialog(core::DataModule& module, QWidget* parent = nullptr);

    // The dialog, modal; true when the user saved what was loaded.
    static bool execute(core::DataModule& module, QWidget* parent);

    // The choices as the controls give them.
    beneficiaries::MonitoringLoadFilter currentFilter() const;
    // "Загрузить": the load, with its errors shown. The number of records added.
    int load();

    QComboBox* sourceList;
    QDateEdit* fromEdit;
    QDateEdit* toEdit;
    KeyedComboBox* diagnosisList;
    KeyedComboBox* doctorList;
    QPushButton* loadButton;
    QPushButton* stopButton;
    QProgressBar* progressBar;
    QPlainTextEdit* journal;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QLabel* statusLabel;

    void reject() override;

private:
    void fillLists();
    void save();
    void showRunning(bool running);
    // "Прервать загрузку": the running load stops after its current row and drops its rows.
    void stop();

    core::DataModule& m_module;
    beneficiaries::MonitoringLoad m_load;
    bool m_loading = false;
    bool m_stopAsked = false;
    bool m_closeAfterLoad = false;
};

}  // namespace ui
