#include "RegisterUploadFixture.h"

#include "core/AppError.h"

#include <QJsonObject>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

using exchange::RegisterUploadOptions;

// The records of one received document: table name and its fields, in order.
struct ReceivedRecord {
    QString table;
    QVector<std::pair<QString, QString>> fields;

    QString value(const QString& name) const
    {
        for (const auto& [field, text] : fields) {
            if (field == name)
                return text;
        }
        return QStringLiteral("<absent>");
    }
};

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
    return batch.value(QStringLiteral("records")).toObject().value(table).toInt();
}

RegisterUploadOptions batchOf(int size)
{
    RegisterUploadOptions options;
    options.batchSize = size;
    return options;
}

class RegisterUploadTest : public RegisterUploadFixture {};

TEST_F(RegisterUploadTest, SendsPersonsInPartsThenCategoriesAndMarksEveryRowAccepted)
{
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
        EXPECT_EQ(archiveEntries(batch), QStringList{QStringLiteral("attach.xml")});
    }
    EXPECT_EQ(recordCount(received.at(3).toObject(), QStringLiteral("WREG_PEOPLECATL")), 2);
    EXPECT_EQ(received.at(3).toObject().value(QStringLiteral("records")).toObject().size(), 1);

    const QByteArray first = attachXml(received.at(0).toObject());
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<soap:Envelope"));
    EXPECT_TRUE(first.contains(QStringLiteral("<FAM>Ёлкин &amp; &lt;Сын&gt;</FAM>").toUtf8()));
    const ReceivedRecord special = records(first).at(0);
    EXPECT_EQ(special.table, QStringLiteral("WREG_PEOPLE"));
    QStringList names;
    for (const auto& field : special.fields)
        names << field.first;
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
    EXPECT_EQ(plain.value(QStringLiteral("DR")), QStringLiteral("09.03.1960"));
    EXPECT_EQ(plain.value(QStringLiteral("SS")), QStringLiteral("112-233-445 95"));
    const ReceivedRecord category = records(attachXml(received.at(3).toObject())).at(0);
    EXPECT_EQ(category.value(QStringLiteral("DATE_BN")), QStringLiteral("31.01.2019"));
    EXPECT_EQ(category.value(QStringLiteral("DATE_EN")), QStringLiteral("=null="));

    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 1200);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("STATUS"), 2), 2);
    EXPECT_EQ(uploadJournalLines() - journalBefore, 4);
    EXPECT_EQ(report.text(), QStringLiteral("\r\nЧасть 1: Записи выгружены в Департамент\r\nЧасть 2: Записи выгружены в "
                                            "Департамент\r\nЧасть 3: Записи выгружены в Департамент\r\nЧасть 4: "
                                            "Записи выгружены в Департамент"));
    const QStringList listed = m_service.operate({QStringLiteral("batches")}).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), 4);
    EXPECT_TRUE(listed.at(2).endsWith(QStringLiteral("\tOK\tWREG_PEOPLE=200")));
}

TEST_F(RegisterUploadTest, RefusedPartMarksItsRowsRefusedAndTheOthersAccepted)
{
    addPersons(1200);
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
    exec(QStringLiteral("update WREG_PEOPLE set STATUS=2 where IDP=:IDP"), {{QStringLiteral("IDP"), kFirstIdp}});
    const QByteArray files = QByteArrayLiteral("PK\x03\x04 the scheme archive");
    addScheme(900001, kFirstIdp, files);
    addScheme(900002, kFirstIdp, {});
    RegisterUploadOptions options;
    options.data = false;
    options.files = true;
    options.persons = options.categories = options.presences = false;

    upload(options);

    const QJsonArray received = batches();
    ASSERT_EQ(received.size(), 1);
    const QVector<ReceivedRecord> sent = records(attachXml(received.at(0).toObject()));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).table, QStringLiteral("WREG_LS"));
    ASSERT_EQ(sent.at(0).fields.size(), 3);
    EXPECT_EQ(sent.at(0).fields.at(0).first, QStringLiteral("IDL"));
    EXPECT_EQ(sent.at(0).fields.at(1).first, QStringLiteral("LPU_ID"));
    EXPECT_EQ(QByteArray::fromBase64(sent.at(0).value(QStringLiteral("TEXT")).toLatin1()), files);
    EXPECT_EQ(sent.at(1).value(QStringLiteral("TEXT")), QStringLiteral("=null="));
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS_TEXT"), 2), 2);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS"), 0), 2);
}

TEST_F(RegisterUploadTest, SchemeDataCarryDecimalsWithAPoint)
{
    addPersons(1);
    exec(QStringLiteral("update WREG_PEOPLE set STATUS=2 where IDP=:IDP"), {{QStringLiteral("IDP"), kFirstIdp}});
    addScheme(900001, kFirstIdp, {});
    RegisterUploadOptions options;
    options.files = false;

    upload(options);

    const ReceivedRecord scheme = records(attachXml(batches().at(0).toObject())).at(0);
    EXPECT_EQ(scheme.fields.size(), 20);
    EXPECT_EQ(scheme.value(QStringLiteral("KOLMONTH")), QStringLiteral("2.5"));
    EXPECT_EQ(scheme.value(QStringLiteral("KOLHALFYEAR")), QStringLiteral("15"));
    EXPECT_EQ(scheme.value(QStringLiteral("KOLDAY")), QStringLiteral("=null="));
    EXPECT_EQ(scheme.value(QStringLiteral("DATEADDEDIT")), QStringLiteral("01.02.2026"));
    EXPECT_EQ(scheme.value(QStringLiteral("TEXT")), QStringLiteral("<absent>"));
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS"), 2), 1);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_LS"), QStringLiteral("STATUS_TEXT"), 0), 1);
}

TEST_F(RegisterUploadTest, SoapFaultStopsTheRunAndMarksNothing)
{
    addPersons(3);
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--fault"), QStringLiteral("SendWREG")});
    const int journalBefore = uploadJournalLines();

    EXPECT_THROW(upload(batchOf(500)), core::AppError);

    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 0), 3);
    EXPECT_EQ(uploadJournalLines(), journalBefore);
}

TEST_F(RegisterUploadTest, MalformedAnswerMarksThePartRefusedAndGoesOn)
{
    addPersons(3);
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--bad-structure"), QStringLiteral("SendWREG"),
                       QStringLiteral("--times"), QStringLiteral("1")});

    const exchange::RegisterUploadReport report = upload(batchOf(2));

    EXPECT_EQ(report.text(), QStringLiteral("\r\nЧасть 1: Неправильная структура ответа от сервиса\r\n(Не найден "
                                            "SendWREGResult)!\r\nЧасть 2: Записи выгружены в Департамент"));
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 1), 2);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 1);
}

TEST_F(RegisterUploadTest, BatchOfTenThousandMarksEveryRow)
{
    // More keys than Firebird takes in one IN list.
    addPersons(2000);

    const exchange::RegisterUploadReport report = upload(batchOf(10000));

    ASSERT_EQ(report.parts.size(), 1);
    EXPECT_TRUE(report.parts.at(0).accepted);
    EXPECT_EQ(rowsWithState(QStringLiteral("WREG_PEOPLE"), QStringLiteral("STATUS"), 2), 2000);
}

// Stops after the first answered part, as the window's button does.
class StopAfterFirstPart : public exchange::RegisterUploadProgress {
public:
    void status(const QString& text) override { texts << text; }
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
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("Обработка записи 2, Часть 1")));
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("Отправка данных, Часть 1")));
}

TEST_F(RegisterUploadTest, RefusedRowsAreCountedButNotSentAgainUntilChanged)
{
    addPersons(2);
    exec(QStringLiteral("update WREG_PEOPLE set STATUS=1 where IDP=:IDP"), {{QStringLiteral("IDP"), kFirstIdp}});
    exchange::RegisterUpload run({database(), module().state(), module().settings(), m_prompts}, exchange().transport());

    EXPECT_EQ(run.prepare().persons, 2);
    run.run(batchOf(500));

    ASSERT_EQ(batches().size(), 1);
    EXPECT_EQ(recordCount(batches().at(0).toObject(), QStringLiteral("WREG_PEOPLE")), 1);
}

TEST_F(RegisterUploadTest, NoServicePasswordIsRefusedBeforeCounting)
{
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
