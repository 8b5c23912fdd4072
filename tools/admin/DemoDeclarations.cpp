/*
 * Fills the reference tables and the ALC declaration table with demo rows that include cases a
 * check should find. Regions, senders, providers and types are inserted first through one-off
 * statements. A single prepared insert then runs once per batch over three months of the past and
 * current year, three declaring senders and three types: 2×3×3×3 = 54 rows with ids 1 to 54. A
 * 55th row then copies row 28 under a new TTN.
 */
#include "DemoDeclarations.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <QDate>
#include <QString>

namespace admin {
namespace {

// Prepares, binds and runs one statement; the bindings default to empty.
void exec(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    statement.execute();
}

}  // namespace

void seedDeclarations(db::Database& database)
{
    for (const auto& [id, name] : {std::pair{"1", "Центральный район"}, std::pair{"2", "Заречный район"}})
        exec(database, QStringLiteral("insert into S_REGION (REGIONID, NAME) values (:ID, :NAME)"),
             {{QStringLiteral("ID"), QString::fromUtf8(id)}, {QStringLiteral("NAME"), QString::fromUtf8(name)}});
    struct Sender { const char* inn; const char* name; const char* address; const char* region; };
    // The third sender has no region and is bound as a null QVariant; the fourth gets no ALC rows.
    for (const Sender& s : {Sender{"6701000011", "ООО \"Аптека Здоровье\"", "г. Смоленск, ул. Ленина, 1", "1"},
                            Sender{"6701000022", "ИП Петров А. В.", "г. Смоленск, ул. Заречная, 7", "2"},
                            Sender{"6701000033", "ООО \"Вкус\"", "пос. Новый, ул. Садовая, 3", nullptr},
                            Sender{"6701000044", "ООО \"Магазин у дома\"", "г. Смоленск, ул. Мира, 12", "1"}}) {
        exec(database, QStringLiteral(
                 "insert into S_SENDER (INN, NAME, OGRN, ADRESS, REGIONID, LICNUM, LICDATE_B, LICDATE_E, LICORGAN) "
                 "values (:INN, :NAME, '1026700000000', :ADRESS, :REGION, 'РА-67-001', '2024-01-01', '2029-01-01', "
                 "'Департамент экономического развития')"),
             {{QStringLiteral("INN"), QString::fromUtf8(s.inn)}, {QStringLiteral("NAME"), QString::fromUtf8(s.name)},
              {QStringLiteral("ADRESS"), QString::fromUtf8(s.address)},
              {QStringLiteral("REGION"), s.region ? QVariant(QString::fromUtf8(s.region)) : QVariant()}});
    }
    struct Provider { const char* inn; const char* name; const char* until; };
    // The third provider's licence ends earlier than the others'.
    for (const Provider& p : {Provider{"6732000001", "ООО \"Смоленскоптторг\"", "2030-12-31"},
                              Provider{"7701000002", "АО \"Московский оптовик\"", "2030-12-31"},
                              Provider{"6732000003", "ООО \"Старый склад\"", "2025-06-30"}})
        exec(database, QStringLiteral("insert into S_PROVIDER (PVINN, NAME, PVLIC, PVDATE_B, PVDATE_E) "
                                      "values (:INN, :NAME, 'ЛИЦ-1', '2020-01-01', :UNTIL)"),
             {{QStringLiteral("INN"), QString::fromUtf8(p.inn)}, {QStringLiteral("NAME"), QString::fromUtf8(p.name)},
              {QStringLiteral("UNTIL"), QDate::fromString(QString::fromLatin1(p.until), Qt::ISODate)}});
    for (const auto& [id, name] : {std::pair{"200", "Водка"}, std::pair{"261", "Пиво"}, std::pair{"401", "Вино"}})
        exec(database, QStringLiteral("insert into S_TYPE (TYPEID, NAME) values (:ID, :NAME)"),
             {{QStringLiteral("ID"), QString::fromUtf8(id)}, {QStringLiteral("NAME"), QString::fromUtf8(name)}});

    // Prepared once and rebound for each row; VOZVRAT is always 0.
    db::Statement batch(database, QStringLiteral(
        "insert into ALC (ID, YEA, MON, SENDERINN, PVINN, TYPEID, EGAIS, TTN, TTNDATE, PRICE, OSTBEG, PURCHASE, VOZVRAT, "
        "SALE, OSTEND) values (:ID, :YEA, :MON, :SENDER, :PV, :TYPE, :EGAIS, :TTN, :TTNDATE, :PRICE, :OSTBEG, :PURCHASE, 0, "
        ":SALE, :OSTEND)"));
    const char* senders[] = {"6701000011", "6701000022", "6701000033"};  // the fourth never declares
    const char* providers[] = {"6732000001", "7701000002", "6732000003", "6799999999"};  // the last is unknown
    const char* types[] = {"200", "261", "401"};
    int id = 0;
    const int year = QDate::currentDate().year();
    // Ids advance by year, month, sender, then type, so ids 1-27 are the past year and id 28 is
    // the current January, first sender, first type: the row the final insert copies with opening
    // 0, purchase 5, sale 0 and closing 5.
    for (const int y : {year - 1, year}) {
        for (int month = 1; month <= 3; ++month) {
            for (int s = 0; s < 3; ++s) {
                for (int t = 0; t < 3; ++t) {
                    ++id;
                    // Quantities vary with id; for id 28 the opening is 10, the purchase 20 +
                    // 6×2.5 = 35, the sale 18 and the closing 27.
                    const double opening = 10 + (id % 7);
                    const double purchase = 20 + (id % 11) * 2.5;
                    const double sale = 15 + (id % 5);
                    // Every seventeenth batch's end stock does not add up.
                    const double closing = opening + purchase - sale + (id % 17 == 0 ? 1 : 0);
                    // (id + t) % 4 == 3 picks the provider missing from S_PROVIDER, for example id
                    // 2 with t 1.
                    const char* provider = providers[(id + t) % 4];
                    // The EGAIS code is the type code followed by id % 40 in six zero-padded
                    // digits, so id 41 with type 261 gives 261000001, and codes recur every 40
                    // ids; TTN dates fall on the 10th and the price is 100, 150 or 200 by type.
                    batch.bind({{QStringLiteral("ID"), id}, {QStringLiteral("YEA"), y}, {QStringLiteral("MON"), month},
                                {QStringLiteral("SENDER"), QString::fromLatin1(senders[s])},
                                {QStringLiteral("PV"), QString::fromLatin1(provider)},
                                {QStringLiteral("TYPE"), QString::fromLatin1(types[t])},
                                {QStringLiteral("EGAIS"), QStringLiteral("%1%2").arg(types[t]).arg(id % 40, 6, 10, QLatin1Char('0'))},
                                {QStringLiteral("TTN"), QStringLiteral("ТТН-%1").arg(id)},
                                {QStringLiteral("TTNDATE"), QDate(y, month, 10)},
                                {QStringLiteral("PRICE"), 100 + t * 50}, {QStringLiteral("OSTBEG"), opening},
                                {QStringLiteral("PURCHASE"), purchase}, {QStringLiteral("SALE"), sale},
                                {QStringLiteral("OSTEND"), closing}})
                        .execute();
                }
            }
        }
    }
    // A batch declared twice (the same EGAIS code, price and supplier) in the first declarant's
    // January of the current year.
    exec(database, QStringLiteral(
             "insert into ALC (ID, YEA, MON, SENDERINN, PVINN, TYPEID, EGAIS, TTN, TTNDATE, PRICE, OSTBEG, PURCHASE, VOZVRAT, "
             "SALE, OSTEND) select :ID, YEA, MON, SENDERINN, PVINN, TYPEID, EGAIS, TTN || '-2', TTNDATE, PRICE, 0, 5, 0, 0, 5 "
             "from ALC where ID=:SOURCE"),
         {{QStringLiteral("ID"), id + 1}, {QStringLiteral("SOURCE"), 28}});
}

}  // namespace admin
