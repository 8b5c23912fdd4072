/*
 * Wraps the libxlsxwriter C API for the exports. The workbook handle lives in a unique_ptr whose
 * deleter frees it without writing, while close() hands it to workbook_close, which writes and
 * frees it. The current sheet and one shared bold format are created on first use. Every checked
 * library status goes through check(), which throws AppError naming the file, the step and the
 * library's reason.
 */
#include "reports/XlsxWriter.h"

#include "core/AppError.h"

#include <QFile>

#include <xlsxwriter.h>

namespace reports {

// Runs only when the writer is destroyed before close() has released the handle, so the file is
// never written.
void XlsxWriter::Discard::operator()(lxw_workbook* workbook) const
{
    lxw_workbook_free(workbook);
}

XlsxWriter::XlsxWriter(const QString& path) : m_path(path)
{
    // encodeName gives the path in the file system's encoding for the C library; a null handle
    // means the workbook could not be created.
    m_workbook.reset(workbook_new(QFile::encodeName(path).constData()));
    if (!m_workbook)
        throw core::AppError(QStringLiteral("Не удалось создать файл \"%1\".").arg(path));
}

XlsxWriter::~XlsxWriter() = default;

void XlsxWriter::check(int error, const char* what) const
{
    if (error != LXW_NO_ERROR) {
        throw core::AppError(QStringLiteral("Ошибка записи файла \"%1\" (%2): %3")
                                 .arg(m_path, QString::fromLatin1(what),
                                      QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)))));
    }
}

void XlsxWriter::addSheet(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // An empty name passes null so the library picks its default sheet name; utf8 must stay alive
    // for the call.
    m_sheet = workbook_add_worksheet(m_workbook.get(), name.isEmpty() ? nullptr : utf8.constData());
    if (!m_sheet)
        throw core::AppError(QStringLiteral("Недопустимое имя листа \"%1\".").arg(name));
}

lxw_worksheet* XlsxWriter::sheet()
{
    // Writing before addSheet() creates a sheet, so every write has one to go to.
    if (!m_sheet)
        addSheet();
    return m_sheet;
}

lxw_format* XlsxWriter::boldFormat()
{
    // Creates one bold format per workbook on first use; every bold cell shares it.
    if (!m_bold) {
        m_bold = workbook_add_format(m_workbook.get());
        format_set_bold(m_bold);
    }
    return m_bold;
}

void XlsxWriter::writeText(int row, int column, const QString& text, bool bold)
{
    const QByteArray utf8 = text.toUtf8();
    check(worksheet_write_string(sheet(), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 utf8.constData(), bold ? boldFormat() : nullptr),
          "write_string");
}

void XlsxWriter::writeNumber(int row, int column, double value, bool bold)
{
    check(worksheet_write_number(sheet(), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
                                 bold ? boldFormat() : nullptr),
          "write_number");
}

void XlsxWriter::setColumnWidth(int column, double width)
{
    check(worksheet_set_column(sheet(), static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                               nullptr),
          "set_column");
}

void XlsxWriter::fitToPages(int wide, int tall)
{
    worksheet_fit_to_pages(sheet(), static_cast<uint16_t>(wide), static_cast<uint16_t>(tall));
}

void XlsxWriter::setLandscape()
{
    worksheet_set_landscape(sheet());
}

void XlsxWriter::close()
{
    sheet();  // a workbook needs at least one sheet
    const lxw_error error = workbook_close(m_workbook.release());  // frees the workbook whatever happens
    // The handle is already released, so a throw here leaves nothing for the destructor to free.
    check(error, "close");
}

void XlsxWriter::writeLines(const QString& path, const QStringList& lines)
{
    XlsxWriter writer(path);
    writer.addSheet();
    for (int i = 0; i < lines.size(); ++i) {
        // Empty lines leave their row blank, while later lines keep their own row number.
        if (!lines[i].isEmpty())
            writer.writeText(i, 0, lines[i]);
    }
    writer.fitToPages(1, 100);
    writer.close();
}

}  // namespace reports
