#include "register/RegisterFilter.h"

#include "core/Clock.h"
#include "register/DiagnosisCodeList.h"

#include <QStringList>

namespace beneficiaries {
namespace {

// Builds the conditions one by one with their parameters.
class ConditionList {
public:
    void add(const QString& text) { m_parts << text; }
    void bind(const QString& name, const QVariant& value) { m_condition.bindings.append({name, value}); }
    // A condition on what is still in force: it compares with :TODAY, the program's today.
    void addInForce(const QString& text)
    {
        add(text);
        if (!m_todayBound)
            bind(QStringLiteral("TODAY"), core::today());
        m_todayBound = true;
    }

    SqlCondition finish()
    {
        m_condition.text = QStringLiteral("where ") + m_parts.join(QStringLiteral(" and "));
        return m_condition;
    }

private:
    QStringList m_parts;
    SqlCondition m_condition;
    bool m_todayBound = false;
};

// A scheme of the source that is still in force, when the switches ask for one.
QString schemeClosing(const RegisterFilter& filter)
{
    return filter.withoutExcluded || filter.actualSchemesOnly ? QStringLiteral(" and WREG_LS.TOPICAL='+')")
                                                              : QStringLiteral(" )");
}

void addMedicine(const RegisterFilter& filter, ConditionList& conditions)
{
    if (filter.medicineId == 0)
        return;
    conditions.add(QStringLiteral("Exists(Select IDL from WREG_LS where WREG_PEOPLE.IDP=WREG_LS.IDP AND "
                                  "WREG_PEOPLE.LTYPE=:LTYPE and WREG_LS.IDLS=:IDLS and WREG_LS.DEL<>'+'")
                   + schemeClosing(filter));
    conditions.bind(QStringLiteral("IDLS"), filter.medicineId);
}

// Categories are matched by their code, a whole code, never a part of a longer one.
void addCategory(const RegisterFilter& filter, ConditionList& conditions)
{
    if (filter.categoryCode == kAllKey || filter.categoryCode.isEmpty())
        return;
    const bool without = filter.categoryCode == kNoneKey;
    QString text = (without ? QStringLiteral("not exists") : QStringLiteral("Exists"))
                   + QStringLiteral("(Select IDPC from WREG_PEOPLECATL where WREG_PEOPLE.IDP=WREG_PEOPLECATL.IDP AND "
                                    "WREG_PEOPLE.LTYPE=:LTYPE");
    if (!without) {
        text += QStringLiteral(" and WREG_PEOPLECATL.C_CATL=:C_CATL");
        conditions.bind(QStringLiteral("C_CATL"), filter.categoryCode);
    }
    text += QStringLiteral(" and WREG_PEOPLECATL.DEL<>'+'");
    if (!filter.withoutExcluded) {
        conditions.add(text + QStringLiteral(" )"));
        return;
    }
    conditions.addInForce(text + QStringLiteral(" and (WREG_PEOPLECATL.DATE_EN is null or WREG_PEOPLECATL.DATE_EN>=:TODAY))"));
}

void addInternationalName(const RegisterFilter& filter, ConditionList& conditions)
{
    if (filter.innCode == kAllKey || filter.innCode.isEmpty())
        return;
    QString text = QStringLiteral("Exists(Select IDL from WREG_LS left join SP_REQ on SP_REQ.ID=WREG_LS.IDLS where "
                                  "WREG_PEOPLE.IDP=WREG_LS.IDP AND WREG_PEOPLE.LTYPE=:LTYPE");
    if (filter.innCode == kNoneKey) {
        text += QStringLiteral(" and SP_REQ.C_MNN is null");
    } else {
        text += QStringLiteral(" and SP_REQ.C_MNN=:C_MNN");
        conditions.bind(QStringLiteral("C_MNN"), filter.innCode);
    }
    conditions.add(text + QStringLiteral(" and WREG_LS.DEL<>'+'") + schemeClosing(filter));
}

void addActualSchemes(const RegisterFilter& filter, ConditionList& conditions)
{
    const bool medicineChosen = filter.medicineId != 0 || (filter.innCode != kAllKey && !filter.innCode.isEmpty());
    if (medicineChosen || !filter.actualSchemesOnly)
        return;
    conditions.add(QStringLiteral("Exists(Select IDL from WREG_LS where WREG_PEOPLE.IDP=WREG_LS.IDP AND "
                                  "WREG_PEOPLE.LTYPE=:LTYPE and WREG_LS.DEL<>'+' and WREG_LS.TOPICAL='+')"));
}

// One term per code of the group: the beginning of the presence's diagnosis, as long as the
// code, equal to it or, for a range, between its two ends. Items of the list that cannot be read
// take no part (the window tells the user which group to mend).
void addDiagnosisGroup(const RegisterFilter& filter, ConditionList& conditions)
{
    if (filter.diagnosisCodes == kAllKey || filter.diagnosisCodes.isEmpty())
        return;
    const SqlCondition codes = diagnosisCodeCondition(QStringLiteral("WREG_PEOPLEREG.MKB"), filter.diagnosisCodes,
                                                      QStringLiteral("DS"));
    for (const auto& [name, value] : codes.bindings)
        conditions.bind(name, value);
    conditions.addInForce(QStringLiteral("Exists(Select IDPREG from WREG_PEOPLEREG where WREG_PEOPLE.IDP=WREG_PEOPLEREG.IDP AND "
                                         "WREG_PEOPLE.LTYPE=:LTYPE and (")
                          + codes.text
                          + QStringLiteral(") and WREG_PEOPLEREG.DEL<>'+' and ((WREG_PEOPLEREG.DATE_E is null) or "
                                           "(WREG_PEOPLEREG.DATE_E>=:TODAY)))"));
}

void addRegister(const RegisterFilter& filter, ConditionList& conditions)
{
    if (filter.registerId > 0) {
        // Here a record that ends today no longer counts as in force.
        const QString text = QStringLiteral("Exists(Select IDPREG from WREG_PEOPLEREG where WREG_PEOPLE.IDP=WREG_PEOPLEREG.IDP AND "
                                            "WREG_PEOPLEREG.IDREG=:IDREG");
        if (filter.withoutExcluded)
            conditions.addInForce(text + QStringLiteral(" and (WREG_PEOPLEREG.DATE_E is null or WREG_PEOPLEREG.DATE_E>:TODAY) and "
                                                        "WREG_PEOPLEREG.DEL<>'+')"));
        else
            conditions.add(text + QStringLiteral(" and WREG_PEOPLEREG.DEL<>'+')"));
        conditions.bind(QStringLiteral("IDREG"), filter.registerId);
        return;
    }
    if (!filter.withoutExcluded)
        return;
    // A person stays while anything of theirs is in force, or when they are in no register at all.
    conditions.addInForce(QStringLiteral(
        "(Exists(select IDL from WREG_LS where WREG_LS.IDP=WREG_PEOPLE.IDP and WREG_LS.TOPICAL='+' and WREG_LS.DEL<>'+')"
        " or Exists(Select IDPREG from WREG_PEOPLEREG where WREG_PEOPLE.IDP=WREG_PEOPLEREG.IDP and "
        "(WREG_PEOPLEREG.DATE_E is null or WREG_PEOPLEREG.DATE_E>:TODAY) and WREG_PEOPLEREG.DEL<>'+')"
        " or not exists(Select IDPREG from WREG_PEOPLEREG where WREG_PEOPLE.IDP=WREG_PEOPLEREG.IDP and "
        "WREG_PEOPLEREG.DEL<>'+')"
        " or Exists(Select IDPC from WREG_PEOPLECATL where WREG_PEOPLE.IDP=WREG_PEOPLECATL.IDP and "
        "(WREG_PEOPLECATL.DATE_EN is null or WREG_PEOPLECATL.DATE_EN>:TODAY) and WREG_PEOPLECATL.DEL<>'+'))"));
}

}  // namespace

SqlCondition personsFilter(const RegisterFilter& filter)
{
    ConditionList conditions;
    conditions.add(QStringLiteral("WREG_PEOPLE.DEL<>'+'"));
    conditions.add(QStringLiteral("WREG_PEOPLE.LPU_ID=:LPU"));
    conditions.bind(QStringLiteral("LPU"), filter.institutionId);
    conditions.add(QStringLiteral("WREG_PEOPLE.LTYPE=:LTYPE"));
    conditions.bind(QStringLiteral("LTYPE"), filter.ltype.toInt());
    if (filter.militaryEnabled && filter.military != 0) {
        conditions.add(QStringLiteral("WREG_PEOPLE.SVO=:SVO"));
        conditions.bind(QStringLiteral("SVO"), filter.military);
    }
    if (filter.departmentId != 0) {
        conditions.add(QStringLiteral("WREG_PEOPLE.USERID in (select SP_USER.NAME from SP_USER join SP_PODR on "
                                      "SP_USER.PODRID=SP_PODR.ID and SP_PODR.ID=:PODR)"));
        conditions.bind(QStringLiteral("PODR"), filter.departmentId);
    }
    addMedicine(filter, conditions);
    addCategory(filter, conditions);
    addInternationalName(filter, conditions);
    addActualSchemes(filter, conditions);
    addDiagnosisGroup(filter, conditions);
    addRegister(filter, conditions);
    // Finding one person among many: the surname's beginning, on the index of upper-cased surnames.
    const QString surname = filter.surname.trimmed().toUpper();
    if (!surname.isEmpty()) {
        conditions.add(QStringLiteral("upper(WREG_PEOPLE.FAM) starting with :FAM"));
        conditions.bind(QStringLiteral("FAM"), surname);
    }
    return conditions.finish();
}

}  // namespace beneficiaries
