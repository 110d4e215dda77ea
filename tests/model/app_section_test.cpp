/*
 * Pins the raw values, their order and the titles of the sections and list tabs. The tests walk
 * the lists of all values, turn each into text and back, and compare the result with fixed lists,
 * so renaming, adding or reordering a section shows up here.
 */
#include "model/app_section.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace app_section_test {

TEST(AppSectionTest, RawValuesRoundTripInOrder)
{
    QStringList raws;
    for (AppSection s : allAppSections()) {
        raws.append(rawValue(s));
        EXPECT_EQ(appSectionFromRaw(rawValue(s)), s);
    }
    EXPECT_EQ(raws, QStringList({"inbox", "missions", "code", "changes", "settings"}));
    for (ListTab t : allListTabs())
        EXPECT_EQ(listTabFromRaw(rawValue(t)), t);
    EXPECT_EQ(missionsPaneFromRaw(QStringLiteral("batches")), MissionsPane::batches);
}

TEST(AppSectionTest, OnlyExactRawValuesMakeAValue)
{
    EXPECT_FALSE(appSectionFromRaw(QStringLiteral("Inbox")));
    EXPECT_FALSE(appSectionFromRaw(QString()));
    // Input is neither trimmed nor changed in case, so a trailing space is enough to be refused.
    EXPECT_FALSE(appSectionFromRaw(QStringLiteral("inbox ")));
    EXPECT_FALSE(listTabFromRaw(QStringLiteral("Closed")));
    EXPECT_EQ(listTabFromRaw(QStringLiteral("closed")), ListTab::closed);
    EXPECT_FALSE(missionsPaneFromRaw(QStringLiteral("Missions")));
}

TEST(AppSectionTest, TabTitles)
{
    QStringList titles;
    for (ListTab t : allListTabs())
        titles.append(title(t));
    // Titles are separate from raw values and may differ by more than a capital letter, as the
    // first one shows.
    EXPECT_EQ(titles, QStringList({"All Repositories", "Waiting", "Pulls", "Issues", "Closed"}));
    titles.clear();
    for (AppSection s : allAppSections())
        titles.append(title(s));
    EXPECT_EQ(titles, QStringList({"Inbox", "Missions", "Code", "Changes", "Settings"}));
}

} // namespace app_section_test
} // namespace
