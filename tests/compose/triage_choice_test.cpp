/*
 * Checks the model of a searchable list of options that can be ticked, and the functions that turn
 * people, labels and milestones into such options. A choice starts with its current options and
 * picks, gets more options through `addLoaded`, and reports what was added or removed against the
 * picks it started with. Signal spies count the notifications, since a setter must stay silent
 * when its value is already held. Everything runs in memory, without an event loop or requests.
 */
#include "compose/triage_choice.h"
#include "compose/triage_loads.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace triage_choice_test {

using Option = TriageChoice::Option;

// The two empty fields between name and note are the color and the avatar.
Option named(const QString& id, const QString& name, std::optional<QString> note = std::nullopt)
{
    return Option{id, name, std::nullopt, std::nullopt, note};
}

// Keeps the list's order, so comparing the result checks the order as well as the contents.
QStringList idsOf(const QList<Option>& options)
{
    QStringList ids;
    for (const Option& option : options)
        ids.append(option.id);
    return ids;
}

// Four labels: "docs" and "Subdocs" hold docs in their names; "ci" holds it
// only in its note and "docs-id" only in its id.
TriageChoice labels(QSet<QString> picked = {})
{
    // Built right in the return statement, because `TriageChoice` is a QObject, as the signal
    // spies need, and can't be copied or moved. The `false` lets several options be picked at
    // once.
    return TriageChoice(
        {named(QStringLiteral("docs"), QStringLiteral("docs")), named(QStringLiteral("sub"), QStringLiteral("Subdocs")),
            named(QStringLiteral("ci"), QStringLiteral("ci"), QStringLiteral("docs build")),
            named(QStringLiteral("docs-id"), QStringLiteral("bug"))},
        std::move(picked), false, QStringLiteral("find a label…"));
}

TEST(TriageChoice, TheFilterSearchesNamesOnlyIgnoringCaseAndBlanks)
{
    struct Case {
        const char* filter;
        QStringList visible;
    };
    // Blanks around the filter are dropped only when they are spaces or tabs: with a newline at
    // its end, "docs" finds nothing. "build" stands only in the note of "ci", so it finds nothing
    // either.
    const Case cases[] = {
        {"", {"docs", "sub", "ci", "docs-id"}},
        {"   \t ", {"docs", "sub", "ci", "docs-id"}},
        {"DOCS", {"docs", "sub"}},
        {"  Docs\t", {"docs", "sub"}},
        {"subd", {"sub"}},
        {"build", {}},
        {"docs\n", {}},
        {"zz", {}},
    };
    // One choice goes through all the cases, so each filter must replace the one before and search
    // the full list again, not the rows left visible.
    TriageChoice choice = labels();
    for (const Case& c : cases) {
        choice.setFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(idsOf(choice.visible()), c.visible) << '"' << c.filter << '"';
    }
}

TEST(TriageChoice, ASingleChoiceHoldsTheLastTickOrNone)
{
    TriageChoice milestone(
        {named(QStringLiteral("3"), QStringLiteral("v1")), named(QStringLiteral("5"), QStringLiteral("v2"))},
        {QStringLiteral("3")}, true, QStringLiteral("find a milestone…"));
    // Set before any tick, so that the last check can show the ticks didn't clear it.
    milestone.setFilter(QStringLiteral("v"));
    // In a single choice this drops 3 by itself; no second toggle is needed to untick it.
    milestone.toggle(QStringLiteral("5"));
    EXPECT_EQ(milestone.picked(), QSet<QString>{QStringLiteral("5")});
    EXPECT_TRUE(milestone.changed());
    // Ticking the picked option again clears it, so a single choice can end up empty. `removed`
    // still measures from the start, where 3 was picked.
    milestone.toggle(QStringLiteral("5"));
    EXPECT_TRUE(milestone.picked().isEmpty());
    EXPECT_EQ(milestone.pickedInOrder(), QStringList());
    EXPECT_EQ(milestone.removed(), QStringList{QStringLiteral("3")});
    // Back at the starting pick, so `changed` is false again after three toggles: it compares
    // picks and doesn't record that ticking took place.
    milestone.toggle(QStringLiteral("3"));
    EXPECT_FALSE(milestone.changed());
    EXPECT_EQ(milestone.filter(), QStringLiteral("v")) << "ticking leaves the search alone";
}

TEST(TriageChoice, TickingTwiceLeavesItUnchangedAndTheListsFollowOptionOrder)
{
    TriageChoice choice = labels({QStringLiteral("ci"), QStringLiteral("docs-id")});
    EXPECT_EQ(choice.initial(), (QSet<QString>{QStringLiteral("ci"), QStringLiteral("docs-id")}));
    choice.toggle(QStringLiteral("sub"));
    choice.toggle(QStringLiteral("sub"));
    EXPECT_FALSE(choice.changed());
    EXPECT_TRUE(choice.added().isEmpty());
    EXPECT_TRUE(choice.removed().isEmpty());

    // From {ci, docs-id} these toggles lead to {ci, sub, docs}. "sub" is ticked before "docs", yet
    // the lists below name "docs" first, because they follow the options and not the order of
    // ticking.
    choice.toggle(QStringLiteral("docs-id"));
    choice.toggle(QStringLiteral("sub"));
    choice.toggle(QStringLiteral("docs"));
    EXPECT_TRUE(choice.changed());
    EXPECT_EQ(choice.pickedInOrder(), (QStringList{"docs", "sub", "ci"}));
    EXPECT_EQ(choice.added(), (QStringList{"docs", "sub"}));
    EXPECT_EQ(choice.removed(), (QStringList{"docs-id"}));
    EXPECT_EQ(choice.initial(), (QSet<QString>{QStringLiteral("ci"), QStringLiteral("docs-id")}));
}

TEST(TriageChoice, LoadedOptionsComeAfterTheCurrentOnesWhichKeepTheirForm)
{
    // Has no note, so it can be told apart from the loaded "bug", whose note is "Broken".
    const Option current{
        QStringLiteral("bug"), QStringLiteral("bug"), QStringLiteral("d73a4a"), std::nullopt, std::nullopt};
    TriageChoice choice({current}, {QStringLiteral("bug")}, false, QStringLiteral("find a label…"));
    QSignalSpy options(&choice, &TriageChoice::optionsChanged);
    QSignalSpy loading(&choice, &TriageChoice::loadingChanged);
    // A new choice counts as loading until its options are added or `setLoading` ends it.
    ASSERT_TRUE(choice.loading());

    // Options are matched by id. Of these four, "bug" is already there and the second "api"
    // repeats one from the same batch, so only "api" and "ci" are appended, and the first "api"
    // wins.
    choice.addLoaded({named(QStringLiteral("api"), QStringLiteral("api")),
        Option{QStringLiteral("bug"), QStringLiteral("bug"), QStringLiteral("d73a4a"), std::nullopt,
            QStringLiteral("Broken")},
        named(QStringLiteral("ci"), QStringLiteral("ci")), named(QStringLiteral("api"), QStringLiteral("api again"))});
    EXPECT_EQ(idsOf(choice.options()), (QStringList{"bug", "api", "ci"}));
    EXPECT_EQ(choice.options().first(), current) << "the option the card started with stays as it was";
    EXPECT_EQ(options.count(), 1) << "appended in one change";
    EXPECT_FALSE(choice.loading());
    EXPECT_EQ(loading.count(), 1);

    // The batch holds only a known id, and loading has already ended, so neither signal may come
    // again.
    choice.addLoaded({named(QStringLiteral("ci"), QStringLiteral("ci"))});
    EXPECT_EQ(options.count(), 1) << "nothing new is no change";
    EXPECT_EQ(loading.count(), 1);
}

TEST(TriageChoice, SettersNotifyOnlyOnChange)
{
    TriageChoice choice = labels({QStringLiteral("ci")});
    QSignalSpy picked(&choice, &TriageChoice::pickedChanged);
    QSignalSpy filter(&choice, &TriageChoice::filterChanged);
    QSignalSpy loading(&choice, &TriageChoice::loadingChanged);
    QSignalSpy options(&choice, &TriageChoice::optionsChanged);

    // These four calls set what the choice already holds, so none of them may notify.
    choice.setPicked({QStringLiteral("ci")});
    choice.setFilter(QString());
    choice.setLoading(true);
    choice.setOptions(choice.options());
    // Counts can't be negative, so a sum of zero means that each one is zero.
    EXPECT_EQ(picked.count() + filter.count() + loading.count() + options.count(), 0);

    choice.setPicked({});
    choice.setFilter(QStringLiteral("d"));
    choice.setLoading(false);
    choice.setOptions({});
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(filter.count(), 1);
    EXPECT_EQ(loading.count(), 1);
    EXPECT_EQ(options.count(), 1);
}

TEST(TriageOptions, PeopleLeaveOutBotsAndPutTheUserFirst)
{
    struct Case {
        const char* name;
        QString me;
        QStringList logins;
        QStringList order;
    };
    // Logins are sorted without regard to case ("Alice" before "bob"), with the user's own put in
    // front. The bots here are the logins that end in "[bot]", and they drop out first, so a
    // signed-in bot doesn't reach the front.
    const Case cases[] = {
        {"me before earlier logins", QStringLiteral("zed"), {"bob", "zed", "Alice", "ci[bot]", "carol"},
            {"zed", "Alice", "bob", "carol"}},
        {"nobody signed in", QString(), {"bob", "Alice", "deps[bot]"}, {"Alice", "bob"}},
        {"me not among them", QStringLiteral("mona"), {"Bob", "alice"}, {"alice", "Bob"}},
        {"a signed-in bot is still a bot", QStringLiteral("ci[bot]"), {"ci[bot]", "bob"}, {"bob"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<GHUser> people;
        for (const QString& login : c.logins)
            people.append(GHUser{login, QStringLiteral("https://avatars.example/") + login});
        const QList<Option> options = assigneeOptions(people, c.me);
        EXPECT_EQ(idsOf(options), c.order);
        for (const Option& option : options) {
            EXPECT_EQ(option.name, option.id);
            EXPECT_EQ(option.avatar, QStringLiteral("https://avatars.example/") + option.id);
            EXPECT_EQ(option.color, std::nullopt);
            // With nobody signed in, `me` matches no login and no option gets the note.
            EXPECT_EQ(option.note, option.id == c.me ? std::optional(QStringLiteral("you")) : std::nullopt);
        }
    }
}

TEST(TriageOptions, LabelsAndMilestonesKeepTheReplyOrder)
{
    // "wip" before "bug" is not alphabetical, which shows that labels aren't sorted. A label's
    // name is also its id, and its description becomes the note.
    const QList<Option> labelRows = labelOptions({{QStringLiteral("wip"), std::nullopt, std::nullopt},
        {QStringLiteral("bug"), QStringLiteral("d73a4a"), QStringLiteral("Broken")}});
    EXPECT_EQ(labelRows,
        (QList<Option>{{QStringLiteral("wip"), QStringLiteral("wip"), std::nullopt, std::nullopt, std::nullopt},
            {QStringLiteral("bug"), QStringLiteral("bug"), QStringLiteral("d73a4a"), std::nullopt,
                QStringLiteral("Broken")}}));

    // A milestone's id is its number as text. The note comes from the due date and needs a full
    // timestamp: without a date, or with a bare day such as "2025-03-05", there is none. Only its
    // presence is checked here, not its wording.
    const QList<Option> milestoneRows =
        milestoneOptions({{12, QStringLiteral("v2"), QStringLiteral("open"), std::nullopt},
            {3, QStringLiteral("v1"), QStringLiteral("open"), QStringLiteral("2025-03-05T08:00:00Z")},
            {4, QStringLiteral("later"), std::nullopt, QStringLiteral("2025-03-05")}});
    EXPECT_EQ(idsOf(milestoneRows), (QStringList{"12", "3", "4"}));
    EXPECT_EQ(milestoneRows[1].name, QStringLiteral("v1"));
    EXPECT_TRUE(milestoneRows[1].note.has_value());
    EXPECT_EQ(milestoneRows[0].note, std::nullopt);
    EXPECT_EQ(milestoneRows[2].note, std::nullopt);
}

} // namespace triage_choice_test
} // namespace
