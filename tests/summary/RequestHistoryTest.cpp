/*
 * Exercises RequestHistory against the demo database. The fixture writes journal lines for one
 * summary request out of time order, adds rejection records, and adds journal lines belonging to
 * other objects. The tests check that open() returns only that request's lines, ordered by time,
 * with each rejection's text. They also check how sortBy toggles the order and the sort marks, and
 * how heading describes the request.
 */
#include "SummarySeed.h"

#include "core/Journal.h"
#include "requests/RequestHistory.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace requests;
using namespace summaryseed;
using core::grid::SortMark;

namespace {

// The acceptance is written after the first rejection but is earlier in time. Listing I, U,
// R(12th), A(11th), R(20th) by time therefore gives I, U, A, R, R.
const QDateTime kAccepted(QDate(2027, 1, 11), QTime(9, 0, 0));
const QDateTime kFirstRejection(QDate(2027, 1, 12), QTime(14, 30, 15));
const QDateTime kSecondRejection(QDate(2027, 1, 20), QTime(16, 0, 0));

class RequestHistoryTest : public ::testing::Test {
protected:
    RequestHistoryTest()
    {
        m_summary = addRequest(database(), QStringLiteral("admin"), QStringLiteral("+"));
        // A department request whose journal line must not appear in the summary's history.
        const qint64 other = addRequest(database(), QStringLiteral("vrach"));
        journal(QStringLiteral("I"), m_summary, QStringLiteral("Добавление итоговой заявки"),
                QDateTime(QDate(2027, 1, 10), QTime(8, 0)));
        journal(QStringLiteral("U"), m_summary, QStringLiteral("Итоговая заявка выгружена в Департамент"),
                QDateTime(QDate(2027, 1, 10), QTime(8, 30)));
        journal(QStringLiteral("R"), m_summary, QStringLiteral("Заявка отклонена"), kFirstRejection);
        rejection(kFirstRejection, QByteArray("\xcd\xe5\xf2 \xee\xe1\xee\xf1\xed\xee\xe2\xe0\xed\xe8\xff\r\n"
                                              "\xef\xee \xf1\xf2\xf0\xee\xea\xe5 4"));  // "Нет обоснования\r\nпо строке 4"
        journal(QStringLiteral("A"), m_summary, QStringLiteral("Заявка принята к рассмотрению"), kAccepted);
        journal(QStringLiteral("R"), m_summary, QStringLiteral("Заявка отклонена"), kSecondRejection);
        rejection(kSecondRejection, QByteArray("\xc8\xf1\xef\xf0\xe0\xe2\xe8\xf2\xfc"));  // "Исправить"
        // Lines of others: another request, a deleted request (named, not numbered), a program event.
        journal(QStringLiteral("I"), other, QStringLiteral("Добавление заявки"), kAccepted);
        // A deleted request is journaled under a name, and a program event has an empty OBJID.
        // Neither matches the summary's id.
        core::writeJournal(database(), QStringLiteral("admin"),
                           {QStringLiteral("D"), QStringLiteral("REQUEST"), QStringLiteral("Старая заявка"), QVariant(), kAccepted});
        core::writeJournal(database(), QStringLiteral("admin"),
                           {QString(), QStringLiteral("PROGRAM"), QString(), QStringLiteral("Обновление программы из Parvenox.sql"),
                            std::nullopt});
        // commitRetaining makes every row visible to the datasets the tests open on the same
        // connection.
        database().transaction().commitRetaining();
    }

    db::Database& database() { return m_db.database(); }

    void journal(const QString& oper, qint64 request, const QString& text, const QDateTime& when)
    {
        core::writeJournal(database(), QStringLiteral("admin"),
                           {oper, QStringLiteral("REQUEST"), QString::number(request), text, when});
    }

    // The rejection record of the request's version, stamped with the rejection time.
    void rejection(const QDateTime& when, const QByteArray& text)
    {
        // Each record's ID is one past the current maximum. The first call on an empty table gets
        // 1, the second 2.
        exec(database(),
             QStringLiteral("insert into REQFILES (ID, DATE_REQ, DATE_VER, LTYPE, LPU_ID, FTYPE, REJECT, TEXT, CHANGEDATE, DEL) "
                            "values ((select coalesce(max(ID), 0) + 1 from REQFILES), :DR, :DV, 1, :LPU, 1, '+', :TEXT, :TS, '-')"),
             {{QStringLiteral("DR"), kPeriod}, {QStringLiteral("DV"), kVersion}, {QStringLiteral("LPU"), kLpu},
              {QStringLiteral("TEXT"), text}, {QStringLiteral("TS"), when}});
    }

    // Collects the formatted texts, such as TS as dd.MM.yyyy hh:mm:ss, that
    // RequestHistory::cellText gives for one field.
    QStringList column(const db::Dataset& rows, const QString& field)
    {
        QStringList texts;
        for (int row = 0; row < rows.rowCount(); ++row)
            texts << RequestHistory::cellText(rows, row, field);
        return texts;
    }

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    qint64 m_summary = 0;
};

TEST_F(RequestHistoryTest, JournalLinesOfTheRequestInTimeOrderWithTheirRejectionTexts)
{
    RequestHistory history(database(), m_summary);
    const db::Dataset rows = history.open();

    EXPECT_EQ(column(rows, QStringLiteral("DESCR")),
              (QStringList{QStringLiteral("Добавление итоговой заявки"), QStringLiteral("Итоговая заявка выгружена в Департамент"),
                           QStringLiteral("Заявка принята к рассмотрению"), QStringLiteral("Заявка отклонена"),
                           QStringLiteral("Заявка отклонена")}));
    // Only the two R lines carry text. Each gets the record stamped with its own time: the 12th
    // gets the first text, the 20th the second. The CR LF again becomes two spaces.
    EXPECT_EQ(column(rows, QStringLiteral("TEXT")),
              (QStringList{QString(), QString(), QString(), QStringLiteral("Нет обоснования  по строке 4"),
                           QStringLiteral("Исправить")}));
    EXPECT_EQ(column(rows, QStringLiteral("TS")),
              (QStringList{QStringLiteral("10.01.2027 08:00:00"), QStringLiteral("10.01.2027 08:30:00"),
                           QStringLiteral("11.01.2027 09:00:00"), QStringLiteral("12.01.2027 14:30:15"),
                           QStringLiteral("20.01.2027 16:00:00")}));
    // journal() always writes as admin. The admin lines at 344 and 346 are excluded because they
    // belong to other objects.
    EXPECT_EQ(column(rows, QStringLiteral("USERID")), QStringList(5, QStringLiteral("admin")));
}

TEST_F(RequestHistoryTest, TitleClicksSortByFieldName)
{
    RequestHistory history(database(), m_summary);
    // A new history orders by TS ascending. Fields it does not sort by have no mark.
    EXPECT_TRUE(history.sql().endsWith(QStringLiteral("\norder by TS")));
    EXPECT_EQ(history.sortMark(RequestHistory::kTimeField), SortMark::Ascending);
    EXPECT_EQ(history.sortMark(RequestHistory::kUserField), SortMark::None);

    // sortBy on the field already sorted flips it to descending, and the newest line (the 20th)
    // comes first.
    history.sortBy(RequestHistory::kTimeField);
    EXPECT_TRUE(history.sql().endsWith(QStringLiteral("\norder by TS descending")));
    EXPECT_EQ(history.sortMark(RequestHistory::kTimeField), SortMark::Descending);
    EXPECT_EQ(column(history.open(), QStringLiteral("TS")).first(), QStringLiteral("20.01.2027 16:00:00"));

    history.sortBy(RequestHistory::kTimeField);
    EXPECT_EQ(history.sortMark(RequestHistory::kTimeField), SortMark::Ascending);
    // sortBy on another field sorts it ascending and clears the time field's mark.
    history.sortBy(RequestHistory::kUserField);
    EXPECT_TRUE(history.sql().endsWith(QStringLiteral("\norder by USERID")));
    EXPECT_EQ(history.sortMark(RequestHistory::kTimeField), SortMark::None);
    // Re-sorting changes only the order, never the row count.
    EXPECT_EQ(history.open().rowCount(), 5);
}

TEST_F(RequestHistoryTest, HeadingNamesInstitutionDepartmentYearVersionAndSource)
{
    // The first line joins institution and department with ", ". The second gives the period's
    // year, the version date as dd.MM.yyyy and the source name, after a CR LF.
    EXPECT_EQ(RequestHistory::heading(database(), m_summary),
              QStringLiteral("ГБУЗ «Городская поликлиника № 1», Терапевтическое отделение\r\n"
                             "Заявка на 2027 год, версия на 01.12.2026, источник федеральный"));
}

}  // namespace
