#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace ui {

// Where the text-lines dialog writes its spreadsheet: the program's export file naming (the
// export folder prepared, a free name made from the base) and the desktop's way to open a file.
struct TextLinesExport {
    std::function<QString(const QString& baseName, const QString& extension)> fileName;
    std::function<void(const QString& path)> open;

    bool isSet() const { return fileName && open; }

    // The program's own: a free name in the cleared export folder "Parvenox/", opened with the
    // desktop's application for spreadsheets.
    static TextLinesExport standard();
};

// The text-lines dialog: a list of lines under an optional prompt, with "Строк загружено: N",
// an "Excel" button that writes the lines to a spreadsheet and opens it, and either "ОК" and
// "Отмена" (a line is chosen) or only "Закрыть" (view only).
class TextLinesDialog : public QDialog {
    Q_OBJECT

public:
    TextLinesDialog(const QString& caption, const QString& label, const QStringList& lines, bool viewOnly,
                    TextLinesExport exporter, QWidget* parent = nullptr);

    // The selected line, or the first line when none is selected; empty for an empty list.
    QString chosenLine() const;

    QListWidget* list() const { return m_list; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* excelButton() const { return m_excel; }

    // Writes the lines to the spreadsheet named after the caption and opens it; the file's path.
    QString exportToExcel();

    // Shows the dialog; the chosen line, empty when cancelled. An empty caption gives
    // "Введите комментарий"; an empty label shows no prompt.
    static QString run(const QString& caption, const QString& label, const QStringList& lines, bool viewOnly,
                       TextLinesExport exporter, QWidget* parent = nullptr);

private:
    QStringList m_lines;
    TextLinesExport m_exporter;
    QListWidget* m_list;
    QLabel* m_status;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_excel;
};

}  // namespace ui
