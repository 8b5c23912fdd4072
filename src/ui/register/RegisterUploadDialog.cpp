/*
 * Builds the modal choice of what a register upload sends. There is one check box per record kind,
 * captioned with its count, plus a batch size and the data and files switches. Their start values
 * come from the upload's defaults for those counts. options() reads the controls back into one
 * RegisterUploadOptions, and accept() checks that choice before closing. choose() runs the dialog
 * and returns the options only when it was accepted.
 */
#include "ui/register/RegisterUploadDialog.h"

#include "core/Prompts.h"
#include "ui/widgets/ButtonRow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ui {
namespace {

// Checked and enabled are the same flag, so a box is either checked and changeable or unchecked
// and locked. The user can drop a kind the defaults chose but cannot add one they left out.
QCheckBox* checkBox(QWidget* parent, const QString& caption, bool waiting)
{
    auto* box = new QCheckBox(caption, parent);
    box->setChecked(waiting);
    box->setEnabled(waiting);
    return box;
}

}  // namespace

RegisterUploadDialog::RegisterUploadDialog(const exchange::RegisterUploadCounts& counts, core::Prompts& prompts,
                                           QWidget* parent)
    : QDialog(parent), m_prompts(prompts)
{
    setObjectName(QStringLiteral("fmInputUpload"));
    setWindowTitle(exchange::kRegisterUploadTitle);
    // The defaults are computed from the counts and decide, box by box, which kinds start checked
    // and enabled.
    const exchange::RegisterUploadOptions defaults = exchange::defaultUploadOptions(counts);

    auto* group = new QGroupBox(QStringLiteral("Данные для передачи:"), this);
    persons = checkBox(group, exchange::countedCaption(QStringLiteral("Записи о льготниках"), counts.persons),
                       defaults.persons);
    categories = checkBox(group, exchange::countedCaption(QStringLiteral("Записи о категориях"), counts.categories),
                          defaults.categories);
    presences = checkBox(group, exchange::countedCaption(QStringLiteral("Записи о регистрах"), counts.presences),
                         defaults.presences);
    // The schemes caption comes from its own helper because it is built from the whole counts, not
    // from one number.
    schemes = checkBox(group, exchange::schemesCaption(counts), defaults.schemes);
    auto* groupLayout = new QVBoxLayout(group);
    for (QCheckBox* box : {persons, categories, presences, schemes})
        groupLayout->addWidget(box);

    batchSize = new QSpinBox(this);
    // The range is the one the options type declares. The start value is always its default, never
    // a value remembered from an earlier upload.
    batchSize->setRange(exchange::RegisterUploadOptions::kMinBatch, exchange::RegisterUploadOptions::kMaxBatch);
    batchSize->setValue(exchange::RegisterUploadOptions::kDefaultBatch);
    auto* batchLabel = new QLabel(QStringLiteral("Количество записей в одной отправке"), this);
    batchLabel->setBuddy(batchSize);
    auto* batchRow = new QHBoxLayout;
    batchRow->addWidget(batchLabel);
    batchRow->addWidget(batchSize);
    batchRow->addStretch(1);

    // The data and files switches follow the same rule as the record kinds: checked and enabled
    // only when the defaults say so.
    data = checkBox(this, QStringLiteral("Передавать данные"), defaults.data);
    files = checkBox(this, QStringLiteral("Передавать прикреплённые файлы"), defaults.files);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    // OK goes through the overridden accept so the choice is checked before the dialog closes.
    // Cancel closes at once.
    connect(ok, &QPushButton::clicked, this, &RegisterUploadDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(batchRow);
    layout->addWidget(data);
    layout->addWidget(files);
    // The buttons come last, under the record kinds, the batch row and the two switches.
    layout->addLayout(buttonRow({ok, cancel}));
}

exchange::RegisterUploadOptions RegisterUploadDialog::options() const
{
    exchange::RegisterUploadOptions options;
    // Every field of the options is read from its control at call time, so the result reflects the
    // latest clicks.
    options.batchSize = batchSize->value();
    options.data = data->isChecked();
    options.files = files->isChecked();
    options.persons = persons->isChecked();
    options.categories = categories->isChecked();
    options.presences = presences->isChecked();
    options.schemes = schemes->isChecked();
    return options;
}

void RegisterUploadDialog::accept()
{
    // uploadChoiceError decides what an invalid choice is. On an error the message is shown and
    // the dialog stays open, because QDialog::accept is not reached.
    if (const std::optional<QString> error = exchange::uploadChoiceError(options())) {
        m_prompts.error(*error);
        return;
    }
    QDialog::accept();
}

std::optional<exchange::RegisterUploadOptions> RegisterUploadDialog::choose(const exchange::RegisterUploadCounts& counts,
                                                                            core::Prompts& prompts, QWidget* parent)
{
    RegisterUploadDialog dialog(counts, prompts, parent);
    // Any close other than an accepted OK, including the window's close button, returns no
    // options.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The options are read after exec returns but while the dialog still exists; it is destroyed
    // when this function ends.
    return dialog.options();
}

}  // namespace ui
