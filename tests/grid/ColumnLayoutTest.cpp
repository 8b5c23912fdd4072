/*
 * Checks ColumnLayoutStore, which writes a grid's column layout into QSettings under a group built
 * from the window name, the user name and the grid name, and ColumnLayout::fromStrings, which
 * parses "name=width" entries. The first test writes through one QSettings object and reads back
 * through a fresh one on the same INI file. The second test checks the group name and which
 * entries are dropped.
 */
#include "core/grid/ColumnLayout.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using core::grid::ColumnLayout;
using core::grid::ColumnLayoutStore;

namespace {

TEST(ColumnLayoutTest, EachUserKeepsOwnLayoutBelowTheWindowKey)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    const ColumnLayout ivanov{{{QStringLiteral("NAME"), 200}, {QStringLiteral("KO"), 60}}};
    const ColumnLayout petrov{{{QStringLiteral("KO"), 90}, {QStringLiteral("NAME"), 120}, {QStringLiteral("D"), 70}}};
    {
        QSettings settings(file, QSettings::IniFormat);
        ColumnLayoutStore store(settings);
        EXPECT_TRUE(store.save(QStringLiteral("TfmMain"), QStringLiteral("Иванов"), QStringLiteral("gMain"), ivanov));
        EXPECT_TRUE(store.save(QStringLiteral("TfmMain"), QStringLiteral("Петров"), QStringLiteral("gMain"), petrov));
    }
    QSettings settings(file, QSettings::IniFormat);
    ColumnLayoutStore store(settings);
    EXPECT_EQ(store.load(QStringLiteral("TfmMain"), QStringLiteral("Иванов"), QStringLiteral("gMain")), ivanov);
    EXPECT_EQ(store.load(QStringLiteral("TfmMain"), QStringLiteral("Петров"), QStringLiteral("gMain")), petrov);
    // An unknown user, or a grid name that was never saved, gives an empty result rather than
    // another user's layout.
    EXPECT_FALSE(store.load(QStringLiteral("TfmMain"), QStringLiteral("Сидоров"), QStringLiteral("gMain")));
    EXPECT_FALSE(store.load(QStringLiteral("TfmMain"), QStringLiteral("Иванов"), QStringLiteral("gRequest")));
    EXPECT_TRUE(settings.contains(QStringLiteral("TfmMain/Иванов/vvod/gMain")));
}

TEST(ColumnLayoutTest, UserNamesStayOneLevelAndBadEntriesAreDropped)
{
    // Backslashes in the window name become slashes and the trailing one is dropped; both
    // separators in the user name become underscores, so the user stays one settings level.
    EXPECT_EQ(ColumnLayoutStore::groupFor(QStringLiteral("Windows\\TfmMain\\"), QStringLiteral("a/b\\c")),
              QStringLiteral("Windows/TfmMain/a_b_c/vvod"));
    // Entries with no name, a width that is not a number or a negative width are dropped; "A=B=30"
    // keeps "A=B" as the name, so the width is read after the last "=".
    const ColumnLayout layout = ColumnLayout::fromStrings(
        {QStringLiteral("NAME=120"), QStringLiteral("=40"), QStringLiteral("KO=abc"), QStringLiteral("D=-5"),
         QStringLiteral("A=B=30")});
    const ColumnLayout expected{{{QStringLiteral("NAME"), 120}, {QStringLiteral("A=B"), 30}}};
    EXPECT_EQ(layout, expected);
}

}  // namespace
