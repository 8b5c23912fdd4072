#include "ExchangeFixture.h"

#include "core/AppError.h"
#include "core/Clock.h"

#include <QJsonObject>

namespace {

class RequestTransferTest : public ExchangeFixture {
protected:
    void TearDown() override { core::setToday(QDate()); }

    void addReqRow(const QDate& period, const QDate& version, int ltype, int reqId)
    {
        exec(QStringLiteral("insert into REQ (DATE_REQ, DATE_VER, LTYPE, LPU_ID, REQID, DATE_ADD, KO, CHANGEDATE) "
                            "values (:DR, :DV, :LT, '0101001', :ID, '2020-01-01', 1, '2020-01-01T00:00:00')"),
             {{QStringLiteral("DR"), period}, {QStringLiteral("DV"), version}, {QStringLiteral("LT"), ltype}, {QStringLiteral("ID"), reqId}});
    }

    int reqRows(const QDate& period, int ltype, const QString& condition = QString())
    {
        return scalar(QStringLiteral("select count(*) from REQ where DATE_REQ=:DR and LTYPE=:LT ") + condition,
                      {{QStringLiteral("DR"), period}, {QStringLiteral("LT"), ltype}})
            .toInt();
    }

    int demoApprovedLines()
    {
        int lines = 0;
        for (const QJsonValue approved : demoSection(QStringLiteral("approved")))
            lines += static_cast<int>(approved.toObject().value(QStringLiteral("lines")).toArray().size());
        return lines;
    }
};

TEST_F(RequestTransferTest, TheCommandAsksForTheDatesAndLoadsFromTheDayBeforeTheVersion)
{
    const QDate period(2026, 1, 1);
    addReqRow(period, QDate(2025, 12, 5), 1, 99);   // from the day before the version on: replaced
    addReqRow(period, QDate(2025, 11, 1), 1, 98);   // older: kept
    m_prompts.answerDate(period);
    m_prompts.answerDate(QDate(2025, 12, 2));

    const std::optional<exchange::TransferResult> result = exchange().aLoadReq();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, exchange::TransferResult::Outcome::Loaded);
    EXPECT_EQ(result->rows, demoApprovedLines());
    ASSERT_GE(m_prompts.entries().size(), 3);
    EXPECT_EQ(m_prompts.entries()[0].title, QStringLiteral("Загрузка заявки в Quendal"));
    EXPECT_EQ(m_prompts.entries()[0].text, QStringLiteral("Введите период сбора утверждённой заявки (например, 01.01.2019)"));
    EXPECT_EQ(m_prompts.entries()[1].text, QStringLiteral("Введите дату актуальности утверждённой заявки   "));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Загрузка успешно выполнена!"));

    EXPECT_EQ(reqRows(period, 1, QStringLiteral("and REQID=99")), 0);
    EXPECT_EQ(reqRows(period, 1, QStringLiteral("and REQID=98")), 1);
    EXPECT_EQ(reqRows(period, 1, QStringLiteral("and DATE_VER='2025-12-01'")), demoApprovedLines());
    const QStringList calls = envelopes(QStringLiteral("GetReq"));
    ASSERT_EQ(calls.size(), 3);
    const char* sources[] = {"1", "2", "7"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(calls[i].contains(QStringLiteral("<m:Date_Ver>2025-12-01</m:Date_Ver>"))) << calls[i].toStdString();
        EXPECT_TRUE(calls[i].contains(QStringLiteral("<m:LType>%1</m:LType>").arg(QLatin1String(sources[i]))));
        EXPECT_TRUE(calls[i].contains(QStringLiteral("<m:Date_Req>2026-01-01</m:Date_Req>")));
    }
}

TEST_F(RequestTransferTest, APeriodWithoutApprovalsSaysSoAndLeavesItsVersionsDeleted)
{
    addReqRow(actualPeriod(), actualVersion(), 2, 5);
    const exchange::TransferResult result = exchange().loadReq(actualPeriod(), actualVersion());
    EXPECT_EQ(result.outcome, exchange::TransferResult::Outcome::NothingNew);
    EXPECT_EQ(m_prompts.texts(), QStringList{QStringLiteral("Новых записей не обнаружено.")});
    EXPECT_EQ(reqRows(actualPeriod(), 2), 0);
}

TEST_F(RequestTransferTest, AStructureErrorInTheSecondSourceUndoesTheFirst)
{
    // The regional source has an approved request of the actual period; the federal one none.
    publish(R"({"approved": [{"lpu": "0101001", "ltype": 2, "date_req": "2027-01-01", "date_ver": "2026-12-01",
                              "dep_changed": "2026-12-20T10:00:00", "lines": [{"reqid": 1, "ko": 3}]}]})");
    addReqRow(actualPeriod(), actualVersion(), 1, 11);
    addReqRow(actualPeriod(), actualVersion(), 2, 12);
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--bad-structure"), QStringLiteral("GetReq=no-field:KO")});

    const exchange::TransferResult result = exchange().loadReq(actualPeriod(), actualVersion());
    EXPECT_EQ(result.outcome, exchange::TransferResult::Outcome::Aborted);
    EXPECT_EQ(result.error, structureError(QStringLiteral("Не найден GetReqReq\\KO")));
    EXPECT_EQ(m_prompts.texts(), QStringList{QStringLiteral("Загрузка прервана!")});
    EXPECT_EQ(envelopes(QStringLiteral("GetReq")).size(), 2);
    EXPECT_EQ(reqRows(actualPeriod(), 1, QStringLiteral("and REQID=11")), 1);
    EXPECT_EQ(reqRows(actualPeriod(), 2, QStringLiteral("and REQID=12")), 1);
    EXPECT_EQ(m_prompts.busyDepth(), 0);
}

TEST_F(RequestTransferTest, WithoutAnAddressNothingIsAskedOrDone)
{
    module().settings().setValue(QStringLiteral("Stavrel-ServiceAdress"), QString());
    addReqRow(actualPeriod(), actualVersion(), 1, 11);
    try {
        exchange().loadReq(actualPeriod(), actualVersion());
        FAIL() << "no error";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Укажите в настройках адрес веб-сервиса!"));
    }
    EXPECT_EQ(reqRows(actualPeriod(), 1), 1);
    EXPECT_TRUE(envelopes(QStringLiteral("GetReq")).isEmpty());
}

// The period and the version offered are the program's today, which may not be the machine's.
TEST_F(RequestTransferTest, TheDatesOfferedAreTheProgramsToday)
{
    core::setToday(QDate(2034, 5, 17));
    m_prompts.answerDate(QDate(2026, 1, 1));
    m_prompts.cancelNext();
    EXPECT_FALSE(exchange().aLoadReq().has_value());
    ASSERT_EQ(m_prompts.entries().size(), 2);
    EXPECT_EQ(m_prompts.entries()[0].initial, QStringLiteral("2034-05-17"));
    EXPECT_EQ(m_prompts.entries()[1].initial, QStringLiteral("2034-05-17"));
}

TEST_F(RequestTransferTest, CancellingADateStopsTheCommand)
{
    m_prompts.answerDate(QDate(2026, 1, 1));
    m_prompts.cancelNext();
    EXPECT_FALSE(exchange().aLoadReq().has_value());
    EXPECT_TRUE(envelopes(QStringLiteral("GetReq")).isEmpty());
}

}  // namespace
