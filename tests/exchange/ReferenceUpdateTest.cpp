/*
 * Tests the reference update against the demo database and the Department service. The tests cover
 * which references, actual dates and allowed lists a run writes, and when a start-up run is full.
 * They also check how rows missing from an answer are marked deleted and revived, and how a list
 * version is refilled and its medicines joined into requests. Further tests cover how prices and
 * absent fields are stored, how two workstations share the update lock, and that unchanged records
 * are not rewritten. Most tests change the database with exec, which commits, or change the
 * published data with publish. They then run update() and compare tables with demoSection, the
 * parsed demo publish file.
 */
#include "ExchangeFixture.h"

#include "exchange/ReferenceUpdate.h"
#include "exchange/ReferenceUpdateLock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <chrono>
#include <future>
#include <thread>

namespace {

using ReferenceUpdateTest = ExchangeFixture;

// Counts the items of the published list with this type, period and version. It returns -1 when no
// such list exists, so a missing list fails against any count(*) from the database.
int demoListSize(int ltype, const QString& dateReq, const QString& dateVer)
{
    for (const QJsonValue list : demoSection(QStringLiteral("lists"))) {
        const QJsonObject object = list.toObject();
        if (object.value(QStringLiteral("ltype")).toInt() == ltype && object.value(QStringLiteral("date_req")).toString() == dateReq &&
            object.value(QStringLiteral("date_ver")).toString() == dateVer)
            return static_cast<int>(object.value(QStringLiteral("items")).toArray().size());
    }
    return -1;
}

TEST_F(ReferenceUpdateTest, TheFirstRunBringsReferencesActualDatesAndAllowedLists)
{
    exec(QStringLiteral("delete from REQLIST"));
    exec(QStringLiteral("delete from SP_REQ"));
    exec(QStringLiteral("delete from SPARAMS where FIDENT starting with 'ActualDate_'"));
    // The deletes go straight to the tables, so the module reopens its references to start the run
    // from the emptied state.
    module().reopenReferences();

    // A start-up run after the tables were emptied must still bring everything: references, the
    // actual dates and every allowed list.
    ASSERT_TRUE(update(true));
    EXPECT_TRUE(exchange().lastFailure().isEmpty()) << exchange().lastFailure().toStdString();
    EXPECT_TRUE(warnings().isEmpty());

    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SP_REQ where DEL='-'")).toInt(), demoSection(QStringLiteral("medicines")).size());
    // Every list type 1, 2 and 7 is checked for both published pairs of period and version against
    // the demo count of items. Only rows with DEL '-' are counted.
    for (const char* ltype : {"1", "2", "7"}) {
        for (const auto& [dateReq, dateVer] : {std::pair{"2027-01-01", "2026-12-01"}, std::pair{"2026-01-01", "2025-12-01"}}) {
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQLIST where LTYPE=:LT and DATE_REQ=:DR and DATE_VER=:DV and DEL='-'"),
                             {{QStringLiteral("LT"), ltype}, {QStringLiteral("DR"), dateReq}, {QStringLiteral("DV"), dateVer}})
                          .toInt(),
                      demoListSize(QString::fromLatin1(ltype).toInt(), dateReq, dateVer))
                << ltype << ' ' << dateReq;
        }
    }
    // All three ActualDate_Req keys get the period 2027-01-01, both in the running module's
    // settings and committed in SPARAMS. ActualDate_Ver_BSK instead gets the version 2026-12-01.
    for (const char* key : {"ActualDate_Req_Fed", "ActualDate_Req_Reg", "ActualDate_Req_BSK"}) {
        EXPECT_EQ(module().settings().value(QString::fromLatin1(key)), QStringLiteral("2027-01-01")) << key;
        EXPECT_EQ(scalar(QStringLiteral("select FVALUE from SPARAMS where FIDENT=:K"), {{QStringLiteral("K"), QString::fromLatin1(key)}}).toString(),
                  QStringLiteral("2027-01-01"));
    }
    EXPECT_EQ(module().settings().value(QStringLiteral("ActualDate_Ver_BSK")), QStringLiteral("2026-12-01"));

    // LastLoad is written as the run's own time; a drift of 120 seconds either way is allowed.
    const QDateTime lastLoad = exchange::ReferenceUpdate::parseLastLoad(module().settings().value(QStringLiteral("LastLoad")));
    EXPECT_LE(std::abs(lastLoad.secsTo(QDateTime::currentDateTime())), 120);
    const QStringList first = envelopes(QStringLiteral("GetLastChangeDate"));
    ASSERT_EQ(first.size(), 1);
    // The first GetLastChangeDate envelope must carry the trimmed DB_VERSION of DB_INFO and the
    // program build, each in its own element.
    const QString schema = scalar(QStringLiteral("select DB_VERSION from DB_INFO")).toString().trimmed();
    EXPECT_TRUE(first[0].contains(QStringLiteral("<m:DB_version>%1</m:DB_version>").arg(schema))) << first[0].toStdString();
    EXPECT_TRUE(first[0].contains(QStringLiteral("<m:Parvenox_version>%1</m:Parvenox_version>").arg(exchange::ReferenceUpdate::programBuild())));
}

TEST_F(ReferenceUpdateTest, ARowNoLongerSentIsMarkedDeletedAndRevivedWhenSentAgain)
{
    // Ids 9 and '9999' are inserted live but are not in the demo answer. After the run they must
    // still exist with DEL '+' rather than be deleted.
    exec(QStringLiteral("insert into SP_REQREASON (ID, NAME, DEL) values (9, 'старое основание', '-')"));
    exec(QStringLiteral("insert into SP_MNN (C_MNN, NAME_MNN, NAME_MNN_L, DEL) values ('9999', 'Старое МНН', 'Vetus', '-')"));
    ASSERT_TRUE(update());
    EXPECT_EQ(scalar(QStringLiteral("select DEL from SP_REQREASON where ID=9")).toString(), QStringLiteral("+"));
    EXPECT_EQ(scalar(QStringLiteral("select DEL from SP_MNN where C_MNN='9999'")).toString(), QStringLiteral("+"));
    // Only the published reasons stay live after the run.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SP_REQREASON where DEL='-'")).toInt(), demoSection(QStringLiteral("reasons")).size());

    // Publishing the demo reasons plus id 9 with a new name makes the next run send that row
    // again.
    QJsonArray reasons = demoSection(QStringLiteral("reasons"));
    reasons.append(QJsonObject{{QStringLiteral("id"), 9}, {QStringLiteral("name"), QStringLiteral("новое основание")}});
    publish(QJsonDocument(QJsonObject{{QStringLiteral("reasons"), reasons}}).toJson());
    ASSERT_TRUE(update());
    EXPECT_EQ(scalar(QStringLiteral("select DEL from SP_REQREASON where ID=9")).toString(), QStringLiteral("-"));
    EXPECT_EQ(scalar(QStringLiteral("select NAME from SP_REQREASON where ID=9")).toString(), QStringLiteral("новое основание"));
    // A count of one shows revival updates the existing row with the new name and DEL '-' instead
    // of inserting a second row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SP_REQREASON where ID=9")).toInt(), 1);
}

// A start-up run refreshes the references and lists only when the Department changed them after
// the previous run began (the demo's last change is 2026-12-01 09:00:00).
TEST_F(ReferenceUpdateTest, AStartupRunIsFullOnlyAfterAChangeLaterThanTheLastLoad)
{
    // The demo's last change is 01.12.2026 09:00:00. A LastLoad equal to it gives no full run, so
    // the change must be strictly later. 08:59:59 and an empty LastLoad each give a full run. A
    // LastLoad in 2099 gives no full run at start-up, but a run on command is full whatever
    // LastLoad says.
    const struct {
        const char* lastLoad;
        bool atStartup;
        bool full;
    } cases[] = {
        {"01.01.2099 00:00:00", true, false},
        {"01.12.2026 09:00:00", true, false},
        {"01.12.2026 08:59:59", true, true},
        {"", true, true},
        {"01.01.2099 00:00:00", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lastLoad) + (c.atStartup ? " at start-up" : " on command"));
        // LastLoad is written in dd.MM.yyyy hh:mm:ss form, committed and in the module, before
        // each case.
        setSetting(QStringLiteral("LastLoad"), QString::fromLatin1(c.lastLoad));
        // Each case first takes back what a run would restore. Reason 1 and medicine 1 are marked
        // deleted, the lists lose medicine 1, and ActualDate_Req_Reg is set far back. What comes
        // back afterwards shows which parts the run did.
        exec(QStringLiteral("update SP_REQREASON set DEL='+' where ID=1"));
        exec(QStringLiteral("update SP_REQ set DEL='+' where ID=1"));
        exec(QStringLiteral("delete from REQLIST where REQID=1"));
        setSetting(QStringLiteral("ActualDate_Req_Reg"), QStringLiteral("1999-01-01"));
        // Calls are counted relative to the total before the run, because the service keeps
        // envelopes across the cases.
        const int listCallsBefore = static_cast<int>(envelopes(QStringLiteral("GetReqList")).size());

        // A fresh ReferenceUpdate per case on the fixture's module, prompts and transport, so
        // wasFull() reports this case's run alone.
        exchange::ReferenceUpdate run(module(), m_prompts, exchange().transport());
        ASSERT_TRUE(run.updateReferences(c.atStartup));
        EXPECT_EQ(run.wasFull(), c.full);
        // Always refreshed: justifications, record kinds, request dates.
        EXPECT_EQ(scalar(QStringLiteral("select DEL from SP_REQREASON where ID=1")).toString(), QStringLiteral("-"));
        EXPECT_EQ(module().settings().value(QStringLiteral("ActualDate_Req_Reg")), QStringLiteral("2027-01-01"));
        // Only on a full run: medicines and allowed lists.
        EXPECT_EQ(scalar(QStringLiteral("select DEL from SP_REQ where ID=1")).toString(), c.full ? QStringLiteral("-") : QStringLiteral("+"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQLIST where REQID=1")).toInt() > 0, c.full);
        // A full run asks GetReqList three times; a run that is not full asks it never.
        EXPECT_EQ(envelopes(QStringLiteral("GetReqList")).size() - listCallsBefore, c.full ? 3 : 0);
        const QDateTime lastLoad = exchange::ReferenceUpdate::parseLastLoad(module().settings().value(QStringLiteral("LastLoad")));
        // LastLoad moves to the run's time in every case, full or not.
        EXPECT_LE(std::abs(lastLoad.secsTo(QDateTime::currentDateTime())), 120);
    }
}

TEST_F(ReferenceUpdateTest, AListVersionIsRefilledOnceAndItsNewMedicinesJoinItsRequests)
{
    // Picks the items of the federal list for period 2027-01-01; an empty array would stop the
    // test at the next check.
    const QJsonArray federal = [] {
        for (const QJsonValue list : demoSection(QStringLiteral("lists"))) {
            const QJsonObject object = list.toObject();
            if (object.value(QStringLiteral("ltype")).toInt() == 1 && object.value(QStringLiteral("date_req")).toString() == QStringLiteral("2027-01-01"))
                return object.value(QStringLiteral("items")).toArray();
        }
        return QJsonArray();
    }();
    ASSERT_GE(federal.size(), 3);
    QSet<int> sent;
    for (const QJsonValue item : federal)
        sent.insert(item.toObject().value(QStringLiteral("reqid")).toInt());
    // The first published medicine is removed from the stored version so that the run has to add
    // it. The next two stay and go into a request.
    const int newMedicine = federal[0].toObject().value(QStringLiteral("reqid")).toInt();
    const int kept1 = federal[1].toObject().value(QStringLiteral("reqid")).toInt();
    const int kept2 = federal[2].toObject().value(QStringLiteral("reqid")).toInt();
    int stray = 0;
    // Finds the lowest id up to 1000 that exists in SP_REQ but is not in the federal list.
    for (int id = 1; id <= 1000 && !stray; ++id) {
        if (!sent.contains(id) && scalar(QStringLiteral("select count(*) from SP_REQ where ID=:ID"), {{QStringLiteral("ID"), id}}).toInt())
            stray = id;
    }
    ASSERT_NE(stray, 0);
    const db::Statement::Bindings version{{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}};
    exec(QStringLiteral("delete from REQLIST where LTYPE=1 and DATE_REQ=:DR and DATE_VER=:DV and REQID=:ID"),
         {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}, {QStringLiteral("ID"), newMedicine}});
    // The stray medicine is stored in the version with price 10, so the run must remove a row it
    // was not sent.
    exec(QStringLiteral("insert into REQLIST (LTYPE, DATE_REQ, DATE_VER, REQID, CENA) values (1, :DR, :DV, :ID, 10)"),
         {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}, {QStringLiteral("ID"), stray}});
    // One request lacks the medicine about to be added and has the two kept ones with quantities 3
    // and 4. The other already has the new medicine with quantity 5.
    const qint64 lacking = addRequest(QStringLiteral("-"), {{kept1, 3}, {kept2, 4}});
    const qint64 having = addRequest(QStringLiteral("-"), {{newMedicine, 5}});

    ASSERT_TRUE(update());
    // After the run the stored version holds exactly the published items: the missing one added
    // and the stray one gone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQLIST where LTYPE=1 and DATE_REQ=:DR and DATE_VER=:DV"), version).toInt(),
              federal.size());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQLIST where REQID=:ID and LTYPE=1 and DATE_REQ=:DR and DATE_VER=:DV"),
                     {{QStringLiteral("ID"), stray}, {QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}})
                  .toInt(),
              0);
    const db::Dataset lines = rows(QStringLiteral("select REQID, KO from REQUEST_LS where REQUESTID=:ID order by REQID"),
                                   {{QStringLiteral("ID"), lacking}});
    // The lacking request now has three lines. Only the added medicine's line has a null KO, while
    // the two kept lines keep their quantities.
    ASSERT_EQ(lines.rowCount(), 3);
    for (int row = 0; row < lines.rowCount(); ++row)
        EXPECT_EQ(lines.value(row, 1).isNull(), lines.value(row, 0).toInt() == newMedicine) << lines.value(row, 0).toInt();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:ID and REQID=:M"),
                     {{QStringLiteral("ID"), lacking}, {QStringLiteral("M"), newMedicine}})
                  .toInt(),
              1);
    // The request that already had the medicine keeps its single line and its quantity, now read
    // back as 5.00, with no second line added.
    EXPECT_EQ(scalar(QStringLiteral("select KO from REQUEST_LS where REQUESTID=:ID"), {{QStringLiteral("ID"), having}}).toString(),
              QStringLiteral("5.00"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:ID"), {{QStringLiteral("ID"), having}}).toInt(), 1);
}

TEST_F(ReferenceUpdateTest, PricesWithACommaAreStoredWithAPointAndAMissingPriceIsNull)
{
    // Three items cover the cases: a price as text with a decimal comma, no price at all, and a
    // JSON number.
    publish(R"({"lists": [{"ltype": 1, "date_req": "2027-01-01", "date_ver": "2026-12-01",
                           "items": [{"reqid": 1, "cena": "12,5"}, {"reqid": 2}, {"reqid": 3, "cena": 7.25}]}]})");
    ASSERT_TRUE(update());
    const db::Dataset prices = rows(QStringLiteral("select REQID, CENA from REQLIST where LTYPE=1 and DATE_REQ=:DR and DATE_VER=:DV order by REQID"),
                                    {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}});
    // Prices are read back as text with two decimals. "12,5" becomes 12.50, the missing price is
    // null and 7.25 stays 7.25.
    ASSERT_EQ(prices.rowCount(), 3);
    EXPECT_EQ(prices.value(0, 1).toString(), QStringLiteral("12.50"));
    EXPECT_TRUE(prices.value(1, 1).isNull());
    EXPECT_EQ(prices.value(2, 1).toString(), QStringLiteral("7.25"));
}

TEST_F(ReferenceUpdateTest, AMedicineWithoutOptionalFieldsGetsDashFlagsAndNulls)
{
    // Takes the last demo medicine that has neither use_fact nor expensive; the test stops when
    // none exists.
    QJsonObject bare;
    for (const QJsonValue item : demoSection(QStringLiteral("medicines"))) {
        if (!item.toObject().contains(QStringLiteral("use_fact")) && !item.toObject().contains(QStringLiteral("expensive")))
            bare = item.toObject();
    }
    ASSERT_FALSE(bare.isEmpty());
    const int id = bare.value(QStringLiteral("id")).toInt();
    // Its flags and optional columns are first filled with values, so the run has to overwrite
    // every one of them.
    exec(QStringLiteral("update SP_REQ set USE_FACT='+', EXPENSIVE='+', TOV='Старое', C_MNN='1001', GROUPID=1, C_LF='X', "
                        "DOZ_LS='1', NAME_L='x' where ID=:ID"),
         {{QStringLiteral("ID"), id}});
    ASSERT_TRUE(update());
    const db::Dataset medicine = rows(QStringLiteral("select USE_FACT, EXPENSIVE, TOV, C_MNN, GROUPID, C_LF, DOZ_LS, NAME_L from SP_REQ where ID=:ID"),
                                      {{QStringLiteral("ID"), id}});
    ASSERT_EQ(medicine.rowCount(), 1);
    EXPECT_EQ(medicine.value(0, 0).toString(), QStringLiteral("-"));
    EXPECT_EQ(medicine.value(0, 1).toString(), QStringLiteral("-"));
    int absent = 0;
    // From the third column on, a column whose lowercased name is a field of the JSON must equal
    // that field's value. Any other column must be null.
    for (int column = 2; column < medicine.columnCount(); ++column) {
        const QString field = medicine.fields()[column].name.toLower();
        if (bare.contains(field)) {
            EXPECT_EQ(medicine.value(0, column).toString(), bare.value(field).toVariant().toString()) << field.toStdString();
        } else {
            ++absent;
            EXPECT_TRUE(medicine.value(0, column).isNull()) << field.toStdString();
        }
    }
    // At least one column must have been absent from the JSON, so the null branch was really
    // checked.
    EXPECT_GT(absent, 0);
    // Medicine 1 still reads '+', so the dash is set only where the field is missing, not on every
    // medicine.
    EXPECT_EQ(scalar(QStringLiteral("select USE_FACT from SP_REQ where ID=1")).toString(), QStringLiteral("+"));
}

// Another workstation's reference update holds the update lock: this one waits for it, and
// when the other has written a new LastLoad meanwhile, takes its settings and references instead
// of asking the service again. A lock held past the wait ends the run with a clear message.
class ReferenceUpdateBesideAnotherWorkstation : public ExchangeFixture {
protected:
    // Holds the lock on a connection of its own for `held`, then, when `lastLoad` is given,
    // writes it as the other workstation's update would, and lets go.
    void otherWorkstationUpdates(std::chrono::milliseconds held, const QString& lastLoad)
    {
        // Only the connection parameters go to the thread, which opens its own lock and connection
        // on them.
        const db::Database::Params params = database().params();
        std::promise<bool> taken;
        std::future<bool> takenResult = taken.get_future();
        // The promise reports whether tryTake() succeeded. The lock object lives to the end of the
        // lambda, so it is held through the sleep and the write.
        m_other = std::thread([params, held, lastLoad, taken = std::move(taken)]() mutable {
            exchange::ReferenceUpdateLock lock(params, QStringLiteral("zavotd"));
            taken.set_value(lock.tryTake());
            std::this_thread::sleep_for(held);
            // An empty lastLoad plays a workstation that loaded nothing: it lets go without
            // writing.
            if (lastLoad.isEmpty())
                return;
            db::Database connection;
            connection.connect(params);
            db::Statement(connection, QStringLiteral("update SPARAMS set FVALUE=:V where FIDENT='LastLoad'"))
                .setText(QStringLiteral("V"), lastLoad)
                .execute();
            // The commit makes the new LastLoad visible to the waiting run on the other
            // connection.
            connection.transaction().commit();
        });
        // Blocks until the thread has tried the lock, so the test's update starts only once the
        // lock is held and fails if it was not taken.
        ASSERT_TRUE(takenResult.get());
    }

    ~ReferenceUpdateBesideAnotherWorkstation() override
    {
        // A std::thread that is still joinable when destroyed calls std::terminate, so a test
        // failing before its own join is joined here.
        if (m_other.joinable())
            m_other.join();
    }

    std::thread m_other;
};

TEST_F(ReferenceUpdateBesideAnotherWorkstation, WaitsAndTakesWhatTheOtherJustLoaded)
{
    // Our LastLoad is set earlier than the 13.12.2026 08:30:00 that the other workstation writes
    // after holding the lock for 1.5 s.
    setSetting(QStringLiteral("LastLoad"), QStringLiteral("01.12.2026 08:00:00"));
    otherWorkstationUpdates(std::chrono::milliseconds(1500), QStringLiteral("13.12.2026 08:30:00"));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(update(true));
    m_other.join();
    // At least one second between start and end shows the run waited for the lock instead of
    // running beside it.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    EXPECT_TRUE(exchange().lastFailure().isEmpty()) << exchange().lastFailure().toStdString();
    // No GetLastChangeDate call shows the run took the other workstation's new LastLoad and
    // results instead of asking the service.
    EXPECT_TRUE(envelopes(QStringLiteral("GetLastChangeDate")).isEmpty());
    EXPECT_EQ(module().settings().value(QStringLiteral("LastLoad")), QStringLiteral("13.12.2026 08:30:00"));
}

TEST_F(ReferenceUpdateBesideAnotherWorkstation, RunsItselfWhenTheOtherLoadedNothingAndGivesUpAfterTheWait)
{
    // The lock is held for 0.8 s and nothing is written, so after the wait the run asks the
    // service itself, once.
    otherWorkstationUpdates(std::chrono::milliseconds(800), QString());
    EXPECT_TRUE(update(true));
    m_other.join();
    EXPECT_TRUE(exchange().lastFailure().isEmpty()) << exchange().lastFailure().toStdString();
    EXPECT_EQ(envelopes(QStringLiteral("GetLastChangeDate")).size(), 1);

    // With the wait set to 1 second and the lock held for 4, the run gives up. It returns false
    // with a message naming the holder and the wait, and makes no new call.
    setSetting(QStringLiteral("ReferenceUpdateWaitSeconds"), QStringLiteral("1"));
    otherWorkstationUpdates(std::chrono::milliseconds(4000), QString());
    EXPECT_FALSE(update(true));
    EXPECT_EQ(exchange().lastFailure(),
              QStringLiteral("Справочники обновляет пользователь \"zavotd\", ожидание (1 с) истекло. Повторите обновление позже."));
    EXPECT_EQ(envelopes(QStringLiteral("GetLastChangeDate")).size(), 1);
}

// A record that finds its row as it would leave it writes nothing: a second update of the same
// references leaves every medicine's record version as it was, and a renamed one gets a new one.
TEST_F(ReferenceUpdateTest, OnlyTheRecordsThatChangeAreWritten)
{
    // Lists "id:version" for every SP_REQ row. Firebird's RDB$RECORD_VERSION changes when a row is
    // written, so equal lists mean no row was rewritten.
    const auto versions = [this] {
        QStringList all;
        const db::Dataset data = rows(QStringLiteral("select ID, RDB$RECORD_VERSION from SP_REQ order by ID"));
        for (int row = 0; row < data.rowCount(); ++row)
            all << data.value(row, 0).toString() + u':' + data.value(row, 1).toString();
        return all;
    };
    // The first run brings the rows to the published state. The second, with the same data, must
    // leave every version as it was.
    ASSERT_TRUE(update());
    const QStringList before = versions();
    ASSERT_TRUE(update());
    EXPECT_EQ(versions(), before);

    // Only the first medicine is renamed in the republished data. The second is read before and
    // after as an untouched neighbour.
    QJsonArray medicines = demoSection(QStringLiteral("medicines"));
    QJsonObject renamed = medicines[0].toObject();
    renamed.insert(QStringLiteral("name"), QStringLiteral("Новое имя"));
    medicines[0] = renamed;
    publish(QJsonDocument(QJsonObject{{QStringLiteral("medicines"), medicines}}).toJson());
    const QVariant id = renamed.value(QStringLiteral("id")).toInt();
    const QString version = QStringLiteral("select RDB$RECORD_VERSION from SP_REQ where ID=:ID");
    const qint64 renamedBefore = scalar(version, {{QStringLiteral("ID"), id}}).toLongLong();
    const qint64 otherBefore = scalar(version, {{QStringLiteral("ID"), medicines[1].toObject().value(QStringLiteral("id")).toInt()}}).toLongLong();
    ASSERT_TRUE(update());
    EXPECT_EQ(scalar(QStringLiteral("select NAME from SP_REQ where ID=:ID"), {{QStringLiteral("ID"), id}}).toString(), QStringLiteral("Новое имя"));
    // The renamed row has a new version, while the neighbour keeps its old one.
    EXPECT_NE(scalar(version, {{QStringLiteral("ID"), id}}).toLongLong(), renamedBefore);
    EXPECT_EQ(scalar(version, {{QStringLiteral("ID"), medicines[1].toObject().value(QStringLiteral("id")).toInt()}}).toLongLong(), otherBefore);
}

}  // namespace
