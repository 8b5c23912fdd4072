/*
 * Runs the command-line program with one bad option and checks its exit code and the first line of
 * its error output. Each UsageCase holds the arguments and the message expected. report() builds a
 * register-report command whose other options are fixed, so a refusal can only come from the
 * option under test. runCli gets an ini path inside a fresh temporary folder together with a login
 * and password.
 */
#include "support/CaseName.h"
#include "support/CliRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The register commands refuse a wrong command line before anything is opened: exit code 2 and
// a message naming the option at fault.
struct UsageCase {
    // Used by CaseName as the name of the test case.
    const char* name;
    QStringList arguments;
    // Must be the whole first line of the error output.
    QString message;
};

// Kind, date, source and output file stay fixed; the tested option and its value go between
// --source and --to.
QStringList report(const QString& option, const QString& value)
{
    return {QStringLiteral("register-report"), QStringLiteral("--kind"), QStringLiteral("0"), QStringLiteral("--date"),
            QStringLiteral("01.06.2020"), QStringLiteral("--source"), QStringLiteral("1"), option, value,
            QStringLiteral("--to"), QStringLiteral("report.xlsx")};
}

class RegisterCliUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(RegisterCliUsageTest, RefusesTheCommandLineNamingTheOption)
{
    const UsageCase& c = GetParam();
    QTemporaryDir folder;
    const testsupport::CliRun run = testsupport::runCli(folder.filePath(QStringLiteral("Parvenox.ini")),
                                                        QStringLiteral("admin"), QStringLiteral("admin"), c.arguments);
    // The error output is streamed, so a failure shows what the program printed.
    EXPECT_EQ(run.exitCode, 2) << run.errors.toStdString();
    // Requiring the newline after the message makes it match the whole first line and not just the
    // start of a longer one.
    EXPECT_TRUE(run.errors.startsWith(c.message + u'\n')) << run.errors.toStdString();
}

// 2147483648 is one past the largest 32-bit signed value, and the values past 32 and 64 bits must
// still be refused as out of range rather than overflow into an accepted number; negatives are
// refused too, while "12x" gets the not-an-integer message instead of the range one. The last two
// cases use upload-register: a batch of 0 is below 1..10000, and --files without --schemes is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterCliUsageTest,
    ::testing::Values(
        UsageCase{"RegisterBeyondThirtyTwoBits", report(QStringLiteral("--register"), QStringLiteral("4294967298")),
                  QStringLiteral("Значение --register \"4294967298\" должно быть от 0 до 2147483647.")},
        UsageCase{"RegisterJustPastTheLargest", report(QStringLiteral("--register"), QStringLiteral("2147483648")),
                  QStringLiteral("Значение --register \"2147483648\" должно быть от 0 до 2147483647.")},
        UsageCase{"DepartmentBeyondThirtyTwoBits", report(QStringLiteral("--department"), QStringLiteral("4294967298")),
                  QStringLiteral("Значение --department \"4294967298\" должно быть от 0 до 2147483647.")},
        UsageCase{"MedicineBeyondThirtyTwoBits", report(QStringLiteral("--medicine"), QStringLiteral("99999999999")),
                  QStringLiteral("Значение --medicine \"99999999999\" должно быть от 0 до 2147483647.")},
        UsageCase{"MedicineBeyondSixtyFourBits", report(QStringLiteral("--medicine"), QStringLiteral("99999999999999999999")),
                  QStringLiteral("Значение --medicine \"99999999999999999999\" должно быть от 0 до 2147483647.")},
        UsageCase{"NegativeDepartment", report(QStringLiteral("--department"), QStringLiteral("-1")),
                  QStringLiteral("Значение --department \"-1\" должно быть от 0 до 2147483647.")},
        UsageCase{"NegativeMedicine", report(QStringLiteral("--medicine"), QStringLiteral("-7")),
                  QStringLiteral("Значение --medicine \"-7\" должно быть от 0 до 2147483647.")},
        UsageCase{"DepartmentNotANumber", report(QStringLiteral("--department"), QStringLiteral("12x")),
                  QStringLiteral("Значение --department \"12x\" должно быть целым числом.")},
        UsageCase{"BatchOfNothing", {QStringLiteral("upload-register"), QStringLiteral("--batch"), QStringLiteral("0")},
                  QStringLiteral("Количество записей в одной отправке --batch должно быть от 1 до 10000: 0")},
        UsageCase{"FilesWithRecordsButNotSchemes",
                  {QStringLiteral("upload-register"), QStringLiteral("--files"), QStringLiteral("--persons")},
                  QStringLiteral("Прикреплённые файлы (--files) выгружаются со схемами лечения: добавьте --schemes.")}),
    testsupport::CaseName());

}  // namespace
