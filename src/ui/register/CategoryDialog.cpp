/*
 * Dialog that edits one benefit category of a person through a beneficiaries::CategoryCard. The
 * constructor builds the controls and shows m_record. record() reads the controls back over a copy
 * of m_record, so fields without a control keep their loaded values. okClicked passes that copy to
 * the card's save and keeps the key it returns. In a read-only database the OK button is hidden
 * and the dialog only shows the category.
 */
#include "ui/register/CategoryDialog.h"

#include "core/DataModule.h"
#include "register/FilterLists.h"
#include "ui/register/CardFields.h"
#include "ui/register/DiagnosisComboBox.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {

constexpr int kDesignButtonHeight = 25;

}  // namespace

CategoryDialog::CategoryDialog(core::DataModule& module, int windowSource, beneficiaries::CategoryRecord record,
                               QWidget* parent)
    : QDialog(parent),
      m_module(module),
      m_card(module.database(), module.prompts(), module.state(), windowSource),
      m_record(std::move(record))
{
    setObjectName(QStringLiteral("CategoryDialog"));
    // A zero idpc marks a category not yet saved.
    setWindowTitle(m_record.idpc == 0 ? QStringLiteral("Заполение категории ") : QStringLiteral("Редактирование категории"));
    auto* form = new QFormLayout;
    categoryList = new KeyedComboBox(this);
    categoryList->setObjectName(QStringLiteral("cbKATL"));
    categoryList->setItems(m_card.categories());
    pensionFundButton = new QPushButton(QStringLiteral("Из регистра ПФ"), this);
    pensionFundButton->setToolTip(QStringLiteral("Заполнить категорию льготности из регистра Пенсионного фонда"));
    // The pension fund button is offered only for window source 1.
    pensionFundButton->setVisible(windowSource == 1);
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(categoryList, 1);
    categoryRow->addWidget(pensionFundButton);
    form->addRow(QStringLiteral("Категория льготности"), categoryRow);
    diagnosisList = new DiagnosisComboBox(this);
    diagnosisList->setObjectName(QStringLiteral("cbDS"));
    diagnosisList->setItems(beneficiaries::filterlists::diagnoses(module.database()));
    form->addRow(QStringLiteral("Диагноз"), diagnosisList);
    startEdit = optionalDateEdit(this);
    form->addRow(QStringLiteral("Дата включения"), startEdit);
    excludedBox = new QCheckBox(QStringLiteral("Дата исключения"), this);
    endEdit = optionalDateEdit(this);
    form->addRow(excludedBox, endEdit);
    // Unchecking clears the end date, so checking the box again starts from an empty field.
    connect(excludedBox, &QCheckBox::toggled, this, [this](bool on) {
        endEdit->setEnabled(on);
        if (!on)
            setOptionalDate(endEdit, QDate());
    });
    connect(pensionFundButton, &QPushButton::clicked, this, &CategoryDialog::fillFromPensionFund);

    okButton = new QPushButton(QStringLiteral("ОК"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    connect(okButton, &QPushButton::clicked, this, &CategoryDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({okButton, cancelButton}));
    showRecord();
    // Read-only mode replaces the title chosen above.
    if (module.state().readOnlyDatabase) {
        okButton->hide();
        cancelButton->setText(QStringLiteral("Закрыть"));
        setWindowTitle(QStringLiteral("Просмотр категории"));
    }
    resize(560, 200);
    scaleDialog(this, cancelButton, kDesignButtonHeight);
}

void CategoryDialog::showRecord()
{
    // A code not in the list leaves no item chosen rather than a stale one.
    if (!categoryList->setKey(m_record.code))
        categoryList->setCurrentIndex(-1);
    if (!diagnosisList->setKey(m_record.diagnosis))
        diagnosisList->setCurrentIndex(-1);
    setOptionalDate(startEdit, m_record.start);
    excludedBox->setChecked(m_record.excluded);
    // setChecked emits toggled only on a change. With an unexcluded record the lambda never runs,
    // so the end edit is enabled or disabled here explicitly.
    endEdit->setEnabled(m_record.excluded);
    // The end date is set after the check box, so the clearing done on an unchecked toggle can't
    // erase it.
    setOptionalDate(endEdit, m_record.end);
}

beneficiaries::CategoryRecord CategoryDialog::record() const
{
    beneficiaries::CategoryRecord record = m_record;
    // No chosen category gives an empty code.
    record.code = categoryList->currentIndex() >= 0 ? categoryList->keyText() : QString();
    record.diagnosis = diagnosisList->code();
    record.start = optionalDate(startEdit);
    record.excluded = excludedBox->isChecked();
    // An end date counts only while the excluded box is checked.
    record.end = record.excluded ? optionalDate(endEdit) : QDate();
    return record;
}

void CategoryDialog::okClicked()
{
    okButton->setFocus();  // an edit still being typed reaches the record
    beneficiaries::CategoryRecord current = record();
    try {
        // The card's save returns the category's key. If save throws, accept is skipped.
        m_saved = m_card.save(current);
        accept();
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);  // the dialog stays open with the user's data
    }
}

void CategoryDialog::fillFromPensionFund()
{
    try {
        // The lookup uses the person key of the loaded record. When it finds no category, the list
        // is left as it is.
        if (const std::optional<QString> code = m_card.pensionFundCategory(m_record.idp))
            categoryList->setKey(*code);
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);
    }
}

std::optional<qint64> CategoryDialog::execute(core::DataModule& module, qint64 idpc, qint64 idp, int windowSource,
                                              QWidget* parent)
{
    beneficiaries::CategoryCard card(module.database(), module.prompts(), module.state(), windowSource);
    // A nonzero idpc loads the saved category; otherwise a blank one is made for person idp.
    CategoryDialog dialog(module, windowSource, idpc != 0 ? card.load(idpc) : card.blank(idp), parent);
    // Cancel or close gives no key.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.savedCategory();
}

}  // namespace ui
