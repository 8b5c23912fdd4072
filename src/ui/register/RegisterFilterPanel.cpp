/*
 * Builds the register window's filter panel as label and list pairs in a grid, plus a surname
 * search and a checkbox. fill loads most lists, sourceChanged and rebuildMedicines reload the
 * medicines for a source, and applyTo copies the chosen keys into a RegisterFilter. Every user
 * change goes through report, which emits changed only while m_filled is true. fill sets the flag
 * only after all lists are set. The two source methods clear it while rebuilding and then restore
 * the earlier value, so list changes made by code are not reported and nothing is reported before
 * fill has run.
 */
#include "ui/register/RegisterFilterPanel.h"

#include "register/FilterLists.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace ui {

namespace filterlists = beneficiaries::filterlists;

RegisterFilterPanel::RegisterFilterPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pFilter"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);
    registerList = addList(QStringLiteral("cbReg"), QStringLiteral("Фильтр по регистру:"), 0, 0);
    diagnosisList = addList(QStringLiteral("cbMKBGR"), QStringLiteral("Фильтр по диагнозу:"), 1, 0);
    categoryList = addList(QStringLiteral("cbKATL"), QStringLiteral("Фильтр по категории:"), 2, 0);
    medicineList = addList(QStringLiteral("cbLS"), QStringLiteral("Фильтр по препарату:"), 3, 0);
    innList = addList(QStringLiteral("cbMNN"), QStringLiteral("Фильтр по МНН:"), 0, 2);
    departmentList = addList(QStringLiteral("cbPodr"), QStringLiteral("Подразделение:"), 1, 2);
    militaryList = addList(QStringLiteral("cbSVO"), QStringLiteral("СВО:"), 2, 2);
    // addList put the department list's label at (1, 2); it is kept so fill can enable and disable
    // it together with the list.
    m_departmentLabel = qobject_cast<QLabel*>(layout->itemAtPosition(1, 2)->widget());

    surnameEdit = new QLineEdit(this);
    surnameEdit->setObjectName(QStringLiteral("edFam"));
    surnameEdit->setPlaceholderText(QStringLiteral("начало фамилии"));
    surnameEdit->setClearButtonEnabled(true);
    layout->addWidget(new QLabel(QStringLiteral("Фамилия:"), this), 3, 2);
    layout->addWidget(surnameEdit, 3, 3);
    actualSchemesBox = new QCheckBox(QStringLiteral("только актуальные схемы лечения"), this);
    actualSchemesBox->setObjectName(QStringLiteral("chkTopical"));
    layout->addWidget(actualSchemesBox, 4, 0, 1, 4);
    layout->setColumnStretch(1, 3);
    layout->setColumnStretch(3, 2);

    // The medicine list is connected too; changes made by sourceChanged to it stay silent only
    // because m_filled is cleared there.
    for (KeyedComboBox* list : {registerList, innList, diagnosisList, categoryList, departmentList, militaryList, medicineList})
        connect(list, &KeyedComboBox::keyChanged, this, &RegisterFilterPanel::report);
    connect(actualSchemesBox, &QCheckBox::toggled, this, &RegisterFilterPanel::report);
    // Typing a surname searches once the user pauses, not at every letter.
    auto* typing = new QTimer(this);
    typing->setSingleShot(true);
    typing->setInterval(400);
    // Each edit restarts the 400 ms single-shot timer, so quickly typing three letters reports
    // once, 400 ms after the last one.
    connect(surnameEdit, &QLineEdit::textEdited, typing, qOverload<>(&QTimer::start));
    connect(typing, &QTimer::timeout, this, &RegisterFilterPanel::report);
    // Enter cancels a pending timer and reports at once, so the search is reported once rather
    // than twice.
    connect(surnameEdit, &QLineEdit::returnPressed, this, [this, typing] {
        typing->stop();
        report();
    });
}

KeyedComboBox* RegisterFilterPanel::addList(const QString& name, const QString& label, int row, int column)
{
    // The static_cast relies on the constructor having installed a QGridLayout first; addList is
    // called only from there.
    auto* layout = static_cast<QGridLayout*>(this->layout());
    auto* list = new KeyedComboBox(this);
    list->setObjectName(name);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(12);
    // The label goes in the given column and the list in the next one, which is what the (1, 2)
    // lookup in the constructor depends on.
    layout->addWidget(new QLabel(label, this), row, column);
    layout->addWidget(list, row, column + 1);
    return list;
}

void RegisterFilterPanel::fill(db::Database& database)
{
    // Cleared first so setItems and the resets below cannot emit changed while the lists are half
    // loaded.
    m_filled = false;
    registerList->setItems(filterlists::registers(database));
    innList->setItems(filterlists::internationalNames(database));
    diagnosisList->setItems(filterlists::diagnosisGroups(database));
    categoryList->setItems(filterlists::categories(database));
    const core::grid::LookupList departments = filterlists::departments(database);
    departmentList->setItems(departments);
    // One department or none: there is nothing to choose between.
    const bool several = departments.size() > 2;
    departmentList->setEnabled(several);
    m_departmentLabel->setEnabled(several);
    // The medicine list is not filled here; sourceChanged fills it.
    militaryList->setItems(filterlists::military());
    for (KeyedComboBox* list : {registerList, innList, diagnosisList, categoryList, departmentList, militaryList}) {
        // The blocker stops keyChanged while each list is reset to its first item.
        const QSignalBlocker blocker(list);
        list->setCurrentIndex(0);
    }
    m_filled = true;
}

void RegisterFilterPanel::sourceChanged(db::Database& database, const QString& institutionId, const QString& ltype)
{
    // std::exchange keeps the previous value, so a call made before fill leaves the panel still
    // not reporting.
    const bool filled = std::exchange(m_filled, false);
    medicineList->setItems(filterlists::medicines(database, institutionId, ltype));
    // These resets are not signal-blocked; they stay silent because m_filled is false until the
    // last line.
    medicineList->setCurrentIndex(0);
    categoryList->setCurrentIndex(0);
    // The military list is disabled only when the source key is "1"; applyTo passes isEnabled
    // along, so the filter can tell that its key is not in force.
    militaryList->setEnabled(ltype != QLatin1String("1"));
    m_filled = filled;
}

void RegisterFilterPanel::rebuildMedicines(db::Database& database, const QString& institutionId, const QString& ltype)
{
    const bool filled = std::exchange(m_filled, false);
    const QVariant chosen = medicineList->key();
    medicineList->setItems(filterlists::medicines(database, institutionId, ltype));
    // setKey fails when the remembered medicine is gone from the new list, and the list then falls
    // back to its first item.
    if (!medicineList->setKey(chosen))
        medicineList->setCurrentIndex(0);
    m_filled = filled;
    // Compared after the flag is restored, so only a real change is reported: a remembered key
    // "15" that no longer exists, falling back to a first item with another key, emits changed
    // once, while a kept key reports nothing.
    if (medicineList->key().toString() != chosen.toString())
        report();
}

void RegisterFilterPanel::applyTo(beneficiaries::RegisterFilter& filter) const
{
    // QString::toInt and toLongLong give 0 for empty or non-numeric key text.
    filter.registerId = registerList->keyText().toInt();
    filter.innCode = innList->keyText();
    filter.diagnosisCodes = diagnosisList->keyText();
    filter.categoryCode = categoryList->keyText();
    filter.departmentId = departmentList->keyText().toLongLong();
    filter.militaryEnabled = militaryList->isEnabled();
    filter.military = militaryList->keyText().toInt();
    filter.medicineId = medicineList->keyText().toLongLong();
    filter.actualSchemesOnly = actualSchemesBox->isChecked();
    // The surname is passed as typed, without trimming.
    filter.surname = surnameEdit->text();
}

void RegisterFilterPanel::report()
{
    // While lists are being filled by code, m_filled is false and changes are dropped here.
    if (m_filled)
        emit changed();
}

}  // namespace ui
