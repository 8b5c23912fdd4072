#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;

namespace core {
class DataModule;
}

namespace ui {

class KeyedComboBox;

// "Отчеты": the standard reports about the retail-sale declarations — the report, the
// declarant, district and supplier, the kind of suppliers and their licences, the period; the
// document is written into its template and opened with the desktop's application.
class StandardReportsDialog : public QDialog {
    Q_OBJECT

public:
    explicit StandardReportsDialog(core::DataModule& module, QWidget* parent = nullptr);
    ~StandardReportsDialog() override;

    // Runs the chosen report; the document's path, empty when none was made.
    QString runReport();

    QComboBox* reportList;
    KeyedComboBox* declarantList;
    KeyedComboBox* districtList;
    KeyedComboBox* supplierList;
    QComboBox* supplierPlaceList;
    QComboBox* licenceList;
    QSpinBox* month1;
    QSpinBox* year1;
    QSpinBox* month2;
    QSpinBox* year2;
    // How far the report being made has come ("40%"); "100%" once its document is written,
    // empty before the first report and after one that failed or was cancelled.
    QLabel* percentLabel;

private:
    void fillLists();
    void execute();

    core::DataModule& m_module;
};

}  // namespace ui
