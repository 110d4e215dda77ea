/*
 * Checks the list behind choosing reviewers, without a network or a fixture. A choice starts from
 * the known people, the ids already asked, the author and the current user; fill() adds
 * candidates, toggle() changes the picked set, and verb(), adding() and removing() compare that
 * set with the one it started from. The filter narrows what shown() gives.
 */
#include "pulls/writes/reviewer_choice.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace reviewer_choice_test {

using Person = ReviewerChoice::Person;

// The id doubles as the name and there is no avatar, so a test names just what it is about: the id
// and, where it matters, the note.
Person person(const QString& id, std::optional<QString> note = std::nullopt)
{
    return {id, id, std::nullopt, std::move(note)};
}

// The login ends the avatar address, so a row's avatar shows which user it was taken from.
GHUser user(const QString& login) { return {login, QStringLiteral("https://avatars.example/") + login}; }

QStringList ids(const QList<Person>& people)
{
    QStringList found;
    for (const Person& p : people)
        found << p.id;
    return found;
}

TEST(ReviewerChoiceTest, FillAddsNewUsersSortedThenTeamsAndEndsLoading)
{
    // The two existing rows stay in front in their order. Of the users, the second bob, the known
    // dan, the author, the bot and both other Copilot names are left out. The rest are sorted
    // without regard to case, yet Alice and alice remain two people. Teams follow in the order
    // given, frontend before core, with "team:" before their ids.
    ReviewerChoice choice({person("dan", "approved"), person("copilot", "requested")}, {"copilot"}, "author", "me");
    QSignalSpy loading(&choice, &ReviewerChoice::loadingChanged);
    choice.fill({user("bob"), user("dan"), user("author"), user("Alice"), user("renovate[bot]"),
                    user("copilot-pull-request-reviewer"), user("Copilot"), user("me"), user("carol"), user("alice"),
                    user("bob")},
        {{"frontend", "Web people"}, {"core", "Core"}});
    EXPECT_EQ(ids(choice.people()),
        QStringList({"dan", "copilot", "Alice", "alice", "bob", "carol", "me", "team:frontend", "team:core"}));
    EXPECT_EQ(choice.people()[0].note, "approved"); // an existing row keeps its note
    EXPECT_EQ(choice.people()[2].avatar, "https://avatars.example/Alice");
    EXPECT_EQ(choice.people()[6].note, "you");
    EXPECT_EQ(choice.people()[7], (Person{"team:frontend", "Web people", std::nullopt, "team"}));
    EXPECT_FALSE(choice.loading());
    EXPECT_EQ(loading.count(), 1);
    EXPECT_EQ(choice.picked(), QSet<QString>({"copilot"}));
}

TEST(ReviewerChoiceTest, VerbFollowsWhatChanges)
{
    struct Case {
        const char* name;
        QStringList toggles;
        QString verb;
    };
    // Each case starts with eve picked. A note from an earlier review makes dan a "re-request",
    // but one new person beside him turns it back into "request". Toggling eve twice restores the
    // first set, so the verb is "done".
    const QList<Case> cases{
        {"no change", {}, "done"},
        {"a new person", {"ann"}, "request"},
        {"someone who reviewed", {"dan"}, "re-request"},
        {"reviewed and new", {"dan", "ann"}, "request"},
        {"one off", {"eve"}, "remove"},
        {"one on, one off", {"ann", "eve"}, "update"},
        {"off and on again", {"eve", "eve"}, "done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReviewerChoice choice(
            {person("ann"), person("dan", "changes requested"), person("eve", "requested")}, {"eve"}, "x", "y");
        for (const QString& id : c.toggles)
            choice.toggle(id);
        EXPECT_EQ(choice.verb(), c.verb);
    }
    // eve is switched off before dan, yet removing() gives dan first, as in the list of people.
    ReviewerChoice choice({person("ann"), person("dan"), person("eve")}, {"eve", "dan"}, "x", "y");
    choice.toggle("eve");
    choice.toggle("ann");
    choice.toggle("dan");
    EXPECT_EQ(ids(choice.adding()), QStringList({"ann"}));
    EXPECT_EQ(ids(choice.removing()), QStringList({"dan", "eve"}));
}

// A request to copilot that was already made can't be unticked: toggle() leaves it picked. One
// ticked just now can still be taken back.
TEST(ReviewerChoiceTest, AnAskedHostedReviewStaysTicked)
{
    ReviewerChoice asked({person("copilot")}, {"copilot"}, "x", "y");
    asked.toggle("copilot");
    EXPECT_TRUE(asked.picked().contains("copilot"));
    ReviewerChoice notAsked({person("copilot")}, {}, "x", "y");
    notAsked.toggle("copilot");
    EXPECT_TRUE(notAsked.picked().contains("copilot"));
    notAsked.toggle("copilot");
    EXPECT_TRUE(notAsked.picked().isEmpty());
}

TEST(ReviewerChoiceTest, SearchMatchesNamesAndIdsWithoutTheTeamPrefix)
{
    ReviewerChoice choice(
        {{"team:frontend", "Web people", std::nullopt, "team"}, {"team:ops", "Operations", std::nullopt, "team"},
            {"AnnaK", "AnnaK", std::nullopt, std::nullopt}},
        {}, "x", "y");
    struct Case {
        QString filter;
        QStringList shown;
    };
    // "team" finds nothing, so neither the id's prefix nor the note is searched. Spaces and tabs
    // around the text are dropped and case is ignored, but a leading line break is kept and
    // matches no one.
    const QList<Case> cases{
        {"", {"team:frontend", "team:ops", "AnnaK"}},
        {"front", {"team:frontend"}},
        {"team", {}},
        {"  annak\t", {"AnnaK"}},
        {"PEOPLE", {"team:frontend"}},
        {"\nannak", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        choice.setFilter(c.filter);
        EXPECT_EQ(ids(choice.shown()), c.shown);
    }
}

} // namespace reviewer_choice_test
} // namespace
