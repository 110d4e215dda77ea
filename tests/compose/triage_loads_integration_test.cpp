#include "support/triage_issue_routes.h"
#include "compose/triage_loads.h"
#include "support/opening_support.h"
#include "pulls/writes/pull_actions.h"
#include "support/log_capture.h"
#include "support/paged_reply.h"
#include "support/wait.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace triage_loads_integration_test {

using Option = TriageChoice::Option;

QStringList idsOf(const QList<Option>& options)
{
    QStringList ids;
    for (const Option& option : options)
        ids.append(option.id);
    return ids;
}

// Issue #5 of octo/app (push allowed), seen by "me", with the label "bug",
// mona assigned and milestone 1 ("v1") on GitHub; its list shows "bug" by
// name only.
class TriageLoadsTest : public OpeningTest {
protected:
    // The member initializers below have run by now, so the issue's routes and `loads` exist
    // before the sign-in.
    TriageLoadsTest()
    {
        signIn();
        repos.setRepos({app});
        repos.setSelectedRepo(app.fullName);
        repos.setConversationsLoaded(true);
        routeIssues(app.fullName, {item});
        apiStandIn().route("GET", QStringLiteral("/search/issues"),
            StandIn::json(
                200, QJsonObject{{"total_count", 0}, {"incomplete_results", false}, {"items", QJsonArray{}}}));
    }

    // A list route of `count` entries, paged as GitHub pages it.
    static void routeList(const QString& path, int count, const std::function<QJsonObject(int)>& entry)
    {
        // Built once and captured by value, because the route answers requests long after this
        // function has returned.
        QJsonArray all;
        for (int i = 0; i < count; ++i)
            all.append(entry(i));
        apiStandIn().route("GET", path,
            [all](const RecordedRequest& request) { return pagedJson(all, request, apiStandIn().baseUrl()); });
    }

    // The pages of 100 asked for, and apart from them the pages of one (the count).
    static int pagesAsked(const QString& path, const QString& perPage = QStringLiteral("100"))
    {
        // Page reads and count requests go to the same path, so only their `per_page` tells them
        // apart.
        const QList<RecordedRequest> asked = apiStandIn().requestsTo(path);
        return int(std::count_if(asked.cbegin(), asked.cend(),
            [&](const RecordedRequest& request) { return request.queryItem(QStringLiteral("per_page")) == perPage; }));
    }

    // Tests whose choices should start from real values call this first. It returns void because
    // the ASSERT macros require that, and a failed one ends only this helper, not the test that
    // called it.
    void loadOnce()
    {
        finish(loads.loadTriage());
        ASSERT_TRUE(loads.info().has_value());
    }

    static GHRepo pushable()
    {
        GHRepo made = repo(QStringLiteral("octo/app"));
        // The second permission is push, the one `canTriage` asks for; the first is left unknown.
        made.permissions = GHRepo::Permissions{std::nullopt, true};
        return made;
    }

    static Conversation labelled()
    {
        Conversation made = conversation(5, QStringLiteral("open"), false);
        made.labels = QStringList{QStringLiteral("bug")};
        return made;
    }

    // The order of these members matters: they are initialized from top to bottom, `github` reads
    // `app`, and `loads` reads both `app` and `item`.
    GHRepo app = pushable();
    Conversation item = labelled();
    TriageIssueRoutes github{app.fullName, 5, {{QStringLiteral("bug")}, {QStringLiteral("mona")}, 1}};
    TriageLoads loads{session, model.pullActions(), app, item};
};

TEST_F(TriageLoadsTest, TheRowShowsTheListsLabelNamesUntilALoadSucceeds)
{
    // With nothing loaded, the label comes from the list's item, which knows only its name, so
    // color and description are empty.
    EXPECT_EQ(loads.shownLabels(), (QList<GHLabelInfo>{{QStringLiteral("bug"), std::nullopt, std::nullopt}}));
    EXPECT_TRUE(loads.shownAssignees().isEmpty());
    EXPECT_EQ(loads.milestone(), std::nullopt);

    apiStandIn().route("GET", github.issue(), StandIn::errorReply(404, QStringLiteral("Not Found")));
    // The 404 has taken the place of the fixture's route, so the first load fails and there is
    // still no info.
    finish(loads.loadTriage());
    EXPECT_EQ(loads.info(), std::nullopt);

    // Making the routes anew replaces the 404, so the next load gets the issue again.
    github = TriageIssueRoutes{app.fullName, 5, {{QStringLiteral("bug")}, {QStringLiteral("mona")}, 1}};
    // Attached after the failed load, so it counts only what follows.
    QSignalSpy changed(&loads, &TriageLoads::infoChanged);
    finish(loads.loadTriage());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(loads.shownLabels(),
        (QList<GHLabelInfo>{{QStringLiteral("bug"), QStringLiteral("d73a4a"), QStringLiteral("bug label")}}));
    ASSERT_EQ(loads.shownAssignees().size(), 1);
    EXPECT_EQ(loads.shownAssignees().first().login, QStringLiteral("mona"));
    EXPECT_EQ(loads.milestone()->title, QStringLiteral("v1"));

    // A later failure keeps what was loaded.
    apiStandIn().route("GET", github.issue(), StandIn::json(200, R"({"labels": [{"color": "fff"}]})"));
    // This reply has status 200, but its label lacks a name. It must count as a failure just as a
    // 404 does: v1 stays, and `infoChanged` is not sent a second time.
    finish(loads.loadTriage());
    EXPECT_EQ(loads.milestone()->title, QStringLiteral("v1"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TriageLoadsTest, OnlyAnOpenItemInARepositoryWithPushCanBeTriaged)
{
    struct Case {
        const char* name;
        std::optional<GHRepo::Permissions> permissions;
        QString state;
        bool canTriage;
    };
    // The first permission is varied against push to show that it has no say: false with push
    // allows triage, true without push doesn't. An unknown push permission counts as none.
    const Case cases[] = {
        {"push, open", GHRepo::Permissions{false, true}, QStringLiteral("open"), true},
        {"push, closed", GHRepo::Permissions{false, true}, QStringLiteral("closed"), false},
        {"no push", GHRepo::Permissions{true, false}, QStringLiteral("open"), false},
        {"push unknown", GHRepo::Permissions{true, std::nullopt}, QStringLiteral("open"), false},
        {"no permissions", std::nullopt, QStringLiteral("open"), false},
    };
    for (const Case& c : cases) {
        GHRepo r = app;
        r.permissions = c.permissions;
        Conversation i = item;
        i.state = c.state;
        // Nothing is loaded for these short-lived objects: the answer comes from the repository
        // and the item alone.
        EXPECT_EQ(TriageLoads(session, model.pullActions(), r, i).canTriage(), c.canTriage) << c.name;
    }
}

TEST_F(TriageLoadsTest, ANewerUpdateTimeLoadsAgain)
{
    Conversation same = item;
    // Only the title differs, so the item is taken over without a request.
    same.title = QStringLiteral("Renamed");
    loads.setItem(same);
    // Gives a request time to go out; without this wait, the check for none would pass before one
    // could be seen.
    settle();
    EXPECT_TRUE(apiStandIn().requestsTo(github.issue()).isEmpty());

    Conversation newer = same;
    newer.updated = QStringLiteral("2026-01-02T10:00:00Z");
    loads.setItem(newer);
    // `setItem` starts this load itself and hands back nothing to wait for, so the test watches
    // for its result.
    EXPECT_TRUE(waitUntil([&] { return loads.info().has_value(); }));
    EXPECT_EQ(loads.item().title, QStringLiteral("Renamed"));
}

TEST_F(TriageLoadsTest, ChoicesStartFromWhatTheRowShows)
{
    loadOnce();
    // Makes the assigned person the signed-in user, which is why her option carries the note "you"
    // below.
    session.setMe(Records::user(QStringLiteral("mona")));
    const std::shared_ptr<TriageChoice> labels = loads.labelChoice();
    // The current label brings its color but not its description: the note is empty although "bug
    // label" was loaded.
    EXPECT_EQ(labels->options(),
        (QList<Option>{
            {QStringLiteral("bug"), QStringLiteral("bug"), QStringLiteral("d73a4a"), std::nullopt, std::nullopt}}));
    EXPECT_EQ(labels->picked(), QSet<QString>{QStringLiteral("bug")});
    EXPECT_FALSE(labels->single());
    EXPECT_EQ(labels->placeholder(), QStringLiteral("find a label…"));
    // True before any loader has been called, so a new choice shows as loading from the start.
    EXPECT_TRUE(labels->loading());

    const std::shared_ptr<TriageChoice> people = loads.assigneeChoice();
    EXPECT_EQ(people->options(),
        (QList<Option>{{QStringLiteral("mona"), QStringLiteral("mona"), std::nullopt,
            QStringLiteral("https://avatars.example/mona"), QStringLiteral("you")}}));
    EXPECT_EQ(people->placeholder(), QStringLiteral("find someone…"));

    const std::shared_ptr<TriageChoice> milestone = loads.milestoneChoice();
    EXPECT_EQ(idsOf(milestone->options()), QStringList{"1"});
    EXPECT_EQ(milestone->picked(), QSet<QString>{QStringLiteral("1")});
    EXPECT_TRUE(milestone->single());
    EXPECT_EQ(milestone->placeholder(), QStringLiteral("find a milestone…"));
    // The box holds the milestones themselves beside the options, which carry only text, and it
    // starts with the current one.
    EXPECT_EQ(loads.milestoneBox()->all.size(), 1);
}

TEST_F(TriageLoadsTest, LoadersReadTheirPageCapsAndKeepTheCurrentValuesFirst)
{
    loadOnce();
    const QString base = QStringLiteral("/repos/octo/app");
    // Entry 0 is the current label "bug", so the overlap must not be counted twice: 200 options,
    // not 201.
    routeList(base + "/labels", 500, [](int i) {
        return QJsonObject{
            {"name", i == 0 ? QStringLiteral("bug") : QStringLiteral("label-%1").arg(i)}, {"color", "00ff00"}};
    });
    // Every tenth login is a bot. The 300 that are read hold 30 of them (0, 10, up to 290), which
    // leaves 270 people, and mona makes 271.
    routeList(base + "/assignees", 500, [](int i) {
        return QJsonObject{
            {"login", i % 10 == 0 ? QStringLiteral("bot-%1[bot]").arg(i) : QStringLiteral("user-%1").arg(i)}};
    });
    // Number 1 is called "m1" here but "v1" on the issue, so the last check can tell that the
    // current milestone was kept and not overwritten.
    routeList(base + "/milestones", 500, [](int i) {
        return QJsonObject{{"number", i + 1}, {"title", QStringLiteral("m%1").arg(i + 1)}};
    });

    const std::shared_ptr<TriageChoice> labels = loads.labelChoice();
    finish(loads.loadLabelOptions(labels));
    EXPECT_EQ(pagesAsked(base + "/labels"), 2);
    EXPECT_EQ(labels->options().size(), 200) << "the first 200, the current one among them";
    EXPECT_EQ(labels->options().first().note, std::nullopt) << "the current label keeps the row's form";
    EXPECT_EQ(labels->partial(), "200 of 500 labels");
    EXPECT_FALSE(labels->loading());

    const std::shared_ptr<TriageChoice> people = loads.assigneeChoice();
    finish(loads.loadAssigneeOptions(people));
    EXPECT_EQ(pagesAsked(base + "/assignees"), 3);
    EXPECT_EQ(people->options().size(), 1 + 300 - 30) << "mona, then 300 people less the bots";
    EXPECT_EQ(people->options().first().id, QStringLiteral("mona"));
    // Counts the entries read from GitHub, bots included, and not the 271 options on offer.
    EXPECT_EQ(people->partial(), "300 of 500 people who can be assigned");

    const std::shared_ptr<TriageChoice> milestones = loads.milestoneChoice();
    const std::shared_ptr<MilestoneBox> box = loads.milestoneBox();
    finish(loads.loadMilestoneOptions(box, milestones));
    const QList<RecordedRequest> asked = apiStandIn().requestsTo(base + "/milestones");
    ASSERT_EQ(asked.size(), 3) << "two pages and the count";
    EXPECT_EQ(asked.first().queryItem("state"), "open");
    EXPECT_EQ(asked.first().queryItem("per_page"), "100");
    // Without this filter the total would take in closed milestones too, and "of 500 open
    // milestones" could be wrong.
    EXPECT_EQ(asked.last().queryItem("state"), "open") << "the count is of the open ones";
    EXPECT_EQ(milestones->partial(), "200 of 500 open milestones");
    EXPECT_EQ(milestones->options().size(), 200) << "milestone 1 is both current and loaded";
    EXPECT_EQ(box->all.size(), 200);
    EXPECT_EQ(box->all.first().title, QStringLiteral("v1"));
}

TEST_F(TriageLoadsTest, AListCutAtItsCapSaysHowMuchOfGitHubsListItHolds)
{
    loadOnce();
    const QString labels = QStringLiteral("/repos/octo/app/labels");
    struct Case {
        int onGitHub;
        int counts; // pages of one asked for the count
        QString partial;
    };
    // Two pages of 100 are the cap. With 230 or 201 labels it is reached, and the count gives the
    // total. With exactly 200 it is reached as well, so the count is asked for, but it shows that
    // nothing is left out. With 150 the second page holds only 50, which shows the end of the list
    // without a count.
    const Case cases[] = {
        {230, 1, "200 of 230 labels"},
        {201, 1, "200 of 201 labels"},
        {200, 1, ""},
        {150, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onGitHub);
        // The requests of earlier cases would otherwise add to this case's count.
        apiStandIn().clearRequests();
        routeList(labels, c.onGitHub, [](int i) { return QJsonObject{{"name", QStringLiteral("label-%1").arg(i)}}; });
        const std::shared_ptr<TriageChoice> choice = loads.labelChoice();
        finish(loads.loadLabelOptions(choice));
        // None of the loaded labels is called "bug", so the current one comes on top: 201 options
        // for 230 labels. The partial text still says 200, as it counts only what was read.
        EXPECT_EQ(choice->options().size(), 1 + std::min(c.onGitHub, 200)) << "bug, then the loaded ones";
        EXPECT_EQ(choice->partial(), c.partial);
        EXPECT_EQ(pagesAsked(labels, QStringLiteral("1")), c.counts);
    }
}

TEST_F(TriageLoadsTest, PeopleLoadWithoutBotsAndTheUserFirstBelowTheAssigned)
{
    loadOnce();
    github.set({{}, {QStringLiteral("zed"), QStringLiteral("ci[bot]")}, std::nullopt});
    finish(loads.loadTriage());
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/assignees"),
        StandIn::json(200, R"([{"login": "bob"}, {"login": "me"}, {"login": "Alice"}, {"login": "ci[bot]"},
                              {"login": "deps[bot]"}, {"login": "zed"}])"));
    const std::shared_ptr<TriageChoice> people = loads.assigneeChoice();
    finish(loads.loadAssigneeOptions(people));
    // "zed" and "ci[bot]" are assigned and come first in GitHub's order. Of the loaded people,
    // both bots drop out and "zed" is already there; "me" goes in front of the rest, and "Alice"
    // and "bob" follow by name.
    EXPECT_EQ(idsOf(people->options()), (QStringList{"zed", "ci[bot]", "me", "Alice", "bob"}))
        << "the assigned bot still shows, from the current values";
    EXPECT_EQ(people->options()[2].note, QStringLiteral("you"));
}

TEST_F(TriageLoadsTest, AFailedOrClientlessLoadOffersTheCurrentValuesOnly)
{
    loadOnce();
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/app/labels"), StandIn::errorReply(404, QStringLiteral("Not Found")));
    const std::shared_ptr<TriageChoice> labels = loads.labelChoice();
    // Captures from here on, so the warning checked below belongs to the failed label load.
    const LogCapture log;
    finish(loads.loadLabelOptions(labels));
    EXPECT_EQ(idsOf(labels->options()), QStringList{"bug"});
    // Loading has to end on failure too, or the choice would go on showing as loading with no load
    // under way.
    EXPECT_FALSE(labels->loading());
    EXPECT_EQ(log.warnings("quillmore.github"),
        QStringList{"Reading the labels of octo/app failed: GitHub: Not Found (404)"});

    // Takes the client away after the info was loaded, so the milestone choice still has its
    // current value to offer.
    session.setGh(std::nullopt);
    apiStandIn().clearRequests();
    const std::shared_ptr<TriageChoice> milestones = loads.milestoneChoice();
    const std::shared_ptr<MilestoneBox> box = loads.milestoneBox();
    finish(loads.loadMilestoneOptions(box, milestones));
    EXPECT_EQ(idsOf(milestones->options()), QStringList{"1"});
    EXPECT_FALSE(milestones->loading());
    // Leaves time for a stray request to show up before checking that there was none.
    settle();
    EXPECT_TRUE(requestLines().isEmpty());
}

TEST_F(TriageLoadsTest, SavingSendsWhatChangedThenReloadsTheRow)
{
    loadOnce();
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/app/labels"), StandIn::json(200, R"([{"name": "bug"}, {"name": "docs"}])"));
    // Read before the save, because the row is reloaded afterwards and the undo needs the labels
    // as they were.
    const QList<GHLabelInfo> shown = loads.shownLabels();
    const std::shared_ptr<TriageChoice> labels = loads.labelChoice();
    finish(loads.loadLabelOptions(labels));
    // The loader added options but no ticks, so there is nothing to send and the save returns
    // false.
    EXPECT_FALSE(finish(loads.saveLabels(labels, shown))) << "nothing changed";
    labels->toggle(QStringLiteral("docs"));
    labels->toggle(QStringLiteral("bug"));
    ASSERT_TRUE(finish(loads.saveLabels(labels, shown)));
    EXPECT_EQ(github.state().labels, QStringList{"docs"});
    EXPECT_EQ(loads.shownLabels().size(), 1);
    EXPECT_EQ(loads.shownLabels().first().name, QStringLiteral("docs")) << "reloaded";
    // The first call fetches the undo function from the toast, the second runs it.
    model.overlays().toastUndo()();
    // Waits until the overlays are no longer busy as well, so that the undo is finished before the
    // next save starts.
    EXPECT_TRUE(waitUntil([&] { return github.state().labels == QStringList{"bug"} && !model.overlays().busy(); }))
        << "the undo puts back what was shown";

    const std::shared_ptr<TriageChoice> people = loads.assigneeChoice();
    // Added by hand in place of a load, so that there is a second person to tick.
    people->addLoaded({{QStringLiteral("hubot"), QStringLiteral("hubot"), std::nullopt, std::nullopt, std::nullopt}});
    people->toggle(QStringLiteral("hubot"));
    // Several people may be assigned, so mona has to be unticked herself; ticking hubot doesn't
    // replace her.
    people->toggle(QStringLiteral("mona"));
    ASSERT_TRUE(finish(loads.saveAssignees(people)));
    EXPECT_EQ(github.state().assignees, QStringList{"hubot"});
    EXPECT_EQ(loads.shownAssignees().first().login, QStringLiteral("hubot"));

    const std::shared_ptr<TriageChoice> milestone = loads.milestoneChoice();
    const std::shared_ptr<MilestoneBox> box = loads.milestoneBox();
    const std::optional<GHMilestone> current = loads.milestone();
    // Unticks the only pick, which the save takes as removing the milestone.
    milestone->toggle(QStringLiteral("1"));
    ASSERT_TRUE(finish(loads.saveMilestone(milestone, box, current)));
    EXPECT_EQ(github.state().milestone, std::nullopt);
    EXPECT_EQ(loads.milestone(), std::nullopt);
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("Took #5 out of its milestone"));
}

TEST_F(TriageLoadsTest, APickedMilestoneIsSentByItsNumber)
{
    loadOnce();
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/milestones"),
        StandIn::json(200, R"([{"number": 2, "title": "v2", "due_on": "2025-03-05T08:00:00Z"}])"));
    const std::shared_ptr<TriageChoice> milestone = loads.milestoneChoice();
    const std::shared_ptr<MilestoneBox> box = loads.milestoneBox();
    // The box filled here must be the one given to the save, which then has the loaded milestones
    // at hand and not just the picked id.
    finish(loads.loadMilestoneOptions(box, milestone));
    // Milestones are a single choice, so this also drops number 1. The id "2" is text, while
    // GitHub is sent the number 2.
    milestone->toggle(QStringLiteral("2"));
    ASSERT_TRUE(finish(loads.saveMilestone(milestone, box, loads.milestone())));
    EXPECT_EQ(github.state().milestone, 2);
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("Added #5 to v2"));
}

TEST_F(TriageLoadsTest, ARefusedSaveKeepsTheRowAsItWas)
{
    loadOnce();
    // A copy, so that it still holds the old values if the info were to change.
    const GHIssueTriage before = *loads.info();
    // People are added through this path, so refusing it makes the save fail; mona stays ticked
    // and nobody has to be removed.
    apiStandIn().route(
        "POST", github.issue() + "/assignees", StandIn::errorReply(422, QStringLiteral("Validation Failed")));
    const std::shared_ptr<TriageChoice> people = loads.assigneeChoice();
    people->addLoaded({{QStringLiteral("hubot"), QStringLiteral("hubot"), std::nullopt, std::nullopt, std::nullopt}});
    people->toggle(QStringLiteral("hubot"));
    // Forgets the read made by `loadOnce`, so that a request to the issue found below could only
    // be a reload.
    apiStandIn().clearRequests();
    EXPECT_FALSE(finish(loads.saveAssignees(people)));
    settle();
    // The refused request went to the path ending in "/assignees" and is not among those to the
    // issue itself.
    EXPECT_TRUE(apiStandIn().requestsTo(github.issue()).isEmpty()) << "no reload";
    EXPECT_EQ(loads.info(), before);
    // The fallback text makes a missing toast fail this check instead of the access to it.
    EXPECT_TRUE(model.overlays().toast().value_or(QString()).contains(QStringLiteral("Validation Failed")));
}

} // namespace triage_loads_integration_test
} // namespace
