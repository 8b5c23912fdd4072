/*
 * Prepares the demo database for upload tests and reads back what the local service received. The
 * constructor gives every demo register row status 2, so only rows a test adds are waiting to be
 * sent. addPersons, addCategory and addScheme insert such rows. upload() runs a RegisterUpload on
 * the fixture's connection and transport. batches(), archiveEntries() and attachXml() decode the
 * service's JSON record of each part. rowsWithState() and uploadJournalLines() read the results
 * from the database.
 */
#include "RegisterUploadFixture.h"

#include "core/SettingKeys.h"
#include "files/zip/ZipExtraction.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

RegisterUploadFixture::RegisterUploadFixture()
{
    for (const char* table : {"WREG_PEOPLE", "WREG_PEOPLECATL", "WREG_PEOPLEREG"})
        exec(QStringLiteral("update %1 set STATUS=2").arg(QLatin1String(table)));
    exec(QStringLiteral("update WREG_LS set STATUS=2, STATUS_TEXT=2"));
}

void RegisterUploadFixture::addPersons(int count, int firstIdp)
{
    // The statement is prepared once and bound again for each row.
    db::Statement insert(database(), QStringLiteral(
        "insert into WREG_PEOPLE (IDP, FAM, IM, OT, W, DR, ADRESS, SS, LPU_ID, LTYPE, SVO, USERID) values "
        "(:IDP, :FAM, 'ИВАН', NULL, 'М', :DR, 'ул. Мира, 1', :SS, :LPU, 1, 0, 'admin')"));
    for (int i = 0; i < count; ++i) {
        // Only the first row gets the special values. With count 3 and firstIdp 900001, row 900001
        // has the special surname and NULL DR and SS, and 900002 and 900003 are plain.
        const bool special = i == 0;
        insert.bind({{QStringLiteral("IDP"), firstIdp + i},
                     {QStringLiteral("FAM"), special ? QStringLiteral("Ёлкин & <Сын>") : QStringLiteral("ПЕТРОВ")},
                     {QStringLiteral("DR"), special ? QVariant() : QVariant(QDate(1960, 3, 9))},
                     {QStringLiteral("SS"), special ? QVariant() : QVariant(QStringLiteral("112-233-445 95"))},
                     {QStringLiteral("LPU"), QString::fromLatin1(kLpu)}});
        insert.execute();
    }
    // Commits the inserted persons while keeping the fixture's transaction going, so the upload
    // reads them and the fixture keeps working on the same connection.
    database().transaction().commitRetaining();
}

void RegisterUploadFixture::addCategory(int idpc, int idp)
{
    // The start date 2019-01-31 is sent as 31.01.2019, and the end date is left NULL.
    exec(QStringLiteral("insert into WREG_PEOPLECATL (IDPC, IDP, C_CATL, DSKOD, DATE_BN, LTYPE, USERID) "
                        "values (:ID, :IDP, '010', 'E11', '2019-01-31', 1, 'admin')"),
         {{QStringLiteral("ID"), idpc}, {QStringLiteral("IDP"), idp}});
}

void RegisterUploadFixture::addScheme(int idl, int idp, const QByteArray& files)
{
    // The presence key is derived from the scheme key: idl 900001 gives IDPREG 1800001.
    const int presence = 900000 + idl;
    exec(QStringLiteral("insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB, USERID) "
                        "values (:ID, :IDP, 7, 1, '2019-01-01', 'E11.9', 'admin')"),
         {{QStringLiteral("ID"), presence}, {QStringLiteral("IDP"), idp}});
    // The insert leaves STATUS at its default, and this marks the presence accepted, so only the
    // scheme is waiting to be sent.
    exec(QStringLiteral("update WREG_PEOPLEREG set STATUS=2 where IDPREG=:ID"), {{QStringLiteral("ID"), presence}});
    // KOLMONTH 2.5 tests the decimal separator. TEXT is NULL when files is empty.
    exec(QStringLiteral("insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, DATEADDEDIT, TOPICAL, KOLMONTH, "
                        "KOLHALFYEAR, KOLLSNEW, TEXT, USERID) values (:ID, :IDP, 4, 7, :PR, 1, '2026-02-01', '+', 2.5, "
                        "15, 30, :TEXT, 'admin')"),
         {{QStringLiteral("ID"), idl}, {QStringLiteral("IDP"), idp}, {QStringLiteral("PR"), presence},
          {QStringLiteral("TEXT"), files.isEmpty() ? QVariant() : QVariant(files)}});
}

exchange::RegisterUploadReport RegisterUploadFixture::upload(const exchange::RegisterUploadOptions& options,
                                                             exchange::RegisterUploadProgress* progress)
{
    exchange::RegisterUpload run({database(), module().state(), module().settings(), m_prompts},
                                 exchange().transport());
    // prepare() is called before run() here, and its counts are not used.
    run.prepare();
    return run.run(options, progress);
}

QJsonArray RegisterUploadFixture::batches() const
{
    const QString output = m_service.operate({QStringLiteral("received")});
    // The output is JSON with a "wreg_batches" array. Output that does not parse as JSON gives an
    // empty array, not an error.
    return QJsonDocument::fromJson(output.toUtf8()).object().value(QStringLiteral("wreg_batches")).toArray();
}

QStringList RegisterUploadFixture::archiveEntries(const QJsonObject& batch)
{
    // The archive comes Base64-encoded in "zip_base64". It is extracted into a temporary folder
    // that is removed when the function returns.
    const QByteArray archive = QByteArray::fromBase64(batch.value(QStringLiteral("zip_base64")).toString().toLatin1());
    QTemporaryDir folder;
    QStringList names;
    for (const QString& file : files::extractZip(archive, folder.path()).files)
        names << file.mid(folder.path().size() + 1);
    return names;
}

QByteArray RegisterUploadFixture::attachXml(const QJsonObject& batch)
{
    return QByteArray::fromBase64(batch.value(QStringLiteral("attach_xml_base64")).toString().toLatin1());
}

int RegisterUploadFixture::rowsWithState(const QString& table, const QString& column, int state)
{
    // Every register table names its person: the test's persons are those from kFirstIdp on.
    return scalar(QStringLiteral("select count(*) from %1 where %2=:S and IDP>=:FIRST").arg(table, column),
                  {{QStringLiteral("S"), state}, {QStringLiteral("FIRST"), kFirstIdp}})
        .toInt();
}

int RegisterUploadFixture::uploadJournalLines()
{
    // The upload writes one such line for each accepted part: 4 for four accepted parts, and 2
    // when one of three parts is refused.
    return scalar(QStringLiteral("select count(*) from JOURNAL where OPER='U' and OBJ='WREG' and OBJID='0' "
                                 "and DESCR='Регистр выгружен в Департамент'"))
        .toInt();
}
