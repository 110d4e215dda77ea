#include "support/triage_issue_routes.h"
#include "support/pull_actions_fixture.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace triage_edits_integration_test {

// Pull request #5 of octo/app, labelled "bug", assigned to mona, in
// milestone 1 ("v1"), as GitHub keeps it.
class TriageEdits : public PullActionsTest {
protected:
    using State = TriageIssueRoutes::State;

    // One line for each write, with the raw body at the end, so a comparison covers method, path,
    // JSON and order together.
    QStringList writeLines() const
    {
        QStringList lines;
        for (const RecordedRequest& r : writes())
            lines.append(QString::fromLatin1(r.method) + u' ' + r.path + u' ' + QString::fromUtf8(r.body));
        return lines;
    }

    static GHMilestone milestone(qint64 number)
    {
        return GHMilestone{number, TriageIssueRoutes::milestones().value(number), QStringLiteral("open"), std::nullopt};
    }

    // Must stay above github: members are initialised in the order they are declared, and github
    // is built from this value.
    const State before{{QStringLiteral("bug")}, {QStringLiteral("mona")}, 1};
    TriageIssueRoutes github{QStringLiteral("octo/app"), 5, before};
};

TEST_F(TriageEdits, LabelsAreReplacedWholeAndTheUndoPutsThemBack)
{
    // The second argument is the full new list and the third the old one. Sending just the added
    // "docs" would drop "bug", because the PUT replaces what is there.
    EXPECT_TRUE(finish(actions.setLabels(pr, {"docs", "bug"}, {"bug"})));
    EXPECT_EQ(toast(), "Labels updated on #5");
    EXPECT_EQ(github.state().labels, (QStringList{"docs", "bug"}));
    EXPECT_EQ(writeLines(), QStringList{R"(PUT /repos/octo/app/issues/5/labels {"labels":["docs","bug"]})"});
    EXPECT_FALSE(model.overlays().busy());
    EXPECT_FALSE(apiStandIn().requestsTo(QStringLiteral("/repos/octo/app/issues")).isEmpty()) << "the list was synced";

    ASSERT_TRUE(undoShowing("Labels updated on #5"));
    // The whole state is compared, so the undo must also have left the assignee and the milestone
    // alone.
    EXPECT_EQ(github.state(), before);
    EXPECT_TRUE(offersUndo()) << "the undo offers its own undo";

    apiStandIn().clearRequests();
    // Taking the last label away still needs a request, with an empty list as its body.
    EXPECT_TRUE(finish(actions.setLabels(pr, {}, {"bug"})));
    EXPECT_EQ(writeLines(), QStringList{R"(PUT /repos/octo/app/issues/5/labels {"labels":[]})"});
    EXPECT_TRUE(github.state().labels.isEmpty());
}

TEST_F(TriageEdits, AssigneesAreAddedThenRemovedWithOneToastNamingWhatChanged)
{
    struct Case {
        const char* name;
        QStringList add, remove;
        QStringList requests;
        const char* toast;
        QStringList after;
    };
    // One person is named and more are counted; a mix of adding and removing gets a general toast.
    // Each case starts from mona alone, so adding hubot leaves mona and hubot, and removing a and
    // b, who were not assigned, does no harm to the result.
    const Case cases[] = {
        {"one added", {"hubot"}, {}, {R"(POST {"assignees":["hubot"]})"}, "Assigned hubot to #5", {"mona", "hubot"}},
        {"two added", {"hubot", "me"}, {}, {R"(POST {"assignees":["hubot","me"]})"}, "Assigned 2 people to #5",
            {"mona", "hubot", "me"}},
        {"one removed", {}, {"mona"}, {R"(DELETE {"assignees":["mona"]})"}, "Unassigned mona from #5", {}},
        {"three removed", {}, {"mona", "a", "b"}, {R"(DELETE {"assignees":["mona","a","b"]})"},
            "Unassigned 3 people from #5", {}},
        {"one each", {"hubot"}, {"mona"}, {R"(POST {"assignees":["hubot"]})", R"(DELETE {"assignees":["mona"]})"},
            "Updated the assignees on #5", {"hubot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts mona back as the one assignee. Otherwise a case would start from what the previous
        // one left and its expected list would be wrong.
        github.set(before);
        apiStandIn().clearRequests();
        EXPECT_TRUE(finish(actions.setAssignees(pr, c.add, c.remove)));
        QStringList requests;
        for (const RecordedRequest& r : writes()) {
            EXPECT_EQ(r.path, "/repos/octo/app/issues/5/assignees");
            requests.append(QString::fromLatin1(r.method) + u' ' + QString::fromUtf8(r.body));
        }
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(toast(), QString::fromUtf8(c.toast));
        EXPECT_EQ(github.state().assignees, c.after);
    }
}

TEST_F(TriageEdits, TheAssigneesUndoSwapsTheLists)
{
    EXPECT_TRUE(finish(actions.setAssignees(pr, {"hubot"}, {"mona"})));
    // Leaves just the undo's own requests to compare. It adds mona, who was removed, and then
    // removes hubot, who was added.
    apiStandIn().clearRequests();
    ASSERT_TRUE(undoShowing("Updated the assignees on #5"));
    EXPECT_EQ(writeLines(),
        (QStringList{R"(POST /repos/octo/app/issues/5/assignees {"assignees":["mona"]})",
            R"(DELETE /repos/octo/app/issues/5/assignees {"assignees":["hubot"]})"}));
    EXPECT_EQ(github.state().assignees, QStringList{"mona"});
}

TEST_F(TriageEdits, TheMilestoneIsSetOrTakenAwayAndTheUndoPutsTheOldOneBack)
{
    // The new milestone comes first and the old one second. Going from 1 to 2 therefore gives an
    // undo that sets 1 again, with the toast of an ordinary change to v1.
    EXPECT_TRUE(finish(actions.setMilestone(pr, milestone(2), milestone(1))));
    EXPECT_EQ(toast(), "Added #5 to v2");
    EXPECT_EQ(writeLines(), QStringList{R"(PATCH /repos/octo/app/issues/5 {"milestone":2})"});
    EXPECT_EQ(github.state().milestone, 2);
    ASSERT_TRUE(undoShowing("Added #5 to v1"));
    EXPECT_EQ(github.state().milestone, 1);

    apiStandIn().clearRequests();
    EXPECT_TRUE(finish(actions.setMilestone(pr, std::nullopt, milestone(1))));
    EXPECT_EQ(toast(), "Took #5 out of its milestone");
    // Taking the milestone away is sent as an explicit null; an absent key would ask for no
    // change.
    EXPECT_EQ(writeLines(), QStringList{R"(PATCH /repos/octo/app/issues/5 {"milestone":null})"});
    EXPECT_EQ(github.state().milestone, std::nullopt);
    ASSERT_TRUE(undoShowing("Added #5 to v1"));
    EXPECT_EQ(github.state().milestone, 1);
    // This is the undo of the undo: the milestone went from 1 to none, back to 1, and now to none
    // again.
    ASSERT_TRUE(undoShowing("Took #5 out of its milestone"));
    EXPECT_EQ(github.state().milestone, std::nullopt);
}

TEST_F(TriageEdits, ARefusalIsToldAndNothingIsRefreshed)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<bool>(PullActions&, Conversation)> edit;
        QByteArray method;
        QString path;
        QStringList sent;
    };
    const QString issue = github.issue();
    // The last member lists the writes expected up to the refusal. When the assignment is refused,
    // no DELETE follows; when the removal is refused, the POST has already gone through, and still
    // no undo is offered.
    const Case cases[] = {
        {"labels", [](PullActions& a, Conversation c) { return a.setLabels(c, {"docs"}, {"bug"}); }, "PUT",
            issue + "/labels", {"PUT " + issue + "/labels"}},
        {"assignment first", [](PullActions& a, Conversation c) { return a.setAssignees(c, {"hubot"}, {"mona"}); },
            "POST", issue + "/assignees", {"POST " + issue + "/assignees"}},
        {"removal after the assignment",
            [](PullActions& a, Conversation c) { return a.setAssignees(c, {"hubot"}, {"mona"}); }, "DELETE",
            issue + "/assignees", {"POST " + issue + "/assignees", "DELETE " + issue + "/assignees"}},
        {"milestone",
            [](PullActions& a, Conversation c) {
                return a.setMilestone(c, GHMilestone{2, "v2"}, std::nullopt);
            },
            "PATCH", issue, {"PATCH " + issue}},
    };
    // What the previous test's refresh still had under way arrives now.
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the working routes again, and so must come before the refusal below. The second
        // case refuses the POST to the assignees, and the third needs that POST to succeed before
        // its DELETE is refused.
        TriageIssueRoutes fresh{QStringLiteral("octo/app"), 5, before};
        apiStandIn().route(
            c.method, c.path, StandIn::errorReply(403, QStringLiteral("Must have push access to this repository.")));
        apiStandIn().clearRequests();
        EXPECT_FALSE(finish(c.edit(actions, pr)));
        settle();
        EXPECT_EQ(sent(), c.sent);
        // With both lists equal, nothing but the writes went out.
        EXPECT_EQ(requestLines(), sent()) << "no sync and no waiting searches";
        EXPECT_TRUE(toast().contains("Must have push access to this repository (403)")) << toast().toStdString();
        EXPECT_FALSE(offersUndo());
        EXPECT_FALSE(model.overlays().busy());
    }
}

TEST_F(TriageEdits, WithoutAClientNothingIsSentOrSaid)
{
    // With no client the edits end before any request. They give false, as a refusal does, but
    // without a toast.
    session.setGh(std::nullopt);
    EXPECT_FALSE(finish(actions.setLabels(pr, {"docs"}, {"bug"})));
    EXPECT_FALSE(finish(actions.setAssignees(pr, {"hubot"}, {})));
    EXPECT_FALSE(finish(actions.setMilestone(pr, std::nullopt, milestone(1))));
    settle();
    EXPECT_TRUE(requestLines().isEmpty());
    EXPECT_EQ(toast(), QString());
}

TEST_F(TriageEdits, AnItemWithoutARepositoryUsesTheShownOne)
{
    Conversation loose = pr;
    loose.repo.clear();
    EXPECT_TRUE(finish(actions.setLabels(loose, {"docs"}, {"bug"})));
    EXPECT_EQ(github.state().labels, QStringList{"docs"});
}

} // namespace triage_edits_integration_test
} // namespace
