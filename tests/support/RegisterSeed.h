#pragma once

#include "db/Database.h"
#include "db/Statement.h"

#include <QDate>
#include <QString>
#include <QVariant>

// A small register written straight into a database made from schema/ and committed, so that a
// second connection (the data module's) sees it. Institution "L1" has persons of both sources
// with the cases the filters tell apart; "L2" has one person of its own.
namespace registerseed {

inline const QString kInstitution = QStringLiteral("L1");
inline const QString kOtherInstitution = QStringLiteral("L2");

inline void exec(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    statement.execute();
}

inline QVariant scalar(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    return statement.scalar();
}

// A valid insurance number of its own for every person: "100-000-NNN CC".
inline QString snilsFor(int idp)
{
    const QString digits = QStringLiteral("100000%1").arg(idp, 3, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (digits.at(i).unicode() - '0') * (9 - i);
    const int check = sum % 101 == 100 ? 0 : sum % 101;
    return digits.left(3) + u'-' + digits.mid(3, 3) + u'-' + digits.mid(6, 3) + u' '
           + QStringLiteral("%1").arg(check, 2, 10, QLatin1Char('0'));
}

struct Person {
    int idp;
    const char* surname;
    int ltype;
    const char* user;
    int military = 0;
    const char* lpu = "L1";
    const char* del = "-";
};

inline void addPerson(db::Database& database, const Person& p)
{
    exec(database,
         QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, OT, W, DR, ADRESS, SS, LPU_ID, LTYPE, SVO, USERID, DEL) values "
                        "(:IDP, :FAM, 'ИВАН', 'ИВАНОВИЧ', 'М', '1960-01-01', 'ул. Мира, 1', :SS, :LPU, :LTYPE, :SVO, :U, :DEL)"),
         {{QStringLiteral("IDP"), p.idp}, {QStringLiteral("FAM"), QString::fromUtf8(p.surname)},
          {QStringLiteral("SS"), snilsFor(p.idp)},
          {QStringLiteral("LPU"), QString::fromUtf8(p.lpu)}, {QStringLiteral("LTYPE"), p.ltype},
          {QStringLiteral("SVO"), p.military}, {QStringLiteral("U"), QString::fromUtf8(p.user)},
          {QStringLiteral("DEL"), QString::fromUtf8(p.del)}});
}

inline void addCategory(db::Database& database, int id, int idp, const char* code, int ltype, const QVariant& end = {})
{
    exec(database,
         QStringLiteral("insert into WREG_PEOPLECATL (IDPC, IDP, C_CATL, DSKOD, DATE_BN, DATE_EN, LTYPE, USERID) values "
                        "(:ID, :IDP, :C, 'E11', '2019-01-01', :E, :LT, 'u1')"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("IDP"), idp}, {QStringLiteral("C"), QString::fromUtf8(code)},
          {QStringLiteral("E"), end}, {QStringLiteral("LT"), ltype}});
}

inline void addPresence(db::Database& database, int id, int idp, int reg, int ltype, const char* mkb, const QVariant& end = {})
{
    exec(database,
         QStringLiteral("insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, DATE_E, MKB, USERID) values "
                        "(:ID, :IDP, :REG, :LT, '2019-01-01', :E, :MKB, 'u1')"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("IDP"), idp}, {QStringLiteral("REG"), reg},
          {QStringLiteral("LT"), ltype}, {QStringLiteral("MKB"), QString::fromUtf8(mkb)}, {QStringLiteral("E"), end}});
}

inline void addScheme(db::Database& database, int id, int idp, int medicine, int reg, int presence, int ltype, bool actual)
{
    exec(database,
         QStringLiteral("insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, DATEADDEDIT, TOPICAL, KOLMONTH, KOLHALFYEAR, "
                        "KOLLSNEW, USERID) values (:ID, :IDP, :LS, :REG, :PR, :LT, '2020-01-01', :T, 2, 12, 24, 'u1')"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("IDP"), idp}, {QStringLiteral("LS"), medicine},
          {QStringLiteral("REG"), reg}, {QStringLiteral("PR"), presence}, {QStringLiteral("LT"), ltype},
          {QStringLiteral("T"), actual ? QStringLiteral("+") : QStringLiteral("-")}});
}

// The references and the persons:
// 1 federal, open category, presence and actual scheme of medicine 100 (INN M1);
// 2 federal, saved by a deleted user, everything ended: an excluded person;
// 3 federal, saved by a deleted user, an open category and no presence at all;
// 4 regional, participant of the military operation, category 201, diabetes (E10.9) in register
//   3 with an actual scheme of medicine 101 (no INN);
// 5 regional, no category, E66.1 in the oncology register, a closed scheme of medicine 100;
// 6 regional, deleted; 7 federal of the other institution; 8 regional, family member of a
//   participant, hypertension in register 6, department 20.
inline void seedSmallRegister(db::Database& database)
{
    exec(database, QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values ('L1', '1', 'Первая больница')"));
    exec(database, QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values ('L2', '2', 'Вторая больница')"));
    exec(database, QStringLiteral("insert into SP_PODR (ID, NAME, LPU) values (10, 'Терапия', 'L1')"));
    exec(database, QStringLiteral("insert into SP_PODR (ID, NAME, LPU) values (20, 'Хирургия', 'L1')"));
    exec(database, QStringLiteral("insert into SP_USER (NAME, PASSW, PODRID, FROLE, WREG) values ('u1', 'p', 10, 'a', '+')"));
    exec(database, QStringLiteral("insert into SP_USER (NAME, PASSW, PODRID, FROLE, WREG) values ('u2', 'p', 20, '-', '+')"));
    exec(database, QStringLiteral("insert into SP_MNN (C_MNN, NAME_MNN) values ('M1', 'Метформин')"));
    exec(database, QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN) values (100, 'Метформин табл. 500 мг', 'M1')"));
    exec(database, QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN, TOV) values (101, 'Инсулин гларгин', null, 'Лантус')"));
    for (const auto& [code, name, ltype, codes] :
         {std::tuple{"010", "Инвалиды войны", 1, "10,1"}, std::tuple{"011", "Участники войны", 1, "11"},
          std::tuple{"020", "Инвалиды", 1, "20"}, std::tuple{"201", "Сахарный диабет", 2, ""},
          std::tuple{"202", "Гипертония", 2, ""}})
        exec(database, QStringLiteral("insert into S_KATL (C_KATL, NAME_KATL, LTYPE, CODES) values (:C, :N, :L, :CODES)"),
             {{QStringLiteral("C"), QString::fromUtf8(code)}, {QStringLiteral("N"), QString::fromUtf8(name)},
              {QStringLiteral("L"), ltype}, {QStringLiteral("CODES"), QString::fromUtf8(codes)}});
    exec(database, QStringLiteral("insert into S_MKB (COD_DS, NAME_DS) values ('E11', 'Сахарный диабет 2 типа')"));

    addPerson(database, {1, "ИВАНОВ", 1, "u1"});
    addCategory(database, 1, 1, "010", 1);
    addPresence(database, 1, 1, 7, 1, "E11.9");
    addScheme(database, 1, 1, 100, 7, 1, 1, true);

    addPerson(database, {2, "ПЕТРОВ", 1, "gone"});
    addCategory(database, 2, 2, "010", 1, QDate(2020, 1, 1));
    addPresence(database, 2, 2, 7, 1, "I10", QDate(2020, 1, 1));
    addScheme(database, 2, 2, 100, 7, 2, 1, false);

    addPerson(database, {3, "СИДОРОВ", 1, "gone"});
    addCategory(database, 3, 3, "020", 1);

    addPerson(database, {4, "КУЗНЕЦОВ", 2, "u2", 1});
    addCategory(database, 4, 4, "201", 2);
    addPresence(database, 4, 4, 3, 2, "E10.9");
    addScheme(database, 4, 4, 101, 3, 4, 2, true);

    addPerson(database, {5, "СМИРНОВ", 2, "u1"});
    addPresence(database, 5, 5, 2, 2, "E66.1");
    addScheme(database, 5, 5, 100, 2, 5, 2, false);

    addPerson(database, {6, "ПОПОВ", 2, "u1", 0, "L1", "+"});
    addPerson(database, {7, "ВОЛКОВ", 1, "u1", 0, "L2"});
    addCategory(database, 7, 7, "010", 1);

    addPerson(database, {8, "ЛЕБЕДЕВ", 2, "u2", 2});
    addCategory(database, 8, 8, "202", 2);
    addPresence(database, 8, 8, 6, 2, "I10");
    database.transaction().commitRetaining();
}

}  // namespace registerseed
