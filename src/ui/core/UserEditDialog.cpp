/*
 * Edits one user's name, password, rights and department in a fixed-size dialog driven by
 * core::UserEditor. execute opens the user in an editor and builds the dialog only if that
 * succeeds. The constructor copies the editor's form into the controls. Signals, updateEnabled and
 * adminToggled keep the check boxes consistent with each other. OK reads the controls back into a
 * UserForm and passes it to the editor's save, which decides whether the dialog closes or which
 * field gets the focus.
 */
#include "ui/core/UserEditDialog.h"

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

UserEditDialog::UserEditDialog(core::UserEditor& editor, QWidget* parent)
    : QDialog(parent), m_editor(editor), m_roles(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("UserEditDialog"));
    setWindowTitle(m_editor.caption());
    buildControls();
    fill(m_editor.form());
}

bool UserEditDialog::execute(db::Database& database, core::Prompts& prompts, const QString& name, QWidget* parent)
{
    // When open fails for the name, no dialog is shown and false is returned.
    core::UserEditor editor(database, prompts);
    if (!editor.open(name))
        return false;
    UserEditDialog dialog(editor, parent);
    return dialog.exec() == QDialog::Accepted;
}

void UserEditDialog::buildControls()
{
    nameEdit = new QLineEdit(this);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    showPasswordBox = new QCheckBox(QStringLiteral("Показать пароль"), this);
    adminBox = new QCheckBox(QStringLiteral("Администратор"), this);
    m_roleGroup = new QGroupBox(this);
    requestAccessBox = new QCheckBox(QStringLiteral("Доступ к потребности"), this);
    adminRoleRadio = new QRadioButton(QStringLiteral("Администратор"), m_roleGroup);
    headRoleRadio = new QRadioButton(QStringLiteral("Нач. отделения"), m_roleGroup);
    doctorRoleRadio = new QRadioButton(QStringLiteral("Врач"), m_roleGroup);
    registerAccessBox = new QCheckBox(QStringLiteral("Доступ к регистру пациентов"), this);
    oldRegisterBox = new QCheckBox(QStringLiteral("Загружать данные из \"Tolvarin\""), this);
    departmentCombo = new QComboBox(this);
    // Each item stores the department's id as its data; fill finds it with findData and form reads
    // it back.
    for (const core::Department& department : m_editor.departments())
        departmentCombo->addItem(department.name, department.id);
    m_roles->addButton(adminRoleRadio);
    m_roles->addButton(headRoleRadio);
    m_roles->addButton(doctorRoleRadio);

    connect(showPasswordBox, &QCheckBox::toggled, this, [this](bool shown) {
        passwordEdit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(adminBox, &QCheckBox::toggled, this, &UserEditDialog::adminToggled);
    connect(requestAccessBox, &QCheckBox::toggled, this, &UserEditDialog::updateEnabled);
    // Taking away register access also clears the option that depends on it. Checking register
    // access again leaves that option unchecked.
    connect(registerAccessBox, &QCheckBox::toggled, this, [this](bool checked) {
        if (!checked)
            oldRegisterBox->setChecked(false);
    });

    auto* roleLayout = new QVBoxLayout(m_roleGroup);
    roleLayout->addWidget(adminRoleRadio);
    roleLayout->addWidget(headRoleRadio);
    roleLayout->addWidget(doctorRoleRadio);
    auto* rights = new QGroupBox(QStringLiteral("Права пользователя"), this);
    auto* rightsLayout = new QVBoxLayout(rights);
    rightsLayout->addWidget(adminBox);
    rightsLayout->addWidget(requestAccessBox);
    rightsLayout->addWidget(m_roleGroup);
    rightsLayout->addWidget(registerAccessBox);
    rightsLayout->addWidget(oldRegisterBox);

    auto* fields = new QFormLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Имя &пользователя:"), this);
    nameLabel->setBuddy(nameEdit);
    fields->addRow(nameLabel, nameEdit);
    fields->addRow(QStringLiteral("Пароль:"), passwordEdit);
    fields->addRow(QString(), showPasswordBox);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(ok, &QPushButton::clicked, this, &UserEditDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout* buttons = buttonRow({ok, cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(rights);
    layout->addWidget(new QLabel(QStringLiteral("Подразделение (участок):"), this));
    layout->addWidget(departmentCombo);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void UserEditDialog::fill(const core::UserForm& form)
{
    nameEdit->setText(form.name);
    // An existing user's name can't be changed. The field becomes read-only, and its base takes
    // the dialog's window colour so it looks disabled.
    if (!m_editor.isNew()) {
        nameEdit->setReadOnly(true);
        QPalette grey = nameEdit->palette();
        grey.setColor(QPalette::Base, palette().color(QPalette::Window));
        nameEdit->setPalette(grey);
    }
    passwordEdit->setText(form.password);
    // Role letters map to the radios: 'a' to admin, 'b' to head, 'v' to doctor. Any other value
    // leaves all three unchecked.
    adminRoleRadio->setChecked(form.role == QLatin1Char('a'));
    headRoleRadio->setChecked(form.role == QLatin1Char('b'));
    doctorRoleRadio->setChecked(form.role == QLatin1Char('v'));
    requestAccessBox->setChecked(form.request);
    registerAccessBox->setChecked(form.wreg);
    oldRegisterBox->setChecked(form.tolvarin);
    // A department id that is not in the combo makes findData return -1. Nothing is then selected,
    // and form() leaves podrId empty.
    departmentCombo->setCurrentIndex(form.podrId ? departmentCombo->findData(*form.podrId) : -1);
    // This is set last so that a checked admin, through adminToggled, overrides the request,
    // register and role values loaded above.
    adminBox->setChecked(form.admin);
    // This call is needed when admin stays unchecked, because then no toggled signal fires to set
    // the enabled states.
    updateEnabled();
}

core::UserForm UserEditDialog::form() const
{
    core::UserForm form;
    form.name = nameEdit->text();
    form.password = passwordEdit->text();
    form.admin = adminBox->isChecked();
    form.request = requestAccessBox->isChecked();
    // When no radio is checked, the role is a null QChar, and save receives it as it is.
    form.role = adminRoleRadio->isChecked() ? QChar(QLatin1Char('a'))
        : headRoleRadio->isChecked()       ? QChar(QLatin1Char('b'))
        : doctorRoleRadio->isChecked()       ? QChar(QLatin1Char('v'))
                                 : QChar();
    form.wreg = registerAccessBox->isChecked();
    form.tolvarin = oldRegisterBox->isChecked();
    // Index -1 means no department is chosen, and podrId then keeps UserForm's default.
    if (departmentCombo->currentIndex() >= 0)
        form.podrId = departmentCombo->currentData().toLongLong();
    return form;
}

void UserEditDialog::updateEnabled()
{
    const bool admin = adminBox->isChecked();
    requestAccessBox->setEnabled(!admin);
    registerAccessBox->setEnabled(!admin);
    // The role group only applies to request access. It is enabled when request access is checked
    // and the user is not an administrator.
    m_roleGroup->setEnabled(!admin && requestAccessBox->isChecked());
}

void UserEditDialog::adminToggled(bool checked)
{
    // An administrator gets every right: both accesses and the admin role are checked before
    // updateEnabled disables those controls.
    if (checked) {
        registerAccessBox->setChecked(true);
        requestAccessBox->setChecked(true);
        adminRoleRadio->setChecked(true);
    }
    updateEnabled();
}

void UserEditDialog::okClicked()
{
    const core::UserEditor::SaveResult result = m_editor.save(form());
    if (result.saved) {
        accept();
        return;
    }
    // When the save is refused, the dialog stays open and the focus moves to the field the editor
    // names. Any other focus value leaves the focus where it is.
    if (result.focus == core::UserEditor::Focus::RoleGroup)
        adminRoleRadio->setFocus();
    else if (result.focus == core::UserEditor::Focus::Department)
        departmentCombo->setFocus();
}

}  // namespace ui
