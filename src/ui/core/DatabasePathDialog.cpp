/*
 * Lets the user type, pick from history, browse for, or create a database path, and returns it
 * only after OK has passed it through checkDatabasePath. OK writes the checked path back into the
 * combo and into the registry's path history, so path() after acceptance gives the checked form.
 * Creating a database only fills the combo; the user must still press OK, which checks and
 * remembers the new path like any other.
 */
#include "ui/core/DatabasePathDialog.h"

#include "core/DatabasePathRules.h"
#include "core/BusyCursor.h"
#include "core/LoginService.h"
#include "core/Prompts.h"
#include "core/SchemaInstaller.h"
#include "ui/widgets/ButtonRow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace ui {

DatabasePathDialog::DatabasePathDialog(core::Prompts& prompts, core::UserRegistry& registry, const QString& defaultPath, QWidget* parent)
    : QDialog(parent), pathCombo(new QComboBox(this)), m_prompts(prompts), m_registry(registry)
{
    setObjectName(QStringLiteral("DatabasePathDialog"));
    setWindowTitle(QStringLiteral("Выбор пути к базе данных"));
    auto* text = new QLabel(QStringLiteral(
        "Укажите полный путь к текущему файлу базы данных QUENDAL.GDB:\n(Если база данных находится на сервере, в пути "
        "к базе данных нужно прописать имя сервера, двоеточие и серверный путь к файлу QUENDAL.GDB, например "
        "\"MyServer:C:\\ServerParvenox\\QUENDAL.GDB\")"), this);
    text->setWordWrap(true);

    pathCombo->setEditable(true);
    // NoInsert keeps typed text out of the list, so the list changes only through
    // DatabasePathHistory.
    pathCombo->setInsertPolicy(QComboBox::NoInsert);
    pathCombo->addItems(core::DatabasePathHistory(m_registry).paths());
    // This is set after the items, so defaultPath shows even when it is not among the remembered
    // paths.
    pathCombo->setCurrentText(defaultPath);
    pathCombo->setMinimumWidth(420);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    // With autoDefault off, Enter still goes to the default OK when this button or the create
    // button has focus.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &DatabasePathDialog::browse);

    // A fresh installation has no database yet: one can be made here, with its first user.
    auto* create = new QPushButton(QStringLiteral("Создать новую базу данных..."), this);
    create->setObjectName(QStringLiteral("btnCreate"));
    create->setAutoDefault(false);
    connect(create, &QPushButton::clicked, this, &DatabasePathDialog::createDatabase);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &DatabasePathDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathCombo, 1);
    pathRow->addWidget(browse);
    auto* createRow = new QHBoxLayout;
    createRow->addWidget(create);
    createRow->addStretch(1);
    QHBoxLayout* buttons = buttonRow({ok, cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(pathRow);
    layout->addLayout(createRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString DatabasePathDialog::path() const
{
    return pathCombo->currentText();
}

std::optional<QString> DatabasePathDialog::choose(core::Prompts& prompts, core::UserRegistry& registry, const QString& defaultPath,
                                         QWidget* parent)
{
    DatabasePathDialog dialog(prompts, registry, defaultPath, parent);
    // The combo only holds a checked path once okClicked has accepted, so a cancelled dialog
    // yields nothing rather than unchecked text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.path();
}

void DatabasePathDialog::browse()
{
    // The dialog opens in the folder of a local path; a server path has no local folder.
    const QString current = pathCombo->currentText().trimmed();
    // Only a path starting with '/' is used as the start; a "MyServer:C:\..." style path or a
    // relative one gives an empty start, and the file dialog picks its own folder.
    const QString start = current.startsWith(QLatin1Char('/')) ? current : QString();
    const std::optional<QString> file = m_prompts.chooseFile(
        windowTitle(), start, QStringLiteral("Файлы БД (*.gdb *.fdb *.GDB *.FDB);;Все файлы (*)"));
    if (file)
        pathCombo->setCurrentText(*file);
}

void DatabasePathDialog::createDatabase()
{
    const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                              .filePath(QStringLiteral("parvenox/Parvenox.fdb"));
    // The folder is made first so that the save dialog can open inside it on a fresh workstation.
    QDir().mkpath(QFileInfo(start).absolutePath());
    const std::optional<QString> file = m_prompts.chooseFile(QStringLiteral("Новая база данных"), start,
                                                             QStringLiteral("Файлы БД (*.fdb);;Все файлы (*)"),
                                                             core::FileChoice::Save);
    if (!file)
        return;
    QString path = *file;
    // "base" becomes "base.fdb"; a name that has any suffix, even ".gdb", is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fdb");
    // The last argument masks the entry as a password; cancelling here abandons creation before
    // any file is made.
    const std::optional<QString> password = m_prompts.enterText(
        QStringLiteral("Новая база данных"),
        QStringLiteral("Пароль администратора программы (пользователь \"%1\", до %2 символов):")
            .arg(core::kFirstAdministrator)
            .arg(core::LoginService::kMaxPasswordLength),
        QString(), true);
    if (!password)
        return;
    try {
        // The busy cursor lives inside the try block, so it is restored before the warning or the
        // info box appears.
        core::BusyCursor busy(m_prompts);
        core::createFirstDatabase(path, *password);
    } catch (const std::exception& error) {
        m_prompts.warning(QStringLiteral("База данных не создана.\n") + QString::fromUtf8(error.what()));
        return;
    }
    // Reached only on success: the new path is offered in the combo, but the dialog is not
    // accepted.
    pathCombo->setCurrentText(path);
    m_prompts.info(QStringLiteral("Создана база данных %1.\nВойдите в программу пользователем \"%2\" с этим паролем "
                                  "и заведите остальных пользователей (Сервис - Пользователи).")
                       .arg(path, core::kFirstAdministrator));
}

void DatabasePathDialog::okClicked()
{
    // check.path may differ from the typed text; it is what the combo, the history and path()
    // keep.
    const core::DatabasePathCheck check = core::checkDatabasePath(pathCombo->currentText());
    if (!check.ok) {
        m_prompts.warning(check.message);
        // On failure the dialog stays open, with focus back on the path for correction.
        pathCombo->setFocus();
        return;
    }
    pathCombo->setCurrentText(check.path);
    core::DatabasePathHistory(m_registry).remember(check.path);
    accept();
}

}  // namespace ui
