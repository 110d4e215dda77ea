// Opening a file for editing and committing it back, against the GitHub
// stand-in: what goes out, in which order, and what the user reads when
// GitHub says no.

#include "code/file_editing.h"
#include "github/github_error.h"
#include "model/overlays.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/task_wait.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
namespace file_editing_integration_test {

class FileEditing : public ::testing::Test {
protected:
    // Requests recorded by an earlier test would otherwise show up in lines() and in the checks
    // that nothing was sent.
    FileEditing()
    {
        apiStandIn().clearRequests();
        gh.token = QStringLiteral("token-1");
        repo = Records::repo(QStringLiteral("octo/editing"));
    }

    // GitHub's contents reply, its Base64 wrapped at 60 characters.
    static StandInReply blob(const QByteArray& bytes, const QString& encoding = QStringLiteral("base64"))
    {
        // Sixty Base64 characters carry 45 bytes, so a 180-byte text arrives as four lines of 60
        // and decoding has to cope with the line feeds between them. An empty file skips the loop
        // and yields empty content without a line feed.
        QByteArray wrapped;
        const QByteArray base64 = bytes.toBase64();
        for (qsizetype i = 0; i < base64.size(); i += 60)
            wrapped += base64.mid(i, 60) + '\n';
        return StandIn::json(
            200, QJsonObject{{"sha", "blob-1"}, {"content", QString::fromLatin1(wrapped)}, {"encoding", encoding}});
    }

    // Gives nullopt when the file could not be opened; the reason, if there is one, is then in the
    // overlays' toast and not in the result.
    std::optional<EditTarget> open(const QString& path) { return finish(openFileEditor(gh, repo, path, overlays)); }
    // Sends the same sha that blob() hands out, as if the file had been opened just before. The
    // result is the pull request's number for a new branch and nullopt for a direct commit, so
    // nullopt does not mean failure here.
    std::optional<qint64> commit(
        const QString& path, const QString& message, bool newBranch, const QString& login = QStringLiteral("user1"))
    {
        return finish(commitFileEdit(
            gh, login, repo, path, QStringLiteral("blob-1"), QByteArray("new text\n"), message, newBranch));
    }
    // For commits that must fail with a GitHubError; returns the error's description, which is the
    // text the user reads. Unlike opening, a failed commit reports through the error, not through
    // a toast.
    QString commitFailure(const QString& path, bool newBranch)
    {
        return failureOf<GitHubError>(commitFileEdit(gh, QStringLiteral("user1"), repo, path, QStringLiteral("blob-1"),
                                          QByteArray("x"), QStringLiteral("Update it"), newBranch))
            .description();
    }

    // GitHub's side of a commit on a new branch, up to the pull request.
    void acceptNewBranch(const QString& contentsPath,
        const StandInReply& contentsReply = StandIn::json(200, QJsonObject{}),
        const StandInReply& pullReply = StandIn::json(201, QJsonObject{{"number", 42}}))
    {
        // The routes stand in the order the calls are made. The sha given here must come back in
        // the request that creates the branch.
        apiStandIn().route("GET", QStringLiteral("/repos/octo/editing/git/ref/heads/main"),
            StandIn::json(200, QJsonObject{{"object", QJsonObject{{"sha", "base-commit"}}}}));
        apiStandIn().route("POST", QStringLiteral("/repos/octo/editing/git/refs"), StandIn::json(201, QJsonObject{}));
        // An error passed as contentsReply or pullReply stops the commit after the branch already
        // exists. A direct commit uses this route alone, so the helper serves both kinds.
        apiStandIn().route("PUT", contentsPath, contentsReply);
        apiStandIn().route("POST", QStringLiteral("/repos/octo/editing/pulls"), pullReply);
    }

    // A body that isn't a JSON object parses to an empty object, so a bad request shows up as a
    // failed comparison rather than a crash.
    static QJsonObject body(const RecordedRequest& request) { return QJsonDocument::fromJson(request.body).object(); }
    // One "METHOD path" entry for each request in the order sent. The path stays percent-encoded
    // and leaves out the query, which tests check through queryItem() or rawQuery.
    static QStringList lines()
    {
        QStringList sent;
        for (const RecordedRequest& r : apiStandIn().requests())
            sent.append(QString::fromLatin1(r.method) + u' ' + r.path);
        return sent;
    }
    // No toast and an empty toast look the same here; tests that must prove there was none ask
    // overlays.toast() itself.
    QString toast() const { return overlays.toast().value_or(QString()); }

    // Has to stay above overlays: members are initialised in the order of declaration, and
    // overlays is constructed from the clock.
    ManualClock clock;
    Overlays overlays{clock};
    GitHub gh;
    GHRepo repo;
};

TEST_F(FileEditing, OpensTheDefaultBranchsTextWithItsSha)
{
    struct Case {
        const char* name;
        // What GitHub holds, against the text the editor shows for it. EditTarget carries both, so
        // line endings and a byte-order mark are still known after the text has been normalised.
        QByteArray bytes;
        QString text;
    };
    // The first text is 9 bytes repeated 20 times, enough to need several Base64 lines. In the
    // byte-order mark case both the CR LF and the lone CR turn into a single line feed, giving
    // three lines.
    const Case cases[] = {
        {"text over several wrapped lines", QByteArray("# Title\n\n").repeated(20),
            QString("# Title\n\n").repeated(20)},
        // The editor shows line feeds and no mark; the bytes keep both.
        {"UTF-8 beyond ASCII with CR LF", "Grüße, 世界\r\n", QStringLiteral("Grüße, 世界\n")},
        {"a byte-order mark", "\xEF\xBB\xBFmarked\r\nold Mac\rend", QStringLiteral("marked\nold Mac\nend")},
        {"an empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apiStandIn().clearRequests();
        // Each round routes the same path again, so the loop relies on the newest reply being the
        // one served.
        apiStandIn().route("GET", QStringLiteral("/repos/octo/editing/contents/docs/guide.md"), blob(c.bytes));
        const std::optional<EditTarget> target = open(QStringLiteral("docs/guide.md"));
        // Stops the test before the dereference below, which would be undefined on an empty
        // optional.
        ASSERT_TRUE(target);
        EXPECT_EQ(*target, (EditTarget{QStringLiteral("docs/guide.md"), c.text, QStringLiteral("blob-1"), c.bytes}));
        // The branch is named in the query even though it is the default one, so the text comes
        // from the same branch that a direct commit writes to.
        EXPECT_EQ(apiStandIn().lastRequest().queryItem(QStringLiteral("ref")), "main");
        EXPECT_EQ(overlays.toast(), std::nullopt);
    }
}

TEST_F(FileEditing, RefusesWhatIsNotTextWithAToast)
{
    // The length is explicit, and the NUL appended next makes nine bytes. The first byte cannot
    // start a UTF-8 sequence either, so this image fails on two counts; the cases after it
    // separate the two.
    QByteArray image("\x89PNG\r\n\x1a\n", 8);
    image.append('\0');
    struct Case {
        const char* name;
        StandInReply reply;
    };
    // "text\0more" is valid UTF-8 and fails only for its NUL, which needs the explicit length 9 to
    // get past the end of the literal. "caf\xe9" has no NUL and fails only as UTF-8. "QQ=Q==" has
    // padding in the middle, which a lenient decoder would let through.
    const Case cases[] = {
        // GitHub inlines no file over 1,000,000 bytes: it answers without Base64.
        {"too large to inline",
            StandIn::json(200, QJsonObject{{"sha", "blob-1"}, {"content", ""}, {"encoding", "none"}})},
        {"no content", StandIn::json(200, QJsonObject{{"sha", "blob-1"}, {"encoding", "base64"}})},
        {"an image", blob(image)},
        {"one NUL byte", blob(QByteArray("text\0more", 9))},
        {"not UTF-8", blob("caf\xe9\n")},
        {"broken Base64",
            StandIn::json(200, QJsonObject{{"sha", "blob-1"}, {"content", "QQ=Q=="}, {"encoding", "base64"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All the cases expect the same sentence, so a toast left from the previous round would
        // hide a case that shows none.
        overlays.dismissToast();
        apiStandIn().route("GET", QStringLiteral("/repos/octo/editing/contents/assets/logo.png"), c.reply);
        EXPECT_EQ(open(QStringLiteral("assets/logo.png")), std::nullopt);
        EXPECT_EQ(toast(), "assets/logo.png is too large or isn't text, so edit it on GitHub.");
    }
}

TEST_F(FileEditing, AFailedOpeningSaysWhyAndNoClientSaysNothing)
{
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/editing/contents/gone.md"), StandIn::errorReply(404, "Not Found"));
    EXPECT_EQ(open(QStringLiteral("gone.md")), std::nullopt);
    EXPECT_EQ(toast(), "Couldn't open gone.md: GitHub: Not Found (404)");

    overlays.dismissToast();
    // Drops the failed request from the first half, so that the empty list at the end speaks only
    // for the call without a client.
    apiStandIn().clearRequests();
    EXPECT_EQ(finish(openFileEditor(std::nullopt, repo, QStringLiteral("gone.md"), overlays)), std::nullopt);
    EXPECT_EQ(overlays.toast(), std::nullopt);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

TEST_F(FileEditing, PathsGoOutAsEncodedSegments)
{
    // The slashes stay as separators while each piece between them is encoded. A raw # would begin
    // the fragment, a raw ? the query, and a raw % would be read as the start of an escape.
    const QString path = QStringLiteral("odd dir/a#b/100%?.md");
    const QString encoded = QStringLiteral("/repos/octo/editing/contents/odd%20dir/a%23b/100%25%3F.md");
    apiStandIn().route("GET", encoded, blob("hello\n"));
    apiStandIn().route("PUT", encoded, StandIn::json(200, QJsonObject{}));
    ASSERT_TRUE(open(path));
    EXPECT_EQ(commit(path, QStringLiteral("Update it"), false), std::nullopt);
    EXPECT_EQ(lines(), (QStringList{"GET " + encoded, "PUT " + encoded}));
    // The PUT names its branch in the JSON body, so a query here could only come from a badly
    // encoded path.
    EXPECT_TRUE(apiStandIn().lastRequest().rawQuery.isEmpty());
}

TEST_F(FileEditing, ADirectCommitWritesTheFileToTheDefaultBranch)
{
    apiStandIn().route(
        "PUT", QStringLiteral("/repos/octo/editing/contents/src/app.txt"), StandIn::json(200, QJsonObject{}));
    EXPECT_EQ(commit(QStringLiteral("src/app.txt"), QStringLiteral("Update app.txt"), false), std::nullopt);
    ASSERT_EQ(lines(), QStringList{"PUT /repos/octo/editing/contents/src/app.txt"});
    // Compares the whole object, so an extra field fails as well. The sha is that of the opened
    // version, which lets GitHub refuse the write if the file has changed since. The content goes
    // out as unwrapped Base64.
    EXPECT_EQ(body(apiStandIn().lastRequest()),
        (QJsonObject{{"message", "Update app.txt"},
            {"content", QString::fromLatin1(QByteArray("new text\n").toBase64())}, {"sha", "blob-1"},
            {"branch", "main"}}));
}

TEST_F(FileEditing, ANewBranchCarriesTheCommitIntoAPullRequest)
{
    acceptNewBranch(QStringLiteral("/repos/octo/editing/contents/docs/Read%20Me.md"));
    // The 42 comes from the number in the reply to the pull request. The message has a blank line,
    // an indent and a final line feed to show how it is split further down.
    EXPECT_EQ(commit(QStringLiteral("docs/Read Me.md"), QStringLiteral("Fix typo\n\n  in the intro\n"), true), 42);
    const QList<RecordedRequest> sent = apiStandIn().requests();
    // An assertion rather than an expectation, since the lines below index sent up to 3.
    ASSERT_EQ(lines(),
        (QStringList{"GET /repos/octo/editing/git/ref/heads/main", "POST /repos/octo/editing/git/refs",
            "PUT /repos/octo/editing/contents/docs/Read%20Me.md", "POST /repos/octo/editing/pulls"}));
    // The name ends in randomly drawn digits, so only its start can be fixed. The rest of the test
    // takes the branch from this request and checks that the later ones use the same name.
    const QString ref = body(sent[1])["ref"].toString();
    EXPECT_TRUE(ref.startsWith(QStringLiteral("refs/heads/user1-read-me-md-"))) << ref.toStdString();
    // The new branch starts at the commit main pointed to in the first reply.
    EXPECT_EQ(body(sent[1])["sha"], "base-commit");
    const QString branch = ref.mid(QStringLiteral("refs/heads/").size());
    EXPECT_EQ(body(sent[2])["branch"], branch);
    EXPECT_EQ(body(sent[2])["sha"], "blob-1");
    // The first line of the message becomes the title and the trimmed rest the body. The head is
    // the bare branch name, without the refs/heads/ that the ref request needs.
    EXPECT_EQ(body(sent[3]),
        (QJsonObject{{"title", "Fix typo"}, {"body", "in the intro"}, {"head", branch}, {"base", "main"}}));
}

TEST_F(FileEditing, WithoutASignedInUserTheBranchStartsWithEdit)
{
    // The empty login passed below makes the prefix fall back to "edit".
    acceptNewBranch(QStringLiteral("/repos/octo/editing/contents/a.txt"));
    EXPECT_EQ(commit(QStringLiteral("a.txt"), QStringLiteral("One line"), true, QString()), 42);
    const QList<RecordedRequest> sent = apiStandIn().requests();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_TRUE(body(sent[1])["ref"].toString().startsWith(QStringLiteral("refs/heads/edit-a-txt-")));
    // A message of one line still sends the body field, as an empty string; a missing field would
    // not compare equal.
    EXPECT_EQ(body(sent[3])["body"], "");
}

TEST_F(FileEditing, GitHubsRefusalsOfTheUpdateReadAsSentences)
{
    const QString contents = QStringLiteral("/repos/octo/editing/contents/docs/guide.md");
    struct Case {
        const char* name;
        bool newBranch;
        StandInReply reply;
        // Only the start of the text, because a commit on a new branch adds a sentence with the
        // branch's random name.
        QString sentence;
    };
    const QString conflict =
        QStringLiteral("docs/guide.md changed on GitHub since you opened it. Copy your text, then edit it again.");
    // The status alone doesn't decide. A 409 counts as a conflict when its message says "does not
    // match"; other 409s keep GitHub's words. "Protected" is matched in any case and with 403, 409
    // or 422, but only for a direct commit, since the advice to use a new branch is no help on
    // one. Paragraphs are joined into one line and the last full stop gives way to the status, as
    // in "signatures (409)".
    const Case cases[] = {
        {"conflict, direct", false, StandIn::errorReply(409, "sha does not match"), conflict},
        {"conflict, new branch", true, StandIn::errorReply(409, "sha does not match"), conflict},
        {"stale sha as GitHub words it", false, StandIn::errorReply(409, "docs/guide.md does not match 9f2c1e0b7a"),
            conflict},
        {"required status check, direct", false, StandIn::errorReply(409, "Required status check \"ci\" is expected."),
            "GitHub: Required status check \"ci\" is expected (409)"},
        {"rule violations in paragraphs, new branch", true,
            StandIn::errorReply(409, "Repository rule violations found\n\nCommits must have verified signatures.\n\n"),
            "GitHub: Repository rule violations found. Commits must have verified signatures (409). The branch "},
        {"protected as 409, direct", false,
            StandIn::errorReply(409, "Protected branch update failed for refs/heads/main."),
            "main is protected. Commit to a new branch with a pull request instead."},
        {"ruleset, direct", false, StandIn::errorReply(409, "Repository rule violations found"),
            "GitHub: Repository rule violations found (409)"},
        {"ruleset, new branch", true, StandIn::errorReply(409, "Repository rule violations found"),
            "GitHub: Repository rule violations found (409)"},
        {"protected, direct", false, StandIn::errorReply(403, "Branch is PROTECTED"),
            "main is protected. Commit to a new branch with a pull request instead."},
        {"protected rule as 422, direct", false,
            StandIn::errorReply(422, "Changes must be made through a pull request; protected"),
            "main is protected. Commit to a new branch with a pull request instead."},
        {"422 without protection", false, StandIn::errorReply(422, "Invalid request"), "GitHub: Invalid request (422)"},
        {"protected on the new branch stays GitHub's", true, StandIn::errorReply(403, "Branch is protected"),
            "GitHub: Branch is protected (403)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apiStandIn().clearRequests();
        acceptNewBranch(contents, c.reply);
        const QString text = commitFailure(QStringLiteral("docs/guide.md"), c.newBranch);
        EXPECT_TRUE(text.startsWith(c.sentence)) << text.toStdString();
        // By the time the PUT is refused, a new-branch commit has already created its branch, so
        // the user must be told of it. A direct commit creates none and must not mention one.
        EXPECT_EQ(text.contains(QStringLiteral(" is left on GitHub.")), c.newBranch) << text.toStdString();
    }
}

TEST_F(FileEditing, AFailureAfterTheBranchWasMadeNamesTheBranch)
{
    // The file is written and only the last of the four calls fails.
    acceptNewBranch(QStringLiteral("/repos/octo/editing/contents/a.txt"), StandIn::json(200, QJsonObject{}),
        StandIn::errorReply(422, "A pull request already exists"));
    const QString text = commitFailure(QStringLiteral("a.txt"), true);
    // Index 1 is the request that created the branch, the only place to learn its drawn name.
    const QString branch = body(apiStandIn().requests()[1])["ref"].toString().mid(QStringLiteral("refs/heads/").size());
    EXPECT_EQ(text, "GitHub: A pull request already exists (422). The branch " + branch + " is left on GitHub.");
}

TEST_F(FileEditing, AFailureBeforeTheBranchStopsThereAndNamesNone)
{
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/editing/git/ref/heads/main"), StandIn::errorReply(404, "Not Found"));
    EXPECT_EQ(commitFailure(QStringLiteral("a.txt"), true), "GitHub: Not Found (404)");
    // Without main's commit there is nothing to branch from, so neither the branch nor the file is
    // attempted.
    EXPECT_EQ(lines(), QStringList{"GET /repos/octo/editing/git/ref/heads/main"});
}

TEST_F(FileEditing, WithoutAClientNothingIsSent)
{
    const GitHubError error = failureOf<GitHubError>(commitFileEdit(std::nullopt, QStringLiteral("user1"), repo,
        QStringLiteral("a.txt"), QStringLiteral("blob-1"), QByteArray("x"), QStringLiteral("m"), false));
    // Checks the kind of the error, not its wording. Opening without a client ends silently,
    // whereas a commit has to fail so that the caller doesn't take it for done.
    EXPECT_TRUE(error.as<GitHubError::SignedOut>());
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

} // namespace file_editing_integration_test
} // namespace
