/*
 * Tests RegisterUpload end to end against the local service, whose answers each test switches.
 * They check how rows are split into parts, one table at a time and in ascending key order, and
 * what attach.xml carries: field order, "=null=" for NULL, dd.MM.yyyy dates, escaping, removed
 * control characters and decimal points. They also check how each outcome sets the statuses: 2 for
 * accepted, 1 for refused, and 0 left for rows that stay waiting. Progress subclasses react to the
 * run's status() texts to cancel, fault or change rows at a set moment. records() parses the
 * received document into ReceivedRecord values for field checks.
 */
#include "RegisterUploadFixture.h"

#include "core/AppError.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "exchange/HttpTransport.h"
#include "support/CaseName.h"
#include "support/DepartmentService.h"

#include <QJsonObject>
#include <QXmlStreamReader>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace {

using exchange::RegisterUploadOptions;

// The records of one received document: table name and its fields, in order.
struct ReceivedRecord {
    QString table;
    QVector<std::pair<QString, QString>> fields;

    // Returns the first field with that name, or "<absent>" when the element is missing, so a test
    // can tell a missing element from a NULL sent as "=null=".
    QString value(const QString& name) const
    {
        for (const auto& [field, text] : fields) {
            if (field == name)
                return text;
        }
        return QStringLiteral("<absent>");
    }
};

// Each child of soap:Body under the envelope is one record named after its table, and its child
// elements are the fields in document order. A parse failure fails the test and yields no records.
QVector<ReceivedRecord> records(const QByteArray& xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(xml.constData(), xml.size(), pugi::parse_default, pugi::encoding_utf8));
    QVector<ReceivedRecord> result;
    for (const pugi::xml_node record : document.document_element().child("soap:Body").children()) {
        ReceivedRecord received{QString::fromUtf8(record.name()), {}};
        for (const pugi::xml_node field : record.children())
            received.fields.append({QString::fromUtf8(field.name()), QString::fromUtf8(field.text().get())});
        result.append(received);
    }
    return result;
}

int recordCount(const QJsonObject& batch, const QString& table)
{
    // "records" maps each table name to its row count in the part. A table the part does not hold
    // gives 0.
    return batch.value(QStringLiteral("records")).toObject().value(table).toInt();
}

RegisterUploadOptions batchOf(int size)
{
    // Every option except the batch size keeps its default.
    RegisterUploadOptions options;
    options.batchSize = size;
    return options;
}

class RegisterUploadTest : public RegisterUploadFixture {};

TEST_F(RegisterUploadTest, SendsPersonsInPartsThenCategoriesAndMarksEveryRowAccepted)
{
    // 1200 persons in parts of 500 give parts of 500, 500 and 200. The two categories then go in a
    // fourth part of their own.
    addPersons(1200);
    addCategory(900001, kFirstIdp);
    addCategory(900002, kFirstIdp + 1);
    const int journalBefore = uploadJournalLines();

    const exchange::RegisterUploadReport report = upload(batchOf(500));

    const QJsonArray received = batches();
    ASSERT_EQ(received.size(), 4);
    const int expected[] = {500, 500, 200};
    for (int part = 0; part < 3; ++part) {
        const QJsonObject batch = received.at(part).toObject();
        EXPECT_EQ(recordCount(batch, QStringLiteral("WREG_PEOPLE")), expected[part]);
        EXPECT_EQ(batch.value(QStringLiteral("result")).toString(), QStringLiteral("OK"));
        // Without scheme files, each archive holds attach.xml and nothing else.
        EXPECT_EQ(archiveEntries(batch), QStringList{QStringLiteral("attach.xml")});
    }
    EXPECT_EQ(recordCount(received.at(3).toObject(), QStringLiteral("WREG_PEOPLECATL")), 2);
    EXPECT_EQ(received.at(3).toObject().value(QStringLiteral("records")).toObject().size(), 1);

    const QByteArray first = attachXml(received.at(0).toObject());
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<soap:Envelope"));
    // The raw bytes carry the escaped surname. The parsed value checked further down is the
    // original text.
    EXPECT_TRUE(first.contains(QStringLiteral("<FAM>Ёлкин &amp; &lt;Сын&gt;</FAM>").toUtf8()));
    const ReceivedRecord special = records(first).at(0);
    EXPECT_EQ(special.table, QStringLiteral("WREG_PEOPLE"));
    QStringList names;
    for (const auto& field : special.fields)
        names << field.first;
    // Every field is sent in this fixed order, even columns the insert left empty, such as NPOL.
    EXPECT_EQ(names.join(u','), QStringLiteral("IDP,LPU_ID,DEL,LTYPE,SS,NPOL,NDOC,CODEDOC,DATEDOC,SDOC,ADRESS,DR,OT,IM,"
                                               "FAM,W,SVO"));
    EXPECT_EQ(special.value(QStringLiteral("IDP")), QString::number(kFirstIdp));
    EXPECT_EQ(special.value(QStringLiteral("LPU_ID")), QString::fromLatin1(kLpu));
    EXPECT_EQ(special.value(QStringLiteral("SS")), QStringLiteral("=null="));
    EXPECT_EQ(special.value(QStringLiteral("DR")), QStringLiteral("=null="));
    EXPECT_EQ(special.value(QStringLiteral("OT")), QStringLiteral("=null="));
    EXPECT_EQ(special.value(QStringLiteral("FAM")), QStringLiteral("Ёлкин & <Сын>"));
    EXPECT_EQ(special.value(QStringLiteral("SVO")), QStringLiteral("0"));
    const ReceivedRecord plain = records(first).at(1);
    // The date is sent as dd.MM.yyyy: 1960-03-09 becomes 09.03.1960.
    EXPECT_EQ(plain.value(QStringLiteral("DR")), QStringLiteral("09.03.1960"));
    EXPECT_EQ(plain.value(QStringLiteral("SS")), QStringLiteral("112-233-445 95"));
    const ReceivedRecord category = records(attachXml(received.at(3).toObject())).at(0);
    EXPECT_EQ(category.value(QStringLiteral("DATE_BN")), QStringLiteral("31.01.2019"));
    EXPECT_EQ(category.value(QStringLiteral("DATE_EN")), QStringLiteral("=null="));

    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 1200);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("STATUS"), 2), 2);
    // One journal line per accepted part, four here.
    EXPECT_EQ(uploadJournalLines() - journalBefore, 4);
    EXPECT_EQ(report.text(), QStringLiteral("\r\nЧасть 1: Записи выгружены в Департамент\r\nЧасть 2: Записи выгружены в "
                                            "Департамент\r\nЧасть 3: Записи выгружены в Департамент\r\nЧасть 4: "
                                            "Записи выгружены в Департамент"));
    const QStringList listed = m_service.operate({QStringLiteral("batches")}).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), 4);
    // Each line of the service's listing is tab-separated and ends with the answer and the
    // per-table counts.
    EXPECT_TRUE(listed.at(2).endsWith(QStringLiteral("\tOK\tWREG_PEOPLE=200")));
}

TEST_F(RegisterUploadTest, RefusedPartMarksItsRowsRefusedAndTheOthersAccepted)
{
    addPersons(1200);
    // Refusing part 2 of 1200 persons in parts of 500 leaves 500 rows at status 1 and 700 at
    // status 2, with journal lines for the two accepted parts only.
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--refuse-part"), QStringLiteral("2")});
    const int journalBefore = uploadJournalLines();

    const exchange::RegisterUploadReport report = upload(batchOf(500));

    ASSERT_EQ(report.parts.size(), 3);
    EXPECT_FALSE(report.parts.at(1).accepted);
    EXPECT_TRUE(report.text().contains(QStringLiteral(
        "\r\nЧасть 2: Выгрузка Регистра в Департамент отменена из-за ошибки:\r\nЧасть 2 отклонена Департаментом\r\n")));
    // Keys go in ascending order: the second part is the persons 501 to 1000.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from WREG_PEOPLE where STATUS=1 and IDP between :A and :B"),
                     {{QStringLiteral("A"), kFirstIdp + 500}, {QStringLiteral("B"), kFirstIdp + 999}})
                  .toInt(),
              500);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 700);
    EXPECT_EQ(uploadJournalLines() - journalBefore, 2);
}

TEST_F(RegisterUploadTest, FilesOnlySendsTheSchemesKeysAndFilesAndMarksOnlyTheFiles)
{
    addPersons(1);
    // The person is marked accepted so only the schemes are waiting.
    exec(QStringLiteral("update WREG_PEOPLE set STATUS=2 where IDP=:IDP"), {{QStringLiteral("IDP"), kFirstIdp}});
    const QByteArray files = QByteArrayLiteral("PK\x03\x04 the scheme archive");
    addScheme(900001, kFirstIdp, files);
    addScheme(900002, kFirstIdp, {});
    RegisterUploadOptions options;
    options.data = false;
    options.files = true;
    // Only files are sent, with no persons, categories, presences or scheme data.
    options.persons = options.categories = options.presences = false;

    upload(options);

    const QJsonArray received = batches();
    ASSERT_EQ(received.size(), 1);
    const QVector<ReceivedRecord> sent = records(attachXml(received.at(0).toObject()));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).table, QStringLiteral("WREG_LS"));
    // A files-only record carries three fields: IDL, LPU_ID and TEXT. TEXT holds the file bytes in
    // Base64.
    ASSERT_EQ(sent.at(0).fields.size(), 3);
    EXPECT_EQ(sent.at(0).fields.at(0).first, QStringLiteral("IDL"));
    EXPECT_EQ(sent.at(0).fields.at(1).first, QStringLiteral("LPU_ID"));
    EXPECT_EQ(QByteArray::fromBase64(sent.at(0).value(QStringLiteral("TEXT")).toLatin1()), files);
    // The scheme without files still sends a TEXT element, holding "=null=".
    EXPECT_EQ(sent.at(1).value(QStringLiteral("TEXT")), QStringLiteral("=null="));
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS_TEXT"), 2), 2);
    // The files status of both schemes becomes 2, and their data status stays at 0.
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS"), 0), 2);
}

TEST_F(RegisterUploadTest, SchemeDataCarryDecimalsWithAPoint)
{
    addPersons(1);
    exec(QStringLiteral("update WREG_PEOPLE set STATUS=2 where IDP=:IDP"), {{QStringLiteral("IDP"), kFirstIdp}});
    addScheme(900001, kFirstIdp, {});
    RegisterUploadOptions options;
    // Scheme data is sent without the files.
    options.files = false;

    upload(options);

    const ReceivedRecord scheme = records(attachXml(batches().at(0).toObject())).at(0);
    // A data record has 20 fields and no TEXT element at all, which the "<absent>" check below
    // confirms.
    EXPECT_EQ(scheme.fields.size(), 20);
    // 2.5 is sent with a point, and 15 with no decimals.
    EXPECT_EQ(scheme.value(QStringLiteral("KOLMONTH")), QStringLiteral("2.5"));
    EXPECT_EQ(scheme.value(QStringLiteral("KOLHALFYEAR")), QStringLiteral("15"));
    EXPECT_EQ(scheme.value(QStringLiteral("KOLDAY")), QStringLiteral("=null="));
    EXPECT_EQ(scheme.value(QStringLiteral("DATEADDEDIT")), QStringLiteral("01.02.2026"));
    EXPECT_EQ(scheme.value(QStringLiteral("TEXT")), QStringLiteral("<absent>"));
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS"), 2), 1);
    // Only the data status is set. The files status stays 0 for a later files upload.
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS_TEXT"), 0), 1);
}

TEST_F(RegisterUploadTest, SoapFaultStopsTheRunAndMarksNothing)
{
    addPersons(3);
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--fault"), QStringLiteral("SendWREG")});
    const int journalBefore = uploadJournalLines();

    // A SOAP fault throws out of the run. No row is marked and no journal line is written.
    EXPECT_THROW(upload(batchOf(500)), core::AppError);

    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 0), 3);
    EXPECT_EQ(uploadJournalLines(), journalBefore);
}

TEST_F(RegisterUploadTest, UnreadableAnswerLeavesThePartWaitingAndGoesOn)
{
    addPersons(3);
    // Only the first call gets an answer without SendWREGResult, so the first part of 2 persons
    // cannot be read and the second part of 1 person is accepted.
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--bad-structure"), QStringLiteral("SendWREG"),
                       QStringLiteral("--times"), QStringLiteral("1")});
    const int journalBefore = uploadJournalLines();

    const exchange::RegisterUploadReport report = upload(batchOf(2));

    EXPECT_EQ(report.text(), QStringLiteral("\r\nЧасть 1: Неправильная структура ответа от сервиса\r\n(Не найден "
                                            "SendWREGResult)!\r\nЗаписи части остались неотправленными и будут "
                                            "отправлены при следующей выгрузке.\r\nЧасть 2: Записи выгружены в "
                                            "Департамент"));
    // The unreadable part's rows stay at 0, not 1, so the next run sends them again.
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 0), 2);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 1), 0);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 1);
    EXPECT_EQ(uploadJournalLines() - journalBefore, 1);

    // The next run sends them again and the Department's answer decides.
    const exchange::RegisterUploadReport again = upload(batchOf(2));
    ASSERT_EQ(again.parts.size(), 1);
    EXPECT_EQ(again.parts.at(0).records, 2);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 3);
}

TEST_F(RegisterUploadTest, BatchOfTenThousandMarksEveryRow)
{
    // More keys than Firebird takes in one IN list.
    addPersons(2000);

    // All 2000 keys go in one part, and every one of them is marked.
    const exchange::RegisterUploadReport report = upload(batchOf(10000));

    ASSERT_EQ(report.parts.size(), 1);
    EXPECT_TRUE(report.parts.at(0).accepted);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 2000);
}

// Stops after the first answered part, as the window's button does.
class StopAfterFirstPart : public exchange::RegisterUploadProgress {
public:
    void status(const QString& text) override { texts << text; }
    // Even though a stop is always requested, part 1 is sent and answered. The request is checked
    // only after an answered part, so 2 rows are marked and 3 stay waiting.
    bool cancelRequested() override { return true; }
    QStringList texts;
};

TEST_F(RegisterUploadTest, CancelStopsBetweenPartsAndKeepsTheAnsweredMarks)
{
    addPersons(5);
    StopAfterFirstPart progress;

    const exchange::RegisterUploadReport report = upload(batchOf(2), &progress);

    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(batches().size(), 1);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 2);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 0), 3);
    // Status texts name the record and part being processed and the part being sent.
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("Обработка записи 2, Часть 1")));
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("Отправка данных, Часть 1")));
}

TEST_F(RegisterUploadTest, RefusedRowsOfEveryTableAreNeitherCountedNorSentUntilChanged)
{
    // After the updates below, each table has one waiting row and one refused row. Persons 900001
    // and 900002; categories 900001 and 900002; presences 1800002 and 1800001; scheme data and
    // files 900001 and 900002. Each count is therefore 1.
    addPersons(2);
    addCategory(900001, kFirstIdp);
    addCategory(900002, kFirstIdp);
    addScheme(900001, kFirstIdp, QByteArrayLiteral("PK first"));
    addScheme(900002, kFirstIdp, QByteArrayLiteral("PK second"));
    // The presences addScheme made are accepted; one of them becomes waiting again.
    exec(QStringLiteral("update WREG_PEOPLEREG set STATUS=0 where IDPREG=:ID"), {{QStringLiteral("ID"), 1800002}});
    // One row of each table the Department refused earlier, files included.
    exec(QStringLiteral("update WREG_PEOPLE set STATUS=1 where IDP=:ID"), {{QStringLiteral("ID"), kFirstIdp + 1}});
    exec(QStringLiteral("update WREG_PEOPLECATL set STATUS=1 where IDPC=900002"));
    exec(QStringLiteral("update WREG_PEOPLEREG set STATUS=1 where IDPREG=1800001"));
    exec(QStringLiteral("update WREG_LS set STATUS=1, STATUS_TEXT=1 where IDL=900002"));
    // Built directly so the test can check the counts prepare() returns.
    exchange::RegisterUpload run({database(), module().state(), module().settings(), m_prompts}, exchange().transport());

    const exchange::RegisterUploadCounts counts = run.prepare();
    EXPECT_EQ(counts.persons, 1);
    EXPECT_EQ(counts.categories, 1);
    EXPECT_EQ(counts.presences, 1);
    EXPECT_EQ(counts.schemes, 1);
    EXPECT_EQ(counts.files, 1);
    run.run(exchange::defaultUploadOptions(counts));

    // What was counted is what was sent, and the refused rows are still refused.
    const QJsonArray sent = batches();
    // Each table goes in its own part, in the order of tables[]. Each part carries one row, so the
    // refused rows were sent nowhere.
    ASSERT_EQ(sent.size(), 4);
    const char* tables[] = {"WREG_PEOPLE", "WREG_PEOPLECATL", "WREG_PEOPLEREG", "WREG_LS"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(recordCount(sent.at(i).toObject(), QString::fromLatin1(tables[i])), 1) << tables[i];
    EXPECT_EQ(records(attachXml(sent.at(3).toObject())).at(0).value(QStringLiteral("IDL")), QStringLiteral("900001"));
    // A sum of 2 means both statuses of the refused scheme are still 1.
    EXPECT_EQ(scalar(QStringLiteral("select STATUS + STATUS_TEXT from WREG_LS where IDL=900002")).toInt(), 2);
    // With only refused rows left, there is nothing to count.
    EXPECT_EQ(run.prepare().isEmpty(), true);

    // A change of a refused row sends it again: the same rule in every table.
    exec(QStringLiteral("update WREG_PEOPLE set ADRESS='ул. Мира, 2' where IDP=:ID"), {{QStringLiteral("ID"), kFirstIdp + 1}});
    exec(QStringLiteral("update WREG_LS set KOLMONTH=3 where IDL=900002"));
    const exchange::RegisterUploadCounts changed = run.prepare();
    EXPECT_EQ(changed.persons, 1);
    EXPECT_EQ(changed.schemes, 1);
    EXPECT_EQ(changed.files, 0);
    EXPECT_EQ(changed.categories + changed.presences, 0);
}

// A second workstation works on the register while a batch is on its way: the progress of the
// run is the moment between the read and the mark.
class ChangeWhileSending : public exchange::RegisterUploadProgress {
public:
    explicit ChangeWhileSending(std::function<void()> change) : m_change(std::move(change)) {}
    // Runs the change once, when part 1 is about to be sent. std::exchange clears m_change before
    // the call, so a later status() cannot run it again.
    void status(const QString& text) override
    {
        if (text == QStringLiteral("Отправка данных, Часть 1") && m_change)
            std::exchange(m_change, nullptr)();
    }

private:
    std::function<void()> m_change;
};

// How the other connection's transaction ends: committed in the callback, committed only after the
// run, or rolled back after the run.
enum class OtherChange { Committed, StillOpen, RolledBack };

struct ChangeCase {
    const char* name;
    OtherChange change;
    QString surnameAfter;
};

class RegisterUploadRaceTest : public RegisterUploadFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RegisterUploadRaceTest, RowChangedBetweenTheReadAndTheMarkStaysWaiting)
{
    const ChangeCase& c = GetParam();
    addPersons(3);
    db::Database other;
    other.connect(database().params());
    // The update runs on a second connection between the run's read of the rows and its marking of
    // them.
    ChangeWhileSending progress([&] {
        db::Statement(other, QStringLiteral("update WREG_PEOPLE set FAM='СИДОРОВ' where IDP=:IDP"))
            .setInt(QStringLiteral("IDP"), kFirstIdp + 1)
            .execute();
        if (c.change == OtherChange::Committed)
            other.transaction().commit();
    });

    const exchange::RegisterUploadReport report = upload(batchOf(500), &progress);
    // These two cases end the other transaction only after the upload has marked its rows.
    if (c.change == OtherChange::StillOpen)
        other.transaction().commit();
    else if (c.change == OtherChange::RolledBack)
        other.transaction().rollback();

    ASSERT_EQ(report.parts.size(), 1);
    EXPECT_TRUE(report.parts.at(0).accepted);
    // In every case the changed row is counted and left at status 0, even when its change is later
    // rolled back. It is resent next time with whatever surname it then has.
    EXPECT_EQ(report.parts.at(0).changedMeanwhile, 1);
    // Row by row: all three were sent, the two unchanged ones were marked.
    const QVector<QVariant> sent = report.parts.at(0).sentKeys;
    const QVector<QVariant> marked = report.parts.at(0).markedKeys;
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent.at(1).toLongLong(), kFirstIdp + 1);
    ASSERT_EQ(marked.size(), 2);
    EXPECT_EQ(marked.at(0).toLongLong(), sent.at(0).toLongLong());
    EXPECT_EQ(marked.at(1).toLongLong(), sent.at(2).toLongLong());
    EXPECT_TRUE(report.text().contains(QStringLiteral("(записей, изменённых на другом рабочем месте во время выгрузки: 1; они будут отправлены "
                                                     "при следующей выгрузке)")));
    // The Department got the surname as it was read.
    EXPECT_EQ(records(attachXml(batches().at(0).toObject())).at(1).value(QStringLiteral("FAM")), QStringLiteral("ПЕТРОВ"));
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 2);
    EXPECT_EQ(scalar(QStringLiteral("select STATUS from WREG_PEOPLE where IDP=:IDP"), {{QStringLiteral("IDP"), kFirstIdp + 1}})
                  .toInt(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("select FAM from WREG_PEOPLE where IDP=:IDP"), {{QStringLiteral("IDP"), kFirstIdp + 1}})
                  .toString(),
              c.surnameAfter);
    // The next run sends the row as it is now.
    const exchange::RegisterUploadReport next = upload(batchOf(500));
    ASSERT_EQ(next.parts.size(), 1);
    EXPECT_EQ(records(attachXml(batches().at(1).toObject())).at(0).value(QStringLiteral("FAM")), c.surnameAfter);
    other.disconnect();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterUploadRaceTest,
    ::testing::Values(ChangeCase{"ChangeCommittedBeforeTheMark", OtherChange::Committed, QStringLiteral("СИДОРОВ")},
                      ChangeCase{"ChangeStillOpenAtTheMark", OtherChange::StillOpen, QStringLiteral("СИДОРОВ")},
                      ChangeCase{"ChangeUndoneAfterTheMark", OtherChange::RolledBack, QStringLiteral("ПЕТРОВ")}),
    testsupport::CaseName());

TEST_F(RegisterUploadTest, SecondWorkstationIsToldWhoUploadsAndSendsNothing)
{
    addPersons(3);
    db::Database second;
    second.connect(database().params());
    std::optional<QString> refusal;
    int sentMeanwhile = -1;
    exchange::HttpTransport transport;
    ChangeWhileSending progress([&] {
        // A second upload on another connection is started while the first is sending. It must be
        // refused, naming the user who holds the upload.
        exchange::RegisterUpload run({second, module().state(), module().settings(), m_prompts}, transport);
        try {
            run.run(batchOf(500));
        } catch (const core::AppError& error) {
            refusal = error.message();
        }
        // Counted inside the callback, before the first run's part reaches the service, so 0 shows
        // the refused run sent nothing.
        sentMeanwhile = batches().size();
    });

    const exchange::RegisterUploadReport report = upload(batchOf(500), &progress);

    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->startsWith(QStringLiteral("Регистр сейчас выгружает в Департамент пользователь \"admin\"")))
        << refusal->toStdString();
    EXPECT_TRUE(refusal->endsWith(QStringLiteral(". Повторите выгрузку, когда он закончит.")))
        << refusal->toStdString();
    EXPECT_EQ(sentMeanwhile, 0);
    ASSERT_EQ(report.parts.size(), 1);
    EXPECT_EQ(batches().size(), 1);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 3);
    // Once the run is over the lock is free again.
    exchange::RegisterUpload after({second, module().state(), module().settings(), m_prompts}, transport);
    // prepare() on the second connection no longer meets the refusal once the first run has
    // finished.
    EXPECT_TRUE(after.prepare().isEmpty());
    second.disconnect();
}

TEST_F(RegisterUploadTest, FaultStopsTheRunNamingThePartsAlreadyAccepted)
{
    addPersons(5);
    // The second call of the run meets the fault.
    class FaultOnPartTwo : public exchange::RegisterUploadProgress {
    public:
        explicit FaultOnPartTwo(testsupport::DepartmentService& service) : m_service(service) {}
        void status(const QString& text) override
        {
            // Switching the fault on when part 2 is about to be sent makes only that call fail.
            // Part 1 (2 persons) stays accepted, and parts 2 and 3 (3 persons) stay waiting.
            if (text == QStringLiteral("Отправка данных, Часть 2"))
                m_service.operate({QStringLiteral("switch"), QStringLiteral("--fault"), QStringLiteral("SendWREG"),
                                   QStringLiteral("--times"), QStringLiteral("1")});
        }

    private:
        testsupport::DepartmentService& m_service;
    } faultOnPartTwo(m_service);

    try {
        upload(batchOf(2), &faultOnPartTwo);
        FAIL() << "the run went on past the fault";
    } catch (const core::AppError& error) {
        // The message lists the answers to the parts sent before the stop.
        EXPECT_EQ(error.message(), QStringLiteral("Сервис вернул ошибку!\r\nСервис временно недоступен\r\n\r\nВыгрузка "
                                                  "остановлена на части 2: её записи и все следующие будут отправлены "
                                                  "при следующей выгрузке.\r\nОтветы Департамента на части, "
                                                  "отправленные до остановки:\r\nЧасть 1: Записи выгружены в "
                                                  "Департамент"));
    }
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 2);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 0), 3);
}

TEST_F(RegisterUploadTest, ControlCharactersNeverReachTheDocument)
{
    addPersons(1);
    // The expected values show what happens to each control character: U+0001 and U+001F are
    // dropped, U+000B and U+000C become spaces, and the tab is kept.
    exec(QStringLiteral("update WREG_PEOPLE set FAM=:FAM, ADRESS=:ADRESS where IDP=:IDP"),
         {{QStringLiteral("FAM"), QStringLiteral("ИВА\u0001НОВ\u000BПЁТР")},
          {QStringLiteral("ADRESS"), QStringLiteral("ул.\u000CМира,\u001F 1\tкв. 2")},
          {QStringLiteral("IDP"), kFirstIdp}});

    upload(batchOf(500));

    const QByteArray xml = attachXml(batches().at(0).toObject());
    // A strict reader takes the document whole.
    QXmlStreamReader strict(xml);
    while (!strict.atEnd())
        strict.readNext();
    EXPECT_FALSE(strict.hasError()) << strict.errorString().toStdString();
    // No byte below 0x20 except tab, newline and carriage return may appear.
    for (const char c : xml)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') << int(c);
    const ReceivedRecord person = records(xml).at(0);
    EXPECT_EQ(person.value(QStringLiteral("FAM")), QStringLiteral("ИВАНОВ ПЁТР"));
    EXPECT_EQ(person.value(QStringLiteral("ADRESS")), QStringLiteral("ул. Мира, 1\tкв. 2"));
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 1);
}

// Records the packing of a batch and may stop the run while it packs.
class PackingProgress : public exchange::RegisterUploadProgress {
public:
    explicit PackingProgress(bool stop) : m_stop(stop) {}
    void status(const QString&) override {}
    // Keeps every (done, total) pair the run reports while it packs a part.
    void packing(qint64 done, qint64 total) override { reported.append({done, total}); }
    // When m_stop is set, a stop is requested as soon as the first packing report arrives.
    bool cancelRequested() override { return m_stop && !reported.isEmpty(); }
    QVector<std::pair<qint64, qint64>> reported;

private:
    bool m_stop;
};

TEST_F(RegisterUploadTest, PackingALargeBatchReportsItsProgress)
{
    addPersons(1);
    exec(QStringLiteral("update WREG_PEOPLE set STATUS=2 where IDP=:IDP"), {{QStringLiteral("IDP"), kFirstIdp}});
    // 3 MiB of file data is 3145728 bytes, which is 4194304 bytes in Base64, so packing reports
    // many steps.
    const QByteArray files = QByteArray(3 * 1024 * 1024, 'x');
    addScheme(900001, kFirstIdp, files);
    PackingProgress progress(false);

    const exchange::RegisterUploadReport report = upload(RegisterUploadOptions{}, &progress);

    ASSERT_EQ(report.parts.size(), 1);
    EXPECT_TRUE(report.parts.at(0).accepted);
    // The document carries the files in Base64: four bytes for every three.
    ASSERT_GE(progress.reported.size(), 30);
    const qint64 total = progress.reported.last().second;
    EXPECT_GT(total, files.size() * 4 / 3);
    EXPECT_EQ(progress.reported.last().first, total);
    EXPECT_LT(progress.reported.first().first, total / 4);
}

TEST_F(RegisterUploadTest, StopWhilePackingSendsNothingAndLeavesTheRowsWaiting)
{
    addPersons(1);
    exec(QStringLiteral("update WREG_PEOPLE set STATUS=2 where IDP=:IDP"), {{QStringLiteral("IDP"), kFirstIdp}});
    addScheme(900001, kFirstIdp, QByteArray(3 * 1024 * 1024, 'x'));
    // Stopping at the first packing report sends no part and leaves both statuses of the scheme at
    // 0.
    PackingProgress progress(true);

    const exchange::RegisterUploadReport report = upload(RegisterUploadOptions{}, &progress);

    EXPECT_TRUE(report.cancelled);
    EXPECT_TRUE(report.parts.isEmpty());
    EXPECT_EQ(progress.reported.size(), 1);
    EXPECT_TRUE(batches().isEmpty());
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS"), 0), 1);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS_TEXT"), 0), 1);
}

TEST_F(RegisterUploadTest, NoServicePasswordIsRefusedBeforeCounting)
{
    // With an empty service password, prepare() throws before it counts anything.
    setSetting(QStringLiteral("ServicePassword"), QString());
    exchange::RegisterUpload run({database(), module().state(), module().settings(), m_prompts}, exchange().transport());

    try {
        run.prepare();
        FAIL() << "the upload went on without a password";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Укажите в настройках пароль для вызова веб-сервиса!"));
    }
}

}  // namespace
