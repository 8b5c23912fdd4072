/*
 * Builds and runs the register's data check as a single SQL text. Each helper returns a fragment,
 * member wraps one error query into the common seven typed columns, members lists those queries,
 * and statement joins them with union all. run binds the institution, today and the federal
 * register's latest load date from latestFederalLoad, then opens the statement; nothing is written
 * to the database. sourceText renders the LTYPE column for the grid.
 */
#include "register/RegisterDataCheck.h"

#include "core/Clock.h"
#include "db/Database.h"
#include "db/Statement.h"

#include <QStringList>

namespace beneficiaries {
namespace {

// The institution's persons that count: the undeleted ones.
const QString kPerson = QStringLiteral("P.LPU_ID=:LPU_ID and P.DEL<>'+'");
// Current records: not deleted, and open or ending after today. Current schemes: actual and not
// deleted.
const QString kCurrentPresence = QStringLiteral("R.DEL<>'+' and (R.DATE_E is null or R.DATE_E>:TODAY)");
// As with presences, the comparison with :TODAY is strict, so a category ending today is no longer
// current.
const QString kCurrentCategory = QStringLiteral("C.DEL<>'+' and (C.DATE_EN is null or C.DATE_EN>:TODAY)");
// Schemes have no end-date test: only the TOPICAL flag and deletion decide whether they are
// current.
const QString kCurrentScheme = QStringLiteral("L.TOPICAL='+' and L.DEL<>'+'");

// Zero-pads one part of a date to two characters, so day 5 becomes "05".
QString twoDigits(const QString& part, const QString& date)
{
    return QStringLiteral("lpad(cast(extract(%1 from %2) as varchar(2)),2,'0')").arg(part, date);
}

// Surname, name, patronymic and birth date (dd.mm.yyyy) joined by blanks.
QString namesOf(const QString& person)
{
    const QString date = person + QStringLiteral(".DR");
    // Concatenating a null with || gives null, so a missing birth date drops the whole date part
    // through coalesce. trim removes only outer blanks, so a missing patronymic leaves two blanks
    // inside the text.
    return QStringLiteral("trim(coalesce(%1.FAM,'')||' '||coalesce(%1.IM,'')||' '||coalesce(%1.OT,'')||' '||"
                          "coalesce(%2||'.'||%3||'.'||cast(extract(year from %4) as varchar(4)),''))")
        .arg(person, twoDigits(QStringLiteral("day"), date), twoDigits(QStringLiteral("month"), date), date);
}

// Whether the insurance number in `column` identifies a person: written "999-999-999 99" with the
// check number of its first nine digits, and not the blank number. Any other text in the column
// names nobody, and persons sharing it are no duplicates by it. The digits are read only once the
// form is known, so a text is never cast.
QString identitySnils(const QString& column)
{
    QStringList weighted;
    // The nine digit positions skip the dashes at 4 and 8; weights run from 9 down to 1.
    const int positions[] = {1, 2, 3, 5, 6, 7, 9, 10, 11};
    int weight = 9;
    for (const int position : positions)
        weighted << QStringLiteral("%1*cast(substring(%2 from %3 for 1) as integer)").arg(weight--).arg(column).arg(position);
    // The check number is the weighted sum taken modulo 101 and then 100. For "112-233-445 95" the
    // sum is 9+8+14+12+15+12+12+8+5 = 95, which matches the last two digits; a sum of 100 or 101
    // needs "00".
    return QStringLiteral("(case when %1 similar to '[0-9]{3}\\-[0-9]{3}\\-[0-9]{3} [0-9]{2}' escape '\\' and %1<>'000-000-000 00' "
                          "then iif(mod(mod(%2, 101), 100)=cast(substring(%1 from 13 for 2) as integer), 1, 0) else 0 end)=1")
        .arg(column, weighted.join(u'+'));
}

// One union member: the seven columns in their order and types, then the rest of the select.
QString member(const QString& rc, const QString& idp, const QString& ltype, const QString& mkb, const QString& dop,
               const QString& comment, const QString& fio, const QString& rest)
{
    // union all needs matching columns, so every member casts to the same types and truncates MKB
    // to 10 characters and DOP and FIO to 320. The comment text is placed inside quotes as it
    // stands.
    return QStringLiteral("select cast(%1 as integer) RC, cast(%2 as integer) IDP, cast(%3 as smallint) LTYPE, "
                          "cast(substring(coalesce(%4,'') from 1 for 10) as varchar(10)) MKB, "
                          "cast(substring(coalesce(%5,'') from 1 for 320) as varchar(320)) DOP, "
                          "cast('%6' as varchar(100)) COMMENT, cast(substring(%7 from 1 for 320) as varchar(320)) FIO ")
               .arg(rc, idp, ltype, mkb, dop, comment, fio)
           + rest;
}

// Current records of one kind held by a federal person with another financing source.
QString federalMismatch(const QString& comment, const QString& table, const QString& alias, const QString& current)
{
    // RC is 1 per person and DOP holds their insurance number. A person is listed once however
    // many mismatching records they have, since exists tests only for one.
    return member(QStringLiteral("1"), QStringLiteral("P.IDP"), QStringLiteral("P.LTYPE"), QStringLiteral("''"),
                  QStringLiteral("P.SS"), comment, namesOf(QStringLiteral("P")),
                  QStringLiteral("from WREG_PEOPLE P where ") + kPerson + QStringLiteral(" and P.LTYPE=1 and exists(select 1 from ")
                      + table + u' ' + alias + QStringLiteral(" where ") + alias + QStringLiteral(".IDP=P.IDP and ") + alias
                      + QStringLiteral(".LTYPE<>1 and ") + current + u')');
}

QStringList members()
{
    // fio is built once and reused by every member that lists a single person.
    const QString fio = namesOf(QStringLiteral("P"));
    const QString personsGroup = QStringLiteral("P.IDP, P.FAM, P.IM, P.OT, P.DR");
    // The register name is left-joined, so a presence whose register is missing from WREG_SP_REG
    // still appears, with an empty DOP.
    const QString presences = QStringLiteral(
        "from WREG_PEOPLEREG R join WREG_PEOPLE P on P.IDP=R.IDP left join WREG_SP_REG G on G.IDREG=R.IDREG where ");
    const QString categories = QStringLiteral("from WREG_PEOPLECATL C join WREG_PEOPLE P on P.IDP=C.IDP where ");
    // The medicine is left-joined, so a scheme whose medicine is missing still appears, with an
    // empty DOP. When REQLIST has no list for a scheme's source, the latest-lists join leaves V
    // null, the not exists test below finds nothing, and the scheme is reported as outside the
    // allowed medicines.
    const QString schemes = QStringLiteral("from WREG_LS L join WREG_PEOPLE P on P.IDP=L.IDP left join SP_REQ M on M.ID=L.IDLS ");
    // The latest allowed list of every source: its latest period start, and the latest version of
    // that period (not the latest version of any period).
    const QString latestLists = QStringLiteral(
        "left join (select X.LTYPE, X.DATE_REQ, max(X.DATE_VER) DATE_VER from REQLIST X "
        "join (select LTYPE, max(DATE_REQ) DATE_REQ from REQLIST group by LTYPE) D on D.LTYPE=X.LTYPE and D.DATE_REQ=X.DATE_REQ "
        "group by X.LTYPE, X.DATE_REQ) V on V.LTYPE=L.LTYPE ");
    // A person counts as having a current record when any of their categories, presences or
    // schemes passes the same current tests as above.
    const QString anyCurrentRecord = QStringLiteral(
        "(exists(select 1 from WREG_PEOPLECATL C where C.IDP=P.IDP and %1) or "
        "exists(select 1 from WREG_PEOPLEREG R where R.IDP=P.IDP and %2) or "
        "exists(select 1 from WREG_LS L where L.IDP=P.IDP and %3))")
                                         .arg(kCurrentCategory, kCurrentPresence, kCurrentScheme);
    // Duplicate members group by the person and the duplicated key and put the group's size in RC;
    // the other members give one row per record with RC 1. The duplicate by insurance number takes
    // only numbers passing identitySnils and picks one IDP and name per group with max. The
    // duplicate by names and birth date ignores the institution, compares names without regard to
    // case and treats a missing patronymic as empty. The duplicate by international name counts
    // only schemes started by today, across sources, so its LTYPE is 0.
    return {
        member(QStringLiteral("count(*)"), QStringLiteral("P.IDP"), QStringLiteral("R.LTYPE"), QStringLiteral("R.MKB"),
               QStringLiteral("G.NAMEREG"), QStringLiteral("Дубль записи регистра: по диагнозу"), fio,
               presences + kPerson + QStringLiteral(" and ") + kCurrentPresence + QStringLiteral(" group by ") + personsGroup
                   + QStringLiteral(", R.LTYPE, R.MKB, G.NAMEREG having count(*)>1")),
        member(QStringLiteral("count(*)"), QStringLiteral("P.IDP"), QStringLiteral("C.LTYPE"), QStringLiteral("C.DSKOD"),
               QStringLiteral("'Категория '||C.C_CATL"), QStringLiteral("Дубль записи категории: по диагнозу"), fio,
               categories + kPerson + QStringLiteral(" and ") + kCurrentCategory + QStringLiteral(" group by ") + personsGroup
                   + QStringLiteral(", C.LTYPE, C.DSKOD, C.C_CATL having count(*)>1")),
        member(QStringLiteral("1"), QStringLiteral("P.IDP"), QStringLiteral("R.LTYPE"), QStringLiteral("R.MKB"),
               QStringLiteral("G.NAMEREG"), QStringLiteral("Запись регистра: отсутствует диагноз"), fio,
               presences + kPerson + QStringLiteral(" and ") + kCurrentPresence + QStringLiteral(" and coalesce(trim(R.MKB),'')=''")),
        member(QStringLiteral("1"), QStringLiteral("P.IDP"), QStringLiteral("C.LTYPE"), QStringLiteral("C.DSKOD"),
               QStringLiteral("'Категория '||C.C_CATL"), QStringLiteral("Запись категории: отсутствует диагноз"), fio,
               categories + kPerson + QStringLiteral(" and ") + kCurrentCategory + QStringLiteral(" and coalesce(trim(C.DSKOD),'')=''")),
        member(QStringLiteral("1"), QStringLiteral("P.IDP"), QStringLiteral("L.LTYPE"), QStringLiteral("''"),
               QStringLiteral("'ЛС '||M.NAME"), QStringLiteral("Схема лечения: отсутствует регистр"), fio,
               schemes + QStringLiteral("where ") + kPerson + QStringLiteral(" and ") + kCurrentScheme
                   + QStringLiteral(" and not exists(select 1 from WREG_PEOPLEREG R where R.IDP=L.IDP and R.LTYPE=L.LTYPE and "
                                    "R.IDREG=L.IDREG and ")
                   + kCurrentPresence + u')'),
        member(QStringLiteral("1"), QStringLiteral("P.IDP"), QStringLiteral("L.LTYPE"), QStringLiteral("''"),
               QStringLiteral("'ЛС '||M.NAME"), QStringLiteral("Схема лечения: отсутствует в допустимых ЛС потребности"), fio,
               schemes + latestLists + QStringLiteral("where ") + kPerson + QStringLiteral(" and ") + kCurrentScheme
                   + QStringLiteral(" and not exists(select 1 from REQLIST A where A.LTYPE=L.LTYPE and A.REQID=L.IDLS and "
                                    "A.DATE_REQ=V.DATE_REQ and A.DATE_VER=V.DATE_VER and A.DEL<>'+')")),
        member(QStringLiteral("count(*)"), QStringLiteral("max(P.IDP)"), QStringLiteral("0"), QStringLiteral("''"),
               QStringLiteral("P.SS"), QStringLiteral("Дубль записи пациента: по СНИЛС"), QStringLiteral("max(") + fio + u')',
               QStringLiteral("from WREG_PEOPLE P where ") + kPerson + QStringLiteral(" and ") + identitySnils(QStringLiteral("P.SS"))
                   + QStringLiteral(" group by P.SS having count(*)>1")),
        member(QStringLiteral("count(*)"), QStringLiteral("max(P.IDP)"), QStringLiteral("0"), QStringLiteral("''"),
               QStringLiteral("''"), QStringLiteral("Дубль записи пациента: по ФИО, ДР"), QStringLiteral("max(") + fio + u')',
               // The same person registered by two institutions is a duplicate too: the whole
               // database is searched.
               QStringLiteral("from WREG_PEOPLE P where P.DEL<>'+' group by upper(P.FAM), upper(P.IM), "
                              "upper(coalesce(P.OT,'')), P.DR having count(*)>1")),
        member(QStringLiteral("1"), QStringLiteral("P.IDP"), QStringLiteral("P.LTYPE"), QStringLiteral("''"), QStringLiteral("P.SS"),
               QStringLiteral("Запись пациента: отсутствует в фед. регистре по СНИЛС"), fio,
               QStringLiteral("from WREG_PEOPLE P where ") + kPerson + QStringLiteral(" and P.LTYPE=1 and ") + anyCurrentRecord
                   + QStringLiteral(" and not exists(select 1 from REGISTR F where F.SS=P.SS and F.DATE_REG=:MAX_DATE_REG and "
                                    "F.DATE_RE is null)")),
        federalMismatch(QStringLiteral("Запись категории: есть действующие категории, не соответствующие льготе пациента"),
                        QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("C"), kCurrentCategory),
        federalMismatch(QStringLiteral("Запись регистра: не соответствующая льготе пациента"), QStringLiteral("WREG_PEOPLEREG"),
                        QStringLiteral("R"), kCurrentPresence),
        federalMismatch(QStringLiteral("Схема лечения: не соответствующая льготе пациента"), QStringLiteral("WREG_LS"),
                        QStringLiteral("L"), kCurrentScheme),
        member(QStringLiteral("count(*)"), QStringLiteral("P.IDP"), QStringLiteral("0"), QStringLiteral("''"),
               QStringLiteral("coalesce(N.NAME_MNN, M.C_MNN)"), QStringLiteral("Дубль схемы лечения: по МНН"), fio,
               schemes + QStringLiteral("left join SP_MNN N on N.C_MNN=M.C_MNN where ") + kPerson + QStringLiteral(" and ")
                   + kCurrentScheme + QStringLiteral(" and L.DATEADDEDIT<=:TODAY and M.C_MNN is not null group by ")
                   + personsGroup + QStringLiteral(", M.C_MNN, N.NAME_MNN having count(*)>1")),
        member(QStringLiteral("1"), QStringLiteral("P.IDP"), QStringLiteral("L.LTYPE"), QStringLiteral("''"), QStringLiteral("M.NAME"),
               QStringLiteral("Схема лечения: отсутствует дата начала"), fio,
               schemes + QStringLiteral("where ") + kPerson + QStringLiteral(" and ") + kCurrentScheme
                   + QStringLiteral(" and L.DATEADDEDIT is null")),
    };
}

}  // namespace

QString RegisterDataCheck::statement()
{
    // Column 6 is COMMENT, so rows of all members are sorted together by kind of error; the order
    // within one kind is left to the database.
    return members().join(QStringLiteral("\nunion all\n")) + QStringLiteral("\norder by 6");
}

QDate RegisterDataCheck::latestFederalLoad(db::Database& database, const QDate& today)
{
    // max over an empty table gives null, which toDate turns into an invalid date, hence the
    // fallback.
    const QDate latest = db::Statement(database, QStringLiteral("select max(date_reg) from registr")).scalar().toDate();
    return latest.isValid() ? latest : today;
}

db::Dataset RegisterDataCheck::run(db::Database& database, const QString& institution)
{
    db::Statement statement(database, RegisterDataCheck::statement());
    // When the federal register is empty, MAX_DATE_REG falls back to core::today(), the same day
    // that is bound as TODAY.
    statement.bind({{QStringLiteral("LPU_ID"), institution},
                    {QStringLiteral("MAX_DATE_REG"), latestFederalLoad(database)},
                    {QStringLiteral("TODAY"), core::today()}});
    return statement.open();
}

QString RegisterDataCheck::sourceText(int ltype)
{
    // Sources other than 1 and 2, including the 0 of rows not tied to one source, show nothing;
    // unlike sourceShortName, this function gives 7 no short name.
    switch (ltype) {
    case 1:
        return QStringLiteral("фед");
    case 2:
        return QStringLiteral("рег");
    default:
        return {};
    }
}

}  // namespace beneficiaries
