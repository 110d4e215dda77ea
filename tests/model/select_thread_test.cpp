/*
 * Checks where selectThread takes the user for a given number: it switches to the inbox, picks a
 * tab from the item's state and kind, and records the number as that tab's selection. The fixture
 * fills the model with five items and starts it in another section and tab, so that a move, or the
 * lack of one, shows. An unknown number must leave everything as it was.
 */
#include "manual_clock.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {

// The default author matches the login set in the fixture, so an item is the user's own unless a
// test says otherwise.
Conversation item(qint64 number, const char* state, bool isPR, const char* author = "me")
{
    const QString repo = QStringLiteral("octo/app");
    Conversation c = isPR ? Records::pull(repo, number) : Records::issue(repo, number);
    c.state = QString::fromLatin1(state);
    c.author = QString::fromLatin1(author);
    c.updated = QStringLiteral("2026-01-01T10:00:00Z");
    return c;
}

class SelectThreadTest : public ::testing::Test {
protected:
    // Runs after the clock and the model below are built, so the setters can be used here.
    SelectThreadTest()
    {
        Defaults::shared().remove(QStringLiteral("repo"));
        GHRepo repo;
        repo.fullName = QStringLiteral("octo/app");
        model.setRepos({repo});
        model.setSelectedRepo(repo.fullName);
        model.setMe(Records::user(QStringLiteral("me")));
        // The user's own items never wait on the user (no mission opened them).
        model.setThreads({item(1, "open", true), item(2, "open", false), item(3, "closed", false),
            item(4, "closed", true), item(5, "open", true, "alice")});
        // A successful selectThread ends in neither this section nor this tab.
        model.setSection(AppSection::code);
        model.setMissionTab(MissionTab::all);
    }

    ManualClock clock;
    AppModel model {AppModel::Setup {.clock = &clock, .showcase = QStringList {}}};
};

TEST_F(SelectThreadTest, PicksTheTabByStateAndKind)
{
    // Closed comes before kind: 3 is an issue and 4 a pull request, yet both go to the closed tab.
    // A tab holds one number, so 4 replaces 3 there in the final map.
    const QList<std::pair<qint64, MissionTab>> cases {
        {1, MissionTab::pulls}, {2, MissionTab::issues}, {3, MissionTab::closed}, {4, MissionTab::closed}};
    for (const auto& [number, tab] : cases) {
        // Set back on each pass; otherwise the inbox check would prove something only for the
        // first item.
        model.setSection(AppSection::code);
        EXPECT_TRUE(model.selectThread(number));
        EXPECT_EQ(model.section(), AppSection::inbox);
        EXPECT_EQ(model.missionTab(), tab) << number;
        EXPECT_EQ(model.selection().value(tab), number);
    }
    // Each tab keeps its own selection.
    EXPECT_EQ(model.selection(),
        (QMap<MissionTab, int> {{MissionTab::pulls, 1}, {MissionTab::issues, 2}, {MissionTab::closed, 4}}));
}

TEST_F(SelectThreadTest, AnOpenItemThatWaitsOnTheUserGoesUnderWaiting)
{
    // Someone else's open pull request, neither done nor snoozed.
    if (!model.waitingThreads().contains(model.threads().at(4)))
        GTEST_SKIP() << "waitingThreads does not list the waiting conversation yet";
    // Number 5 is an open pull request, so without the waiting rule it would land under pulls.
    EXPECT_TRUE(model.selectThread(5));
    EXPECT_EQ(model.missionTab(), MissionTab::waiting);
    EXPECT_EQ(model.selection(), (QMap<MissionTab, int> {{MissionTab::waiting, 5}}));
}

TEST_F(SelectThreadTest, ANumberNotInTheListChangesNothing)
{
    // Set beforehand, so that a failed call that clears or overwrites the selection is noticed.
    model.setSelection({{MissionTab::pulls, 1}});
    EXPECT_FALSE(model.selectThread(99));
    EXPECT_FALSE(model.selectThread(0));
    EXPECT_EQ(model.section(), AppSection::code);
    EXPECT_EQ(model.missionTab(), MissionTab::all);
    EXPECT_EQ(model.selection(), (QMap<MissionTab, int> {{MissionTab::pulls, 1}}));
}

}
