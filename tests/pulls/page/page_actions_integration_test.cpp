#include "support/page_fixture.h"

#include "model/confirm_request.h"
#include "model/overlays.h"
#include "pulls/page/diff_writes.h"
#include "support/graphql_schema.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace page_actions_integration_test {

// Each test starts with a loaded page and an empty request log. The helpers below read the log and
// the overlays afresh on each call, so their results change as the action proceeds.
class PageActions : public PageTest {
protected:
    // The order matters: loading the page sends requests of its own, and clearing the log last
    // keeps them out of the counts and the mutation lists that the tests compare.
    PageActions()
    {
        makePage(pr);
        loadPage();
        apiStandIn().clearRequests();
    }

    // Dereferences without a check, so a card must be showing. Tests that are not sure of it
    // assert `confirm()` first.
    const ConfirmRequest& card() { return *model.overlays().confirm(); }

    // Confirms the card that shows and waits until `done` holds.
    ::testing::AssertionResult confirmUntil(const std::function<bool()>& done)
    {
        // Turns a missing card into a readable failure; `card()` below would dereference nothing.
        if (!model.overlays().confirm())
            return ::testing::AssertionFailure() << "no card";
        // Runs the card's action directly, without a widget. If `done` never holds, the toast goes
        // into the failure text, since a refused action usually explains itself there.
        card().action();
        if (!waitUntil(done))
            return ::testing::AssertionFailure() << "the toast reads " << toast().toStdString();
        return ::testing::AssertionSuccess();
    }

    // A body that is not a JSON object parses to an empty one, so a comparison on its values fails
    // instead of crashing.
    static QJsonObject body(const RecordedRequest& r) { return QJsonDocument::fromJson(r.body).object(); }

    // The mutation documents sent, each checked with its variables against
    // GitHub's schema.
    static QStringList mutations()
    {
        QStringList names;
        QList<GraphQLRequest> sent;
        for (const GraphQLRequest& request : sentGraphQL()) {
            // Reloads may send queries to the same endpoint; skipping them leaves the writes, in
            // the order they were sent.
            if (!request.document.startsWith(QLatin1String("mutation")))
                continue;
            sent.append(request);
            // Takes the text between the first and second brace, then cuts it at the first
            // parenthesis. From `mutation($id: ID!) { enqueuePullRequest(input: {id: $id}) { x }
            // }` the first step leaves ` enqueuePullRequest(input: ` and the second, trimmed,
            // `enqueuePullRequest`.
            names.append(request.document.section(u'{', 1, 1).section(u'(', 0, 0).trimmed());
        }
        expectValidGraphQL(sent);
        return names;
    }

    // Counts the reads of the pull request itself, which is how the tests notice a reload.
    static int pullReads()
    {
        int count = 0;
        for (const RecordedRequest& r : apiStandIn().requestsTo(QStringLiteral("/repos/octo/app/pulls/5"))) {
            // The diff is fetched from the same path and differs by its Accept header, so it has
            // to be left out or one reload could count twice.
            if (r.method == "GET" && !r.header("Accept").contains("diff"))
                ++count;
        }
        return count;
    }
};

TEST_F(PageActions, MergeAsksThenMergesWithTheHeadSeenAndSaysWhatWasDeleted)
{
    apiStandIn().route(
        "PUT", QStringLiteral("/repos/octo/app/pulls/5/merge"), StandIn::json(200, QJsonObject{{"merged", true}}));
    apiStandIn().route("DELETE", QStringLiteral("/repos/octo/app/git/refs/heads/feature"), StandIn::statusOnly(204));
    // Turns on deleting the branch after the merge, which is why the DELETE route above is needed
    // and why the toast ends in "deleted feature". The setting is in a shared store and is removed
    // at the end of the test.
    Defaults::shared().set(QStringLiteral("merge.deleteBranch"), true);
    ASSERT_TRUE(page->data().canMerge());
    page->handleCommand(InboxKey::merge);
    // The head is fixed when the card opens. The same "abc" must turn up as `sha` in the PUT
    // below, so that GitHub can refuse the merge if the branch has moved since.
    EXPECT_EQ(page->merge().mergeSHA(), QStringLiteral("abc"));
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_EQ(card().title, QStringLiteral("Merge #5 into main?"));
    EXPECT_EQ(card().anchor, QStringLiteral("action-merge"));
    EXPECT_EQ(card().warning, std::nullopt);
    EXPECT_EQ(card().message, QStringLiteral("Merges on GitHub."));
    EXPECT_EQ(card().label(), QStringLiteral("merge"));
    ASSERT_TRUE(confirmUntil([this] { return toast().startsWith(QLatin1String("Merged")); }));
    EXPECT_EQ(toast(), QStringLiteral("Merged #5 into main \u00b7 deleted feature"));
    const QList<RecordedRequest> puts = apiStandIn().requestsTo(QStringLiteral("/repos/octo/app/pulls/5/merge"));
    // Exactly one PUT: a repeated merge request would fail here even if the toast were right.
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(body(puts.first()).value("sha").toString(), QStringLiteral("abc"));
    EXPECT_EQ(body(puts.first()).value("merge_method").toString(), QStringLiteral("merge"));
    Defaults::shared().remove(QStringLiteral("merge.deleteBranch"));
}

TEST_F(PageActions, AMergeRefusedForNewCommitsSaysSo)
{
    // A 409 is GitHub's answer when the head sent is no longer the branch's head. The page
    // replaces the server's text with its own advice.
    apiStandIn().route("PUT", QStringLiteral("/repos/octo/app/pulls/5/merge"),
        StandIn::errorReply(409, QStringLiteral("Head branch was modified.")));
    page->merge().mergeFromHead();
    ASSERT_TRUE(confirmUntil([this] { return !toast().isEmpty(); }));
    EXPECT_EQ(
        toast(), QStringLiteral("New commits were pushed to #5 since you opened it. Look at them, then merge again."));
    // A refusal must also end the busy state, or the overlays would go on showing work in
    // progress.
    EXPECT_FALSE(model.overlays().busy());
}

TEST_F(PageActions, AQueueingRepositoryGetsTheQueueCardAndTheQueueMutation)
{
    // The page was loaded in the constructor, so the changed flag reaches it through a fresh read
    // of the pull request.
    queueEnabled = true;
    finish(page->data().reloadPull());
    page->merge().mergeFromHead();
    EXPECT_EQ(card().title, QStringLiteral("Add #5 to the merge queue?"));
    EXPECT_EQ(card().anchor, QStringLiteral("action-merge"));
    EXPECT_EQ(card().message,
        QStringLiteral("main uses a merge queue. GitHub tests this with the pull requests ahead "
                       "of it, then merges it the way the queue is set up."));
    // Taken before confirming, so that the wait ends on the reload that follows the mutation and
    // not on the read made just above.
    const int reads = pullReads();
    ASSERT_TRUE(confirmUntil([&] { return pullReads() > reads; }));
    EXPECT_EQ(toast(), QStringLiteral("Added #5 to the merge queue for main"));
    EXPECT_EQ(mutations(), QStringList{"enqueuePullRequest"});
}

TEST_F(PageActions, UpdateAsksThenUpdatesAndReloadsFourSecondsLater)
{
    apiStandIn().route("PUT", QStringLiteral("/repos/octo/app/pulls/5/update-branch"),
        StandIn::json(202, QJsonObject{{"message", "Updating pull request branch."}}));
    ASSERT_TRUE(page->data().canUpdateBranch());
    page->handleCommand(InboxKey::update);
    EXPECT_EQ(card().title, QStringLiteral("Update #5 with main?"));
    EXPECT_EQ(card().subject, QStringLiteral("feature"));
    EXPECT_EQ(card().message,
        QStringLiteral("Merges 2 new commits from main into this branch, on GitHub. Its checks run again."));
    EXPECT_EQ(card().anchor, QStringLiteral("action-update"));
    const int reads = pullReads();
    // The update's own refresh of the lists ends with the waiting search.
    ASSERT_TRUE(confirmUntil([] { return !apiStandIn().requestsTo("/search/issues").isEmpty(); }));
    settle();
    settle();
    settle();
    // The update names the head it was asked for, as the merge does, so a branch that moved
    // meanwhile is not updated unseen.
    EXPECT_EQ(body(apiStandIn().requestsTo("/repos/octo/app/pulls/5/update-branch").first()).value("expected_head_sha"),
        QStringLiteral("abc"));
    // The clock moves by hand: 3,999 ms must bring no read, and the 1 ms after it completes the
    // 4,000 ms delay. Settling before the check gives a reload that came too early the chance to
    // show itself.
    clock.advance(3'999);
    settle();
    EXPECT_EQ(pullReads(), reads);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return pullReads() == reads + 1; }));
}

TEST_F(PageActions, DequeueAndAutoMergeOffSendTheirMutationsAndReload)
{
    // Neither action is confirmed on a card here. Each is awaited through its own reload, the
    // count going from `reads` to `reads + 1` and then `reads + 2`, which also fixes the order of
    // the two mutations.
    const int reads = pullReads();
    page->merge().dequeueAction();
    ASSERT_TRUE(waitUntil([&] { return pullReads() == reads + 1; }));
    EXPECT_EQ(toast().left(7), QStringLiteral("Removed"));
    page->merge().autoMergeOffAction();
    ASSERT_TRUE(waitUntil([&] { return pullReads() == reads + 2; }));
    EXPECT_EQ(mutations(), (QStringList{"dequeuePullRequest", "disablePullRequestAutoMerge"}));
}

TEST_F(PageActions, RevertOpensTheNewPullRequest)
{
    // The name occurs twice on purpose: the outer one is the mutation's field, the inner one the
    // new pull request inside its payload. The 88 read from there is the number in the toast.
    mutationReply = QJsonObject{
        {"data", QJsonObject{{"revertPullRequest", QJsonObject{{"revertPullRequest", QJsonObject{{"number", 88}}}}}}}};
    // The new pull request is opened from its number alone, so its conversation must be readable
    // at this route.
    Conversation reverting = conversation(88);
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/88"), StandIn::json(200, issueJson(reverting)));
    page->merge().revertAction();
    EXPECT_EQ(card().title, QStringLiteral("Revert #5?"));
    EXPECT_EQ(card().message,
        QStringLiteral("GitHub opens a new pull request into main that undoes these changes. "
                       "Nothing changes until you merge it."));
    EXPECT_EQ(card().anchor, QStringLiteral("action-revert"));
    ASSERT_TRUE(confirmUntil([this] { return toast() == QLatin1String("Opened #88 to revert #5"); }));
    EXPECT_EQ(mutations(), QStringList{"revertPullRequest"});
    // The mutation identifies the pull request by its node id, not by the number 5.
    EXPECT_EQ(body(apiStandIn().requestsTo("/graphql").last()).value("variables").toObject().value("id"),
        QStringLiteral("PR_5"));
}

TEST_F(PageActions, TheDraftSwitchOffersAnUndoThatSwitchesBack)
{
    ASSERT_TRUE(page->data().canSetDraft());
    // `finish` waits for the whole switch, so the toast and its undo can be checked straight away.
    EXPECT_TRUE(finish(page->merge().setDraft(true)));
    EXPECT_EQ(toast(), QStringLiteral("#5 is now a draft"));
    ASSERT_TRUE(model.overlays().toastUndo());
    // Undo is a second mutation in the other direction, so both names appear in the list below.
    page->handleCommand(InboxKey::undo);
    ASSERT_TRUE(waitUntil([this] { return toast() == QLatin1String("#5 is ready for review"); }));
    EXPECT_EQ(mutations(), (QStringList{"convertPullRequestToDraft", "markPullRequestReadyForReview"}));
}

TEST_F(PageActions, AResolvedThreadIsUnresolvedByItsUndoAfterThePageClosed)
{
    ReviewThread thread;
    thread.id = QStringLiteral("PRRT_1");
    page->diffWrites().setResolved(thread, true);
    // Waits for the busy state to end as well as for the toast, so that the page is not destroyed
    // halfway through the write.
    ASSERT_TRUE(
        waitUntil([this] { return toast() == QLatin1String("Resolved a thread on #5") && !model.overlays().busy(); }));
    ASSERT_TRUE(model.overlays().toastUndo());
    // The toast outlives the page. Its undo therefore has to carry what it needs, here the
    // thread's id and the pull request's number, without reaching back into the page.
    page.reset();

    // The first call fetches the undo, the second runs it.
    model.overlays().toastUndo()();
    ASSERT_TRUE(waitUntil([this] { return toast() == QLatin1String("Unresolved a thread on #5"); }));
    EXPECT_EQ(mutations(), (QStringList{"resolveReviewThread", "unresolveReviewThread"}));
}

TEST_F(PageActions, ReviewersComeFromThreePagesOfAssigneesAndTheTeams)
{
    // Every page says another follows; the page reads three.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/assignees"), [](const RecordedRequest& request) {
        // The reply depends on the page asked for: page 1 returns `user1` and a Link header
        // pointing to page 2, and so on without end. A reader that followed the links with no
        // limit of its own would never stop.
        const QString page = request.queryItem(QStringLiteral("page"));
        const QByteArray link = "<" + apiStandIn().baseUrl().toUtf8()
            + "repos/octo/app/assignees?page=" + QByteArray::number(page.toInt() + 1) + ">; rel=\"next\"";
        return StandIn::json(
            200, QJsonArray{QJsonObject{{"login", QStringLiteral("user") + page}}}, HttpHeaderList{{"Link", link}});
    });
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/teams"),
        StandIn::json(200, QJsonArray{QJsonObject{{"slug", "core"}, {"name", "Core"}}}));
    ReviewerChoice choice({}, {}, QStringLiteral("author"), QStringLiteral("me"));
    finish(page->reviewerEditing().loadReviewerPeople(&choice));
    QStringList ids;
    for (const ReviewerPerson& p : choice.people())
        ids.append(p.id);
    // Three users show that the limit is three pages. The team follows them under its slug with a
    // `team:` prefix, which keeps it apart from a user of the same name.
    EXPECT_EQ(ids, (QStringList{"user1", "user2", "user3", "team:core"}));
    EXPECT_FALSE(choice.loading());

    apiStandIn().route(
        "POST", QStringLiteral("/repos/octo/app/pulls/5/requested_reviewers"), StandIn::json(201, QJsonObject{}));
    const int reads = pullReads();
    // The prefix decides the field: `ana` goes out under `reviewers`, while `team:core` loses its
    // prefix and goes under `team_reviewers`. The toast counts both, 1 + 1 = 2.
    finish(page->reviewerEditing().sendReviewers({"ana", "team:core"}, {}));
    const QList<RecordedRequest> posts = apiStandIn().requestsTo("/repos/octo/app/pulls/5/requested_reviewers");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(body(posts.first()).value("reviewers").toArray(), QJsonArray{"ana"});
    EXPECT_EQ(body(posts.first()).value("team_reviewers").toArray(), QJsonArray{"core"});
    EXPECT_EQ(toast(), QStringLiteral("Asked 2 reviewers to review #5"));
    // The reload belongs to the awaited work, so it can be compared at once without polling.
    EXPECT_EQ(pullReads(), reads + 1);
}

TEST_F(PageActions, TheReviewerCardTicksTheFetchedPeopleAndSendsOnlyWhatChanged)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/assignees"),
        StandIn::json(200, QJsonArray{QJsonObject{{"login", "bo"}}, QJsonObject{{"login", "ana"}}}));
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/app/teams"), StandIn::errorReply(403, QStringLiteral("Forbidden")));
    apiStandIn().route(
        "POST", QStringLiteral("/repos/octo/app/pulls/5/requested_reviewers"), StandIn::json(201, QJsonObject{}));
    // Watches the choice without owning it. The maker's shared pointer ends with the call, so the
    // check that `shown` is set also proves that something else keeps the choice alive.
    QPointer<ReviewerChoice> shown;
    page->reviewerEditing().setReviewerPickerMaker([&shown](std::shared_ptr<ReviewerChoice> choice) {
        shown = choice.get();
        return new QWidget;
    });
    page->reviewerEditing().editReviewers();
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_EQ(card().title, QStringLiteral("Reviewers for #5"));
    EXPECT_EQ(card().subject, page->data().item().title);
    EXPECT_EQ(card().message, QStringLiteral("Ticked people are asked to review. Untick to take a request back."));
    EXPECT_EQ(card().anchor, QStringLiteral("triage-reviewers"));
    // The content comes as a bare widget with no parent to delete it, so the test takes ownership.
    std::unique_ptr<QWidget> picker(card().content());
    ASSERT_TRUE(shown);
    // The teams could not be read: the users alone join the people listed.
    ASSERT_TRUE(waitUntil([&] { return !shown->loading(); }));
    QStringList ids;
    for (const ReviewerPerson& person : shown->people())
        ids.append(person.id);
    // Looks at the last two entries because people already listed may stand before them. The
    // server sent `bo` before `ana`; the fetched names come out sorted.
    EXPECT_EQ(ids.mid(ids.size() - 2), (QStringList{"ana", "bo"}));
    EXPECT_EQ(card().label(), QStringLiteral("done"));

    // Unchanged: nothing is sent and nothing read again.
    const int reads = pullReads();
    // Called directly rather than through `confirmUntil`, since with no change there is no effect
    // to wait for.
    card().action();
    QCoreApplication::processEvents();
    EXPECT_TRUE(apiStandIn().requestsTo("/repos/octo/app/pulls/5/requested_reviewers").isEmpty());

    // One tick makes a difference to send, and the label turns from "done" to "request". The POST
    // then carries `ana` alone, not the whole list of ticked people.
    shown->toggle(QStringLiteral("ana"));
    EXPECT_EQ(card().label(), QStringLiteral("request"));
    ASSERT_TRUE(confirmUntil([&] { return pullReads() == reads + 1; }));
    const QList<RecordedRequest> posts = apiStandIn().requestsTo("/repos/octo/app/pulls/5/requested_reviewers");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(body(posts.first()).value("reviewers").toArray(), QJsonArray{"ana"});
}

TEST_F(PageActions, ACommittedSuggestionIsRefusedWhenItsLinesChanged)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/contents/a.txt"),
        StandIn::json(200,
            QJsonObject{{"sha", "blob1"}, {"encoding", "base64"},
                {"content", QString::fromLatin1(QByteArray("changed meanwhile\n").toBase64())}}));
    GHReviewComment comment;
    comment.id = 9;
    comment.path = QStringLiteral("a.txt");
    comment.line = 1;
    comment.body = QStringLiteral("```suggestion\nbetter\n```");
    // The last argument holds the lines the suggestion was written for; they are compared with the
    // file as read at commit time, not when the card opens.
    page->diffWrites().confirmSuggestion(comment, *Suggestion::parse(comment.body), {"new"});
    EXPECT_EQ(card().title, QStringLiteral("Commit this suggestion?"));
    EXPECT_EQ(card().subject, QStringLiteral("a.txt:1"));
    EXPECT_EQ(card().message,
        QStringLiteral("Commits it to feature as \"Apply suggestion from @reviewer\", and resolves "
                       "the thread. Its checks run again."));
    EXPECT_EQ(card().anchor, QStringLiteral("suggest-9"));
    ASSERT_TRUE(confirmUntil([this] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), Suggestion::staleMessage());
    // A commit would go to this same path with another method, so a single GET proves that the
    // file was read and then left alone.
    EXPECT_TRUE(apiStandIn().requestsTo("/repos/octo/app/contents/a.txt").size() == 1);
    for (const RecordedRequest& r : apiStandIn().requestsTo("/repos/octo/app/contents/a.txt"))
        EXPECT_EQ(r.method, "GET") << "nothing is written over a changed file";
}

TEST_F(PageActions, AFailedViewedMarkPutsThePreviousWordBack)
{
    // Makes the mutation fail, so both marks below have to be taken back.
    apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::errorReply(502, QStringLiteral("Server Error")));
    ASSERT_TRUE(page->data().canMarkFilesViewed());
    page->diffWrites().markFileViewed(QStringLiteral("a.txt"), false);
    // The mark changes before the server answers, so this is checked without waiting. The failure
    // then restores the earlier word, VIEWED.
    EXPECT_EQ(page->data().viewedFiles().value("a.txt"), QStringLiteral("UNVIEWED")) << "shown at once";
    ASSERT_TRUE(waitUntil([this] { return !toast().isEmpty(); }));
    EXPECT_EQ(page->data().viewedFiles().value("a.txt"), QStringLiteral("VIEWED"));
    page->diffWrites().markFileViewed(QStringLiteral("b.txt"), true);
    // For a file with no earlier word, putting it back means having no entry at all; a leftover
    // "UNVIEWED" would keep this wait from ending.
    ASSERT_TRUE(waitUntil([this] { return !page->data().viewedFiles().contains("b.txt"); }));
}

} // namespace page_actions_integration_test
} // namespace
