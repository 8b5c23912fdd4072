#pragma once

#include <QString>

namespace reports {

// Hands a finished document to the desktop, which opens it with the application the user
// associates with its type (a word processor for .rtf, a spreadsheet for .xlsx, a text editor
// for a log). The windows library provides the desktop's opener; logic only names the file.
// Whether the application started is not checked: the document stays in the export folder.
class OfficeDocumentOpener {
public:
    virtual ~OfficeDocumentOpener() = default;
    virtual void open(const QString& path) = 0;
};

}  // namespace reports
