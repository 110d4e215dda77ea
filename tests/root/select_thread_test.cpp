/*
 * Checks where opening a conversation by its number takes the user: the section, the list tab and
 * the number selected in that tab. The fixture puts six conversations of one repository straight
 * into the model, without a start-up or a load, and the tests call selectThread() and read the
 * result from Navigation. An open item that waits on the user goes under waiting, a closed one
 * under closed, and the other open ones go by kind.
 */
#include "support/manual_clock.h"
#include "support/mission_maker.h"
#include "root/app_model.h"
#include "platform/defaults.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace select_thread_test {

// Issues get a /pull/ address too. The address matters for number 6, where addMission() is given
// the same one to tie the mission to the item.
Conversation item(qint64 number, const char* state, bool isPR, const char* author = "me")
{
    const QString repo = QStringLiteral("octo/app");
    Conversation c = isPR ? Records::pull(repo, number) : Records::issue(repo, number);
    c.state = QString::fromLatin1(state);
    c.author = QString::fromLatin1(author);
    c.updated = QStringLiteral("2026-01-01T10:00:00Z");
    c.url = QStringLiteral("https://github.com/octo/app/pull/") + QString::number(number);
    return c;
}

class SelectThreadTest : public ::testing::Test {
protected:
    SelectThreadTest()
    {
        Defaults::shared().remove(QStringLiteral("repo"));
        GHRepo repo;
        repo.fullName = QStringLiteral("octo/app");
        repos.setRepos({repo});
        repos.setSelectedRepo(repo.fullName);
        // This login equals item()'s default author, so only number 5, by alice, is someone
        // else's.
        model.session().setMe(Records::user(QStringLiteral("me")));
        // The user's own items never wait on the user unless a mission opened them.
        repos.setConversations({item(1, "open", true), item(2, "open", false), item(3, "closed", false),
            item(4, "closed", true), item(5, "open", true, "alice"), item(6, "open", true)});
        // The tests start away from the inbox, so a switch shows, and so does a failed call that
        // wrongly moves something.
        navigation.setSection(AppSection::code);
        navigation.setListTab(ListTab::all);
    }

    // The order of these members matters: the model points to the clock, and the references below
    // are taken from the model.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Repositories& repos = model.repositories();
    Navigation& navigation = model.navigation();
    Opener& opener = model.opener();
};

TEST_F(SelectThreadTest, PicksTheTabByStateAndKind)
{
    // The state is looked at before the kind: 3 is an issue and 4 a pull request, yet both go
    // under closed.
    const QList<std::pair<qint64, ListTab>> cases{
        {1, ListTab::pulls}, {2, ListTab::issues}, {3, ListTab::closed}, {4, ListTab::closed}};
    for (const auto& [number, tab] : cases) {
        // Without this reset only the first pass would prove that selectThread() switches the
        // section.
        navigation.setSection(AppSection::code);
        EXPECT_TRUE(opener.selectThread(number));
        EXPECT_EQ(navigation.section(), AppSection::inbox);
        EXPECT_EQ(navigation.listTab(), tab) << number;
        EXPECT_EQ(navigation.selection().value(tab), number);
    }
}

TEST_F(SelectThreadTest, AnOpenItemThatWaitsOnTheUserGoesUnderWaiting)
{
    // Someone else's open pull request, and one of the user's that a mission opened.
    addMission(model, QStringLiteral("octo/app"), QStringLiteral("https://github.com/octo/app/pull/6"));
    // Number 6 is the user's own open pull request, just like number 1, which goes under pulls.
    // The mission alone makes the difference.
    for (const qint64 number : {5, 6}) {
        EXPECT_TRUE(opener.selectThread(number));
        EXPECT_EQ(navigation.listTab(), ListTab::waiting);
        EXPECT_EQ(navigation.selection().value(ListTab::waiting), number);
    }
}

TEST_F(SelectThreadTest, ANumberNotInTheListChangesNothing)
{
    // A selection is set beforehand so that clearing it would be noticed as well as changing it.
    navigation.setSelection({{ListTab::pulls, 1}});
    EXPECT_FALSE(opener.selectThread(99));
    EXPECT_FALSE(opener.selectThread(0));
    EXPECT_EQ(navigation.section(), AppSection::code);
    EXPECT_EQ(navigation.listTab(), ListTab::all);
    EXPECT_EQ(navigation.selection(), (QMap<ListTab, int>{{ListTab::pulls, 1}}));
}

} // namespace select_thread_test
} // namespace
