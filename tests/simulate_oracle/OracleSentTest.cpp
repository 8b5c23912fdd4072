// The oracle's upload check with the Department's stand-in: after parvenox-cli upload-register
// the rows marked sent hold what the stand-in received; a row marked sent that differs from it is
// found, as is a row changed this year and marked sent without ever being received; a row
// changed after the upload (waiting again) is not.

#include "Oracle.h"
#include "core/IniFile.h"
#include "db/Statement.h"
#include "support/CaseName.h"
#include "support/CliRun.h"
#include "support/DepartmentService.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class AfterUpload { Nothing, ChangedAndWaiting, ChangedButMarkedSent, NewRowMarkedUnsent };

struct SentCase {
    const char* name;
    AfterUpload after;
    bool violation;
    const char* expected;  // a part of the violation's text
};

class OracleSentTest : public ::testing::TestWithParam<SentCase> {};

void exec(db::Database& database, const QString& sql)
{
    db::Statement(database, sql).execute();
}

TEST_P(OracleSentTest, MarkedRowsHoldWhatTheDepartmentReceived)
{
    // Started before the database is opened, so that it does not inherit the engine's lock.
    testsupport::DepartmentService service;
    testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Demo);
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("Parvenox.ini"));
    core::writeIniValue(settings, QStringLiteral("DataBasePath"), database.path());
    db::Database& db = database.database();
    db::Statement(db, QStringLiteral("update SPARAMS set FVALUE=:URL where FIDENT='Stavrel-ServiceAdress'"))
        .setText(QStringLiteral("URL"), service.url())
        .execute();
    // The Department holds the register already but for two new persons.
    exec(db, QStringLiteral("update WREG_PEOPLE set STATUS=2"));
    exec(db, QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, DR, SS, LPU_ID, LTYPE, USERID) "
                            "values (900001, 'НОВИКОВ', 'ПЁТР', '1970-05-06', null, '0101001', 1, 'admin')"));
    exec(db, QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, DR, NPOL, LPU_ID, LTYPE, USERID) "
                            "values (900002, 'ОРЛОВА', 'ИННА', '1985-11-30', '7700000000001238', '0101001', 2, 'admin')"));
    db.transaction().commit();
    db.disconnect();  // the embedded engine lets one process at a time use the file
    const testsupport::CliRun upload = testsupport::runCli(settings, QStringLiteral("admin"), QStringLiteral("admin"),
                                                           {QStringLiteral("upload-register"), QStringLiteral("--persons")});
    ASSERT_EQ(upload.exitCode, 0) << upload.errors.toStdString();

    db.connect(db.params());
    simulate::Oracle oracle({database.path(), QStringLiteral("SYSDBA"), QString(), QStringLiteral(PARVENOX_DEPARTMENT_EXE),
                             service.statePath()});
    QList<simulate::OperationRecord> records;
    switch (GetParam().after) {
    case AfterUpload::Nothing:
        break;
    case AfterUpload::ChangedAndWaiting:
        exec(db, QStringLiteral("update WREG_PEOPLE set IM='ПАВЕЛ' where IDP=900001"));
        break;
    case AfterUpload::ChangedButMarkedSent:
        exec(db, QStringLiteral("update WREG_PEOPLE set IM='ПАВЕЛ' where IDP=900001"));
        exec(db, QStringLiteral("update WREG_PEOPLE set STATUS=2 where IDP=900001"));
        break;
    case AfterUpload::NewRowMarkedUnsent: {
        exec(db, QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, LPU_ID, LTYPE, USERID) "
                                "values (900003, 'ЗУЕВ', 'ИГОРЬ', '0101001', 2, 'registr')"));
        exec(db, QStringLiteral("update WREG_PEOPLE set STATUS=2 where IDP=900003"));
        simulate::OperationRecord record;
        record.kind = QStringLiteral("register.savePerson");
        record.effects = {{QStringLiteral("WREG_PEOPLE"), {{QStringLiteral("IDP"), 900003}}, {{QStringLiteral("FAM"), QStringLiteral("ЗУЕВ")}}}};
        records.append(record);
        break;
    }
    }
    db.transaction().commit();

    QStringList found;
    for (const simulate::Violation& violation : oracle.checkDay(0, QDate(2027, 1, 15), records)) {
        EXPECT_NE(violation.invariant, 0) << violation.text.toStdString();
        if (violation.invariant == 3)
            found << violation.text;
    }
    ASSERT_EQ(found.size(), GetParam().violation ? 1 : 0) << found.join(u'\n').toStdString();
    if (GetParam().violation) {
        EXPECT_TRUE(found.first().contains(QString::fromUtf8(GetParam().expected))) << found.first().toStdString();
    }
}

const SentCase kSent[] = {
    {"AsReceived", AfterUpload::Nothing, false, ""},
    {"ChangedAfterTheUploadWaits", AfterUpload::ChangedAndWaiting, false, ""},
    {"ChangedButMarkedSent", AfterUpload::ChangedButMarkedSent, true, "IM: database ПАВЕЛ, received ПЁТР"},
    {"NewRowMarkedButNeverReceived", AfterUpload::NewRowMarkedUnsent, true, "never received"},
};

INSTANTIATE_TEST_SUITE_P(Uploads, OracleSentTest, ::testing::ValuesIn(kSent), testsupport::CaseName{});

}  // namespace
