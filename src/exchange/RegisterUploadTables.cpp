/*
 * Describes the four register tables as payload field lists. From one description it builds the
 * query that reads a table's waiting rows and the update that marks one sent row. The field list
 * drives everything: its order is the column order read and the record order sent, and it puts the
 * key first for appendRecord. Institution fields are sent but never read from the table.
 */
#include "exchange/RegisterUploadTables.h"

#include <QStringList>

namespace exchange {
namespace {

using F = PayloadFormat;

PayloadField field(const char* name, PayloadFormat format)
{
    return {QString::fromLatin1(name), format};
}

const QString kPeople = QStringLiteral("WREG_PEOPLE");
const QString kSchemes = QStringLiteral("WREG_LS");

}  // namespace

const RegisterUploadTable& peopleUploadTable()
{
    // Built once on first use and shared by every run. The key field IDP comes first, as
    // appendRecord expects.
    static const RegisterUploadTable table{
        kPeople,
        QStringLiteral("IDP"),
        {field("IDP", F::Text), field("LPU_ID", F::Institution), field("DEL", F::Text), field("LTYPE", F::Text),
         field("SS", F::NullableText), field("NPOL", F::NullableText), field("NDOC", F::NullableText),
         field("CODEDOC", F::NullableText), field("DATEDOC", F::NullableText), field("SDOC", F::NullableText),
         field("ADRESS", F::NullableText), field("DR", F::NullableText), field("OT", F::NullableText),
         field("IM", F::NullableText), field("FAM", F::NullableText), field("W", F::NullableText),
         field("SVO", F::AsIs)}};
    return table;
}

const RegisterUploadTable& categoriesUploadTable()
{
    static const RegisterUploadTable table{
        QStringLiteral("WREG_PEOPLECATL"),
        QStringLiteral("IDPC"),
        {field("IDPC", F::Text), field("LPU_ID", F::Institution), field("DEL", F::Text), field("LTYPE", F::Text),
         field("C_CATL", F::NullableText), field("IDP", F::Text), field("DATE_EN", F::NullableText),
         field("DSKOD", F::NullableText), field("DATE_BN", F::NullableText)}};
    return table;
}

const RegisterUploadTable& presencesUploadTable()
{
    static const RegisterUploadTable table{
        QStringLiteral("WREG_PEOPLEREG"),
        QStringLiteral("IDPREG"),
        {field("IDPREG", F::Text), field("LPU_ID", F::Institution), field("DEL", F::Text), field("LTYPE", F::Text),
         field("IDP", F::Text), field("DATE_E", F::NullableText), field("DATE_B", F::NullableText),
         field("MKB", F::NullableText), field("IDREG", F::Text), field("SPRAV_VK", F::NullableText),
         field("DSYEAR", F::NullableText), field("FULLYEAR", F::NullableText), field("FAMDOCTOR", F::NullableText),
         field("IMDOCTOR", F::NullableText), field("OTDOCTOR", F::NullableText), field("DATADOCTOR", F::NullableText),
         field("ENMG", F::NullableText), field("DATAENMG", F::NullableText), field("HBALC", F::NullableText),
         field("GLUKOZAKROV", F::NullableText), field("IMT", F::NullableText), field("FIELDYEAR", F::NullableText),
         field("FIELDKVARTAL", F::NullableText), field("HOSPITAL", F::NullableText),
         field("PLACEOFRESIDENCE", F::Text), field("DATE_EDIT", F::NullableText)}};
    return table;
}

RegisterUploadTable schemesUploadTable(bool data, bool files)
{
    // Built on every call because its fields follow the choice: the key and the institution
    // always, the data columns when data is chosen, and TEXT in Base64 when files are. Example:
    // files alone read only IDL and TEXT.
    RegisterUploadTable table{kSchemes, QStringLiteral("IDL"), {field("IDL", F::Text), field("LPU_ID", F::Institution)}};
    if (data) {
        table.fields += {field("DEL", F::Text),          field("LTYPE", F::Text),          field("IDLS", F::Text),
                         field("KOLMONTH", F::Decimal),   field("KOLHALFYEAR", F::Decimal), field("IDP", F::Text),
                         field("IDREG", F::Text),         field("DATEADDEDIT", F::NullableText),
                         field("TOPICAL", F::Text),       field("KOLDAY", F::Decimal),      field("EDIZM", F::NullableText),
                         field("KOLLSNEW", F::Decimal),   field("YEARNEW", F::NullableText),
                         field("DATE_E", F::NullableText), field("KOLLAST", F::Decimal),
                         field("REASONCREATE", F::NullableText), field("REASONCLOSE", F::NullableText),
                         field("IDPREG", F::NullableText)};
    }
    if (files)
        table.fields += field("TEXT", F::Base64);
    return table;
}

QString unsentRowsSql(const RegisterUploadTable& table, bool data, bool files)
{
    // The row's own columns (a category's DEL, LTYPE and IDP, not its person's); the person only
    // tells the institution. The record version comes last, for the mark.
    QStringList columns;
    // Institution fields have no column of their own here. appendRecord skips them in the same
    // way, so the row's columns stay aligned with the fields.
    for (const PayloadField& field : table.fields) {
        if (field.format != PayloadFormat::Institution)
            columns << QStringLiteral("R.") + field.name;
    }
    // The last column, which appendRecord takes as the version to pass to the mark.
    columns << QStringLiteral("R.RDB$RECORD_VERSION as ROW_VERSION");
    QString sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table.name
                  + QStringLiteral(" R");
    // Persons carry their own LPU_ID and are filtered on it. Every other table reaches the
    // institution through its person.
    if (table.name == kPeople)
        return sql + QStringLiteral(" where R.STATUS=0 and R.LPU_ID=:LPU_ID\norder by R.IDP");
    sql += QStringLiteral(" join WREG_PEOPLE P on P.IDP=R.IDP where P.LPU_ID=:LPU_ID");
    // Schemes wait on STATUS for data and on STATUS_TEXT for files; with both chosen, a row goes
    // when either is 0. Example: categories give select R.IDPC, R.DEL, … from WREG_PEOPLECATL R
    // join WREG_PEOPLE P … and R.STATUS=0 order by R.IDPC.
    if (table.name != kSchemes)
        sql += QStringLiteral(" and R.STATUS=0");
    else if (data && files)
        sql += QStringLiteral(" and (R.STATUS=0 or R.STATUS_TEXT=0)");
    else if (data)
        sql += QStringLiteral(" and R.STATUS=0");
    else
        sql += QStringLiteral(" and R.STATUS_TEXT=0");
    // Ordered by key, so the batches follow key order.
    return sql + QStringLiteral("\norder by R.") + table.key;
}

QString markSentRowSql(const RegisterUploadTable& table, bool data, bool files)
{
    // Scheme rows sent with files set STATUS_TEXT as well, or only STATUS_TEXT when data is not
    // sent. Every other table sets STATUS.
    QString assignment = QStringLiteral("STATUS=:STATE");
    if (table.name == kSchemes && files)
        assignment = data ? QStringLiteral("STATUS=:STATE, STATUS_TEXT=:STATE") : QStringLiteral("STATUS_TEXT=:STATE");
    // The version test makes the update touch nothing when the row changed after it was read, so
    // markRows gets no key back. Example for persons: update WREG_PEOPLE set STATUS=:STATE where
    // IDP=:KEY and RDB$RECORD_VERSION=:ROW_VERSION.
    return QStringLiteral("update ") + table.name + QStringLiteral(" set ") + assignment + QStringLiteral(" where ")
           + table.key + QStringLiteral("=:KEY and RDB$RECORD_VERSION=:ROW_VERSION");
}

}  // namespace exchange
