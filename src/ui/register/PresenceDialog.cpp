/*
 * Edits one presence of a person in a disease register. The constructor builds the patient group,
 * then the commission and specialist groups, showing each only when presenceGroups for the
 * record's register asks for it, and copies the record into the controls with showRecord. record()
 * reads the controls back over a copy of the loaded record, taking only the groups the register
 * shows; okClicked hands that to the PresenceCard's save and closes the dialog only when the save
 * returns. execute loads or blanks the record, runs the dialog modally and returns the saved key.
 * In a read-only database OK is hidden and the dialog only shows the record.
 */
#include "ui/register/PresenceDialog.h"

#include "core/DataModule.h"
#include "register/PresenceRules.h"
#include "ui/register/CardFields.h"
#include "ui/register/DiagnosisComboBox.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// Button height the layout was designed for, passed with cancelButton to scaleDialog.
constexpr int kDesignButtonHeight = 25;

// A check box that enables its date and empties it when unticked.
void bindDateToBox(QCheckBox* box, QDateEdit* date)
{
    // The date edit is the connection's context, so the connection ends with it; ticking only
    // enables the date and leaves its value, unticking also empties it.
    QObject::connect(box, &QCheckBox::toggled, date, [date](bool on) {
        date->setEnabled(on);
        if (!on)
            setOptionalDate(date, QDate());
    });
}

}  // namespace

PresenceDialog::PresenceDialog(core::DataModule& module, beneficiaries::PresenceRecord record, QWidget* parent)
    : QDialog(parent), m_module(module), m_card(module.database(), module.state()), m_record(std::move(record))
{
    setObjectName(QStringLiteral("PresenceDialog"));
    // idpreg 0 marks a new presence, since execute passes a blank record for one.
    setWindowTitle(m_record.idpreg == 0 ? QStringLiteral("Заполнение данных о регистре")
                                        : QStringLiteral("Редактирование карточки регистра пациента"));
    // Computed from the register key; record() recomputes the same groups so hidden groups are not
    // read back.
    const beneficiaries::PresenceGroups groups = beneficiaries::presenceGroups(m_record.idreg);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(patientGroup());
    layout->addWidget(commissionBoxGroup());
    // The group is built even when hidden, because showRecord and record() touch its controls
    // unconditionally.
    commissionGroup->setVisible(groups.commission);
    layout->addWidget(specialistBoxGroup(groups.endocrinologist));
    // When both flags are set the group is titled for the endocrinologist; when neither is, it is
    // built but hidden.
    specialistGroup->setVisible(groups.endocrinologist || groups.pulmonologist);
    okButton = new QPushButton(QStringLiteral("ОК"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    connect(okButton, &QPushButton::clicked, this, &PresenceDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttonRow({okButton, cancelButton}));
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // Runs after every group exists, since showRecord writes each control, shown or not.
    showRecord();
    // With OK hidden, okClicked cannot be reached from the dialog, and Cancel becomes Close.
    if (module.state().readOnlyDatabase) {
        okButton->hide();
        cancelButton->setText(QStringLiteral("Закрыть"));
        setWindowTitle(QStringLiteral("Просмотр карточки регистра пациента"));
    }
    // Sized to the content first; scaleDialog then works from that size.
    adjustSize();
    scaleDialog(this, cancelButton, kDesignButtonHeight);
}

QGroupBox* PresenceDialog::patientGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Информация по пациенту"), this);
    auto* form = new QFormLayout(group);
    diagnosisList = new DiagnosisComboBox(group);
    diagnosisList->setObjectName(QStringLiteral("cbMKB"));
    // The list comes from the card for this record and is filled before showRecord selects the
    // record's diagnosis in it.
    diagnosisList->setItems(m_card.diagnoses(m_record));
    form->addRow(QStringLiteral("МКБ*"), diagnosisList);
    diagnosedEdit = optionalDateEdit(group);
    form->addRow(QStringLiteral("Дата установления диагноза*"), diagnosedEdit);
    startEdit = optionalDateEdit(group);
    form->addRow(QStringLiteral("Дата включения в регистр*"), startEdit);
    excludedBox = new QCheckBox(QStringLiteral("Дата исключения"), group);
    endEdit = optionalDateEdit(group);
    // The tick box takes the label's place, so an end date is entered only after ticking it.
    form->addRow(excludedBox, endEdit);
    bindDateToBox(excludedBox, endEdit);
    return group;
}

QGroupBox* PresenceDialog::commissionBoxGroup()
{
    commissionGroup = new QGroupBox(QStringLiteral("Дополнительная информация"), this);
    auto* form = new QFormLayout(commissionGroup);
    commissionBox = new QCheckBox(QStringLiteral("Заполнить информацию о справке по ВК"), commissionGroup);
    form->addRow(commissionBox);
    commissionDateEdit = optionalDateEdit(commissionGroup);
    form->addRow(QStringLiteral("Справка ВК от"), commissionDateEdit);
    commissionNumberEdit = new QLineEdit(commissionGroup);
    commissionNumberEdit->setMaxLength(100);
    form->addRow(QStringLiteral("Номер справки ВК"), commissionNumberEdit);
    // Unticking disables and empties both fields, so record() then reads an empty date and number.
    connect(commissionBox, &QCheckBox::toggled, this, [this](bool on) {
        commissionDateEdit->setEnabled(on);
        commissionNumberEdit->setEnabled(on);
        if (on)
            return;
        setOptionalDate(commissionDateEdit, QDate());
        commissionNumberEdit->clear();
    });
    residenceBox = new QCheckBox(QStringLiteral("Проходит лечение по месту жительства"), commissionGroup);
    form->addRow(residenceBox);
    return commissionGroup;
}

QGroupBox* PresenceDialog::specialistBoxGroup(bool endocrinologist)
{
    specialistGroup = new QGroupBox(endocrinologist ? QStringLiteral("Информация по эндокринологу")
                                                    : QStringLiteral("Информация по пульмонологу"),
                                    this);
    auto* form = new QFormLayout(specialistGroup);
    // Each text field gets a maximum length in characters: 100 for the doctor's names, 150 for
    // hospitalisations, 15 for each measurement.
    auto text = [this](int length) {
        auto* edit = new QLineEdit(specialistGroup);
        edit->setMaxLength(length);
        return edit;
    };
    doctorSurnameEdit = text(100);
    doctorNameEdit = text(100);
    doctorPatronymicEdit = text(100);
    form->addRow(QStringLiteral("Фамилия"), doctorSurnameEdit);
    form->addRow(QStringLiteral("Имя"), doctorNameEdit);
    form->addRow(QStringLiteral("Отчество"), doctorPatronymicEdit);
    consultationEdit = optionalDateEdit(specialistGroup);
    form->addRow(QStringLiteral("Дата последней консультации"), consultationEdit);
    hospitalisationsEdit = text(150);
    form->addRow(QStringLiteral("Периоды госпитализации"), hospitalisationsEdit);
    hba1cEdit = text(15);
    glucoseEdit = text(15);
    bodyMassIndexEdit = text(15);
    enmgEdit = text(15);
    enmgBox = new QCheckBox(QStringLiteral("Дата последней ЭНМГ"), specialistGroup);
    enmgDateEdit = optionalDateEdit(specialistGroup);
    bindDateToBox(enmgBox, enmgDateEdit);
    // Both specialists share these edits: for the pulmonologist hba1cEdit holds ОФВ1 and
    // glucoseEdit the Тифно index. The four endocrinologist-only controls stay children of the
    // group without a form row, so they are hidden rather than drawn at the group's corner.
    if (endocrinologist) {
        form->addRow(QStringLiteral("Гликированный гемоглобин (HbA1C)"), hba1cEdit);
        form->addRow(QStringLiteral("Глюкоза крови натощак"), glucoseEdit);
        form->addRow(QStringLiteral("Индекс массы тела (ИМТ)"), bodyMassIndexEdit);
        form->addRow(QStringLiteral("Заключение ЭНМГ"), enmgEdit);
        form->addRow(enmgBox, enmgDateEdit);
    } else {
        form->addRow(QStringLiteral("ОФВ1 (%)"), hba1cEdit);
        form->addRow(QStringLiteral("Индекс Тифно"), glucoseEdit);
        for (QWidget* unused : {static_cast<QWidget*>(bodyMassIndexEdit), static_cast<QWidget*>(enmgEdit),
                                static_cast<QWidget*>(enmgBox), static_cast<QWidget*>(enmgDateEdit)})
            unused->hide();
    }
    return specialistGroup;
}

void PresenceDialog::showRecord()
{
    const beneficiaries::PresenceRecord& r = m_record;
    // A code missing from the list leaves nothing selected instead of the first item.
    if (!diagnosisList->setKey(r.diagnosis))
        diagnosisList->setCurrentIndex(-1);
    setOptionalDate(diagnosedEdit, r.diagnosed);
    setOptionalDate(startEdit, r.start);
    excludedBox->setChecked(r.excluded);
    // The enabled state is set directly, because setChecked emits toggled only on a change: an
    // unticked box stays unticked and would leave the date as it was.
    endEdit->setEnabled(r.excluded);
    setOptionalDate(endEdit, r.end);
    // The commission box is ticked when either the date or the number is filled.
    const bool commission = r.commissionDate.isValid() || !r.commissionNumber.isEmpty();
    commissionBox->setChecked(commission);
    commissionDateEdit->setEnabled(commission);
    commissionNumberEdit->setEnabled(commission);
    setOptionalDate(commissionDateEdit, r.commissionDate);
    commissionNumberEdit->setText(r.commissionNumber);
    residenceBox->setChecked(r.atResidence);
    doctorSurnameEdit->setText(r.doctorSurname);
    doctorNameEdit->setText(r.doctorName);
    doctorPatronymicEdit->setText(r.doctorPatronymic);
    setOptionalDate(consultationEdit, r.consultation);
    hospitalisationsEdit->setText(r.hospitalisations);
    hba1cEdit->setText(r.hba1c);
    glucoseEdit->setText(r.glucose);
    bodyMassIndexEdit->setText(r.bodyMassIndex);
    enmgEdit->setText(r.enmg);
    enmgBox->setChecked(r.enmgDate.isValid());
    enmgDateEdit->setEnabled(r.enmgDate.isValid());
    setOptionalDate(enmgDateEdit, r.enmgDate);
}

beneficiaries::PresenceRecord PresenceDialog::record() const
{
    // Starts from the loaded record, so keys and fields of hidden groups keep their stored values.
    beneficiaries::PresenceRecord r = m_record;
    r.diagnosis = diagnosisList->code();
    r.diagnosed = optionalDate(diagnosedEdit);
    r.start = optionalDate(startEdit);
    r.excluded = excludedBox->isChecked();
    // An unticked exclusion always saves an empty end date.
    r.end = r.excluded ? optionalDate(endEdit) : QDate();
    // The controls of a group the register does not show leave the stored values alone.
    const beneficiaries::PresenceGroups groups = beneficiaries::presenceGroups(r.idreg);
    if (groups.commission) {
        r.commissionDate = optionalDate(commissionDateEdit);
        r.commissionNumber = commissionNumberEdit->text().trimmed();
        r.atResidence = residenceBox->isChecked();
    }
    // Both specialists store the doctor's names, the consultation, the hospitalisations and the
    // first two measurements; only the endocrinologist adds the rest.
    if (groups.endocrinologist || groups.pulmonologist) {
        r.doctorSurname = doctorSurnameEdit->text().trimmed();
        r.doctorName = doctorNameEdit->text().trimmed();
        r.doctorPatronymic = doctorPatronymicEdit->text().trimmed();
        r.consultation = optionalDate(consultationEdit);
        r.hospitalisations = hospitalisationsEdit->text().trimmed();
        r.hba1c = hba1cEdit->text().trimmed();
        r.glucose = glucoseEdit->text().trimmed();
    }
    if (groups.endocrinologist) {
        r.bodyMassIndex = bodyMassIndexEdit->text().trimmed();
        r.enmg = enmgEdit->text().trimmed();
        r.enmgDate = enmgBox->isChecked() ? optionalDate(enmgDateEdit) : QDate();
    }
    return r;
}

void PresenceDialog::okClicked()
{
    // Taking focus ends editing in the focused control before record() reads the values.
    okButton->setFocus();
    beneficiaries::PresenceRecord current = record();
    try {
        // save throws when a check or the write fails; accept runs only after it returns, with
        // m_saved holding the key it gave.
        m_saved = m_card.save(current);
        accept();
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);  // the card stays open with the user's data
    }
}

std::optional<qint64> PresenceDialog::execute(core::DataModule& module, qint64 idpreg, int personSource, qint64 idp,
                                              int idreg, QWidget* parent)
{
    const beneficiaries::PresenceCard card(module.database(), module.state());
    // A new presence starts from the card's blank for person idp in register idreg; otherwise the
    // stored presence is loaded.
    PresenceDialog dialog(module, idpreg != 0 ? card.load(idpreg) : card.blank(idp, personSource, idreg), parent);
    // Cancel, Close or closing the window give nullopt; the dialog is accepted only after a save,
    // so only then is a key returned.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.savedPresence();
}

}  // namespace ui
