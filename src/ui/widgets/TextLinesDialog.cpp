/*
 * Shows a list of lines either to choose one or only to view them, with an optional spreadsheet
 * export. The export uses the two functions in TextLinesExport, so file naming and opening can be
 * supplied from outside. run builds the dialog, runs it modally and returns chosenLine only when
 * it is accepted.
 */
#include "ui/widgets/TextLinesDialog.h"

#include "core/AppError.h"
#include "core/ExportFiles.h"
#include "reports/XlsxWriter.h"
#include "ui/core/DesktopDocumentOpener.h"
#include "ui/widgets/DialogScaling.h"
#include "ui/widgets/WaitCursor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// The button height and dialog size the layout was designed for, passed to scaleDialog.
constexpr int kDesignButtonHeight = 25;
constexpr QSize kDesignSize(560, 380);

}  // namespace

TextLinesExport TextLinesExport::standard()
{
    TextLinesExport exporter;
    exporter.fileName = [](const QString& base, const QString& extension) {
        return core::newDocumentPath(base, extension);
    };
    // A new DesktopDocumentOpener is created for each open.
    exporter.open = [](const QString& path) { DesktopDocumentOpener().open(path); };
    return exporter;
}

TextLinesDialog::TextLinesDialog(const QString& caption, const QString& label, const QStringList& lines,
                                 bool viewOnly, TextLinesExport exporter, QWidget* parent)
    : QDialog(parent), m_lines(lines), m_exporter(std::move(exporter))
{
    setObjectName(QStringLiteral("TextLinesDialog"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Введите комментарий") : caption);

    auto* prompt = new QLabel(label, this);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    prompt->setWordWrap(true);
    prompt->setVisible(!label.isEmpty());

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstLines"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->addItems(lines);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    // With no lines the status label stays empty.
    if (!lines.isEmpty())
        m_status->setText(QStringLiteral("Строк загружено: %1").arg(lines.size()));

    m_excel = new QPushButton(QStringLiteral("Excel"), this);
    m_excel->setObjectName(QStringLiteral("btnExcel"));
    // Not auto-default, so Enter never starts an export.
    m_excel->setAutoDefault(false);
    m_excel->setVisible(m_exporter.isSet());
    m_ok = new QPushButton(QStringLiteral("ОК"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    // Enter accepts in choose mode. In view-only mode the Close button is the default, so Enter
    // closes.
    m_ok->setDefault(!viewOnly);
    m_ok->setVisible(!viewOnly);
    m_cancel = new QPushButton(viewOnly ? QStringLiteral("Закрыть") : QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setDefault(viewOnly);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_excel);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only core::AppError is shown as a warning; any other exception leaves the handler.
    connect(m_excel, &QPushButton::clicked, this, [this] {
        try {
            exportToExcel();
        } catch (const core::AppError& error) {
            QMessageBox::warning(this, error.caption(), error.message());
        }
    });
    // Double-clicking accepts only in choose mode; in view-only mode it does nothing.
    if (!viewOnly)
        connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    scaleDialog(this, m_cancel, kDesignButtonHeight, kDesignSize);
}

QString TextLinesDialog::chosenLine() const
{
    // Order of preference: the current item if it is selected, then the first selected item, then
    // the first line, then empty. With no selection and lines "a" and "b", the result is "a".
    if (QListWidgetItem* item = m_list->currentItem(); item && item->isSelected())
        return item->text();
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (!selected.isEmpty())
        return selected.first()->text();
    return m_list->count() > 0 ? m_list->item(0)->text() : QString();
}

QString TextLinesDialog::exportToExcel()
{
    // Without both functions nothing is written and the path is empty.
    if (!m_exporter.isSet())
        return {};
    QString path;
    {
        // The wait cursor covers naming and writing the file, not opening it.
        WaitCursor wait;
        path = m_exporter.fileName(windowTitle(), QStringLiteral("xlsx"));
        reports::XlsxWriter::writeLines(path, m_lines);
    }
    m_exporter.open(path);
    return path;
}

QString TextLinesDialog::run(const QString& caption, const QString& label, const QStringList& lines, bool viewOnly,
                             TextLinesExport exporter, QWidget* parent)
{
    TextLinesDialog dialog(caption, label, lines, viewOnly, std::move(exporter), parent);
    // A rejected dialog returns empty, and so does an accepted dialog with an empty list, so the
    // two cannot be told apart.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosenLine();
}

}  // namespace ui
