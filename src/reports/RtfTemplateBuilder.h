#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace reports {

// The template of a list document: the document header with its font table, the centred title
// in 10-point Times New Roman Cyr, and either a table (one bordered cell per caption, equal
// widths over 8414 twips, a header row of captions) or a card per record ("caption: value"
// lines). The part repeated per record lies between two "[_]" markers; "[#]" stands for the
// record's number and "[" + caption + "]" for the field shown under that caption. The text is
// Windows-1251 bytes escaped for RTF.
class RtfTemplateBuilder {
public:
    // The numbering column's caption and the width the cells share.
    static const QString kNumberCaption;
    static constexpr int kTableWidth = 8414;

    static QByteArray build(const QString& title, const QStringList& captions, bool card, bool numbered);

    // The table alone, for a template that holds the rest of the document: a header row of
    // `headings` and the record band of "[" + caption + "]" cells.
    static QByteArray table(const QStringList& headings, const QStringList& captions, bool numbered);

private:
    static QStringList headerLines(const QString& title);
    static QStringList tableLines(const QStringList& headings, const QStringList& captions, bool numbered);
    static QByteArray joined(const QStringList& lines);
    static QStringList cardLines(const QStringList& captions, bool numbered);
};

}  // namespace reports
