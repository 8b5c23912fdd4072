// Opening, moving, writing and the messages of the operations, on real files.

#include "DbfTestFiles.h"
#include "files/dbf/DbfError.h"
#include "files/dbf/TDbfBr.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using dbftest::RawField;
using files::DbfCodePage;
using files::DbfError;
using files::DbfFieldType;
using files::TDbfBr;

namespace {

const std::vector<RawField> kCodeAndName = {{"CODE", 'N', 3}, {"NAME", 'C', 8}};

QByteArray record(const char* code, const QByteArray& name, char mark = ' ')
{
    return mark + QByteArray(code) + name;
}

class DbfOperations : public testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("SP_TEST.DBF")) const { return m_dir.filePath(name); }

    void openFile(TDbfBr& dbf, const QByteArray& bytes)
    {
        dbftest::writeFile(path(), bytes);
        dbf.SetTableName(path());
        dbf.Open();
    }

    QTemporaryDir m_dir;
};

TEST_F(DbfOperations, AnUnmarkedFileIsMarkedOemOnFirstOpenAndReadAsOem)
{
    // "Аспирин" in DOS 866 would read as other letters if taken for Windows-1251.
    TDbfBr dbf;
    openFile(dbf, dbftest::rawDbf(kCodeAndName, {record("  1", "\x80\xE1\xAF\xA8\xE0\xA8\xAD ")}, 0));
    EXPECT_EQ(dbf.CodePageClass(), DbfCodePage::Oem);
    EXPECT_EQ(dbf.GetFieldData(2), QStringLiteral("Аспирин"));
    dbf.Close();
    EXPECT_EQ(dbftest::readFile(path()).at(29), 38);
}

TEST_F(DbfOperations, AMarkedFileKeepsItsMark)
{
    TDbfBr dbf;
    openFile(dbf, dbftest::rawDbf(kCodeAndName, {record("  1", "\xC0\xF1\xEF\xE8\xF0\xE8\xED ")}, 87));
    EXPECT_EQ(dbf.CodePageClass(), DbfCodePage::Windows);
    EXPECT_EQ(dbf.GetFieldData(2), QStringLiteral("Аспирин"));
    dbf.Close();
    EXPECT_EQ(dbftest::readFile(path()).at(29), 87);
}

TEST_F(DbfOperations, NextOnTheLastRecordStaysSoTheLoopEndsAfterProcessingIt)
{
    TDbfBr dbf;
    openFile(dbf, dbftest::rawDbf(kCodeAndName, {record("  1", "A       "), record("  2", "B       ", '*'),
                                                 record("  3", "C       ")}, 38));
    QStringList seen;
    for (;;) {
        seen << dbf.GetFieldData(1) + (dbf.Deleted() ? QStringLiteral("*") : QString()) + dbf.GetFieldData(2);
        if (dbf.Eof())
            break;
        dbf.Next();
    }
    EXPECT_EQ(seen, QStringList({QStringLiteral("1A"), QStringLiteral("2*B"), QStringLiteral("3C")}));
    dbf.Next();
    EXPECT_EQ(dbf.RecNo(), 3u);
    EXPECT_EQ(dbf.GetFieldData(2), QStringLiteral("C"));
}

TEST_F(DbfOperations, WritingIntoAFileWithoutHeaderDateFails)
{
    TDbfBr dbf;
    const QByteArray bytes = dbftest::rawDbf(kCodeAndName, {record("  1", "A       ")}, 38, QDate());
    openFile(dbf, bytes);
    dbf.SetFieldData(2, QStringLiteral("B"));
    try {
        dbf.Post();
        FAIL() << "the record was written";
    } catch (const DbfError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("WriteRecord: Ошибка сохранения записи"));
    }
    EXPECT_TRUE(dbf.IsOpen());
    dbf.Close();
    EXPECT_EQ(dbftest::readFile(path()), bytes);
}

TEST_F(DbfOperations, WritingARecordDatesTheHeaderToday)
{
    TDbfBr dbf;
    openFile(dbf, dbftest::rawDbf(kCodeAndName, {record("  1", "A       ")}, 38, QDate(2001, 3, 4)));
    dbf.SetFieldData(2, QStringLiteral("B"));
    dbf.Post();
    dbf.Close();
    const QByteArray bytes = dbftest::readFile(path());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(bytes.mid(1, 3), dbftest::bytesOf({char(today.year() - 1900), char(today.month()), char(today.day())}));
    EXPECT_EQ(bytes.mid(97, 12), "   1B       ");
}

TEST_F(DbfOperations, CreatedFileHasTheDbaseLayout)
{
    TDbfBr dbf;
    dbf.SetTableName(path(QStringLiteral("made.dbf")));
    dbf.AddFieldDefs(QStringLiteral("name_mnn_rus"), DbfFieldType::Character, 0, 6);
    dbf.AddFieldDefs(QStringLiteral("ko"), DbfFieldType::Numeric, 2, 8);
    dbf.AddFieldDefs(QStringLiteral("dt"), DbfFieldType::Date, 0, 1);
    dbf.CreateTable();
    ASSERT_TRUE(dbf.IsEmpty());
    EXPECT_EQ(dbf.RecNo(), 0u);
    EXPECT_TRUE(dbf.Eof());
    for (int i = 0; i < 2; ++i) {
        dbf.Append();
        dbf.SetFieldData(1, QStringLiteral("N%1").arg(i));
        dbf.SetFieldData(2, QStringLiteral("%1,5").arg(i));
    }
    dbf.Post();
    EXPECT_EQ(dbf.GetFieldName(1), QStringLiteral("NAME_MNN_R"));
    EXPECT_EQ(dbf.GetFieldType(3), DbfFieldType::Date);
    dbf.Close();

    const QByteArray bytes = dbftest::readFile(path(QStringLiteral("made.dbf")));
    const int headerLength = 32 * 3 + 33;
    const int recordLength = 1 + 6 + 8 + 8;
    ASSERT_EQ(bytes.size(), headerLength + 2 * recordLength + 1);
    EXPECT_EQ(bytes.at(0), 3);
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("\x02\0\0\0", 4));
    EXPECT_EQ(bytes.mid(8, 4), dbftest::bytesOf({char(headerLength), 0, char(recordLength), 0}));
    EXPECT_EQ(bytes.at(29), 38);
    EXPECT_EQ(bytes.mid(32, 18), QByteArray("NAME_MNN_R\0C\0\0\0\0\x06\0", 18));
    EXPECT_EQ(bytes.mid(64 + 11, 7), QByteArray("N\0\0\0\0\x08\x02", 7));
    EXPECT_EQ(bytes.mid(96 + 11, 7), QByteArray("D\0\0\0\0\x08\0", 7));
    EXPECT_EQ(bytes.at(headerLength - 1), 0x0D);
    EXPECT_EQ(bytes.mid(headerLength, 2 * recordLength), " N0        0.50        " " N1        1.50        ");
    EXPECT_EQ(bytes.back(), 0x1A);
}

TEST_F(DbfOperations, AFileHeldExclusivelyCannotBeOpenedAgain)
{
    dbftest::writeFile(path(), dbftest::rawDbf(kCodeAndName, {}, 38));
    TDbfBr first;
    first.SetTableName(path());
    first.SetExclusive(true);
    first.Open();
    TDbfBr second;
    second.SetTableName(path());
    try {
        second.Open();
        FAIL() << "opened twice";
    } catch (const DbfError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Файл ") + path() +
                                       QStringLiteral(" невозможно открыть в монопольном\r\nрежиме, т.к. он уже используется другой программой"));
    }
    first.Close();
    second.Open();
    EXPECT_TRUE(second.IsEmpty());
}

struct MisuseCase {
    const char* what;
    std::function<void(TDbfBr&, const QString& path)> action;
    QString message;
};

// Each action runs on a component with its name set and the empty two-field file open.
TEST_F(DbfOperations, MisuseGivesTheOperationsMessage)
{
    const std::vector<MisuseCase> cases = {
        {"close twice", [](TDbfBr& d, const QString&) { d.Close(); d.Close(); }, QStringLiteral("Close: Файл не открыт")},
        {"next in empty", [](TDbfBr& d, const QString&) { d.Next(); }, QStringLiteral("Next: В файле нет записей")},
        {"last in empty", [](TDbfBr& d, const QString&) { d.Last(); }, QStringLiteral("Last: В файле нет записей")},
        {"name 0", [](TDbfBr& d, const QString&) { d.GetFieldName(0); }, QStringLiteral("GetFieldName: Неверный номер поля: 0")},
        {"type 3", [](TDbfBr& d, const QString&) { d.GetFieldType(3); }, QStringLiteral("GetFieldType: Неверный номер поля: 3")},
        {"data -1", [](TDbfBr& d, const QString&) { d.GetFieldData(-1); }, QStringLiteral("GetFieldData: Неверный номер поля: -1")},
        {"set 9", [](TDbfBr& d, const QString&) { d.SetFieldData(9, QStringLiteral("x")); },
         QStringLiteral("SetFieldData: Неверный номер поля: 9")},
        {"add field open", [](TDbfBr& d, const QString&) { d.AddFieldDefs(QStringLiteral("X"), DbfFieldType::Character, 0, 5); },
         QStringLiteral("AddFieldDefs: В открытом файле нельзя изменять описания полей")},
        {"create open", [](TDbfBr& d, const QString&) { d.CreateTable(); }, QStringLiteral("CreateTable: Необходимо закрыть открытый файл")},
        {"open open", [](TDbfBr& d, const QString&) { d.Open(); }, QStringLiteral("Open: Необходимо закрыть открытый файл")},
        {"name open", [](TDbfBr& d, const QString& p) { d.SetTableName(p); },
         QStringLiteral("TableName: Это свойство нельзя изменять, если файл открыт")},
        {"exclusive open", [](TDbfBr& d, const QString&) { d.SetExclusive(true); },
         QStringLiteral("Exclusive: Это свойство нельзя изменять, если файл открыт")},
        {"size 0", [](TDbfBr& d, const QString&) { d.Close(); d.AddFieldDefs(QStringLiteral("L"), DbfFieldType::Logical, 0, 0); },
         QStringLiteral("AddFieldDefs: Недопустимый размер поля")},
        {"precision", [](TDbfBr& d, const QString&) { d.Close(); d.AddFieldDefs(QStringLiteral("N"), DbfFieldType::Numeric, 4, 5); },
         QStringLiteral("AddFieldDefs: Недопустимое значение FldPrecision")},
        {"no defs", [](TDbfBr& d, const QString&) { d.Close(); d.CreateTable(); }, QStringLiteral("CreateTable: Не заданы описания полей")},
        {"no name", [](TDbfBr&, const QString&) { TDbfBr other; other.AddFieldDefs(QStringLiteral("A"), DbfFieldType::Character, 0, 1); other.CreateTable(); },
         QStringLiteral("CreateTable: Необходимо указать имя файла")},
        {"bad type", [](TDbfBr& d, const QString& p) { d.Close(); d.SetTableName(p + QStringLiteral(".txt")); },
         QStringLiteral("TableName: Недопустимый тип файла")},
        {"missing", [](TDbfBr& d, const QString& p) { d.Close(); d.SetTableName(p + QStringLiteral(".dbf")); d.Open(); },
         QStringLiteral("Open: Не найден файл ") + path() + QStringLiteral(".dbf")},
    };
    for (const MisuseCase& c : cases) {
        TDbfBr dbf;
        openFile(dbf, dbftest::rawDbf(kCodeAndName, {}, 38));
        try {
            c.action(dbf, path());
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DbfError& error) {
            EXPECT_EQ(error.message(), c.message) << c.what;
        }
    }
}

}  // namespace
