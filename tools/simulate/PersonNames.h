#pragma once

#include <QDate>
#include <QString>

#include <random>

namespace simulate {

// A new person's particulars as a registrar types them, drawn from the workstation's random
// source: the same seed gives the same persons.
struct PersonParticulars {
    QString surname;
    QString name;
    QString patronymic;
    QString sex;       // "М" or "Ж"
    QDate birthDate;
    QString snils;     // "123-456-789 01", with its check number
    QString address;
};

PersonParticulars drawPerson(std::mt19937_64& random, const QDate& today);
// An address of the town, for a person who moved.
QString drawAddress(std::mt19937_64& random);
// An insurance number with a valid check number.
QString drawSnils(std::mt19937_64& random);

}  // namespace simulate
