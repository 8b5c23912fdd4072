#include "ExchangeFixture.h"

#include "exchange/HttpTransport.h"
#include "exchange/SoapEnvelope.h"

namespace {

using UpdateFailureTest = ExchangeFixture;

// A damaged answer or a fault ends the update with the step it happened in; what the step had
// written is rolled back, what earlier steps committed stays.
TEST_F(UpdateFailureTest, ADamagedAnswerIsRolledBackAndNamesItsStep)
{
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
    exec(QStringLiteral("update SP_REQREASON set NAME='прежнее' where ID=1"));
    setSetting(QStringLiteral("ActualDate_Req_Reg"), QStringLiteral("1999-01-01"));
    const int liveMedicines = scalar(QStringLiteral("select count(*) from SP_REQ where DEL='-'")).toInt();
    const int listRows = scalar(QStringLiteral("select count(*) from REQLIST")).toInt();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.damage);
        m_service.operate({QStringLiteral("switch"), QStringLiteral("--clear-all")});
        m_service.operate({QStringLiteral("switch"), QStringLiteral("--bad-structure"),
                           QString::fromLatin1(c.method) + u'=' + QString::fromLatin1(c.damage)});
        m_prompts.clear();
        EXPECT_EQ(update(), c.answered);
        ASSERT_EQ(warnings(), QStringList{updateFailure(QString::fromUtf8(c.step), QString::fromUtf8(c.message))});
        EXPECT_EQ(m_prompts.last().title, QStringLiteral("Ошибка"));
        // The tables of the failed step are as they were.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from SP_REQ where DEL='-'")).toInt(), liveMedicines);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQLIST")).toInt(), listRows);
        EXPECT_TRUE(module().settings().value(QStringLiteral("LastLoad")).isEmpty());
        EXPECT_EQ(m_prompts.busyDepth(), 0);
    }
    // The justifications were committed by every run that got past them.
    EXPECT_EQ(scalar(QStringLiteral("select NAME from SP_REQREASON where ID=1")).toString(), QStringLiteral("новый пациент"));
    // The request dates likewise, once a run got past them.
    EXPECT_EQ(module().settings().value(QStringLiteral("ActualDate_Req_Reg")), QStringLiteral("2027-01-01"));
}

TEST_F(UpdateFailureTest, AFaultOfTheServiceIsShownWithItsText)
{
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--fault"), QStringLiteral("GetSP_ReqGroup=Справочник недоступен")});
    EXPECT_TRUE(update());
    EXPECT_EQ(warnings(), QStringList{updateFailure(QStringLiteral("Обновляем справочник SP_ReqGroup"),
                                                    QStringLiteral("Сервис вернул ошибку!\r\nСправочник недоступен"))});
    EXPECT_FALSE(exchange().lastFailure().isEmpty());
}

TEST_F(UpdateFailureTest, AServiceThatDoesNotAnswerInTimeEndsTheStepWithTheTransportsError)
{
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--delay"), QStringLiteral("GetSP_ReqGroup=4")});
    exchange::TransportSettings settings = exchange().transport().settings();
    settings.timeoutMs = 1000;
    exchange().transport().setSettings(settings);
    EXPECT_TRUE(update());
    const QStringList shown = warnings();
    ASSERT_EQ(shown.size(), 1);
    const QString prefix = updateFailure(QStringLiteral("Обновляем справочник SP_ReqGroup"), QString());
    EXPECT_TRUE(shown[0].startsWith(prefix)) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral(" - URL:%1 - SOAPAction:%2/GetSP_ReqGroup").arg(m_service.url(), exchange::kServiceNamespace)))
        << shown[0].toStdString();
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        const QString saved = module().settings().value(key);
        module().settings().setValue(key, QString());
        m_prompts.clear();
        EXPECT_FALSE(update());
        EXPECT_EQ(warnings(), QStringList{updateFailure(QString(), QString::fromUtf8(c.message))});
        module().settings().setValue(key, saved);
    }
    EXPECT_TRUE(envelopes(QStringLiteral("GetLastChangeDate")).isEmpty());
}

TEST_F(UpdateFailureTest, ARegisterRepairRunsBeforeTheExchange)
{
    exec(QStringLiteral("update WREG_PEOPLE set FAM='ivanov' where IDP=1"));
    exec(QStringLiteral("update WREG_MKBR set MKBDIAPOZON='(1=1)' where IDREG=8 and LTYPE=7"));
    module().settings().setValue(QStringLiteral("Stavrel-ServiceAdress"), QString());
    EXPECT_FALSE(update());
    EXPECT_EQ(scalar(QStringLiteral("select FAM from WREG_PEOPLE where IDP=1")).toString(), QStringLiteral("IVANOV"));
    const QString range = scalar(QStringLiteral("select MKBDIAPOZON from WREG_MKBR where IDREG=8 and LTYPE=7")).toString();
    EXPECT_TRUE(range.startsWith(QStringLiteral("(((S_MKB.COD_DS)>='I60'"))) << range.toStdString();
}

}  // namespace
