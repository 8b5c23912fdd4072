#pragma once

#include <QDate>
#include <QString>

namespace beneficiaries {

// The person card's contents as the user sees them: the masked edits' texts ("_" where nothing
// was typed), the drop-downs' keys, the dates. The card's logic (PersonCard) reads and writes
// WREG_PEOPLE and the first WREG_PEOPLECATL row from it.
struct PersonRecord {
    qint64 idp = 0;                 // 0 for a new person
    int ltype = 1;                  // the person's financing source: 1 federal, 2 regional
    QString snils;                  // "123-456-789 01"
    QString policy;                 // 16 digits
    int military = 0;               // 0 no status, 1 participant, 2 family member
    QString seriesRoman;            // the first part of the certificate's series, up to four characters
    QString seriesLetters;          // the second part, two Cyrillic capitals
    QString certificateNumber;      // six digits
    QDate certificateDate;
    QString surname;
    QString name;
    QString patronymic;
    QString sex = QStringLiteral("М");
    QDate birthDate;
    QString address;
    QString comment;

    // The first benefit category, for a person who has none yet.
    bool withCategory = false;
    qint64 categoryId = 0;          // IDPC, 0 until saved
    QString categoryCode;
    QString diagnosis;
    QDate categoryStart;
    bool excluded = false;          // "Дата исключения" is ticked
    QDate categoryEnd;

    QString series() const { return seriesRoman + u'-' + seriesLetters; }
};

// The blank texts of the masked edits.
inline const QString kBlankSnils = QStringLiteral("___-___-___ __");
inline const QString kBlankPolicy = QStringLiteral("________________");
inline const QString kBlankNumber = QStringLiteral("______");
inline const QString kBlankRoman = QStringLiteral("____");
inline const QString kBlankLetters = QStringLiteral("__");

// Whether a document part was given: not empty, not all zeros, not the blank mask, not the
// mask's separators alone.
bool snilsGiven(const QString& snils);
bool policyGiven(const QString& policy);
bool certificateNumberGiven(const QString& number);
bool seriesRomanGiven(const QString& roman);
bool seriesLettersGiven(const QString& letters);

// The series as stored: upper case, only Roman characters (1 C I L V X and the Cyrillic Л С У Х)
// before the hyphen, one to four of them, and exactly two Cyrillic capitals after it; empty when
// the typed series is not of that form.
QString normalizedSeries(const QString& series);

}  // namespace beneficiaries
