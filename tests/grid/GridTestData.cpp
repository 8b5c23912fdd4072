/*
 * Builds the test table GRID_ROWS with five fixed rows and provides the statement and column
 * definitions the grid tests share. createRows must run on a database before any query from
 * selectRows() is opened on it.
 */
#include "GridTestData.h"

#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Script.h"
#include "db/Statement.h"

#include <QDate>
#include <QDateTime>

namespace gridtest {

void createRows(db::Database& database)
{
    // KO and CENA are exact numerics with two decimals, REASON holds the lookup key, and MEMO is a
    // text blob.
    db::runScript(database, QStringLiteral(
        "create table GRID_ROWS (ID integer not null primary key, NAME varchar(100), KO numeric(18,2), "
        "CENA numeric(18,2), D date, TS timestamp, REASON integer, COMMON char(1), MEMO blob sub_type 1);"));
    // One prepared insert with named parameters is reused for every row.
    db::Statement insert(database, QStringLiteral(
        "insert into GRID_ROWS (ID, NAME, KO, CENA, D, TS, REASON, COMMON, MEMO) "
        "values (:ID, :NAME, :KO, :CENA, :D, :TS, :REASON, :COMMON, :MEMO)"));
    // CENA is given as units at scale 2 (10010 is 100.10), while KO is a QVariant so that row 4
    // can hold null.
    struct Row {
        int id;
        QString name;
        QVariant ko;
        qint64 cenaUnits;
        QDate date;
        QVariant reason;
        QString common;
    };
    const Row rows[] = {
        {1, QStringLiteral("Аспирин"), QVariant::fromValue(db::Numeric(1050, 2)), 10010, QDate(2024, 1, 15), 1,
         QStringLiteral("+")},
        {2, QStringLiteral("Бинт стерильный 7 м x 14 см, упаковка из десяти штук для перевязок"),
         QVariant::fromValue(db::Numeric(10, 2)), 500, QDate(2024, 3, 1), 2, QStringLiteral("-")},
        {3, QStringLiteral("Валидол"), QVariant::fromValue(db::Numeric(20, 2)), 1235, QDate(2023, 12, 31), QVariant(),
         QStringLiteral("-")},
        {4, QStringLiteral("Гематоген"), QVariant(), 300, QDate(2024, 2, 29), 1, QStringLiteral("+")},
        {5, QStringLiteral("Димедрол"), QVariant::fromValue(db::Numeric(300, 2)), 5, QDate(), 3, QStringLiteral("-")},
    };
    for (const Row& row : rows) {
        insert.bind({{QStringLiteral("ID"), row.id},
                     {QStringLiteral("NAME"), row.name},
                     {QStringLiteral("KO"), row.ko},
                     {QStringLiteral("CENA"), QVariant::fromValue(db::Numeric(row.cenaUnits, 2))},
                     {QStringLiteral("D"), row.date.isValid() ? QVariant(row.date) : QVariant()},
                     {QStringLiteral("TS"), row.date.isValid() ? QVariant(QDateTime(row.date, QTime(0, 0)))
                                                               : QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)))},
                     {QStringLiteral("REASON"), row.reason},
                     {QStringLiteral("COMMON"), row.common},
                     {QStringLiteral("MEMO"), QStringLiteral("Первая строка\r\nвторая строка")}});
        insert.execute();
    }
    // Commits the inserted rows while keeping the transaction open for later statements.
    database.transaction().commitRetaining();
}

QString selectRows()
{
    // The order by sits on its own last line for the title-sort and setLine tests; KOF casts KO to
    // double precision to give a FLOAT column.
    return QStringLiteral(
        "select ID, NAME, KO, CENA, D, TS, REASON, COMMON, MEMO, cast(KO as double precision) KOF from GRID_ROWS\n"
        "order by 1");
}

core::grid::GridColumn column(const char* field, const char* title)
{
    core::grid::GridColumn c;
    // Field names are ASCII, while titles are read as UTF-8 so that the Cyrillic literals survive.
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    return c;
}

QVector<core::grid::GridColumn> lineColumns()
{
    using core::grid::FooterSpec;
    core::grid::GridColumn name = column("NAME", "Лекарственное средство");
    name.footer = FooterSpec::label(QStringLiteral("Итого"));
    // The "|" puts KO and CENA under one group title.
    core::grid::GridColumn ko = column("KO", "Заявка|Количество, уп.");
    ko.displayFormat = QStringLiteral("#.##");
    ko.footer = FooterSpec::sum();
    core::grid::GridColumn cena = column("CENA", "Заявка|Цена, руб.");
    cena.displayFormat = QStringLiteral(",#0.00");
    cena.footer = FooterSpec::sum();
    return {column("ID", "Код"), name, ko, cena};
}

}  // namespace gridtest
