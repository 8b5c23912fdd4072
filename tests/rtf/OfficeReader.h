#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Reads an RTF document back with an independent reader: the office suite's headless
// converter turns it into HTML, from which the tables' rows of cell texts and the document's
// plain text are taken. Fails the calling test (ADD_FAILURE) when the converter is missing or
// fails.
struct OfficeDocument {
    QVector<QStringList> tableRows;  // every <tr> of the document, cells with blanks simplified
    QString text;                    // all text with blanks simplified
};

OfficeDocument readWithOffice(const QString& rtfPath);
