#pragma once

#include <QString>
#include <QStringList>

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace reports {

// A spreadsheet file written through libxlsxwriter. The workbook owns its handle: close() writes
// the file and reports failures; a workbook destroyed without close() (an error midway) is
// discarded and its file never appears. Sheets and cells count from 0.
class XlsxWriter {
public:
    explicit XlsxWriter(const QString& path);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Adds a sheet and makes it the one the calls below write to.
    void addSheet(const QString& name = {});

    void writeText(int row, int column, const QString& text, bool bold = false);
    void writeNumber(int row, int column, double value, bool bold = false);
    // Width in characters of the default font.
    void setColumnWidth(int column, double width);
    // Printing scaled to fit `wide` pages across and at most `tall` pages down.
    void fitToPages(int wide, int tall);
    void setLandscape();

    // Writes the file; throws core::AppError with the library's reason on failure.
    void close();

    // The text-lines export: line i in cell (i, 0) of the first sheet, printed 1 page wide and
    // at most 100 pages tall.
    static void writeLines(const QString& path, const QStringList& lines);

private:
    lxw_worksheet* sheet();
    lxw_format* boldFormat();
    void check(int error, const char* what) const;

    struct Discard {
        void operator()(lxw_workbook* workbook) const;
    };
    std::unique_ptr<lxw_workbook, Discard> m_workbook;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    QString m_path;
};

}  // namespace reports
