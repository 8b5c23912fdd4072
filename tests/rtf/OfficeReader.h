#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Reads an RTF document back with an independent reader: the office suite's headless
// converter turns it into HTML, from which the tables' rows of cell texts and the document's
// plain text are taken.
struct OfficeDocument {
    QString error;                   // why the document could not be read; empty when it was
    QVector<QStringList> tableRows;  // every <tr> of the document, cells with blanks simplified
    QString text;                    // all text with blanks simplified
};

OfficeDocument readWithOffice(const QString& rtfPath);
