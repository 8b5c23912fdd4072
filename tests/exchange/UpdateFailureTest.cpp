/*
 * Checks what a reference update leaves behind when a service call fails, is too slow or answers
 * too much, or when settings are missing. Each test arranges the database and the service through
 * the ExchangeFixture helpers and switches a fault on in the service with operate. It then runs
 * update() and compares the shown warnings with updateFailure of the step and message, and the
 * database with a snapshot. referenceState and giveReferencesOtherNames work as a pair: the
 * references are first set apart from their current state, then snapshotted, so any write by a
 * failing update shows up as a difference. Parameterised suites name their cases through PrintTo
 * and CaseName.
 */
#include "ExchangeFixture.h"

#include "exchange/HttpTransport.h"
#include "exchange/SoapEnvelope.h"
#include "exchange/TransportPreparation.h"
#include "support/CaseName.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <ostream>

namespace {

// The five tables whose rows referenceState snapshots, in this order.
const char* const kReferenceTables[] = {"SP_REQREASON", "SP_REQFILES", "SP_MNN", "SP_REQGROUP", "SP_REQ"};

class UpdateFailureTest : public ExchangeFixture {
protected:
    // Every row of the reference tables and the request dates, as text to compare before and after.
    QStringList referenceState()
    {
        QStringList state;
        for (const char* table : kReferenceTables) {
            // Ordering by the first column makes the snapshot independent of the order in which
            // rows come back, so before and after compare line by line.
            const db::Dataset data = rows(QStringLiteral("select * from %1 order by 1").arg(QString::fromLatin1(table)));
            for (int row = 0; row < data.rowCount(); ++row) {
                // Each row becomes "TABLE|v1|v2|...", so equal values in different tables stay
                // distinct.
                QStringList values{QString::fromLatin1(table)};
                for (int column = 0; column < data.columnCount(); ++column)
                    values << data.value(row, column).toString();
                state << values.join(u'|');
            }
        }
        const db::Dataset dates =
            rows(QStringLiteral("select FIDENT, FVALUE from SPARAMS where FIDENT starting with 'ActualDate_' order by 1"));
        for (int row = 0; row < dates.rowCount(); ++row)
            state << dates.value(row, 0).toString() + u'=' + dates.value(row, 1).toString();
        return state;
    }

    // The references as an earlier update with other names would have left them: a later update
    // that fails must leave exactly these rows.
    void giveReferencesOtherNames()
    {
        exec(QStringLiteral("update SP_REQREASON set NAME='прежнее основание' where ID=1"));
        exec(QStringLiteral("update SP_MNN set NAME_MNN='прежнее МНН' where C_MNN=(select min(C_MNN) from SP_MNN)"));
        // An extra MNN 9999 and group 99 are added, and medicine 1 is moved into group 99. An
        // update that rewrote these tables would therefore change names, rows or the group of
        // medicine 1.
        exec(QStringLiteral("insert into SP_MNN (C_MNN, NAME_MNN, NAME_MNN_L, DEL) values ('9999', 'Прежнее МНН', 'Vetus', '-')"));
        exec(QStringLiteral("update SP_REQGROUP set NAME='прежняя группа' where ID=(select min(ID) from SP_REQGROUP)"));
        exec(QStringLiteral("insert into SP_REQGROUP (ID, NAME, DEL) values (99, 'Прежняя группа', '-')"));
        exec(QStringLiteral("update SP_REQ set NAME='прежнее имя', GROUPID=99 where ID=1"));
        // An old request date, so that any date written by the update shows in the snapshot and in
        // the settings.
        setSetting(QStringLiteral("ActualDate_Req_Reg"), QStringLiteral("1999-01-01"));
    }
};

// One step whose answer is damaged. method and damage form the --bad-structure switch value, and
// step and message are the expected parts of the single warning.
struct ReferenceFailureCase {
    const char* name;
    const char* method;
    const char* damage;
    const char* step;
    const char* message;
};

// Lets gtest print the case by its name instead of as raw bytes.
void PrintTo(const ReferenceFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs on the UpdateFailureTest fixture with one ReferenceFailureCase per instance.
class ReferenceFailureTest : public UpdateFailureTest, public ::testing::WithParamInterface<ReferenceFailureCase> {};

// The reference tables of one update are written all or nothing: a failure at any of their
// steps, after others were answered, leaves every one of them (and the request dates) as before.
TEST_P(ReferenceFailureTest, LeavesEveryReferenceTableAsItWas)
{
    const ReferenceFailureCase& c = GetParam();
    giveReferencesOtherNames();
    const QStringList before = referenceState();

    m_service.operate({QStringLiteral("switch"), QStringLiteral("--bad-structure"),
                       QString::fromLatin1(c.method) + u'=' + QString::fromLatin1(c.damage)});
    // update() returns true here even though a step failed. The failure surfaces only as the
    // single warning.
    EXPECT_TRUE(update());
    EXPECT_EQ(warnings(), QStringList{updateFailure(QString::fromUtf8(c.step), QString::fromUtf8(c.message))});
    EXPECT_EQ(referenceState(), before);
    // The request date is also read through the module settings, not only from SPARAMS via the
    // snapshot.
    EXPECT_EQ(module().settings().value(QStringLiteral("ActualDate_Req_Reg")), QStringLiteral("1999-01-01"));
}

// The warnings shown when one of the three references comes back without a single record.
const char* const kEmptyMedicines =
    "Веб-сервис прислал пустой справочник лекарственных препаратов (GetSP_Req). Обновление справочников остановлено, "
    "прежние справочники оставлены без изменений.";
const char* const kEmptyNames =
    "Веб-сервис прислал пустой справочник международных непатентованных наименований (GetSP_MNN). Обновление "
    "справочников остановлено, прежние справочники оставлены без изменений.";
const char* const kEmptyGroups =
    "Веб-сервис прислал пустой справочник групп лекарственных препаратов (GetSP_ReqGroup). Обновление справочников "
    "остановлено, прежние справочники оставлены без изменений.";

// no-body removes the Body section and gives the structure error. no-field with a section name
// takes that section's records out, which the update reports with the matching empty-reference
// text.
INSTANTIATE_TEST_SUITE_P(
    Steps, ReferenceFailureTest,
    ::testing::Values(
        ReferenceFailureCase{"GarbageForTheMedicines", "GetSP_Req", "no-body", "Обновляем справочник SP_REQ",
                             "Неправильная структура ответа от сервиса!\rНе найдена секция \"Body\""},
        ReferenceFailureCase{"NoMedicinesAtAll", "GetSP_Req", "no-field:SP_Req", "Обновляем справочник SP_REQ",
                             kEmptyMedicines},
        ReferenceFailureCase{"NoInternationalNamesAtAll", "GetSP_MNN", "no-field:SP_MNN", "Обновляем справочник МНН",
                             kEmptyNames},
        ReferenceFailureCase{"NoGroupsAtAll", "GetSP_ReqGroup", "no-field:SP_ReqGroup",
                             "Обновляем справочник SP_ReqGroup", kEmptyGroups}),
    testsupport::CaseName());

// A key the medicine column cannot hold is refused, naming it, instead of landing on another
// medicine: 4294967297 cut to 32 bits is medicine 1.
TEST_F(UpdateFailureTest, AMedicineKeyBeyondItsColumnIsRefusedAndRenamesNothing)
{
    giveReferencesOtherNames();
    const QStringList before = referenceState();
    // The demo medicines get one extra record whose id does not fit in 32 bits, and the whole
    // section is published to the service.
    QJsonArray medicines = demoSection(QStringLiteral("medicines"));
    medicines.append(QJsonObject{{QStringLiteral("id"), 4294967297LL}, {QStringLiteral("name"), QStringLiteral("Подмена")}});
    publish(QJsonDocument(QJsonObject{{QStringLiteral("medicines"), medicines}}).toJson());

    EXPECT_TRUE(update());
    const QStringList shown = warnings();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(updateFailure(QStringLiteral("Обновляем справочник SP_REQ"), QString())))
        << shown[0].toStdString();
    // The warning quotes the refused value and the parameter it was meant for.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("«4294967297» параметра ID"))) << shown[0].toStdString();
    // No row carries the extra name, so it was not written under any key.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SP_REQ where NAME='Подмена'")).toInt(), 0);
    EXPECT_EQ(referenceState(), before);
}

// A damaged answer or a fault ends the update with the step it happened in; what the step had
// written is rolled back, what earlier steps committed stays.
TEST_F(UpdateFailureTest, ADamagedAnswerIsRolledBackAndNamesItsStep)
{
    // Each case damages the answer of one method. answered is what update() must return, and it is
    // false only for the change-date call.
    const struct {
        const char* method;
        const char* damage;
        const char* step;
        const char* message;
        bool answered;
    } cases[] = {
        {"GetLastChangeDate", "no-result", "Получение даты изменения справочников",
         "Неправильная структура ответа от сервиса\r\n(Не найден элемент GetLastChangeDateResult)!", false},
        {"GetSP_ReqReason", "no-field:NAME", "Обновляем SP_ReqReason",
         "Неправильная структура ответа от сервиса\r\n(Не найден GetSP_ReqReasonResponse\\GetSP_ReqReasonResult\\SP_ReqReason\\NAME)!", true},
        {"GetActualReqDates", "no-field:Date_Ver_Reg", "Получаем даты приёма заявок",
         "Неправильная структура ответа от сервиса\r\n(Не найден ActualReqDates\\Date_Ver_Reg)!", true},
        {"GetSP_MNN", "no-result", "Обновляем справочник МНН",
         "Неправильная структура ответа от сервиса\r\n(Не найден элемент GetSP_MNNResponse\\GetSP_MNNResult)!", true},
        {"GetSP_Req", "no-field:NAME", "Обновляем справочник SP_REQ",
         "Неправильная структура ответа от сервиса\r\n(Не найден GetSP_ReqResponse\\GetSP_ReqResult\\SP_Req\\NAME)!", true},
        {"GetSP_Req", "no-field:ID", "Обновляем справочник SP_REQ",
         "Неправильная структура ответа от сервиса\r\n(Не найден GetSP_ReqResult\\SP_Req\\ID)!", true},
        {"GetReqList", "bad-record", "Обновляем REQLIST(ИФ 1)",
         "Неправильная структура ответа от сервиса\r\n(Не найден элемент GetReqListResponse\\GetReqListResult\\ReqList)!", true},
        {"GetReqList", "no-response", "Обновляем REQLIST(ИФ 1)",
         "Неправильная структура ответа от сервиса\r\n(Не найден элемент GetReqListResponse)!", true},
        {"GetSP_ReqGroup", "no-body", "Обновляем справочник SP_ReqGroup",
         "Неправильная структура ответа от сервиса!\rНе найдена секция \"Body\"", true},
    };
    // Set once before the loop. A run that gets past SP_ReqReason or the request dates overwrites
    // these values, and the checks after the loop rely on that.
    exec(QStringLiteral("update SP_REQREASON set NAME='прежнее' where ID=1"));
    setSetting(QStringLiteral("ActualDate_Req_Reg"), QStringLiteral("1999-01-01"));
    // Counted once, because every run must leave both counts unchanged.
    const int liveMedicines = scalar(QStringLiteral("select count(*) from SP_REQ where DEL='-'")).toInt();
    const int listRows = scalar(QStringLiteral("select count(*) from REQLIST")).toInt();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.damage);
        // Clears the previous case's damage before this case's damage is switched on.
        m_service.operate({QStringLiteral("switch"), QStringLiteral("--clear-all")});
        m_service.operate({QStringLiteral("switch"), QStringLiteral("--bad-structure"),
                           QString::fromLatin1(c.method) + u'=' + QString::fromLatin1(c.damage)});
        // Empties the recorded prompts, so the warnings and the last title belong to this run
        // only.
        m_prompts.clear();
        EXPECT_EQ(update(), c.answered);
        ASSERT_EQ(warnings(), QStringList{updateFailure(QString::fromUtf8(c.step), QString::fromUtf8(c.message))});
        EXPECT_EQ(m_prompts.last().title, QStringLiteral("Ошибка"));
        // The tables of the failed step are as they were.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from SP_REQ where DEL='-'")).toInt(), liveMedicines);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQLIST")).toInt(), listRows);
        // LastLoad stays empty because no run gets to the end of the update.
        EXPECT_TRUE(module().settings().value(QStringLiteral("LastLoad")).isEmpty());
        // Every busy indication opened during the run was closed again, even though the run
        // failed.
        EXPECT_EQ(m_prompts.busyDepth(), 0);
    }
    // The justifications were committed by every run that got past them.
    EXPECT_EQ(scalar(QStringLiteral("select NAME from SP_REQREASON where ID=1")).toString(), QStringLiteral("новый пациент"));
    // The request dates likewise, once a run got past them.
    EXPECT_EQ(module().settings().value(QStringLiteral("ActualDate_Req_Reg")), QStringLiteral("2027-01-01"));
}

TEST_F(UpdateFailureTest, AFaultOfTheServiceIsShownWithItsText)
{
    // The text given to the switch comes back after the fixed first sentence of the fault message.
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--fault"), QStringLiteral("GetSP_ReqGroup=Справочник недоступен")});
    EXPECT_TRUE(update());
    EXPECT_EQ(warnings(), QStringList{updateFailure(QStringLiteral("Обновляем справочник SP_ReqGroup"),
                                                    QStringLiteral("Сервис вернул ошибку!\r\nСправочник недоступен"))});
    // The exchange also keeps the failure text, which can be read after update() returns.
    EXPECT_FALSE(exchange().lastFailure().isEmpty());
}

// A call that is answered too late, together with the step that makes it.
struct SilentServiceCase {
    const char* name;
    const char* method;
    const char* step;
};

void PrintTo(const SilentServiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class SilentServiceTest : public UpdateFailureTest, public ::testing::WithParamInterface<SilentServiceCase> {};

// The medicines are asked for ahead, on a transport of their own: their silence must end their
// own step, with the same time-out and the same message as any other call.
TEST_P(SilentServiceTest, EndsTheStepWithTheTransportsError)
{
    const SilentServiceCase& c = GetParam();
    // The answer is delayed by 4 while only the timeout of the exchange transport's settings is
    // cut to 1000 ms.
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--delay"), QString::fromLatin1(c.method) + QStringLiteral("=4")});
    exchange::TransportSettings settings = exchange().transport().settings();
    settings.timeoutMs = 1000;
    exchange().transport().setSettings(settings);
    EXPECT_TRUE(update());
    const QStringList shown = warnings();
    ASSERT_EQ(shown.size(), 1);
    const QString prefix = updateFailure(QString::fromUtf8(c.step), QString());
    EXPECT_TRUE(shown[0].startsWith(prefix)) << shown[0].toStdString();
    // The step prefix comes first, and the transport's URL and SOAPAction come last, ending the
    // same way a direct call's error does.
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral(" - URL:%1 - SOAPAction:%2/%3")
                                      .arg(m_service.url(), exchange::kServiceNamespace, QString::fromLatin1(c.method))))
        << shown[0].toStdString();
}

// Covers one call made in step order and the medicines call that is asked for ahead.
INSTANTIATE_TEST_SUITE_P(Calls, SilentServiceTest,
                         ::testing::Values(SilentServiceCase{"Groups", "GetSP_ReqGroup", "Обновляем справочник SP_ReqGroup"},
                                           SilentServiceCase{"MedicinesAskedAhead", "GetSP_Req", "Обновляем справочник SP_REQ"}),
                         testsupport::CaseName());

// A step that fails while the medicines are still on their way ends the update at once: the
// call asked ahead is dropped, not waited for.
TEST_F(UpdateFailureTest, AFailureBeforeTheMedicinesDropsTheirPendingCall)
{
    // The medicines are delayed by 60 and the MNN call faults. Ending in under 30000 ms shows that
    // the update did not wait for the medicines' answer.
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--delay"), QStringLiteral("GetSP_Req=60")});
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--fault"), QStringLiteral("GetSP_MNN=Справочник недоступен")});
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(update());
    EXPECT_LT(elapsed.elapsed(), 30000);
    EXPECT_EQ(warnings(), QStringList{updateFailure(QStringLiteral("Обновляем справочник МНН"),
                                                    QStringLiteral("Сервис вернул ошибку!\r\nСправочник недоступен"))});
}

TEST_F(UpdateFailureTest, MissingSettingsStopTheUpdateBeforeAnyCall)
{
    const struct {
        const char* key;
        const char* message;
    } cases[] = {
        {"Stavrel-ServiceAdress", "Укажите в настройках программы \"Quendal\" адрес веб-сервиса!"},
        {"LPU", "Укажите в настройках ваше ЛПУ!"},
    };
    // Each case clears one setting, runs the update and then restores the saved value, so the next
    // case starts with complete settings.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        const QString saved = module().settings().value(key);
        module().settings().setValue(key, QString());
        m_prompts.clear();
        // update() returns false and the warning names no step, because the run stops before any
        // step.
        EXPECT_FALSE(update());
        EXPECT_EQ(warnings(), QStringList{updateFailure(QString(), QString::fromUtf8(c.message))});
        module().settings().setValue(key, saved);
    }
    // The service recorded no GetLastChangeDate envelope, so no call was made in either case.
    EXPECT_TRUE(envelopes(QStringLiteral("GetLastChangeDate")).isEmpty());
}

TEST_F(UpdateFailureTest, ARegisterRepairRunsBeforeTheExchange)
{
    // Damages the register data, then empties the address so that update() stops before its first
    // call. The repairs seen afterwards must therefore have run before that stop.
    exec(QStringLiteral("update WREG_PEOPLE set FAM='ivanov' where IDP=1"));
    exec(QStringLiteral("update WREG_MKBR set MKBDIAPOZON='(1=1)' where IDREG=8 and LTYPE=7"));
    module().settings().setValue(QStringLiteral("Stavrel-ServiceAdress"), QString());
    EXPECT_FALSE(update());
    // The family name comes back upper-cased, and the range condition is rewritten to start with
    // the I60 comparison.
    EXPECT_EQ(scalar(QStringLiteral("select FAM from WREG_PEOPLE where IDP=1")).toString(), QStringLiteral("IVANOV"));
    const QString range = scalar(QStringLiteral("select MKBDIAPOZON from WREG_MKBR where IDREG=8 and LTYPE=7")).toString();
    EXPECT_TRUE(range.startsWith(QStringLiteral("(((S_MKB.COD_DS)>='I60'"))) << range.toStdString();
}

}  // namespace

// One size case. switchName is the service switch (--pad or --garbage), bytes is the size that
// switch is given, and refused says whether the answer must be rejected.
struct AnswerSizeCase {
    const char* name;
    const char* limitMb;  // the setting; nullptr: not set
    const char* method;
    const char* step;
    const char* switchName;
    int bytes;
    bool refused;
};

void PrintTo(const AnswerSizeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs on the UpdateFailureTest fixture with one AnswerSizeCase per instance.
class AnswerSizeTest : public UpdateFailureTest, public ::testing::WithParamInterface<AnswerSizeCase> {};

// An answer larger than the setting allows is refused with a sentence that names the limit and
// the setting, before its body is taken, and the references stay as they were; an answer within
// the limit is read as usual, however much it carries besides its records.
TEST_P(AnswerSizeTest, AnAnswerBeyondTheLimitIsRefusedAndChangesNothing)
{
    const AnswerSizeCase& c = GetParam();
    if (c.limitMb)
        setSetting(exchange::kServiceAnswerMaxMbKey, QString::fromLatin1(c.limitMb));
    giveReferencesOtherNames();
    const QStringList before = referenceState();

    m_service.operate({QStringLiteral("switch"), QString::fromLatin1(c.switchName),
                       QStringLiteral("%1=%2").arg(QString::fromLatin1(c.method)).arg(c.bytes)});
    EXPECT_TRUE(update());
    // Within the limit the update writes its new names, so the snapshot must differ and no warning
    // is shown.
    if (!c.refused) {
        EXPECT_EQ(warnings(), QStringList());
        EXPECT_NE(referenceState(), before);
        return;
    }
    // The refusal names the limit in MB and the setting, then gives the URL and SOAPAction on a
    // new line.
    const QString refusal = QStringLiteral("Ответ веб-сервиса больше допустимых %1 МБ и не принят. Наибольший размер "
                                           "ответа задаёт параметр ServiceAnswerMaxMB.\nURL:%2 - SOAPAction:%3/%4")
                                .arg(QString::fromLatin1(c.limitMb), m_service.url(), exchange::kServiceNamespace,
                                     QString::fromLatin1(c.method));
    EXPECT_EQ(warnings(), QStringList{updateFailure(QString::fromUtf8(c.step), refusal)});
    EXPECT_EQ(referenceState(), before);
}

// 2<<20 is 2,097,152 bytes, 2 MiB against a 1 MB limit, and 3<<20 is 3 MiB against 2. (1<<20)+1 is
// 1,048,577, one byte over 1 MiB, so that garbage is refused for its size before it is parsed.
// 1<<19 is 524,288, half of the limit.
INSTANTIATE_TEST_SUITE_P(
    Limits, AnswerSizeTest,
    ::testing::Values(
        AnswerSizeCase{"NamesBeyondOneMegabyte", "1", "GetSP_MNN", "Обновляем справочник МНН", "--pad", 2 << 20, true},
        AnswerSizeCase{"MedicinesAskedAheadBeyondTwoMegabytes", "2", "GetSP_Req", "Обновляем справочник SP_REQ", "--pad",
                       3 << 20, true},
        AnswerSizeCase{"GarbageBeyondTheLimitIsNotEvenRead", "1", "GetSP_ReqGroup", "Обновляем справочник SP_ReqGroup",
                       "--garbage", (1 << 20) + 1, true},
        AnswerSizeCase{"PaddedWithinTheLimit", "1", "GetSP_MNN", "Обновляем справочник МНН", "--pad", 1 << 19, false}),
    testsupport::CaseName());

// Garbage within the limit is no XML: the step names what the reader found.
TEST_F(UpdateFailureTest, GarbageWithinTheLimitIsAStructureError)
{
    giveReferencesOtherNames();
    const QStringList before = referenceState();
    // 4000 bytes of garbage pass the size check and reach the XML reader. The warning starts with
    // the structure sentence and continues with the reader's own text.
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--garbage"), QStringLiteral("GetSP_ReqGroup=4000")});
    EXPECT_TRUE(update());
    const QStringList shown = warnings();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(updateFailure(QStringLiteral("Обновляем справочник SP_ReqGroup"),
                                                  QStringLiteral("Неправильная структура ответа от сервиса!\r\n"))))
        << shown[0].toStdString();
    EXPECT_EQ(referenceState(), before);
}
