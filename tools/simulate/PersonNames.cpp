/*
 * Draws a person's particulars from lists of common names and streets, using the caller's
 * std::mt19937_64 through draw's uniform index. The draws come in a fixed order: sex, surname,
 * given name, patronymic stem, birth date, insurance number, address. A seed therefore gives the
 * same person only while that order and the list sizes stay as they are.
 */
#include "PersonNames.h"

#include <QStringList>

namespace simulate {

namespace {

// Surnames in the masculine form; the feminine takes "А" (all of these take it so).
const QStringList kSurnames{
    QStringLiteral("ИВАНОВ"),   QStringLiteral("СМИРНОВ"),  QStringLiteral("КУЗНЕЦОВ"), QStringLiteral("ПОПОВ"),
    QStringLiteral("ВАСИЛЬЕВ"), QStringLiteral("ПЕТРОВ"),   QStringLiteral("СОКОЛОВ"),  QStringLiteral("МИХАЙЛОВ"),
    QStringLiteral("НОВИКОВ"),  QStringLiteral("ФЁДОРОВ"),  QStringLiteral("МОРОЗОВ"),  QStringLiteral("ВОЛКОВ"),
    QStringLiteral("АЛЕКСЕЕВ"), QStringLiteral("ЛЕБЕДЕВ"),  QStringLiteral("СЕМЁНОВ"),  QStringLiteral("ЕГОРОВ"),
    QStringLiteral("ПАВЛОВ"),   QStringLiteral("КОЗЛОВ"),   QStringLiteral("СТЕПАНОВ"), QStringLiteral("НИКОЛАЕВ"),
    QStringLiteral("ОРЛОВ"),    QStringLiteral("АНДРЕЕВ"),  QStringLiteral("МАКАРОВ"),  QStringLiteral("НИКИТИН"),
    QStringLiteral("ЗАХАРОВ"),  QStringLiteral("ЗАЙЦЕВ"),   QStringLiteral("СОЛОВЬЁВ"), QStringLiteral("БОРИСОВ"),
    QStringLiteral("ЯКОВЛЕВ"),  QStringLiteral("ГРИГОРЬЕВ"), QStringLiteral("РОМАНОВ"), QStringLiteral("ВОРОБЬЁВ")};
const QStringList kMaleNames{QStringLiteral("АЛЕКСАНДР"), QStringLiteral("СЕРГЕЙ"), QStringLiteral("ДМИТРИЙ"),
                             QStringLiteral("АНДРЕЙ"),    QStringLiteral("АЛЕКСЕЙ"), QStringLiteral("МИХАИЛ"),
                             QStringLiteral("ИГОРЬ"),     QStringLiteral("НИКОЛАЙ"), QStringLiteral("ВЛАДИМИР"),
                             QStringLiteral("ПАВЕЛ"),     QStringLiteral("ЮРИЙ"),    QStringLiteral("ВИКТОР")};
const QStringList kFemaleNames{QStringLiteral("ЕЛЕНА"),    QStringLiteral("ОЛЬГА"),   QStringLiteral("НАТАЛЬЯ"),
                               QStringLiteral("ТАТЬЯНА"),  QStringLiteral("ИРИНА"),   QStringLiteral("СВЕТЛАНА"),
                               QStringLiteral("МАРИНА"),   QStringLiteral("ГАЛИНА"),  QStringLiteral("ЛЮДМИЛА"),
                               QStringLiteral("АННА"),     QStringLiteral("ВАЛЕНТИНА"), QStringLiteral("НИНА")};
// Fathers' names as the patronymic's stem: "ИВАНОВ" + "ИЧ" / "НА".
const QStringList kPatronymicStems{QStringLiteral("ИВАНОВ"),  QStringLiteral("ПЕТРОВ"),   QStringLiteral("СЕРГЕЕВ"),
                                   QStringLiteral("АЛЕКСЕЕВ"), QStringLiteral("ВИКТОРОВ"), QStringLiteral("НИКОЛАЕВ"),
                                   QStringLiteral("ПАВЛОВ"),  QStringLiteral("МИХАЙЛОВ"), QStringLiteral("ЮРЬЕВ"),
                                   QStringLiteral("АНДРЕЕВ")};
// Adding or removing a street changes which address a given seed produces.
const QStringList kStreets{QStringLiteral("ул. Ленина"),     QStringLiteral("ул. Садовая"),  QStringLiteral("ул. Мира"),
                           QStringLiteral("ул. Школьная"),   QStringLiteral("пр. Победы"),   QStringLiteral("ул. Лесная"),
                           QStringLiteral("ул. Набережная"), QStringLiteral("пер. Почтовый")};

// A uniform index from 0 to count - 1; count must be at least one.
int draw(std::mt19937_64& random, int count)
{
    return std::uniform_int_distribution<int>(0, count - 1)(random);
}

}  // namespace

QString drawSnils(std::mt19937_64& random)
{
    // Numbers up to 001-001-998 are never given out with a check number; start above them.
    const int first = 2 + draw(random, 997);
    // The first group runs from 002 to 998; the second and third from 000 to 999.
    const int second = draw(random, 1000);
    const int third = draw(random, 1000);
    const QString digits = QStringLiteral("%1%2%3").arg(first, 3, 10, QLatin1Char('0')).arg(second, 3, 10, QLatin1Char('0'))
                               .arg(third, 3, 10, QLatin1Char('0'));
    // The nine digits are weighed 9 down to 1: for 002-000-000 the sum is 2 × 7 = 14, so the check
    // number is 14.
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digits.at(i).digitValue() * (9 - i);
    // A remainder of 100 becomes 0, so the check always fits the two zero-padded digits.
    int check = sum % 101;
    if (check == 100)
        check = 0;
    return QStringLiteral("%1-%2-%3 %4").arg(digits.mid(0, 3), digits.mid(3, 3), digits.mid(6, 3))
        .arg(check, 2, 10, QLatin1Char('0'));
}

QString drawAddress(std::mt19937_64& random)
{
    // Street, then house 1 to 120, then flat 1 to 200: each chained arg call's object is evaluated
    // before its argument, so the draws keep this order.
    return QStringLiteral("г. Демонстрационный, %1, д. %2, кв. %3")
        .arg(kStreets.at(draw(random, kStreets.size())))
        .arg(1 + draw(random, 120))
        .arg(1 + draw(random, 200));
}

PersonParticulars drawPerson(std::mt19937_64& random, const QDate& today)
{
    PersonParticulars person;
    const bool male = draw(random, 2) == 0;
    const QString surname = kSurnames.at(draw(random, kSurnames.size()));
    // The feminine surname is the masculine one with "А" appended.
    person.surname = male ? surname : surname + QStringLiteral("А");
    person.name = male ? kMaleNames.at(draw(random, kMaleNames.size())) : kFemaleNames.at(draw(random, kFemaleNames.size()));
    const QString stem = kPatronymicStems.at(draw(random, kPatronymicStems.size()));
    // Both sexes share the stem list; only the ending differs.
    person.patronymic = stem + (male ? QStringLiteral("ИЧ") : QStringLiteral("НА"));
    person.sex = male ? QStringLiteral("М") : QStringLiteral("Ж");
    // Adults of 18 to 90: the register's persons are mostly of pension age.
    person.birthDate = today.addYears(-18).addDays(-draw(random, 72 * 365));
    person.snils = drawSnils(random);
    person.address = drawAddress(random);
    return person;
}

}  // namespace simulate
