/*
 * Edits one user record held by a UserEditor: execute opens the editor for a name and shows the
 * dialog only when that succeeds. The constructor builds the controls and fills them from the
 * editor's form; okClicked collects them back into a UserForm and asks the editor to save it,
 * closing on success or focusing the control the editor points to. The checkboxes are linked:
 * Admin forces the other rights on and disables them, and the role choice is enabled only together
 * with request access.
 */
#include "ui/core/TfmRedUser.h"

#include "ui/widgets/ButtonRow.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

TfmRedUser::TfmRedUser(core::UserEditor& editor, QWidget* parent)
    : QDialog(parent), m_editor(editor), m_roles(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("TfmRedUser"));
    setWindowTitle(m_editor.caption());
    buildControls();
    fill(m_editor.form());
}

bool TfmRedUser::execute(db::Database& database, core::Prompts& prompts, const QString& name, QWidget* parent)
{
    core::UserEditor editor(database, prompts);
    // When the editor cannot open the user, no dialog appears and false is returned.
    if (!editor.open(name))
        return false;
    TfmRedUser dialog(editor, parent);
    return dialog.exec() == QDialog::Accepted;
}

void TfmRedUser::buildControls()
{
    edNAME = new QLineEdit(this);
    edPASSWRD = new QLineEdit(this);
    edPASSWRD->setEchoMode(QLineEdit::Password);
    chbShow = new QCheckBox(QStringLiteral("Показать пароль"), this);
    chkAdmin = new QCheckBox(QStringLiteral("Администратор"), this);
    m_roleGroup = new QGroupBox(this);
    chkRequest = new QCheckBox(QStringLiteral("Доступ к потребности"), this);
    rb1 = new QRadioButton(QStringLiteral("Администратор"), m_roleGroup);
    rb2 = new QRadioButton(QStringLiteral("Нач. отделения"), m_roleGroup);
    rb3 = new QRadioButton(QStringLiteral("Врач"), m_roleGroup);
    chkWReg = new QCheckBox(QStringLiteral("Доступ к регистру пациентов"), this);
    chkTolvarin = new QCheckBox(QStringLiteral("Загружать данные из \"Tolvarin\""), this);
    cbPodrID = new QComboBox(this);
    // Department IDs become item data; fill finds them with findData and form reads them back with
    // toLongLong.
    for (const core::Department& department : m_editor.departments())
        cbPodrID->addItem(department.name, department.id);
    // The button group is exclusive by default, so at most one role is checked.
    m_roles->addButton(rb1);
    m_roles->addButton(rb2);
    m_roles->addButton(rb3);

    connect(chbShow, &QCheckBox::toggled, this, [this](bool shown) {
        edPASSWRD->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(chkAdmin, &QCheckBox::toggled, this, &TfmRedUser::adminToggled);
    connect(chkRequest, &QCheckBox::toggled, this, &TfmRedUser::updateEnabled);
    // Clearing register access also clears the load checkbox below it; checking it back does not
    // restore that box.
    connect(chkWReg, &QCheckBox::toggled, this, [this](bool checked) {
        if (!checked)
            chkTolvarin->setChecked(false);
    });

    auto* roleLayout = new QVBoxLayout(m_roleGroup);
    roleLayout->addWidget(rb1);
    roleLayout->addWidget(rb2);
    roleLayout->addWidget(rb3);
    auto* rights = new QGroupBox(QStringLiteral("Права пользователя"), this);
    auto* rightsLayout = new QVBoxLayout(rights);
    rightsLayout->addWidget(chkAdmin);
    rightsLayout->addWidget(chkRequest);
    rightsLayout->addWidget(m_roleGroup);
    rightsLayout->addWidget(chkWReg);
    rightsLayout->addWidget(chkTolvarin);

    auto* fields = new QFormLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Имя &пользователя:"), this);
    nameLabel->setBuddy(edNAME);
    fields->addRow(nameLabel, edNAME);
    fields->addRow(QStringLiteral("Пароль:"), edPASSWRD);
    fields->addRow(QString(), chbShow);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(ok, &QPushButton::clicked, this, &TfmRedUser::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout* buttons = buttonRow({ok, cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(rights);
    layout->addWidget(new QLabel(QStringLiteral("Подразделение (участок):"), this));
    layout->addWidget(cbPodrID);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmRedUser::fill(const core::UserForm& form)
{
    edNAME->setText(form.name);
    // An existing user's name cannot be changed; the window colour as base makes the field look
    // inactive.
    if (!m_editor.isNew()) {
        edNAME->setReadOnly(true);
        QPalette grey = edNAME->palette();
        grey.setColor(QPalette::Base, palette().color(QPalette::Window));
        edNAME->setPalette(grey);
    }
    edPASSWRD->setText(form.password);
    // Role letters 'a', 'b' and 'v' select the three radios; any other value leaves all three
    // unchecked.
    rb1->setChecked(form.role == QLatin1Char('a'));
    rb2->setChecked(form.role == QLatin1Char('b'));
    rb3->setChecked(form.role == QLatin1Char('v'));
    chkRequest->setChecked(form.request);
    chkWReg->setChecked(form.wreg);
    chkTolvarin->setChecked(form.tolvarin);
    // No department, or one not among the listed departments, leaves the combo with no selection.
    cbPodrID->setCurrentIndex(form.podrId ? cbPodrID->findData(*form.podrId) : -1);
    // Set last on purpose: the toggle signal is already connected, so a true value runs
    // adminToggled and overrides the request, register and role values just loaded. updateEnabled
    // then covers the case where no toggle fires.
    chkAdmin->setChecked(form.admin);
    updateEnabled();
}

core::UserForm TfmRedUser::form() const
{
    core::UserForm form;
    form.name = edNAME->text();
    form.password = edPASSWRD->text();
    form.admin = chkAdmin->isChecked();
    form.request = chkRequest->isChecked();
    // With no radio checked the role is a null QChar.
    form.role = rb1->isChecked() ? QChar(QLatin1Char('a'))
        : rb2->isChecked()       ? QChar(QLatin1Char('b'))
        : rb3->isChecked()       ? QChar(QLatin1Char('v'))
                                 : QChar();
    form.wreg = chkWReg->isChecked();
    form.tolvarin = chkTolvarin->isChecked();
    // With no department selected podrId stays unset.
    if (cbPodrID->currentIndex() >= 0)
        form.podrId = cbPodrID->currentData().toLongLong();
    return form;
}

void TfmRedUser::updateEnabled()
{
    const bool admin = chkAdmin->isChecked();
    chkRequest->setEnabled(!admin);
    chkWReg->setEnabled(!admin);
    // Example: Admin off and request access off disables the role group; turning request access on
    // enables it.
    m_roleGroup->setEnabled(!admin && chkRequest->isChecked());
}

void TfmRedUser::adminToggled(bool checked)
{
    // Turning Admin off leaves the forced rights checked; only their enabled state changes.
    if (checked) {
        chkWReg->setChecked(true);
        chkRequest->setChecked(true);
        rb1->setChecked(true);
    }
    updateEnabled();
}

void TfmRedUser::okClicked()
{
    const core::UserEditor::SaveResult result = m_editor.save(form());
    if (result.saved) {
        accept();
        return;
    }
    // On a failed save the dialog stays open and focus moves to the control the editor named;
    // other results leave focus where it is.
    if (result.focus == core::UserEditor::Focus::RoleGroup)
        rb1->setFocus();
    else if (result.focus == core::UserEditor::Focus::Department)
        cbPodrID->setFocus();
}

}  // namespace ui
