/*
 * Checks that a summary request whose lines break the upload rules is refused, and that a refused
 * or failed upload leaves nothing sent, uploaded or journalled. The parameterised test stores the
 * Department's earlier approval and the summary. It then either answers the no-signature prompt
 * and expects exactly one upload, or expects `refusal(summary)` to return the case's message and
 * the medicine id it stopped at. Two fixed tests cover answering No to the unsent-register
 * question and a service that fails for a single call.
 */
#include "UploadFixture.h"

#include "exchange/SummaryUpload.h"
#include "support/CaseName.h"

namespace {

const QString kOutsideList = QStringLiteral(
    "В заявке обнаружено ЛС, которое отсутствует в допустимых на этот период!\r\n"
    "Следует перенести количество этого заявленного ЛС на другую строку для допустимого ЛС и удалить строку.");
const QString kNegative = QStringLiteral("В заявке обнаружено ЛС, по которому суммарная заявка отрицательна!\r\nВыгрузка заявки отменена.");
const QString kNoReason = QStringLiteral("В заявке обнаружено ЛС, по которому не указано обоснование!\r\nВыгрузка заявки отменена.");
const QString kReasonOnly =
    QStringLiteral("В заявке обнаружено ЛС, по которому указано обоснование без количества!\r\nВыгрузка заявки отменена.");

// A summary's lines, what the Department approved earlier in the period, and the outcome:
// sent (empty message) or refused with the message at the medicine.
struct LineCase {
    const char* name;
    // Each TestLine is braced as {medicine id, quantity text, reason}, and `{}` in the third place
    // leaves the reason unset, as the QuantityWithoutReason case shows.
    QVector<TestLine> lines;
    QVector<TestLine> approvedEarlier;
    QString message;
    // The medicine id the refusal must point at; it stays 0 in the sent cases, where it is never
    // compared.
    qint64 reqId = 0;
};

class UploadLineTest : public UploadFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(UploadLineTest, LinesAreCheckedInMedicineOrder)
{
    const LineCase& c = GetParam();
    insertEarlierApproval(c.approvedEarlier);
    const qint64 summary = insertRequest(QStringLiteral("admin"), QStringLiteral("+"), c.lines);
    // An empty expected message is how a case says the summary must go through.
    if (c.message.isEmpty()) {
        m_prompts.answer(core::PromptButton::Ok);  // without a signature
        EXPECT_TRUE(upload(summary, false));
        EXPECT_EQ(uploads().size(), 1);
        EXPECT_EQ(sentRequests(), 1);
        return;
    }
    // refusal() yields the message and the medicine id together; the id must match the line the
    // refusal points at.
    const auto [message, reqId] = refusal(summary);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(reqId, c.reqId);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(sentRequests(), 0);
}

// Traced cases: -3 against 5 approved earlier totals 2, so the summary goes; -3 against 2 totals
// -1, so kNegative at medicine 1; medicine 1 passes and 4 at -1 fails, so the refusal points at 4,
// not at the first line; 0.001 with a reason counts as a reason without a quantity; medicine 2 is
// outside the allowed list.
INSTANTIATE_TEST_SUITE_P(
    Cases, UploadLineTest,
    ::testing::Values(
        LineCase{"NegativeCoveredByEarlierApproval", {{1, QStringLiteral("-3"), 1}}, {{1, QStringLiteral("5"), {}}}, {}},
        LineCase{"NegativeBeyondEarlierApproval", {{1, QStringLiteral("-3"), 1}}, {{1, QStringLiteral("2"), {}}}, kNegative, 1},
        LineCase{"NegativeWithoutApproval", {{1, QStringLiteral("5"), 1}, {4, QStringLiteral("-1"), 1}}, {}, kNegative, 4},
        LineCase{"ReasonWithoutQuantity", {{1, QStringLiteral("5"), 1}, {4, QStringLiteral("0.001"), 2}}, {}, kReasonOnly, 4},
        LineCase{"QuantityWithoutReason", {{6, QStringLiteral("2"), {}}}, {}, kNoReason, 6},
        LineCase{"MedicineOutsideTheList", {{1, QStringLiteral("2"), 1}, {2, QStringLiteral("3"), 1}}, {}, kOutsideList, 2}),
    testsupport::CaseName());

using UploadRefusalTest = UploadFixture;

TEST_F(UploadRefusalTest, NoToTheUnsentRegisterQuestionChangesNothing)
{
    // Setting STATUS to 0 on the LTYPE=1 register rows makes the upload ask the unsent-register
    // question before anything else.
    exec(QStringLiteral("update WREG_LS set STATUS=0 where LTYPE=1"));
    const qint64 summary = insertRequest(QStringLiteral("admin"), QStringLiteral("+"), {{1, QStringLiteral("5"), 1}});
    m_prompts.answer(core::PromptButton::No);

    EXPECT_FALSE(upload(summary, false));
    EXPECT_EQ(m_prompts.last().text, exchange::kUploadUnsentRegisterQuestion);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(sentRequests(), 0);
    // Declining must stop before the journal entry is written, not only before the service is
    // called.
    EXPECT_TRUE(journalText(summary).isEmpty());
}

// What the service answers instead of "OK", and the message the upload ends with.
TEST_F(UploadRefusalTest, AFailingServiceLeavesNothingMarkedSent)
{
    const qint64 summary = insertRequest(QStringLiteral("admin"), QStringLiteral("+"), {{1, QStringLiteral("5"), 1}});
    // A second request exists, so `sentRequests()` would rise above 0 if a failure still marked
    // requests as sent.
    insertRequest(QStringLiteral("vrach"), QStringLiteral("-"), {{1, QStringLiteral("5"), 1}});
    const struct {
        QStringList switches;
        QString message;
    } failures[] = {
        {{QStringLiteral("--fault"), QStringLiteral("SendReq=Сбой сервиса")}, QStringLiteral("Сервис вернул ошибку!\r\nСбой сервиса")},
        {{QStringLiteral("--refuse"), QStringLiteral("SendReq=Заявка не принята")},
         QStringLiteral("Выгрузка заявки в Департамент отменена из-за ошибки:\r\nЗаявка не принята")},
    };
    for (const auto& failure : failures) {
        // `--times 1` makes the fake service fail for one call only, so each pass of the loop
        // meets just its own failure.
        m_service.operate(QStringList{QStringLiteral("switch")} + failure.switches + QStringList{QStringLiteral("--times"), QStringLiteral("1")});
        m_prompts.answer(core::PromptButton::Ok);  // without a signature
        // The same summary is retried on each pass, which also shows that the earlier failure left
        // it unsent.
        EXPECT_EQ(refusal(summary).first, failure.message);
        EXPECT_EQ(sentRequests(), 0);
        EXPECT_TRUE(journalText(summary).isEmpty());
    }
}

}  // namespace
