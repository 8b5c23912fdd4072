#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace db {
class Dataset;
}

namespace reports {

// Fills a template RTF document (see RtfTemplateBuilder) with the rows of a dataset and writes
// it to a file.
//
// Before anything else, every CR LF pair is taken out of the template and each name=value pair
// is applied: the escaped name is replaced everywhere by the value, which is not escaped (the
// standard reports pass names such as "[Условия]" with plain values). Then the text before the
// first "[_]" marker is written as it is, the text up to the next marker is the band written
// once per record, and so on for further marker pairs.
//
// In the band, "[#]" becomes the record's number from 1, and for each dataset field, in field
// order, that `fieldNames` names (without regard to case), the escaped "[" + caption + "]" of
// that name's caption becomes the field's text escaped as a value. A value starting with "\" is
// taken to be RTF and copied as it is. Placeholders are replaced in one pass, so a value that
// happens to contain another placeholder's text is written as it is.
class RtfTemplateWriter {
public:
    using Pairs = QVector<QPair<QString, QString>>;

    // Called after each record written into a band, with the number written so far in it and the
    // number of records.
    using RecordWritten = std::function<void(int written, int records)>;

    // `dataset` may be null: the bands are then left out. Throws core::AppError when the file
    // cannot be written; the file is closed in every case.
    static void write(const QByteArray& rtfTemplate, const QString& path, const db::Dataset* dataset,
                      const QStringList& captions, const QStringList& fieldNames, const Pairs& pairs = {},
                      const RecordWritten& recordWritten = {});

    // The text a field gives the document: numbers with the decimal comma and only their
    // significant decimals, dates dd.MM.yyyy, timestamps dd.MM.yyyy hh:mm:ss (the date alone at
    // midnight), texts and text blobs whole, null as nothing.
    static QString fieldText(const QVariant& value);

    // The template after the pairs are applied and CR LF pairs removed.
    static QByteArray prepared(const QByteArray& rtfTemplate, const Pairs& pairs);
};

}  // namespace reports
