/*
 * Shows one treatment scheme card and writes it back through beneficiaries::SchemeCard. The
 * constructor opens the record as new, copied or edited, builds the controls, fills the presence,
 * medicine and closing-reason lists, and copies m_record into the controls. Choosing a presence, a
 * medicine, the actual flag or a start date runs a small handler that asks the card for its rule
 * and updates only the dependent controls. On OK, record() gathers the controls over a copy of
 * m_record and the card saves it. A refused or failed save leaves the dialog open with what was
 * typed.
 */
#include "ui/register/SchemeDialog.h"

#include "core/DataModule.h"
#include "core/FinanceSources.h"
#include "core/Prompts.h"
#include "register/PresenceRules.h"
#include "ui/register/CardFields.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {

constexpr int kDesignButtonHeight = 25;

// Picks the SchemeCard opening for the mode. Edit loads scheme idl, and Copy takes scheme idl onto
// the given presence. New, and any value outside the enum, falls through the switch and opens a
// new card for person idp on the presence.
beneficiaries::SchemeRecord opened(beneficiaries::SchemeCard& card, SchemeDialog::Opening opening, qint64 idp,
                                   const SchemeDialog::Presence& presence, qint64 idl)
{
    switch (opening) {
    case SchemeDialog::Opening::Edit:
        return card.openEdit(idl);
    case SchemeDialog::Opening::Copy:
        return card.openCopy(idp, presence.source, presence.idpreg, presence.idreg, idl);
    case SchemeDialog::Opening::New:
        break;
    }
    return card.openNew(idp, presence.source, presence.idpreg, presence.idreg);
}

}  // namespace

// m_record is initialised by calling opened() on m_card, so m_card must stay declared before
// m_record in the class; otherwise opened() would run on a card not yet constructed.
SchemeDialog::SchemeDialog(core::DataModule& module, Opening opening, qint64 idp, const Presence& presence, qint64 idl,
                           QWidget* parent)
    : QDialog(parent),
      m_module(module),
      m_card(module.database(), module.prompts(), module.state()),
      m_record(opened(m_card, opening, idp, presence, idl))
{
    setObjectName(QStringLiteral("SchemeDialog"));
    setWindowTitle(opening == Opening::Edit ? QStringLiteral("Редактирование карточки схемы лечения пациента")
                                            : QStringLiteral("Заполнение карточки схемы лечения"));
    buildControls();
    // The note about files not being copied is shown only when the card is a copy.
    copyNote->setVisible(opening == Opening::Copy);
    fillPresences();
    fillMedicines(m_record.ltype, m_record.medicine);
    // The closing reasons are loaded before showRecord so that the record's reason key can be
    // selected in the list.
    reasonList->setItems(m_card.closingReasons());
    showRecord();
    // On a read-only database the card is view-only: OK is hidden, so the card cannot be saved
    // from the button, and Cancel is relabelled to close.
    if (module.state().readOnlyDatabase) {
        okButton->hide();
        cancelButton->setText(QStringLiteral("Закрыть"));
        setWindowTitle(QStringLiteral("Просмотр карточки схемы лечения пациента"));
    }
    adjustSize();
    // The width is at least 620 after fitting to the contents; for example, a natural width of 540
    // becomes 620, while 700 stays 700.
    resize(std::max(width(), 620), height());
    scaleDialog(this, cancelButton, kDesignButtonHeight);
}

void SchemeDialog::buildControls()
{
    auto* form = new QFormLayout;
    presenceList = new KeyedComboBox(this);
    presenceList->setObjectName(QStringLiteral("cbReg"));
    sourceLabel = new QLabel(this);
    QFont bold = sourceLabel->font();
    bold.setBold(true);
    sourceLabel->setFont(bold);
    auto* presenceRow = new QHBoxLayout;
    presenceRow->addWidget(presenceList, 1);
    presenceRow->addWidget(sourceLabel);
    form->addRow(QStringLiteral("Регистр:"), presenceRow);
    medicineList = new KeyedComboBox(this);
    medicineList->setObjectName(QStringLiteral("cbLS"));
    form->addRow(QStringLiteral("Препарат*"), medicineList);
    dailyLabel = new QLabel(QStringLiteral("Суточная доза"), this);
    dailyEdit = quantityEdit(this);
    unitLabel = new QLabel(this);
    auto* dailyRow = new QHBoxLayout;
    dailyRow->addWidget(dailyEdit);
    dailyRow->addWidget(unitLabel);
    dailyRow->addStretch(1);
    form->addRow(dailyLabel, dailyRow);
    monthEdit = quantityEdit(this);
    form->addRow(QStringLiteral("На месяц*"), monthEdit);
    untilYearEndEdit = quantityEdit(this);
    form->addRow(QStringLiteral("До конца года (начала схемы лечения)*"), untilYearEndEdit);
    twelveMonthsEdit = quantityEdit(this);
    form->addRow(QStringLiteral("На 12 месяцев*"), twelveMonthsEdit);
    startEdit = optionalDateEdit(this);
    form->addRow(QStringLiteral("Дата начала схемы лечения*"), startEdit);
    actualBox = new QCheckBox(QStringLiteral("схема актуальна"), this);
    form->addRow(actualBox);
    endEdit = optionalDateEdit(this);
    form->addRow(QStringLiteral("Дата окончания схемы лечения*"), endEdit);
    reasonList = new KeyedComboBox(this);
    reasonList->setObjectName(QStringLiteral("cbReasonClose"));
    form->addRow(QStringLiteral("Причина окончания*"), reasonList);
    issuedEdit = quantityEdit(this);
    form->addRow(QStringLiteral("Выдано в последнем году (окончания схемы лечения)*"), issuedEdit);
    copyNote = new QLabel(QStringLiteral("Прикреплённые файлы схемы лечения не копируются: при необходимости прикрепите их "
                                         "к новой схеме."),
                          this);
    copyNote->setWordWrap(true);

    okButton = new QPushButton(QStringLiteral("ОК"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(copyNote);
    layout->addLayout(buttonRow({okButton, cancelButton}));

    connect(okButton, &QPushButton::clicked, this, &SchemeDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a user's choice, not when fillPresences sets the key from code, so
    // loading the card does not run choosePresence.
    connect(presenceList, QOverload<int>::of(&QComboBox::activated), this, &SchemeDialog::presenceChosen);
    connect(medicineList, &KeyedComboBox::keyChanged, this, &SchemeDialog::medicineChanged);
    connect(actualBox, &QCheckBox::toggled, this, &SchemeDialog::actualToggled);
    // editingFinished fires when the date edit loses focus or Enter is pressed, so the start date
    // is checked once the user is done with it rather than on every keystroke.
    connect(startEdit, &QDateEdit::editingFinished, this, &SchemeDialog::startChanged);
}

void SchemeDialog::fillPresences()
{
    // Keeps presenceList silent while its items are replaced and its key is set.
    const QSignalBlocker blocker(presenceList);
    presenceList->clear();
    for (const beneficiaries::SchemePresence& presence : m_card.presences())
        presenceList->addKeyed(presence.text, presence.idpreg);
    // A record with no presence, or with one the card does not list, leaves the box with no
    // selection rather than on its first item.
    if (!m_record.idpreg || !presenceList->setKey(*m_record.idpreg))
        presenceList->setCurrentIndex(-1);
    presenceList->setEnabled(m_card.presenceChoiceEnabled());
}

void SchemeDialog::fillMedicines(int source, qint64 ownMedicine)
{
    // The key shown before the refill is remembered so that a change of source can keep the
    // medicine already chosen.
    const QVariant chosen = medicineList->key();
    medicineList->setItems(m_card.medicines(source, ownMedicine));
    // A nonzero ownMedicine wins over the previous choice, and a key absent from the new list
    // leaves no selection. For example, presenceChosen passes 0, so medicine 17 stays chosen if
    // the new source still lists it.
    if (!medicineList->setKey(ownMedicine != 0 ? QVariant(ownMedicine) : chosen))
        medicineList->setCurrentIndex(-1);
}

void SchemeDialog::showRecord()
{
    const beneficiaries::SchemeRecord& r = m_record;
    const bool isNew = m_card.isNew();
    // The medicine and the year-end quantity can be set only on a new card; the twelve-month
    // quantity follows the card's own rule for this record.
    medicineList->setEnabled(isNew);
    untilYearEndEdit->setEnabled(isNew);
    twelveMonthsEdit->setEnabled(m_card.twelveMonthsEditable(r));
    setQuantity(dailyEdit, r.daily);
    setQuantity(monthEdit, r.month);
    setQuantity(untilYearEndEdit, r.untilYearEnd);
    setQuantity(twelveMonthsEdit, r.twelveMonths);
    setOptionalDate(startEdit, r.start);
    setOptionalDate(endEdit, r.end);
    if (!r.closeReason || !reasonList->setKey(*r.closeReason))
        reasonList->setCurrentIndex(-1);
    setQuantity(issuedEdit, r.issuedLastYear);
    // setChecked emits toggled only when the state changes, so actualToggled is called directly to
    // apply the enabling and clearing for the loaded state as well.
    actualBox->setChecked(r.actual);
    actualToggled(r.actual);
    // showDailyDose must come after the source is shown, because it ends with medicineChanged.
    showSource();
    showDailyDose();
}

void SchemeDialog::showSource()
{
    // The source number is looked up by its text; an unknown source leaves the label empty.
    const core::FinanceSource* source = core::findFinanceSource(QString::number(m_card.shownSource(m_record)));
    sourceLabel->setText(source ? source->name : QString());
}

void SchemeDialog::showDailyDose()
{
    const bool shown = beneficiaries::hasDailyDose(m_record.idreg);
    for (QWidget* widget : {static_cast<QWidget*>(dailyLabel), static_cast<QWidget*>(dailyEdit),
                            static_cast<QWidget*>(unitLabel)})
        widget->setVisible(shown);
    // medicineChanged runs only after the visibility above is set, because it checks that
    // visibility before filling in the unit.
    medicineChanged();
}

void SchemeDialog::presenceChosen()
{
    const QVariant key = presenceList->key();
    // An invalid key means nothing is selected, so there is nothing to apply.
    if (!key.isValid())
        return;
    try {
        // choosePresence changes m_record, and the medicine list, source label and dose row are
        // then redrawn from it. Any exception goes to the module's handler, and the dialog stays
        // open.
        m_card.choosePresence(m_record, key.toLongLong());
        fillMedicines(m_card.shownSource(m_record), 0);
        showSource();
        showDailyDose();
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);
    }
}

void SchemeDialog::medicineChanged()
{
    // isVisibleTo checks visibility within the dialog, so it already holds in the constructor
    // before the dialog is shown, where isVisible would be false. With no medicine selected, the
    // unit is looked up for an empty name.
    if (dailyEdit->isVisibleTo(this))
        unitLabel->setText(beneficiaries::doseUnit(medicineList->currentIndex() >= 0 ? medicineList->currentText() : QString()));
}

void SchemeDialog::actualToggled(bool actual)
{
    // The end date, closing reason and last-year issue apply only to a scheme that is not actual,
    // so they are editable only then. Ticking the box clears them.
    for (QWidget* widget : {static_cast<QWidget*>(endEdit), static_cast<QWidget*>(reasonList),
                            static_cast<QWidget*>(issuedEdit)})
        widget->setEnabled(!actual);
    if (!actual)
        return;
    setOptionalDate(endEdit, QDate());
    reasonList->setCurrentIndex(-1);
    issuedEdit->clear();
}

void SchemeDialog::startChanged()
{
    // A start date the card refuses is cleared, and the card's message is shown.
    if (const std::optional<QString> message = m_card.earlyStartMessage(optionalDate(startEdit))) {
        setOptionalDate(startEdit, QDate());
        m_module.prompts().info(*message);
    }
}

beneficiaries::SchemeRecord SchemeDialog::record() const
{
    beneficiaries::SchemeRecord r = m_record;
    // No selected medicine is stored as 0.
    r.medicine = medicineList->currentIndex() >= 0 ? medicineList->key().toLongLong() : 0;
    // The daily dose is read from its edit only when the register shows it; otherwise the record
    // keeps the value it was opened with.
    r.daily = beneficiaries::hasDailyDose(r.idreg) ? quantity(dailyEdit) : r.daily;
    r.month = quantity(monthEdit);
    r.untilYearEnd = quantity(untilYearEndEdit);
    r.twelveMonths = quantity(twelveMonthsEdit);
    r.start = optionalDate(startEdit);
    // setActual applies the card's rule for the flag. The closing fields below are read only for a
    // scheme that is not actual; otherwise they keep whatever m_record and setActual leave in
    // them.
    beneficiaries::SchemeCard::setActual(r, actualBox->isChecked());
    if (!r.actual) {
        r.end = optionalDate(endEdit);
        r.closeReason = reasonList->currentIndex() >= 0 ? std::optional<int>(reasonList->key().toInt()) : std::nullopt;
        r.issuedLastYear = quantity(issuedEdit);
    }
    return r;
}

void SchemeDialog::okClicked()
{
    // Taking focus makes a date edit that is still being typed in emit editingFinished, so
    // startChanged checks it before record() reads the controls.
    okButton->setFocus();
    beneficiaries::SchemeRecord current = record();
    try {
        // An empty result means the save did not happen without raising an error, and the dialog
        // stays open. On success the scheme's key is kept for execute.
        if (const std::optional<qint64> saved = m_card.save(current)) {
            m_saved = *saved;
            accept();
        }
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);  // the card stays open with the user's data
    }
}

std::optional<qint64> SchemeDialog::execute(core::DataModule& module, Opening opening, qint64 idp, const Presence& presence,
                                            qint64 idl, QWidget* parent)
{
    SchemeDialog dialog(module, opening, idp, presence, idl, parent);
    // Only an accepted dialog returns a key; cancelling or closing the window gives nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.savedScheme();
}

}  // namespace ui
