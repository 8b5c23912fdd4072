/*
 * Builds the five ReferenceTable descriptions that ReferenceLoader refreshes from the service.
 * Each one bundles the service method and record element, the structure-error texts naming the
 * missing path, the SQL that reads every row, revives or adds one row and marks one row deleted,
 * and a rule for each field. Justifications, record kinds and groups share the ID/NAME shape built
 * by idNameTable; international names and medicines have their own columns. Each public accessor
 * builds its table once into a function-local static and returns a reference to it, so every
 * caller shares one instance. Only the names, groups and medicines set emptyAnswer.
 */
#include "exchange/ReferenceTables.h"

namespace exchange {
namespace {

// Used for an absent response, result or record element; the path names where the element was
// expected.
QString missingElement(const QString& path)
{
    return QStringLiteral("Не найден элемент ") + path;
}

// Used for an absent field of a record; the path ends in the field's element name.
QString missingField(const QString& path)
{
    return QStringLiteral("Не найден ") + path;
}

// The result becomes a table's emptyAnswer, and a non-empty emptyAnswer is what makes an answer
// without records a refusal for that table.
QString emptyReference(const QString& what)
{
    return QStringLiteral("Веб-сервис прислал пустой справочник %1. Обновление справочников остановлено, "
                          "прежние справочники оставлены без изменений.")
        .arg(what);
}

// The tables keyed by ID with a NAME: justifications, record kinds, groups. The texts name
// the path Response\Result\Record of the method.
ReferenceTable idNameTable(const QString& method, const QString& record, const QString& table)
{
    const QString response = method + QStringLiteral("Response");
    const QString result = method + QStringLiteral("Result");
    // For example, method "GetSP_ReqReason" and record "SP_ReqReason" give
    // "GetSP_ReqReasonResponse\GetSP_ReqReasonResult\SP_ReqReason".
    const QString recordPath = response + u'\\' + result + u'\\' + record;
    ReferenceTable reference;
    reference.method = method;
    reference.record = record;
    reference.missingResponse = missingElement(response);
    reference.missingResult = missingElement(result);
    reference.missingRecord = missingElement(recordPath);
    // ID, NAME, then DEL: the order of `fields` followed by DEL, as selectAll must keep.
    reference.selectAll = QStringLiteral("select ID, NAME, DEL from %1").arg(table);
    reference.findKey = QStringLiteral("select ID from %1 where ID=:ID").arg(table);
    // Both update and insert set DEL to '-', so a row the service sends again is no longer
    // deleted; only markKeyDeleted sets '+'.
    reference.update = QStringLiteral("update %1 set DEL='-', NAME=:NAME where ID=:ID").arg(table);
    reference.insert = QStringLiteral("insert into %1(ID, NAME, DEL) values(:ID,:NAME,'-')").arg(table);
    reference.markKeyDeleted = QStringLiteral("update %1 set DEL='+' where ID=:ID").arg(table);
    // ID comes first because the first field is the key; both fields are Required, so a record
    // lacking either is a structure error.
    reference.fields = {
        {QStringLiteral("ID"), QStringLiteral("ID"), FieldRule::Required, missingField(recordPath + QStringLiteral("\\ID"))},
        {QStringLiteral("NAME"), QStringLiteral("NAME"), FieldRule::Required, missingField(recordPath + QStringLiteral("\\NAME"))},
    };
    // emptyAnswer is left empty, so this table accepts an answer without records unless the caller
    // sets it, as groupsReference does.
    return reference;
}

ReferenceTable makeInternationalNames()
{
    // Unlike idNameTable, the result and record texts here name the full path from the response
    // element.
    const QString recordPath = QStringLiteral("GetSP_MNNResponse\\GetSP_MNNResult\\SP_MNN");
    ReferenceTable reference;
    reference.method = QStringLiteral("GetSP_MNN");
    reference.record = QStringLiteral("SP_MNN");
    reference.missingResponse = missingElement(QStringLiteral("GetSP_MNNResponse"));
    reference.missingResult = missingElement(QStringLiteral("GetSP_MNNResponse\\GetSP_MNNResult"));
    reference.missingRecord = missingElement(recordPath);
    reference.selectAll = QStringLiteral("select C_MNN, NAME_MNN, NAME_MNN_L, DEL from SP_MNN");
    reference.findKey = QStringLiteral("select C_MNN from SP_MNN where C_MNN=:C_MNN");
    reference.update = QStringLiteral("update SP_MNN set DEL='-', NAME_MNN=:NAME, NAME_MNN_L=:NAME_L where C_MNN=:C_MNN");
    reference.insert = QStringLiteral("insert into SP_MNN(C_MNN, NAME_MNN, NAME_MNN_L, DEL) values(:C_MNN,:NAME,:NAME_L,'-')");
    reference.markKeyDeleted = QStringLiteral("update SP_MNN set DEL='+' where C_MNN=:C_MNN");
    // The element names differ from the parameters: NAME_MNN fills :NAME and NAME_MNN_L fills
    // :NAME_L, the placeholders used by update and insert; the key C_MNN keeps its name.
    reference.fields = {
        {QStringLiteral("C_MNN"), QStringLiteral("C_MNN"), FieldRule::Required, missingField(recordPath + QStringLiteral("\\C_MNN"))},
        {QStringLiteral("NAME_MNN"), QStringLiteral("NAME"), FieldRule::Required, missingField(recordPath + QStringLiteral("\\NAME_MNN"))},
        {QStringLiteral("NAME_MNN_L"), QStringLiteral("NAME_L"), FieldRule::Required,
         missingField(recordPath + QStringLiteral("\\NAME_MNN_L"))},
    };
    reference.emptyAnswer = emptyReference(QStringLiteral("международных непатентованных наименований (GetSP_MNN)"));
    return reference;
}

ReferenceTable makeMedicines()
{
    ReferenceTable reference;
    reference.method = QStringLiteral("GetSP_Req");
    reference.record = QStringLiteral("SP_Req");
    reference.missingResponse = missingElement(QStringLiteral("GetSP_ReqResponse"));
    reference.missingResult = missingElement(QStringLiteral("GetSP_ReqResult"));
    reference.missingRecord = missingElement(QStringLiteral("GetSP_ReqResponse\\GetSP_ReqResult\\SP_Req"));
    // The columns follow the order of `fields` with DEL last; update and insert list them in other
    // orders, which is harmless because they bind by parameter name.
    reference.selectAll = QStringLiteral(
        "select ID, NAME, C_MNN, GROUPID, USE_FACT, TOV, EXPENSIVE, C_LF, DOZ_LS, NAME_L, DEL from SP_REQ");
    reference.findKey = QStringLiteral("select ID from SP_REQ where ID=:ID");
    reference.markKeyDeleted = QStringLiteral("update SP_REQ set DEL='+' where ID=:ID");
    reference.update = QStringLiteral(
        "update SP_REQ set DEL='-', NAME=:NAME, C_MNN=:C_MNN, GROUPID=:GROUPID, USE_FACT=:USE_FACT, TOV=:TOV, "
        "C_LF=:C_LF, EXPENSIVE=:EXPENSIVE, DOZ_LS=:DOZ_LS, NAME_L=:NAME_L where ID=:ID");
    // Both statements write every optional column, and the field rules decide the value: an absent
    // or empty C_MNN or GROUPID becomes null, an absent USE_FACT or EXPENSIVE becomes '-', and the
    // other optional fields are null only when absent, keeping an empty text when present.
    reference.insert = QStringLiteral(
        "insert into SP_REQ(ID, NAME, DEL, C_MNN, GROUPID, USE_FACT,TOV,C_LF,DOZ_LS,NAME_L, EXPENSIVE) "
        "values(:ID,:NAME,'-',:C_MNN,:GROUPID,:USE_FACT,:TOV,:C_LF,:DOZ_LS,:NAME_L,:EXPENSIVE)");
    // The service has always named the path of a missing ID without its response element.
    reference.fields = {
        {QStringLiteral("ID"), QStringLiteral("ID"), FieldRule::Required, missingField(QStringLiteral("GetSP_ReqResult\\SP_Req\\ID"))},
        {QStringLiteral("NAME"), QStringLiteral("NAME"), FieldRule::Required,
         missingField(QStringLiteral("GetSP_ReqResponse\\GetSP_ReqResult\\SP_Req\\NAME"))},
        {QStringLiteral("C_MNN"), QStringLiteral("C_MNN"), FieldRule::NullWhenAbsentOrEmpty, {}},
        {QStringLiteral("GROUPID"), QStringLiteral("GROUPID"), FieldRule::NullWhenAbsentOrEmpty, {}},
        {QStringLiteral("USE_FACT"), QStringLiteral("USE_FACT"), FieldRule::DashWhenAbsent, {}},
        {QStringLiteral("TOV"), QStringLiteral("TOV"), FieldRule::NullWhenAbsent, {}},
        {QStringLiteral("EXPENSIVE"), QStringLiteral("EXPENSIVE"), FieldRule::DashWhenAbsent, {}},
        {QStringLiteral("C_LF"), QStringLiteral("C_LF"), FieldRule::NullWhenAbsent, {}},
        {QStringLiteral("DOZ_LS"), QStringLiteral("DOZ_LS"), FieldRule::NullWhenAbsent, {}},
        {QStringLiteral("NAME_L"), QStringLiteral("NAME_L"), FieldRule::NullWhenAbsent, {}},
    };
    // Setting emptyAnswer makes an answer with no medicines a refusal, as for the names and
    // groups.
    reference.emptyAnswer = emptyReference(QStringLiteral("лекарственных препаратов (GetSP_Req)"));
    return reference;
}

}  // namespace

const ReferenceTable& reasonsReference()
{
    // The static is initialized once, on the first call, and every later call returns the same
    // table.
    static const ReferenceTable table =
        idNameTable(QStringLiteral("GetSP_ReqReason"), QStringLiteral("SP_ReqReason"), QStringLiteral("SP_REQReason"));
    return table;
}

const ReferenceTable& fileKindsReference()
{
    static const ReferenceTable table =
        idNameTable(QStringLiteral("GetSP_ReqFiles"), QStringLiteral("SP_ReqFiles"), QStringLiteral("SP_REQFiles"));
    return table;
}

const ReferenceTable& internationalNamesReference()
{
    static const ReferenceTable table = makeInternationalNames();
    return table;
}

const ReferenceTable& groupsReference()
{
    // Every medicine belongs to a group: without groups the medicines would point at deleted ones.
    static const ReferenceTable table = [] {
        // The lambda lets the single static copy take the shared ID/NAME shape and then add the
        // emptyAnswer that idNameTable leaves empty.
        ReferenceTable groups =
            idNameTable(QStringLiteral("GetSP_ReqGroup"), QStringLiteral("SP_ReqGroup"), QStringLiteral("SP_REQGROUP"));
        groups.emptyAnswer = emptyReference(QStringLiteral("групп лекарственных препаратов (GetSP_ReqGroup)"));
        return groups;
    }();
    return table;
}

const ReferenceTable& medicinesReference()
{
    static const ReferenceTable table = makeMedicines();
    return table;
}

}  // namespace exchange
