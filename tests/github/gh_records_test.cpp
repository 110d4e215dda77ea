/*
 * Checks the records decoded from GitHub's replies for repositories, issues, pull requests,
 * comments, checks, releases, commits and what is needed to compose an issue. Three fixtures give
 * full replies, which edited() alters and bytes() turns into the text decodeJson reads; smaller
 * replies are written in place. The same rules return throughout: null or missing optional members
 * are absent, unread members are ignored, and one bad element fails its whole list. Further tests
 * cover the written form that is read back with JsonKeys::fieldNames, equality and hashing, and
 * the small rules for headlines, merge methods and check states.
 */
#include "github/gh_branch.h"
#include "github/gh_check_runs.h"
#include "github/gh_comment.h"
#include "github/gh_commit.h"
#include "github/gh_content.h"
#include "github/gh_issue.h"
#include "github/gh_job.h"
#include "github/gh_label.h"
#include "github/gh_milestone.h"
#include "github/gh_notification.h"
#include "github/gh_pull.h"
#include "github/gh_release.h"
#include "github/gh_repo.h"
#include "github/gh_review.h"
#include "github/pr_check.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>

#include <functional>

namespace {

// Text that does not parse gives an empty object, so the literals passed in must be valid JSON.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

QByteArray bytes(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Separate from the object form because QJsonDocument has a constructor for each. Some replies,
// such as a page of repositories, are a bare array with no envelope.
QByteArray bytes(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }

// The object is a copy, so an edit changes one reply and leaves the fixture as it is for the next.
QJsonObject edited(QJsonObject o, const std::function<void(QJsonObject&)>& edit)
{
    edit(o);
    return o;
}

// A repository as "user/repos" gives it, with many keys no record reads.
QJsonObject repoReply()
{
    return object(R"({
        "id": 1296269, "node_id": "MDEwOlJlcG9zaXRvcnkxMjk2MjY5", "name": "hello", "full_name": "octo/hello",
        "owner": {"login": "octo", "id": 1, "type": "User", "site_admin": false},
        "private": true, "fork": false, "archived": false, "description": "Greets.",
        "default_branch": "main", "html_url": "https://github.com/octo/hello",
        "clone_url": "https://github.com/octo/hello.git", "ssh_url": "git@github.com:octo/hello.git",
        "pushed_at": "2024-05-01T10:00:00Z", "language": "C++", "open_issues_count": 4,
        "permissions": {"admin": false, "maintain": true, "push": true, "triage": true, "pull": true},
        "topics": ["a", "b"], "license": null, "forks_count": 9
    })");
}

QJsonObject issueReply()
{
    // A plain issue: it has no pull_request and no draft member. The test for pull requests in
    // issue form adds them.
    return object(R"({
        "number": 12, "title": "Crash on start", "body": null, "state": "open", "comments": 3,
        "user": {"login": "octo", "avatar_url": "https://avatars/1"},
        "created_at": "2024-05-01T10:00:00Z", "updated_at": "2024-05-02T10:00:00Z",
        "html_url": "https://github.com/octo/hello/issues/12", "labels": [{"name": "bug", "color": "d73a4a"}],
        "repository_url": "https://api.github.com/repos/octo/hello", "reactions": {"+1": 2}
    })");
}

QJsonObject pullReply()
{
    // The members that may be null or missing are filled in here, so a test can take them away one
    // at a time. The head and base have the same shape but different branch names.
    return object(R"({
        "number": 42, "mergeable": true, "mergeable_state": "clean", "merged": false,
        "additions": 10, "deletions": 2, "changed_files": 3, "draft": false,
        "head": {"ref": "feature", "label": "octo:feature", "sha": "abc", "repo": {"full_name": "octo/hello"}},
        "base": {"ref": "main", "label": "octo:main", "sha": "def", "repo": {"full_name": "octo/hello"}},
        "requested_reviewers": [{"login": "ana"}], "requested_teams": [{"slug": "core", "name": "Core"}],
        "maintainer_can_modify": true, "user": {"login": "octo"}, "node_id": "PR_kw",
        "auto_merge": {"merge_method": "squash", "enabled_by": {"login": "octo"}}
    })");
}

} // namespace

TEST(GHRepo, DecodesAReplyAndLeavesOptionalFieldsAbsent)
{
    const GHRepo repo = decodeJson<GHRepo>(bytes(repoReply()));
    EXPECT_EQ(repo.id, 1296269);
    EXPECT_EQ(repo.fullName, QStringLiteral("octo/hello"));
    EXPECT_EQ(repo.owner.login, QStringLiteral("octo"));
    EXPECT_TRUE(repo.isPrivate);
    EXPECT_EQ(repo.defaultBranch, QStringLiteral("main"));
    EXPECT_EQ(repo.openIssuesCount, 4);
    // The reply has five permission flags and the record keeps two, admin and push in that order,
    // so maintain, triage and pull leave no trace.
    EXPECT_EQ(repo.permissions, (GHRepo::Permissions{false, true}));

    // One member is set to null and the other is taken out. Both have to end up absent.
    const GHRepo bare = decodeJson<GHRepo>(bytes(edited(repoReply(), [](QJsonObject& o) {
        o.insert(QStringLiteral("description"), QJsonValue::Null);
        o.remove(QStringLiteral("permissions"));
    })));
    EXPECT_EQ(bare.description, std::nullopt);
    EXPECT_EQ(bare.permissions, std::nullopt);

    // The permissions object is there but has a single flag. The outer optional is then set and
    // the inner one is not, which is different from having no permissions at all.
    const GHRepo adminOnly = decodeJson<GHRepo>(bytes(edited(repoReply(), [](QJsonObject& o) {
        o.insert(QStringLiteral("permissions"), QJsonObject{{QStringLiteral("admin"), true}});
    })));
    EXPECT_EQ(adminOnly.permissions, (GHRepo::Permissions{true, std::nullopt}));
}

TEST(GHRepo, OneBadRepositoryFailsTheWholePage)
{
    // One page has its bad repository second and the other has it first, so neither stopping early
    // nor skipping ahead would get a partial list through. The first lacks a required member,
    // while the second has a number where text belongs.
    const QJsonObject noDefaultBranch =
        edited(repoReply(), [](QJsonObject& o) { o.remove(QStringLiteral("default_branch")); });
    const QJsonObject numericLanguage =
        edited(repoReply(), [](QJsonObject& o) { o.insert(QStringLiteral("language"), 7); });
    EXPECT_THROW(decodeJson<QList<GHRepo>>(bytes(QJsonArray{repoReply(), noDefaultBranch})), JsonDecodingError);
    EXPECT_THROW(decodeJson<QList<GHRepo>>(bytes(QJsonArray{numericLanguage, repoReply()})), JsonDecodingError)
        << "an optional field of the wrong kind fails too";
}

TEST(GHRepo, WrittenFormUsesFieldNamesAndRoundTrips)
{
    GHRepo repo = decodeJson<GHRepo>(bytes(repoReply()));
    // This id is 2^53 + 1, so writing it as a double would change the last digit and the
    // comparison after reading back would fail.
    repo.id = 9007199254740993LL;
    repo.description.reset();
    const QJsonObject written = encodeJsonValue(repo).toObject();
    // The written keys are camel case, unlike GitHub's own. The flag held in isPrivate is written
    // as "private", so the key does not always match the C++ member.
    EXPECT_EQ(written.value(QStringLiteral("fullName")), QStringLiteral("octo/hello"));
    EXPECT_EQ(written.value(QStringLiteral("private")), true);
    EXPECT_EQ(written.value(QStringLiteral("openIssuesCount")), 4);
    EXPECT_FALSE(written.contains(QStringLiteral("full_name")));
    // An absent value is left out and not written as null.
    EXPECT_FALSE(written.contains(QStringLiteral("description")));
    // QJsonObject returns its keys sorted, so the expected list does not depend on the order in
    // which they were written.
    EXPECT_EQ(written.value(QStringLiteral("permissions")).toObject().keys(),
        (QStringList{QStringLiteral("admin"), QStringLiteral("push")}));

    const QByteArray stored = QJsonDocument(QJsonArray{written}).toJson();
    // What was written has to be read with fieldNames. The default looks for GitHub's names, such
    // as full_name, and would miss required members here.
    EXPECT_EQ(decodeJson<QList<GHRepo>>(stored, JsonKeys::fieldNames), QList<GHRepo>{repo});

    const GHUser user{QStringLiteral("octo"), std::nullopt};
    // The user without an avatar is written with its login alone, by the same rule as the
    // repository's description.
    EXPECT_EQ(encodeJsonValue(user), QJsonValue(QJsonObject{{QStringLiteral("login"), QStringLiteral("octo")}}));
    const GHUser withAvatar{QStringLiteral("octo"), QStringLiteral("https://avatars/1")};
    EXPECT_EQ(decodeJsonValue<GHUser>(encodeJsonValue(withAvatar), JsonKeys::fieldNames), withAvatar);
    EXPECT_TRUE(encodeJsonValue(withAvatar).toObject().contains(QStringLiteral("avatarUrl")));
}

TEST(GHRecords, EqualValuesHashAlikeAndEveryFieldCounts)
{
    const GHRepo a = decodeJson<GHRepo>(bytes(repoReply()));
    GHRepo b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The seed has to be passed on in the same way for equal values. QHash and QSet use a seed of
    // their own, so agreeing at the default seed alone would not be enough.
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
    // The dereference relies on the fixture having permissions. The change sits inside a record
    // inside an optional, two levels below the repository.
    b.permissions->push = std::nullopt;
    EXPECT_NE(a, b) << "a nested optional flag counts";
    GHRepo c = a;
    c.description.reset();
    EXPECT_NE(a, c);
    // Four repositories go in and the second a is dropped, which leaves a, b and c.
    EXPECT_EQ((QSet<GHRepo>{a, b, c, a}).size(), 3);

    const GHPull pull = decodeJson<GHPull>(bytes(pullReply()));
    GHPull noTeams = pull;
    // No teams and an empty list of teams are different answers, so the hash has to take in
    // whether the list is present and not just its elements.
    noTeams.requestedTeams = std::nullopt;
    GHPull emptyTeams = pull;
    emptyTeams.requestedTeams = QList<GHTeam>();
    EXPECT_NE(noTeams, emptyTeams) << "absent differs from an empty list";
    EXPECT_NE(qHash(noTeams), qHash(emptyTeams));

    const GHBranch branch =
        decodeJson<GHBranch>(R"({"name": "main", "commit": {"sha": "abc", "url": "u"}, "protected": true})");
    // The reply's url and protected are not part of the record, so it equals a branch built from a
    // name and a sha. Changing one letter of the nested sha is enough to make it unequal.
    EXPECT_EQ(branch, (GHBranch{QStringLiteral("main"), {QStringLiteral("abc")}}));
    EXPECT_NE(branch, (GHBranch{QStringLiteral("main"), {QStringLiteral("abd")}}));
    EXPECT_EQ(qHash(branch), qHash(GHBranch{QStringLiteral("main"), {QStringLiteral("abc")}}));
}

TEST(GHIssue, DecodesIssuesAndPullRequestsInIssueForm)
{
    const GHIssue issue = decodeJson<GHIssue>(bytes(issueReply()));
    EXPECT_EQ(issue.number, 12);
    EXPECT_EQ(issue.body, std::nullopt);
    EXPECT_EQ(issue.user, (GHUser{QStringLiteral("octo"), QStringLiteral("https://avatars/1")}));
    EXPECT_EQ(issue.labels, QList<GHLabel>{{QStringLiteral("bug")}});
    // An issue and a pull request arrive in the same form. What tells them apart is whether this
    // member is present.
    EXPECT_EQ(issue.pullRequest, std::nullopt);
    EXPECT_EQ(issue.draft, std::nullopt);

    const GHIssue pr = decodeJson<GHIssue>(bytes(edited(issueReply(), [](QJsonObject& o) {
        // The link counts by being there. None of its members are kept in a way that sets it
        // apart, so the decoded value equals a default-made PRLink.
        o.insert(QStringLiteral("pull_request"), object(R"({"url": "x", "merged_at": null})"));
        o.insert(QStringLiteral("user"), QJsonValue::Null);
        // An empty label list is accepted. Leaving the list out is not, as the next test shows.
        o.insert(QStringLiteral("labels"), QJsonArray());
        o.insert(QStringLiteral("draft"), true);
    })));
    EXPECT_EQ(pr.pullRequest, GHIssue::PRLink{});
    EXPECT_EQ(pr.user, std::nullopt);
    EXPECT_EQ(pr.labels, QList<GHLabel>());
    EXPECT_EQ(pr.draft, true);
}

TEST(GHIssue, AnIssueWithoutLabelsFailsTheWholeSearch)
{
    const QJsonObject noLabels = edited(issueReply(), [](QJsonObject& o) { o.remove(QStringLiteral("labels")); });
    const QJsonObject search{
        {QStringLiteral("total_count"), 2}, {QStringLiteral("items"), QJsonArray{issueReply(), noLabels}}};
    // Written as a try block because the error's content is checked as well as its type. The path
    // counts from zero, so the second item is items[1], and it names the missing member inside
    // that item.
    try {
        decodeJson<GHSearch>(bytes(search));
        FAIL() << "decoded";
    } catch (const JsonDecodingError& e) {
        EXPECT_EQ(e.path(), QStringLiteral("items[1].labels"));
        EXPECT_EQ(e.reason(), QStringLiteral("is missing"));
    }
    // The envelope needs its items and nothing else; total_count may be missing.
    EXPECT_EQ(decodeJson<GHSearch>(R"({"items": []})").items.size(), 0);
}

TEST(GHPull, DecodesNullsAsAbsentAndNeedsTheBranchNames)
{
    const GHPull full = decodeJson<GHPull>(bytes(pullReply()));
    EXPECT_EQ(full.head.repo, GHPull::Ref::Repo{QStringLiteral("octo/hello")});
    EXPECT_EQ(full.autoMerge, GHPull::AutoMerge{QStringLiteral("squash")});
    EXPECT_EQ(full.requestedTeams, (QList<GHTeam>{{QStringLiteral("core"), QStringLiteral("Core")}}));
    EXPECT_EQ(full.nodeId, QStringLiteral("PR_kw"));
    EXPECT_EQ(full.changedFiles, 3);

    // Four kinds of gap at once: a null flag, a missing flag, a null auto_merge, and a head whose
    // repo is null. The head keeps its ref, which is the part it cannot do without.
    const GHPull sparse = decodeJson<GHPull>(bytes(edited(pullReply(), [](QJsonObject& o) {
        o.insert(QStringLiteral("mergeable"), QJsonValue::Null);
        o.remove(QStringLiteral("draft"));
        o.insert(QStringLiteral("auto_merge"), QJsonValue::Null);
        o.insert(QStringLiteral("head"), object(R"({"ref": "feature", "repo": null})"));
    })));
    EXPECT_EQ(sparse.mergeable, std::nullopt);
    EXPECT_EQ(sparse.draft, std::nullopt);
    EXPECT_EQ(sparse.autoMerge, std::nullopt);
    EXPECT_EQ(sparse.head.repo, std::nullopt);

    // This head has a label but no ref, so the pull request fails even though everything else in
    // the reply is intact.
    EXPECT_THROW(decodeJson<GHPull>(bytes(edited(pullReply(),
                     [](QJsonObject& o) { o.insert(QStringLiteral("head"), object(R"({"label": "x"})")); }))),
        JsonDecodingError);

    // Zero is a value here and has to stay apart from a missing count, which makes the decoding
    // fail in the last line.
    const GHBehind behind = decodeJson<GHBehind>(R"({"behind_by": 0, "ahead_by": 3, "status": "ahead"})");
    EXPECT_EQ(behind.behindBy, 0);
    EXPECT_EQ(behind.aheadBy, 3);
    EXPECT_THROW(decodeJson<GHBehind>(R"({"ahead_by": 3})"), JsonDecodingError);
}

TEST(GHComments, DecodeOptionalIdsAndLines)
{
    const auto comments = decodeJson<QList<GHComment>>(R"([
        {"user": {"login": "ana"}, "body": "Same", "created_at": "2024-05-01T10:00:00Z"},
        {"user": {"login": "ana"}, "body": "Same", "created_at": "2024-05-01T10:00:00Z"}])");
    // With no ids the two comments hold the same author, text and time, so they are equal and
    // cannot be told apart by value.
    EXPECT_EQ(comments[0].id, std::nullopt);
    EXPECT_EQ(comments[0], comments[1]);

    const GHReviewComment line = decodeJson<GHReviewComment>(R"({
        "id": 5, "body": "nit", "path": "src/a.cpp", "line": null, "original_line": 12,
        "created_at": "2024-05-01T10:00:00Z", "pull_request_review_id": 80, "start_line": null})");
    // The current line is null while the original one is 12. They are kept in separate fields, and
    // the decoder does not fill one from the other.
    EXPECT_EQ(line.line, std::nullopt);
    EXPECT_EQ(line.originalLine, 12);
    EXPECT_EQ(line.pullRequestReviewId, 80);
    EXPECT_EQ(line.user, std::nullopt);

    const GHReview review =
        decodeJson<GHReview>(R"({"id": 3, "state": "APPROVED", "submitted_at": "2024-05-01T10:00:00Z"})");
    EXPECT_EQ(review.submittedAt, QStringLiteral("2024-05-01T10:00:00Z")) << "timestamps stay text";
    // An id alone does not make a review.
    EXPECT_THROW(decodeJson<GHReview>(R"({"id": 3})"), JsonDecodingError);
}

TEST(GHChecks, DecodeRunsStatusesAndJobs)
{
    const GHCheckRuns runs = decodeJson<GHCheckRuns>(R"({"total_count": 1, "check_runs": [
        {"id": 4, "name": "build", "status": "in_progress", "conclusion": null}]})");
    ASSERT_EQ(runs.checkRuns.size(), 1);
    // The run has not finished, so its conclusion is null. The reply has no app or output at all,
    // and both of those read as absent too.
    EXPECT_EQ(runs.checkRuns[0].conclusion, std::nullopt);
    EXPECT_FALSE(runs.checkRuns[0].app.has_value());
    EXPECT_FALSE(runs.checkRuns[0].output.has_value());
    // The second check run has no status. The first one is complete, yet the whole envelope is
    // refused, so a caller does not see a shortened list of checks.
    EXPECT_THROW(decodeJson<GHCheckRuns>(R"({"check_runs": [{"id": 4, "name": "build", "status": "queued"},
        {"id": 5, "name": "test"}]})"),
        JsonDecodingError);

    const GHCombinedStatus status = decodeJson<GHCombinedStatus>(R"({"state": "success", "statuses": [
        {"context": "ci", "state": "success", "target_url": null, "description": null}]})");
    EXPECT_EQ(status.statuses[0].targetUrl, std::nullopt);
    EXPECT_EQ(status.statuses[0].description, std::nullopt);

    EXPECT_EQ(decodeJson<GHJob>(R"({"id": 1, "name": "build"})").steps, std::nullopt) << "absent, not an empty list";
    const GHJob job = decodeJson<GHJob>(
        R"({"id": 1, "name": "build", "steps": [{"name": "Set up", "conclusion": "success", "number": 1}]})");
    EXPECT_EQ(job.steps->at(0).number, 1);
}

TEST(GHReleasesAndCommits, RequireTheirFlagsAndTheCommit)
{
    const GHRelease release = decodeJson<GHRelease>(R"({"id": 1, "tag_name": "v1", "name": null, "published_at": null,
        "created_at": "2024-05-01T10:00:00Z", "prerelease": false, "draft": true, "html_url": "https://x/v1"})");
    EXPECT_EQ(release.name, std::nullopt);
    EXPECT_EQ(release.publishedAt, std::nullopt);
    EXPECT_TRUE(release.draft);
    // Here prerelease is left out while draft is given. A missing flag is an error and is not
    // taken for false, whereas a null name or publishing time was accepted above.
    EXPECT_THROW(
        decodeJson<GHRelease>(R"({"id": 1, "tag_name": "v1", "created_at": "t", "draft": true, "html_url": "h"})"),
        JsonDecodingError);

    const GHCommit commit = decodeJson<GHCommit>(R"({"sha": "abc", "author": null,
        "commit": {"message": "Fix", "author": {"name": "Ana", "email": "a@x", "date": "2024-05-01T10:00:00Z"}}})");
    // There are two authors: the outer one, with a login, may be null, while the one inside commit
    // still carries a name.
    EXPECT_EQ(commit.author, std::nullopt);
    EXPECT_EQ(commit.commit.author->name, QStringLiteral("Ana"));
    // This reply has no commit member, and the author it does have is an empty object.
    EXPECT_THROW(decodeJson<GHCommit>(R"({"sha": "abc", "author": {}})"), JsonDecodingError);
}

TEST(GHCommit, HeadlineIsTheFirstNonEmptyLine)
{
    // Leading line breaks are skipped and the text is cut at the next one, so the first row gives
    // "Subject". A message with nothing but line breaks gives an empty headline. A line of three
    // spaces counts as non-empty and is returned untrimmed, as in the last row.
    const std::pair<const char*, const char*> cases[] = {
        {"\nSubject\n\nBody line\n", "Subject"},
        {"One line", "One line"},
        {"", ""},
        {"\n\n\n", ""},
        {"   \nSubject", "   "},
    };
    for (const auto& [message, headline] : cases) {
        // The commit is made directly and given just a message, since headline() works from the
        // text and needs no decoded reply.
        GHCommit commit;
        commit.commit.message = QString::fromUtf8(message);
        EXPECT_EQ(commit.headline(), QString::fromUtf8(headline)) << '"' << message << '"';
    }
}

TEST(ComposeRecords, DecodeMilestonesLabelsAndBranches)
{
    const auto milestones = decodeJson<QList<GHMilestone>>(R"([
        {"number": 1, "title": "v1", "state": null, "due_on": null},
        {"number": 2, "title": "v2", "state": "open", "due_on": "2024-06-01T07:00:00Z"}])");
    EXPECT_EQ(milestones[0].state, std::nullopt);
    EXPECT_EQ(milestones[0].dueOn, std::nullopt);
    EXPECT_EQ(milestones[1].dueOn, QStringLiteral("2024-06-01T07:00:00Z"));
    // The second milestone has no title, so the page fails although the first is complete. State
    // and due date may be missing, as the first one shows.
    EXPECT_THROW(decodeJson<QList<GHMilestone>>(R"([{"number": 1, "title": "v1"}, {"number": 2}])"), JsonDecodingError);

    const auto labels =
        decodeJson<QList<GHLabelInfo>>(R"([{"name": "bug", "color": "d73a4a", "description": null, "default": true}])");
    // The label's default flag is not part of this record, and its null description is absent.
    EXPECT_EQ(labels, (QList<GHLabelInfo>{{QStringLiteral("bug"), QStringLiteral("d73a4a"), std::nullopt}}));

    // A branch is of no use here without its commit, so a null one is refused rather than read as
    // absent.
    EXPECT_THROW(decodeJson<QList<GHBranch>>(R"([{"name": "main", "commit": null}])"), JsonDecodingError);
}

TEST(GHRepoSettings, MergeMethodsKeepAllowedAndNeverEmpty)
{
    struct Case {
        const char* reply;
        QStringList methods;
    };
    // A flag that is missing or null counts as allowed, so an empty reply gives all three methods.
    // With merge off, squash missing and rebase null, the result is squash and rebase. When all
    // three are off the list falls back to merge, so it is never empty; allow_auto_merge has no
    // say in it. The order is fixed as merge, squash, rebase.
    const Case cases[] = {
        {"{}", {QStringLiteral("merge"), QStringLiteral("squash"), QStringLiteral("rebase")}},
        {R"({"allow_merge_commit": false, "allow_squash_merge": true, "allow_rebase_merge": false})",
            {QStringLiteral("squash")}},
        {R"({"allow_merge_commit": false, "allow_rebase_merge": null})",
            {QStringLiteral("squash"), QStringLiteral("rebase")}},
        {R"({"allow_merge_commit": false, "allow_squash_merge": false, "allow_rebase_merge": false, "allow_auto_merge": true})",
            {QStringLiteral("merge")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeJson<GHRepoSettings>(c.reply).mergeMethods(), c.methods) << c.reply;
}

TEST(PRCheck, StatesFromRawValuesAndEquality)
{
    // The numbers are pinned: 0 is fail, 3 is pass and 4 is skipped. Values just outside the
    // range, 5 and -1, give no state instead of being forced into one.
    EXPECT_EQ(PRCheck::stateFromRaw(3), PRCheck::State::pass);
    EXPECT_EQ(PRCheck::stateFromRaw(0), PRCheck::State::fail);
    EXPECT_EQ(PRCheck::stateFromRaw(5), std::nullopt);
    EXPECT_EQ(PRCheck::stateFromRaw(-1), std::nullopt);
    EXPECT_EQ(PRCheck::rawValue(PRCheck::State::skipped), 4);

    const PRCheck passing{QStringLiteral("build"), PRCheck::State::pass, std::nullopt, std::nullopt, 9, true};
    // The copy differs in its state alone. The name is the same in both, so equality cannot rest
    // on the name.
    PRCheck failing = passing;
    failing.state = PRCheck::State::fail;
    EXPECT_NE(passing, failing);
    EXPECT_EQ(passing.name, failing.name);
    EXPECT_EQ(qHash(passing), qHash(PRCheck(passing)));
    // Three checks go in and 2 stay: the repeated passing one is dropped, and the failing one is
    // kept beside it despite the shared name.
    EXPECT_EQ((QSet<PRCheck>{passing, failing, passing}).size(), 2);
}
