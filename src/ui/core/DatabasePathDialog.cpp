#include "ui/core/DatabasePathDialog.h"

#include "core/DatabasePathRules.h"
#include "core/Prompts.h"
#include "ui/widgets/ButtonRow.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    pathCombo->setInsertPolicy(QComboBox::NoInsert);
    pathCombo->addItems(core::DatabasePathHistory(m_registry).paths());
    pathCombo->setCurrentText(defaultPath);
    pathCombo->setMinimumWidth(420);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &DatabasePathDialog::browse);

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
    QHBoxLayout* buttons = buttonRow({ok, cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(pathRow);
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
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.path();
}

void DatabasePathDialog::browse()
{
    // The dialog opens in the folder of a local path; a server path has no local folder.
    const QString current = pathCombo->currentText().trimmed();
    const QString start = current.startsWith(QLatin1Char('/')) ? current : QString();
    const std::optional<QString> file = m_prompts.chooseFile(
        windowTitle(), start, QStringLiteral("Файлы БД (*.gdb *.fdb *.GDB *.FDB);;Все файлы (*)"));
    if (file)
        pathCombo->setCurrentText(*file);
}

void DatabasePathDialog::okClicked()
{
    const core::DatabasePathCheck check = core::checkDatabasePath(pathCombo->currentText());
    if (!check.ok) {
        m_prompts.warning(check.message);
        pathCombo->setFocus();
        return;
    }
    pathCombo->setCurrentText(check.path);
    core::DatabasePathHistory(m_registry).remember(check.path);
    accept();
}

}  // namespace ui
