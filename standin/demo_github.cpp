/*
 * Answers GitHub's REST and GraphQL requests from a sample held in memory. The constructor
 * registers the routes; a handler then runs on each request and reads m_sample afresh, so a
 * comment, review or merge sent by the client shows in later reads. Other replies are built once
 * at registration and stay as they were. Ids and commit hashes are not stored but computed from
 * names, which is how separate routes agree on them: a formula changed in one place must change
 * wherever it is repeated. Viewed files and resolved threads are kept beside the sample, in
 * m_viewed and m_resolvedBy.
 */
#include "demo_github.h"

#include "demo_avatar.h"
#include "demo_search.h"
#include "stand_in_reply.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QJsonValue>

#include <algorithm>

namespace {

// Ends in a slash, so what is appended to it must start without one.
const QString web = QStringLiteral("https://github.com/");

// A stable made-up commit id for a name.
QString shaOf(const QString& name)
{
    // SHA-1 in hex gives 40 characters, the length of a git commit id. The name decides the
    // meaning: a conversation's key gives its head commit, "repo:branch" gives a base commit, and
    // the key with ":merged" gives the merge commit.
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Maps a name to an eight-digit id from 10000000 to 99999999: a hash of 90000005 leaves 5 and
// becomes 10000005. Callers multiply the result by 10 or 100 and add an index, which outgrows 32
// bits, hence qint64.
qint64 numberOf(const QString& name) { return qint64(qHash(name) % 90000000) + 10000000; }

// Counts a diff's added and removed lines, in that order. A one-file diff whose hunk holds "-a",
// "+b" and "+c" gives {2, 1}.
std::pair<qint64, qint64> diffCounts(const QString& diff)
{
    qint64 added = 0;
    qint64 removed = 0;
    for (const QString& line : diff.split(u'\n')) {
        // The file headers "--- a/x" and "+++ b/x" begin with the same signs as changed lines.
        // Without this skip each changed file would add one to both counts.
        if (line.startsWith(QLatin1String("+++")) || line.startsWith(QLatin1String("---")))
            continue;
        if (line.startsWith(u'+'))
            ++added;
        else if (line.startsWith(u'-'))
            ++removed;
    }
    return {added, removed};
}

// The package ecosystem a manifest belongs to, as the dependency review names it.
QString ecosystemOf(const QString& manifest)
{
    // The manifest is told by the end of its path, so "server/go.mod" works as well as "go.mod".
    // What matches no test here, such as "package.json", falls through to npm.
    if (manifest.endsWith(QLatin1String("go.mod")))
        return QStringLiteral("gomod");
    if (manifest.endsWith(QLatin1String(".toml")) || manifest.endsWith(QLatin1String(".txt")))
        return QStringLiteral("pip");
    return QStringLiteral("npm");
}

// Gives keys such as "owner/name#12". Head commits, record ids, thread ids and viewed-file entries
// are all derived from this text, so a change to its form changes every one of them together.
QString conversationKey(const DemoConversation& c) { return c.repo + u'#' + QString::number(c.number); }

}

// Cuts one page out of a full list, by the request's page and per_page items. A page past the end
// gives an empty array, which tells a client that it has read everything.
QJsonArray pageOf(const QJsonArray& all, const RecordedRequest& request)
{
    // A page that is absent or not a number reads as 0 and becomes page 1, as does a negative one.
    const int page = qMax(1, request.queryItem(QStringLiteral("page")).toInt());
    const int perPage = qBound(1, request.queryItem(QStringLiteral("per_page")).toInt(), 100);
    // An absent per_page must be told apart here, since the bound above would have turned its 0
    // into pages of one item. It gets 30, GitHub's usual page size.
    const int size = request.queryItem(QStringLiteral("per_page")).isEmpty() ? 30 : perPage;
    QJsonArray slice;
    // For page 2 of 45 items at 30 a page, i runs from 30 to 44 and 15 items are returned. The
    // cast comes before the multiplication, so a huge page number does not overflow an int.
    for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && i < qsizetype(page) * size; ++i)
        slice.append(all.at(i));
    return slice;
}

// Registers the whole API up front. The handlers capture this object, so it has to outlive the
// serving of its routes.
DemoGitHub::DemoGitHub(GitHubStandIn& server, DemoSample sample, QDateTime started, Clock clock)
    : m_server(server)
    , m_sample(std::move(sample))
    , m_started(std::move(started))
    , m_clock(std::move(clock))
{
    m_store.setRecordingRequests(false);
    // The signed-in user's own record is the common user record with a few fields more. It is
    // built once, so the repository count is that of the sample at the start.
    QJsonObject me = user(m_sample.login);
    me.insert(QStringLiteral("name"), m_sample.name);
    me.insert(QStringLiteral("public_repos"), m_sample.repos.size());
    serveJson(QStringLiteral("/user"), me);

    QJsonArray repos;
    for (const DemoRepo& repo : std::as_const(m_sample.repos)) {
        // The list entry is built now, so its count of open conversations is the one at the start.
        // The same holds for the single record that serveRepo registers.
        repos.append(repoJson(repo));
        serveRepo(repo);
        serveTriage(repo);
        serveCode(repo);
        // A repository without commits still has triage, code and member routes, but its branch
        // list is empty, and the routes for composing, actions and security are left out.
        if (repo.empty) {
            serveJson(QStringLiteral("/repos/%1/branches").arg(repo.fullName), QJsonArray{});
            serveMembers(repo);
            continue;
        }
        serveCompose(repo);
        serveMembers(repo);
        serveActions(repo);
        serveSecurity(repo);
    }
    // The handler takes its own copy of the array, because the local one is gone when the
    // constructor returns.
    serve("GET", QStringLiteral("/user/repos"),
        [repos](const RecordedRequest& request) { return StandIn::json(200, pageOf(repos, request)); });

    // A pull request is an issue as well on GitHub, so it gets the issue routes first and the pull
    // routes on top. Its general comments are read and posted through the former.
    for (const DemoConversation& conversation : std::as_const(m_sample.conversations)) {
        serveConversation(conversation);
        if (conversation.isPR)
            servePull(conversation);
    }
    serveSearch();
    serveGraphQL();
    serveNotifications();
    serveAvatars();
    serveRemoteServices();
    serveFeedback();
    serveFeed();
    // Maps emoji names to pictures, whose file names are the Unicode code points in hex. The
    // pictures themselves lie on GitHub's host, not on this server.
    serveJson(QStringLiteral("/emojis"),
        QJsonObject{
            {QStringLiteral("tada"),
                QStringLiteral("https://github.githubassets.com/images/icons/emoji/unicode/1f389.png?v8")},
            {QStringLiteral("rocket"),
                QStringLiteral("https://github.githubassets.com/images/icons/emoji/unicode/1f680.png?v8")},
            {QStringLiteral("eyes"),
                QStringLiteral("https://github.githubassets.com/images/icons/emoji/unicode/1f440.png?v8")},
            {QStringLiteral("+1"),
                QStringLiteral("https://github.githubassets.com/images/icons/emoji/unicode/1f44d.png?v8")},
        });
}

// Wraps a handler with what the token-bearing routes share: the check of the token, the request
// count and the rate limit headers. The route is returned so that a caller can adjust it further,
// as serveRepo does to hold back a reply. Routes that must answer without a token go to m_server
// directly instead.
GitHubStandIn::Route& DemoGitHub::serve(const QByteArray& method, const QString& path, Handler handler)
{
    return m_server.route(method, path, [this, handler = std::move(handler)](const RecordedRequest& request) {
        const bool signedIn = request.header("Authorization") == QByteArray("Bearer ") + token;
        // The handler does not run when the token is wrong or absent, so a refused request changes
        // nothing in the sample.
        StandInReply reply = signedIn ? handler(request) : StandIn::errorReply(401, QStringLiteral("Bad credentials"));
        ++m_requestsAnswered;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The limit resets at the next full hour in epoch seconds: 7300 / 3600 is 2, plus 1 is 3,
        // which gives 10800. On the hour itself, at 7200, the result is 10800 too, so the reset
        // always lies ahead.
        const qint64 hourEnd = (now.toSecsSinceEpoch() / 3600 + 1) * 3600;
        // The remainder falls from 4999 after the first request to 4001 after the 999th, and is
        // back at 5000 on the 1000th. It therefore never comes near zero, however long the demo
        // runs. Refused requests count as well.
        reply.headers.append(StandIn::rateLimitHeaders(5000 - m_requestsAnswered % 1000, 5000, hourEnd));
        return reply;
    });
}

// Pictures carry no token, as on GitHub's own picture host.
void DemoGitHub::serveAvatars()
{
    // A set, since the same person turns up as author, commenter and reviewer, and needs one
    // picture route.
    QSet<QString> logins{m_sample.login};
    for (const DemoRepo& repo : std::as_const(m_sample.repos)) {
        for (const QString& login : repo.assignable)
            logins.insert(login);
    }
    for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
        logins.insert(c.author);
        for (const DemoComment& comment : c.comments)
            logins.insert(comment.author);
        for (const DemoReview& review : c.reviews)
            logins.insert(review.author);
    }
    // The path must match the avatar_url that user() writes. The picture is drawn here, once per
    // login, and not on each request.
    for (const QString& login : std::as_const(logins))
        m_server.route("GET", QStringLiteral("/avatars/") + login,
            StandInReply{200, {{"Content-Type", "image/png"}}, demoAvatarPng(login)});
}

void DemoGitHub::serveJson(const QString& path, const QJsonValue& body)
{
    // The body is copied into the handler, so the reply stays the same for the life of the route.
    // Data that a request can change needs serve() with a handler that looks it up instead.
    serve("GET", path, [body](const RecordedRequest&) { return StandIn::json(200, body); });
}

void DemoGitHub::serveRepo(const DemoRepo& repo)
{
    const QString base = QStringLiteral("/repos/") + repo.fullName;
    // The merge settings are added to the single record and not to the entries of the repository
    // list, so a client has to read this path to learn which merge methods are allowed.
    QJsonObject full = repoJson(repo);
    full.insert(QStringLiteral("allow_merge_commit"), true);
    full.insert(QStringLiteral("allow_squash_merge"), true);
    full.insert(QStringLiteral("allow_rebase_merge"), false);
    full.insert(QStringLiteral("allow_auto_merge"), true);
    full.insert(QStringLiteral("delete_branch_on_merge"), true);
    serveJson(base, full);

    // The deployments of a commit: the preview of the pull request it heads, if any.
    serve("GET", base + QStringLiteral("/deployments"), [this, name = repo.fullName](const RecordedRequest& request) {
        QJsonArray found;
        for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
            // The sha is compared with the head computed from the conversation's key. A request
            // without one matches nothing, as a computed hash is never empty, and gets an empty
            // list. The id below uses the same formula as servePull, which serves the statuses
            // under it.
            if (c.repo == name && c.isPR && !c.preview.isEmpty()
                && shaOf(conversationKey(c)) == request.queryItem(QStringLiteral("sha")))
                found.append(
                    QJsonObject{{QStringLiteral("id"), numberOf(conversationKey(c) + QStringLiteral("deployment"))},
                        {QStringLiteral("environment"), QStringLiteral("preview")}});
        }
        return StandIn::json(200, found);
    });

    const QString issues = base + QStringLiteral("/issues");
    // The usual answer to the list, shared by the plain route and the late one. It reads the
    // sample on each call, so a merged pull request leaves the open list at once. Without a state,
    // open ones are meant.
    const Handler list = [this, name = repo.fullName](const RecordedRequest& request) {
        const QString state = request.queryItem(QStringLiteral("state"));
        return StandIn::json(
            200, pageOf(conversationsOf(name, state.isEmpty() ? QStringLiteral("open") : state), request));
    };
    if (!repo.listComesLate) {
        serve("GET", issues, list);
        return;
    }
    // The first read of its open conversations fails and the next comes a
    // few seconds late, so that the inbox shows what it is loading meanwhile.
    serve("GET", issues, [this, issues, list](const RecordedRequest& request) {
        // Reads of other states are answered at once, and they do not use up the one failure meant
        // for the open list.
        if (request.queryItem(QStringLiteral("state")) != QLatin1String("open"))
            return list(request);
        // Puts the ordinary handler in this one's place while this one is still running, so that
        // the failure happens once. The new route then waits for the gate.
        serve("GET", issues, list).holdUntil(m_lateList);
        // The five seconds run from the failed read, not from the start of the demo. The gate is
        // also the timer's receiver, so Qt drops the call if the gate is destroyed first.
        QTimer::singleShot(5000, &m_lateList, &StandInGate::open);
        return StandIn::errorReply(502, QStringLiteral("Server Error"));
    });
}

void DemoGitHub::serveConversation(const DemoConversation& c)
{
    const QString base = QStringLiteral("/repos/%1/issues/%2").arg(c.repo).arg(c.number);
    // Captures the repository and number rather than a reference to the conversation, and looks it
    // up on each request, so the reply carries later changes. The result is dereferenced without a
    // check: a conversation that has routes must stay in the sample.
    serve("GET", base, [this, repo = c.repo, number = c.number](const RecordedRequest&) {
        return StandIn::json(200, issueJson(*conversationNamed(repo, number)));
    });
    serveTriageEdits(c);
    serve("GET", base + QStringLiteral("/comments"), [this, repo = c.repo, number = c.number](const RecordedRequest&) {
        return StandIn::json(200, commentsJson(*conversationNamed(repo, number)));
    });
    // Gives the comments of the sample their edit routes. Those posted later get theirs in the
    // handler below.
    for (qsizetype i = 0; i < c.comments.size(); ++i)
        serveIssueCommentEdits(c, i);
    // A reply joins the conversation, so the page shows it when it reloads.
    serve("POST", base + QStringLiteral("/comments"),
        [this, repo = c.repo, number = c.number](const RecordedRequest& request) {
            DemoConversation& found = *conversationNamed(repo, number);
            const QString body =
                QJsonDocument::fromJson(request.body).object().value(QStringLiteral("body")).toString();
            // A blank body is refused before anything is changed, so a failed post leaves the
            // conversation and its update time alone.
            if (body.trimmed().isEmpty())
                return StandIn::errorReply(422, QStringLiteral("Body cannot be blank"));
            // The clock's time is stored with the new comment, and at() prefers it to the age in
            // hours, which counts back from the start of the demo and could not express a later
            // moment.
            found.comments.append({m_sample.login, body, 0, m_clock()});
            // The zero age moves the conversation to the front of the lists, which sort by it,
            // while touchedAt gives the exact time shown as updated_at.
            found.updatedHoursAgo = 0;
            found.touchedAt = m_clock();
            // Must follow the append, as the index of the new comment is the list's last one. From
            // here on the comment can be edited and deleted like the others.
            serveIssueCommentEdits(found, found.comments.size() - 1);
            const QJsonArray all = commentsJson(found);
            // The new comment is not deleted, so it is the last entry of the array, with the same
            // id that the list route will show.
            return StandIn::json(201, all.last());
        });
}

// Registers PATCH and DELETE for one comment, for both general and line comments. The two kinds
// differ in where they are stored, so the caller passes a function that finds the comment and
// returns its author with pointers to its text and deleted flag. It is called anew on each
// request, because such pointers may not survive a later append to the list.
void DemoGitHub::serveCommentEdits(
    const QString& path, const QString& key, std::function<std::optional<OwnComment>()> find)
{
    // Marks the conversation as just updated. It is found by its key, as the comment that find()
    // returns does not say where it belongs.
    const auto touch = [this, key] {
        for (DemoConversation& c : m_sample.conversations) {
            if (conversationKey(c) == key) {
                c.updatedHoursAgo = 0;
                c.touchedAt = m_clock();
            }
        }
    };
    // GitHub lets only the author change a comment.
    const auto mine = [this, find] {
        std::optional<OwnComment> comment = find();
        // The test for an empty result comes first, since the second half dereferences it. A
        // deleted comment is still in the list, so its flag has to be checked to make it look
        // gone.
        if (!comment || *comment->deleted)
            return std::pair{comment, StandIn::errorReply(404, QStringLiteral("Not Found"))};
        if (comment->author != m_sample.login)
            return std::pair{
                comment, StandIn::errorReply(403, QStringLiteral("Resource not accessible by integration"))};
        // A default reply means that the change may go on. Both handlers test for status 200, so
        // that must remain the default status.
        return std::pair{comment, StandInReply{}};
    };
    serve("PATCH", path, [mine, touch](const RecordedRequest& request) {
        // Ownership is settled before the body is read: someone else's comment gives 403 even when
        // the new text is blank.
        auto [comment, refused] = mine();
        if (refused.status != 200)
            return refused;
        const QString body = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("body")).toString();
        if (body.trimmed().isEmpty())
            return StandIn::errorReply(422, QStringLiteral("Body cannot be blank"));
        *comment->body = body;
        touch();
        return StandIn::json(200, QJsonObject{{QStringLiteral("body"), body}});
    });
    serve("DELETE", path, [mine, touch](const RecordedRequest&) {
        // A second DELETE of the same comment finds the flag already set and gets 404.
        auto [comment, refused] = mine();
        if (refused.status != 200)
            return refused;
        *comment->deleted = true;
        touch();
        return StandInReply{204, {}, {}};
    });
}

void DemoGitHub::serveIssueCommentEdits(const DemoConversation& c, qsizetype index)
{
    // With a conversation number of 12345678, the comment at index 2 gets the id 1234567802.
    // commentsJson repeats this formula, and a client builds the edit path from the id it read
    // there. Two digits are left for the index, so ids keep clear of the next number's range up to
    // index 99.
    const QString key = conversationKey(c);
    serveCommentEdits(QStringLiteral("/repos/%1/issues/comments/%2").arg(c.repo).arg(numberOf(key) * 100 + index), key,
        [this, repo = c.repo, number = c.number, index]() -> std::optional<OwnComment> {
            DemoConversation* found = conversationNamed(repo, number);
            // The index was fixed at registration, so it is checked against the list as it is now
            // before it is used.
            if (!found || index >= found->comments.size())
                return std::nullopt;
            DemoComment& comment = found->comments[index];
            return OwnComment{comment.author, &comment.body, &comment.deleted};
        });
}

void DemoGitHub::serveLineCommentEdits(const DemoConversation& pull, qsizetype index)
{
    // The id comes out the same as in lineCommentsJson, which writes it as the number times 10,
    // times 10 again, plus the index.
    const QString key = conversationKey(pull);
    serveCommentEdits(QStringLiteral("/repos/%1/pulls/comments/%2").arg(pull.repo).arg(numberOf(key) * 100 + index),
        key, [this, repo = pull.repo, number = pull.number, index]() -> std::optional<OwnComment> {
            DemoConversation* found = conversationNamed(repo, number);
            if (!found || index >= found->lineComments.size())
                return std::nullopt;
            DemoLineComment& comment = found->lineComments[index];
            // A line comment stores no author of its own. It belongs to whoever wrote the review
            // that its index points at.
            return OwnComment{found->reviews.at(comment.review).author, &comment.body, &comment.deleted};
        });
}

QJsonArray DemoGitHub::commentsJson(const DemoConversation& c) const
{
    QJsonArray comments;
    for (qsizetype i = 0; i < c.comments.size(); ++i) {
        const DemoComment& comment = c.comments.at(i);
        // Deleted comments are skipped here and not removed from the list, since ids are built
        // from positions. With the middle one of three deleted, the others keep the endings 00 and
        // 02, and their edit routes still fit.
        if (comment.deleted)
            continue;
        comments.append(QJsonObject{
            {QStringLiteral("id"), numberOf(conversationKey(c)) * 100 + i},
            {QStringLiteral("user"), user(comment.author)},
            {QStringLiteral("body"), comment.body},
            {QStringLiteral("created_at"), at(comment.hoursAgo, comment.madeAt)},
            {QStringLiteral("updated_at"), at(comment.hoursAgo, comment.madeAt)},
            {QStringLiteral("html_url"),
                QStringLiteral("%1%2/issues/%3#issuecomment-%4")
                    .arg(web, c.repo)
                    .arg(c.number)
                    .arg(numberOf(conversationKey(c)) * 100 + i)},
        });
    }
    return comments;
}

// The failed check's annotation and log say what its tool said about the change.
void DemoGitHub::serveCheckFailure(const DemoConversation& pull, qint64 jobId)
{
    const QString base = QStringLiteral("/repos/") + pull.repo;
    const DemoCheckFailure& failure = pull.failure;
    // Two annotations: the tool's own message with its file and line, then the runner's closing
    // one, which names no line and says only that the step failed. A client has to cope with the
    // null lines of the second.
    serveJson(base + QStringLiteral("/check-runs/%1/annotations").arg(jobId),
        QJsonArray{QJsonObject{{QStringLiteral("path"), failure.path}, {QStringLiteral("start_line"), failure.line},
                       {QStringLiteral("end_line"), failure.line},
                       {QStringLiteral("annotation_level"), QStringLiteral("failure")},
                       {QStringLiteral("title"), QJsonValue::Null}, {QStringLiteral("message"), failure.message}},
            QJsonObject{{QStringLiteral("path"), QStringLiteral(".github")},
                {QStringLiteral("start_line"), QJsonValue::Null}, {QStringLiteral("end_line"), QJsonValue::Null},
                {QStringLiteral("annotation_level"), QStringLiteral("failure")},
                {QStringLiteral("title"), QJsonValue::Null},
                {QStringLiteral("message"), QStringLiteral("Process completed with exit code 1.")}}});
    // Laid out like a GitHub Actions log: each step's command and settings stand between group
    // markers, then follow the tool's output and the error line. Two steps are shown, the checkout
    // and the lint run that fails.
    QStringList lines{QStringLiteral("##[group]Run actions/checkout@v4"), QStringLiteral("with:"),
        QStringLiteral("  repository: ") + pull.repo, QStringLiteral("##[endgroup]"),
        QStringLiteral("##[group]Run make lint"), QStringLiteral("make lint"),
        QStringLiteral("shell: /usr/bin/bash -e {0}"), QStringLiteral("##[endgroup]")};
    lines += failure.output;
    lines += {QStringLiteral("##[error]Process completed with exit code 1."), QStringLiteral("Post job cleanup.")};
    const QDateTime start = m_started.addSecs(-3600LL * pull.updatedHoursAgo);
    QByteArray log;
    // Each line is stamped 1.5 seconds after the one before, plus 123 ms. The format adds four
    // literal zeros to the milliseconds for the seven decimals of an Actions log: from a start at
    // 12:00:00, the line at index 2 reads 12:00:03.1230000Z.
    for (qsizetype i = 0; i < lines.size(); ++i)
        log += start.addMSecs(i * 1500 + 123)
                   .toUTC()
                   .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'0000Z' "))
                   .toUtf8()
            + lines.at(i).toUtf8() + '\n';
    // The job's id is part of the stored name, so the logs of two failed checks do not overwrite
    // each other.
    const StandInReply reply =
        storeRedirect(QStringLiteral("/logs/%1-check.txt").arg(jobId), "text/plain; charset=utf-8", log);
    serve("GET", base + QStringLiteral("/actions/jobs/%1/logs").arg(jobId),
        [reply](const RecordedRequest&) { return reply; });
}

QJsonArray DemoGitHub::reviewsJson(const DemoConversation& pull) const
{
    // Review ids are the conversation's number times 10 plus the position: 12345678 gives
    // 123456780, then 123456781. lineCommentsJson computes the same base to point each comment at
    // its review.
    const qint64 reviewBase = numberOf(conversationKey(pull)) * 10;
    QJsonArray reviews;
    for (qsizetype i = 0; i < pull.reviews.size(); ++i) {
        const DemoReview& review = pull.reviews.at(i);
        reviews.append(QJsonObject{
            {QStringLiteral("id"), reviewBase + i},
            {QStringLiteral("user"), user(review.author)},
            {QStringLiteral("body"), review.body},
            {QStringLiteral("state"), review.state},
            {QStringLiteral("submitted_at"), at(review.hoursAgo)},
        });
    }
    return reviews;
}

QJsonArray DemoGitHub::lineCommentsJson(const DemoConversation& pull) const
{
    const qint64 reviewBase = numberOf(conversationKey(pull)) * 10;
    QJsonArray lineComments;
    for (qsizetype i = 0; i < pull.lineComments.size(); ++i) {
        const DemoLineComment& comment = pull.lineComments.at(i);
        if (comment.deleted)
            continue;
        // The stored review index must be valid for the list. Reviews are appended and not removed
        // here, so an index taken once stays right.
        const DemoReview& review = pull.reviews.at(comment.review);
        lineComments.append(QJsonObject{
            {QStringLiteral("id"), reviewBase * 10 + i},
            {QStringLiteral("user"), user(review.author)},
            {QStringLiteral("body"), comment.body},
            {QStringLiteral("path"), comment.path},
            {QStringLiteral("line"), comment.line},
            {QStringLiteral("original_line"), comment.line},
            {QStringLiteral("side"), QStringLiteral("RIGHT")},
            {QStringLiteral("created_at"), at(review.hoursAgo)},
            {QStringLiteral("pull_request_review_id"), reviewBase + comment.review},
        });
    }
    return lineComments;
}

void DemoGitHub::servePull(const DemoConversation& pull)
{
    const QString base = QStringLiteral("/repos/%1/pulls/%2").arg(pull.repo).arg(pull.number);
    const QString diff = pull.diff;
    serve("GET", base, [this, diff, repo = pull.repo, number = pull.number](const RecordedRequest& request) {
        // One path gives two formats, chosen by the Accept header as on GitHub: the raw diff when
        // the header names it, otherwise the JSON record. The diff was copied at registration,
        // while the record is built from the sample on each request.
        if (request.header("Accept").contains("diff"))
            return StandInReply{200, {{"Content-Type", "text/plain; charset=utf-8"}}, diff.toUtf8()};
        return StandIn::json(200, pullJson(*conversationNamed(repo, number)));
    });

    serve("GET", base + QStringLiteral("/reviews"),
        [this, repo = pull.repo, number = pull.number](
            const RecordedRequest&) { return StandIn::json(200, reviewsJson(*conversationNamed(repo, number))); });
    // A submitted review and its line comments join the pull request.
    serve("POST", base + QStringLiteral("/reviews"),
        [this, repo = pull.repo, number = pull.number](const RecordedRequest& request) {
            DemoConversation& found = *conversationNamed(repo, number);
            const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
            const QString event = sent.value(QStringLiteral("event")).toString();
            // Turns the verb the client sends into the state a stored review has. An event that is
            // absent or unknown counts as a plain comment, which gives no verdict.
            const QString state = event == QLatin1String("APPROVE") ? QStringLiteral("APPROVED")
                : event == QLatin1String("REQUEST_CHANGES")         ? QStringLiteral("CHANGES_REQUESTED")
                                                                    : QStringLiteral("COMMENTED");
            // The review goes in before its line comments, because they refer to it by its index,
            // reviews.size() - 1.
            found.reviews.append({m_sample.login, state, sent.value(QStringLiteral("body")).toString(), 0});
            for (const QJsonValue& comment : sent.value(QStringLiteral("comments")).toArray()) {
                found.lineComments.append({found.reviews.size() - 1, comment[QStringLiteral("path")].toString(),
                    comment[QStringLiteral("line")].toInt(), comment[QStringLiteral("body")].toString()});
                // Called straight after each append, while the last index is that of the comment
                // just added.
                serveLineCommentEdits(found, found.lineComments.size() - 1);
            }
            found.updatedHoursAgo = 0;
            found.touchedAt = m_clock();
            const QJsonArray all = reviewsJson(found);
            return StandIn::json(200, all.last());
        });
    const QString key = conversationKey(pull);
    // Requested reviewers join the pull request, which comes back as GitHub sends it.
    serve("POST", base + QStringLiteral("/requested_reviewers"), [this, key](const RecordedRequest& request) {
        // Searches the list itself and not a copy, so that the reviewers added below stay in the
        // sample.
        const auto found = std::find_if(m_sample.conversations.begin(), m_sample.conversations.end(),
            [&](const DemoConversation& c) { return conversationKey(c) == key; });
        if (found == m_sample.conversations.end())
            return StandIn::errorReply(404, QStringLiteral("Not Found"));
        const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
        // A login that is already requested is passed over, so sending the same request twice does
        // not list a reviewer twice.
        for (const QJsonValue& login : sent.value(QStringLiteral("reviewers")).toArray())
            if (!found->requestedReviewers.contains(login.toString()))
                found->requestedReviewers.append(login.toString());
        return StandIn::json(201, pullJson(*found));
    });
    // A merge at a head other than the branch's own is refused, as GitHub does.
    serve("PUT", base + QStringLiteral("/merge"), [this, key](const RecordedRequest& request) {
        const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
        const auto found = std::find_if(m_sample.conversations.begin(), m_sample.conversations.end(),
            [&](const DemoConversation& c) { return conversationKey(c) == key; });
        // The order of the checks decides the answer: a closed pull request gives 405 even when
        // the sent sha is stale, and a stale sha gives 409 even when there are conflicts.
        if (found == m_sample.conversations.end() || !found->open)
            return StandIn::errorReply(405, QStringLiteral("Pull Request is not mergeable"));
        // The sha is optional. Without it the merge goes ahead at whatever the head is.
        if (sent.contains(QStringLiteral("sha")) && sent.value(QStringLiteral("sha")).toString() != shaOf(key))
            return StandIn::errorReply(
                409, QStringLiteral("Head branch was modified. Review and try the merge again."));
        if (found->conflicting)
            return StandIn::errorReply(405, QStringLiteral("Pull Request is not mergeable"));
        // Both flags are needed: closing takes it off the open lists, and merged tells it apart
        // from a pull request closed without a merge. A second attempt then fails the open check
        // above.
        found->open = false;
        found->merged = true;
        return StandIn::json(200,
            QJsonObject{{QStringLiteral("sha"), shaOf(key + QStringLiteral(":merged"))},
                {QStringLiteral("merged"), true},
                {QStringLiteral("message"), QStringLiteral("Pull Request successfully merged")}});
    });

    serve("GET", base + QStringLiteral("/comments"),
        [this, repo = pull.repo, number = pull.number](
            const RecordedRequest&) { return StandIn::json(200, lineCommentsJson(*conversationNamed(repo, number))); });
    for (qsizetype i = 0; i < pull.lineComments.size(); ++i)
        serveLineCommentEdits(pull, i);

    // The head commit is computed from the key, so it does not change while the demo runs. The
    // merge check, the deployments and the check routes all compare with or build on this value.
    const QString head = shaOf(conversationKey(pull));
    // The branch has a single commit, whose message is the pull request's title, a blank line and
    // its body, as git parts subject from text.
    serveJson(base + QStringLiteral("/commits"),
        QJsonArray{QJsonObject{
            {QStringLiteral("sha"), head},
            {QStringLiteral("commit"),
                QJsonObject{{QStringLiteral("message"), pull.title + QStringLiteral("\n\n") + pull.body},
                    {QStringLiteral("author"),
                        QJsonObject{{QStringLiteral("name"), pull.author},
                            {QStringLiteral("date"), at(pull.createdHoursAgo)}}}}},
            {QStringLiteral("author"), user(pull.author)},
        }});

    const QString checks = QStringLiteral("/repos/%1/commits/%2").arg(pull.repo, head);
    QJsonArray runs;
    const QStringList names{QStringLiteral("build"), QStringLiteral("test"), QStringLiteral("lint")};
    // Only the last check, lint, takes on the pull request's state: "pending" leaves it in
    // progress without a conclusion, "failure" fails it. Build and test pass in every case, as
    // does lint with any other value.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool last = i == names.size() - 1;
        const bool running = pull.checks == QLatin1String("pending") && last;
        const bool failed = pull.checks == QLatin1String("failure") && last;
        const qint64 id = numberOf(conversationKey(pull) + names.at(i));
        // The id fills both places marked %3, since arg() replaces every occurrence of a marker.
        // An id of 55 gives runs/55/job/55, so run and job share one number.
        const QString url = QStringLiteral("%1%2/actions/runs/%3/job/%3").arg(web, pull.repo).arg(id);
        runs.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), names.at(i)},
            {QStringLiteral("status"), running ? QStringLiteral("in_progress") : QStringLiteral("completed")},
            {QStringLiteral("conclusion"),
                running ? QJsonValue(QJsonValue::Null)
                        : QJsonValue(failed ? QStringLiteral("failure") : QStringLiteral("success"))},
            {QStringLiteral("html_url"), url},
            {QStringLiteral("details_url"), url},
            {QStringLiteral("app"), QJsonObject{{QStringLiteral("slug"), QStringLiteral("github-actions")}}},
            {QStringLiteral("output"),
                QJsonObject{{QStringLiteral("title"),
                    failed        ? QStringLiteral("1 error")
                        : running ? QStringLiteral("Running")
                                  : QStringLiteral("Passed")}}},
        });
    }
    // The head's deployment status, when it has one, and the dependency comparison of base and head.
    const QString repoBase = QStringLiteral("/repos/") + pull.repo;
    // Must stay the same formula as in serveRepo's deployments route: a client takes the id from
    // there and asks for its statuses here.
    const qint64 deployment = numberOf(conversationKey(pull) + QStringLiteral("deployment"));
    const QString preview = pull.preview;
    if (!preview.isEmpty())
        serveJson(repoBase + QStringLiteral("/deployments/%1/statuses").arg(deployment),
            QJsonArray{QJsonObject{{QStringLiteral("state"), QStringLiteral("success")},
                {QStringLiteral("environment_url"), preview},
                {QStringLiteral("created_at"), at(pull.updatedHoursAgo)}}});
    serveDependencies(pull);

    serveJson(checks + QStringLiteral("/check-runs"),
        QJsonObject{{QStringLiteral("total_count"), runs.size()}, {QStringLiteral("check_runs"), runs}});
    serveCheckJobs(pull.repo, runs, pull.updatedHoursAgo);
    // The last run is lint, the one that failed, so its id is the job whose annotations and log
    // are served. A failure for which the sample gives no path gets neither.
    if (pull.checks == QLatin1String("failure") && !pull.failure.path.isEmpty())
        serveCheckFailure(pull, runs.last()[QStringLiteral("id")].toInteger());

    // The changed files a batch item is judged by, from the diff's headers.
    QJsonArray files;
    // The multiline option lets ^ and $ match at each line of the diff. The name after b/ is
    // captured, which for a renamed file is the new one. Being static, the expression is compiled
    // once for all pull requests.
    static const QRegularExpression header(
        QStringLiteral("^diff --git a/\\S+ b/(\\S+)$"), QRegularExpression::MultilineOption);
    for (auto it = header.globalMatch(pull.diff); it.hasNext();)
        files.append(QJsonObject{{QStringLiteral("filename"), it.next().captured(1)}});
    serveJson(QStringLiteral("/repos/%1/pulls/%2/files").arg(pull.repo).arg(pull.number), files);
    serve("PUT", QStringLiteral("/repos/%1/pulls/%2/update-branch").arg(pull.repo).arg(pull.number),
        [](const RecordedRequest&) {
            // The request is accepted with 202 and nothing changes: the head stays the same
            // commit.
            return StandIn::json(
                202, QJsonObject{{QStringLiteral("message"), QStringLiteral("Updating pull request branch.")}});
        });
    // The results are given as check runs, so the older commit statuses are empty. GitHub reports
    // "pending" for a commit without any, which a client must not take for a running check.
    serveJson(checks + QStringLiteral("/status"),
        QJsonObject{{QStringLiteral("state"), QStringLiteral("pending")}, {QStringLiteral("statuses"), QJsonArray{}}});
}

void DemoGitHub::serveDependencies(const DemoConversation& pull)
{
    const QString repoBase = QStringLiteral("/repos/") + pull.repo;
    const QString head = shaOf(conversationKey(pull));
    QJsonArray dependencies;
    for (const DemoDependency& d : pull.dependencies) {
        QJsonArray advisories;
        // A dependency without a severity has no known weakness and keeps an empty list. Otherwise
        // the advisory id is made of three groups of four hex digits, from the name, the version
        // and the summary, so it looks real and stays the same.
        if (!d.severity.isEmpty())
            advisories.append(QJsonObject{
                {QStringLiteral("severity"), d.severity},
                {QStringLiteral("advisory_ghsa_id"),
                    QStringLiteral("GHSA-") + shaOf(d.name).left(4) + u'-' + shaOf(d.version).left(4) + u'-'
                        + shaOf(d.advisory).left(4)},
                {QStringLiteral("advisory_summary"), d.advisory},
                {QStringLiteral("advisory_url"), web + QStringLiteral("advisories/GHSA-") + shaOf(d.name).left(4)},
            });
        dependencies.append(
            QJsonObject{{QStringLiteral("change_type"), d.change}, {QStringLiteral("manifest"), d.manifest},
                {QStringLiteral("ecosystem"), ecosystemOf(d.manifest)}, {QStringLiteral("name"), d.name},
                {QStringLiteral("version"), d.version}, {QStringLiteral("license"), d.license},
                {QStringLiteral("scope"), QStringLiteral("runtime")}, {QStringLiteral("vulnerabilities"), advisories}});
    }
    // The path holds the two commits that pullJson gives as base and head, so a client can build
    // it from the pull request's record.
    serveJson(
        repoBase + QStringLiteral("/dependency-graph/compare/%1...%2").arg(shaOf(pull.repo + u':' + pull.base), head),
        dependencies);
}

void DemoGitHub::serveSearch()
{
    serve("GET", QStringLiteral("/search/issues"), [this](const RecordedRequest& request) {
        const QString query = request.queryItem(QStringLiteral("q"));
        QList<DemoConversation> found;
        for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
            // The time of the last update is worked out here from the age in hours and handed
            // over, since the search knows nothing of the demo's start.
            if (matchesSearch(c, query, m_sample.login, m_started.addSecs(-3600LL * c.updatedHoursAgo)))
                found.append(c);
        }
        // Newest first, as a smaller age is more recent. The stable sort leaves conversations of
        // equal age in the order of the sample.
        std::stable_sort(found.begin(), found.end(),
            [](const DemoConversation& a, const DemoConversation& b) { return a.updatedHoursAgo < b.updatedHoursAgo; });
        QJsonArray items;
        for (const DemoConversation& c : std::as_const(found))
            items.append(issueJson(c));
        // The total counts all matches and not just the page, so a client can tell that more pages
        // follow.
        return StandIn::json(200,
            QJsonObject{{QStringLiteral("total_count"), items.size()}, {QStringLiteral("incomplete_results"), false},
                {QStringLiteral("items"), pageOf(items, request)}});
    });
}

void DemoGitHub::serveGraphQL()
{
    serve("POST", QStringLiteral("/graphql"), [this](const RecordedRequest& request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        return StandIn::json(200,
            graphQL(
                body.value(QStringLiteral("query")).toString(), body.value(QStringLiteral("variables")).toObject()));
    });
}

// Picks the answer by looking for telltale words in the query, without parsing it. The order of
// the tests matters: mutations first, then queries about a whole repository, then those that need
// a pull request. A client query that renames one of these words falls through to the null
// repository.
QJsonObject DemoGitHub::graphQL(const QString& document, const QJsonObject& variables)
{
    const QJsonObject nothing{{QStringLiteral("data"), QJsonObject{{QStringLiteral("repository"), QJsonValue::Null}}}};
    const auto data = [](const QJsonObject& repository) {
        return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("repository"), repository}}}};
    };
    // The test is on the very first characters, so a mutation must not have a blank or line break
    // before the keyword.
    if (document.startsWith(QLatin1String("mutation"))) {
        // "unresolveReviewThread" holds the other's name too.
        if (document.contains(QLatin1String("resolveReviewThread")))
            return resolveThread(variables.value(QStringLiteral("id")).toString(),
                !document.contains(QLatin1String("unresolveReviewThread")));
        // "unmarkFileAsViewed" contains the other name too, so finding "markFileAsViewed" alone
        // does not prove that the file is being marked.
        const bool viewed = document.contains(QLatin1String("markFileAsViewed"))
            && !document.contains(QLatin1String("unmarkFileAsViewed"));
        for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
            // The id is the node_id that pullJson hands out, rebuilt here for comparison. An id
            // that fits no conversation changes nothing, and the reply is the same.
            if (QStringLiteral("PR_demo") + QString::number(numberOf(conversationKey(c)))
                == variables.value(QStringLiteral("id")).toString())
                m_viewed.insert(conversationKey(c) + u':' + variables.value(QStringLiteral("path")).toString(),
                    viewed ? QStringLiteral("VIEWED") : QStringLiteral("UNVIEWED"));
        }
        return QJsonObject{{QStringLiteral("data"), QJsonObject{}}};
    }

    // The stack lists: a repository's open and merged pull requests.
    if (document.contains(QLatin1String("open: pullRequests"))) {
        const QString repo = variables.value(QStringLiteral("owner")).toString() + u'/'
            + variables.value(QStringLiteral("name")).toString();
        QJsonArray open;
        QJsonArray merged;
        for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
            // A pull request closed without a merge belongs to neither list.
            if (c.repo != repo || !c.isPR || (!c.open && !c.merged))
                continue;
            // GraphQL spells these values in capitals, while the sample's are in lower case. No
            // decision becomes null and not an empty string.
            const QString decision = c.reviewDecision().toUpper();
            const QJsonObject node{{QStringLiteral("number"), c.number}, {QStringLiteral("title"), c.title},
                {QStringLiteral("isDraft"), c.draft}, {QStringLiteral("headRefName"), c.branch},
                {QStringLiteral("baseRefName"), c.base},
                {QStringLiteral("reviewDecision"),
                    decision.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(decision)},
                {QStringLiteral("state"), c.open ? QStringLiteral("OPEN") : QStringLiteral("MERGED")},
                {QStringLiteral("isCrossRepository"), false}};
            (c.open ? open : merged).append(node);
        }
        // GraphQL answers under the aliases of the query, so these two keys must be the names the
        // query gives its lists.
        return data(QJsonObject{{QStringLiteral("open"), QJsonObject{{QStringLiteral("nodes"), open}}},
            {QStringLiteral("merged"), QJsonObject{{QStringLiteral("nodes"), merged}}}});
    }

    if (document.contains(QLatin1String("vulnerabilityAlerts")))
        return attention(variables);
    // The remaining queries name their variables o, n and num, unlike the stack lists above, which
    // use owner and name.
    const QString repo =
        variables.value(QStringLiteral("o")).toString() + u'/' + variables.value(QStringLiteral("n")).toString();
    if (document.contains(QLatin1String("refs(refPrefix")))
        return recentRefs(repo);
    // A number that is absent reads as 0. A number that fits an issue and not a pull request finds
    // nothing either, and the repository comes back as null.
    const qint64 number = variables.value(QStringLiteral("num")).toInteger();
    const auto found = std::find_if(m_sample.conversations.cbegin(), m_sample.conversations.cend(),
        [&](const DemoConversation& c) { return c.repo == repo && c.number == number && c.isPR; });
    if (found == m_sample.conversations.cend())
        return nothing;
    const DemoConversation& pull = *found;

    // What may stop the merge: the state the pull requests' records give and
    // the latest verdicts.
    if (document.contains(QLatin1String("mergeStateStatus"))) {
        QJsonArray verdicts;
        for (const DemoReview& review : pull.reviews) {
            // A review that merely comments is no verdict and does not stand in the way of a
            // merge.
            if (review.state != QLatin1String("COMMENTED"))
                verdicts.append(QJsonObject{{QStringLiteral("state"), review.state},
                    {QStringLiteral("author"), QJsonObject{{QStringLiteral("login"), review.author}}}});
        }
        // Its base wants an approval: what blocks an unapproved one is the review.
        QString decision = pull.reviewDecision().toUpper();
        // An open question without a verdict: with no conflict, no failed check and no draft,
        // mergeState gives "blocked" and the decision becomes REVIEW_REQUIRED. With a failed check
        // it gives "unstable" instead, and the decision stays null.
        if (decision.isEmpty() && mergeState(pull) == QLatin1String("blocked"))
            decision = QStringLiteral("REVIEW_REQUIRED");
        return data(QJsonObject{{QStringLiteral("pullRequest"),
            QJsonObject{
                {QStringLiteral("mergeStateStatus"), mergeState(pull).toUpper()},
                {QStringLiteral("reviewDecision"),
                    decision.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(decision)},
                {QStringLiteral("viewerCanMergeAsAdmin"), false},
                {QStringLiteral("baseRef"), QJsonValue::Null},
                {QStringLiteral("latestOpinionatedReviews"), QJsonObject{{QStringLiteral("nodes"), verdicts}}},
                {QStringLiteral("isMergeQueueEnabled"), false},
                {QStringLiteral("mergeQueueEntry"), QJsonValue::Null},
                {QStringLiteral("timelineItems"), QJsonObject{{QStringLiteral("nodes"), QJsonArray{}}}},
                {QStringLiteral("commits"), QJsonObject{{QStringLiteral("nodes"), QJsonArray{}}}},
            }}});
    }

    // One thread per line comment, open until someone resolves it.
    if (document.contains(QLatin1String("reviewThreads"))) {
        // The comment's id below must equal the one from lineCommentsJson, as it is how a client
        // joins a thread to its comment. Here it is sent as a string, there as a number.
        const qint64 reviewBase = numberOf(conversationKey(pull)) * 10;
        QJsonArray threads;
        for (qsizetype i = 0; i < pull.lineComments.size(); ++i) {
            if (pull.lineComments.at(i).deleted)
                continue;
            const QString id = threadId(pull, i);
            // An entry in the map is what makes a thread resolved, and its value is the login of
            // the person who did it. Nothing is stored for open threads.
            const auto resolver = m_resolvedBy.constFind(id);
            const bool resolved = resolver != m_resolvedBy.cend();
            threads.append(QJsonObject{
                {QStringLiteral("id"), id},
                {QStringLiteral("isResolved"), resolved},
                {QStringLiteral("isOutdated"), false},
                {QStringLiteral("viewerCanResolve"), true},
                {QStringLiteral("viewerCanUnresolve"), true},
                {QStringLiteral("viewerCanReply"), true},
                {QStringLiteral("resolvedBy"),
                    resolved ? QJsonValue(QJsonObject{{QStringLiteral("login"), *resolver}})
                             : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("comments"),
                    QJsonObject{{QStringLiteral("nodes"),
                        QJsonArray{
                            QJsonObject{{QStringLiteral("fullDatabaseId"), QString::number(reviewBase * 10 + i)}}}}}},
            });
        }
        return data(QJsonObject{{QStringLiteral("pullRequest"),
            QJsonObject{{QStringLiteral("reviewThreads"), QJsonObject{{QStringLiteral("nodes"), threads}}}}}});
    }

    // The changed files, none viewed until the user marks one.
    if (document.contains(QLatin1String("viewerViewedState"))) {
        static const QRegularExpression fileLine(
            QStringLiteral("^diff --git a/(\\S+) b/"), QRegularExpression::MultilineOption);
        QJsonArray files;
        for (const QRegularExpressionMatch& match : fileLine.globalMatch(pull.diff)) {
            // Looked up under the same key that the mutation above writes, the conversation's key,
            // a colon and the path. A file without an entry was not touched yet.
            const QString state =
                m_viewed.value(conversationKey(pull) + u':' + match.captured(1), QStringLiteral("UNVIEWED"));
            files.append(
                QJsonObject{{QStringLiteral("path"), match.captured(1)}, {QStringLiteral("viewerViewedState"), state}});
        }
        // The files come in one piece, and hasNextPage is false so that a client does not ask for
        // more.
        return data(QJsonObject{{QStringLiteral("pullRequest"),
            QJsonObject{{QStringLiteral("files"),
                QJsonObject{{QStringLiteral("nodes"), files},
                    {QStringLiteral("pageInfo"),
                        QJsonObject{{QStringLiteral("hasNextPage"), false},
                            {QStringLiteral("endCursor"), QJsonValue::Null}}}}}}}});
    }
    return nothing;
}

QString DemoGitHub::threadId(const DemoConversation& pull, qsizetype lineComment)
{
    // Uses the same number as the line comment's REST id behind a prefix of its own. With 12345678
    // and index 2 it is RT_demo1234567802.
    return QStringLiteral("RT_demo") + QString::number(numberOf(conversationKey(pull)) * 100 + lineComment);
}

// Resolves or reopens the thread with the given id. The result stands under the name of the
// mutation that was sent, so the field has to follow the direction.
QJsonObject DemoGitHub::resolveThread(const QString& id, bool resolve)
{
    const QString field = resolve ? QStringLiteral("resolveReviewThread") : QStringLiteral("unresolveReviewThread");
    for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
        // Having isPR in the loop's condition skips issues altogether. A deleted line comment has
        // no thread any more, so its id is treated as unknown.
        for (qsizetype i = 0; c.isPR && i < c.lineComments.size(); ++i) {
            if (c.lineComments.at(i).deleted || threadId(c, i) != id)
                continue;
            // Repeating either request does no harm: inserting again rewrites the entry, and
            // removing an absent one has no effect.
            if (resolve)
                m_resolvedBy.insert(id, m_sample.login);
            else
                m_resolvedBy.remove(id);
            return QJsonObject{{QStringLiteral("data"),
                QJsonObject{
                    {field, QJsonObject{{QStringLiteral("thread"), QJsonObject{{QStringLiteral("id"), id}}}}}}}};
        }
    }
    // As GitHub answers a node id it does not know.
    return QJsonObject{{QStringLiteral("data"), QJsonObject{{field, QJsonValue::Null}}},
        {QStringLiteral("errors"),
            QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("NOT_FOUND")},
                {QStringLiteral("path"), QJsonArray{field}},
                {QStringLiteral("message"),
                    QStringLiteral("Could not resolve to a node with the global id of '%1'").arg(id)}}}}};
}

void DemoGitHub::serveNotifications()
{
    serve("GET", QStringLiteral("/notifications"), [this](const RecordedRequest& request) {
        // Read notifications are left out unless the client asks for all with the exact word
        // "true".
        const bool all = request.queryItem(QStringLiteral("all")) == QLatin1String("true");
        QList<DemoNotification> shown;
        for (const DemoNotification& n : std::as_const(m_sample.notifications)) {
            if (all || n.unread)
                shown.append(n);
        }
        std::stable_sort(shown.begin(), shown.end(),
            [](const DemoNotification& a, const DemoNotification& b) { return a.hoursAgo < b.hoursAgo; });
        QJsonArray list;
        for (const DemoNotification& n : std::as_const(shown))
            list.append(notificationJson(n));
        return StandIn::json(200, pageOf(list, request));
    });
    // Each notification of the sample gets its own path for being marked as read. The id is copied
    // into the handler, which then searches the live list, so the change shows in the next read.
    for (const DemoNotification& n : std::as_const(m_sample.notifications)) {
        serve("PATCH", QStringLiteral("/notifications/threads/") + n.id, [this, id = n.id](const RecordedRequest&) {
            for (DemoNotification& each : m_sample.notifications) {
                if (each.id == id)
                    each.unread = false;
            }
            return StandInReply{205, {}, {}};
        });
    }
    // Marks everything read, whatever the request's body says. The 205 without a body is what
    // GitHub sends for a single thread too.
    serve("PUT", QStringLiteral("/notifications"), [this](const RecordedRequest&) {
        for (DemoNotification& each : m_sample.notifications)
            each.unread = false;
        return StandInReply{205, {}, {}};
    });
}

QString DemoGitHub::at(int hoursAgo) const
{
    // Counts back from the start of the demo and not from now, so a time does not shift between
    // two reads. With a start at 12:00 UTC, 30 hours ago is 06:00 the day before. The 64-bit
    // factor keeps large ages from overflowing.
    return m_started.addSecs(-3600LL * hoursAgo).toUTC().toString(Qt::ISODate);
}

QString DemoGitHub::at(int hoursAgo, const QDateTime& madeAt) const
{
    // Things made while the demo runs carry their real time, which wins. What came with the sample
    // has none and falls back on its age in hours.
    return madeAt.isValid() ? madeAt.toUTC().toString(Qt::ISODate) : at(hoursAgo);
}

// Callers pass paths without a leading slash, unlike the paths given to the routes, so the slash
// between the two has to come from the base.
QString DemoGitHub::apiUrl(const QString& path) const { return m_server.baseUrl() + path; }

QJsonObject DemoGitHub::user(const QString& login) const
{
    // The id is computed from the login, so the same person has the same one in every record. The
    // "[bot]" ending is GitHub's mark for the accounts of apps.
    return {
        {QStringLiteral("login"), login},
        {QStringLiteral("id"), numberOf(login)},
        {QStringLiteral("type"),
            login.endsWith(QLatin1String("[bot]")) ? QStringLiteral("Bot") : QStringLiteral("User")},
        {QStringLiteral("html_url"), web + login},
        {QStringLiteral("avatar_url"), apiUrl(QStringLiteral("avatars/") + login)},
    };
}

QJsonObject DemoGitHub::repoJson(const DemoRepo& repo) const
{
    // The full name is cut at its first slash: "acme/tool" gives the owner "acme" and the name
    // "tool". A size of 0 marks a repository without commits. The open count includes pull
    // requests, as GitHub's does, since conversationsOf makes no difference between the two.
    return {
        {QStringLiteral("id"), repo.id},
        {QStringLiteral("name"), repo.fullName.section(u'/', 1)},
        {QStringLiteral("full_name"), repo.fullName},
        {QStringLiteral("owner"), user(repo.fullName.section(u'/', 0, 0))},
        {QStringLiteral("description"), repo.description},
        {QStringLiteral("private"), false},
        {QStringLiteral("fork"), false},
        {QStringLiteral("archived"), false},
        {QStringLiteral("default_branch"), QStringLiteral("main")},
        {QStringLiteral("html_url"), web + repo.fullName},
        {QStringLiteral("url"), apiUrl(QStringLiteral("repos/") + repo.fullName)},
        {QStringLiteral("clone_url"), web + repo.fullName + QStringLiteral(".git")},
        {QStringLiteral("ssh_url"), QStringLiteral("git@github.com:") + repo.fullName + QStringLiteral(".git")},
        {QStringLiteral("pushed_at"), at(repo.pushedHoursAgo)},
        {QStringLiteral("language"),
            repo.language.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(repo.language)},
        {QStringLiteral("size"), repo.empty ? 0 : 240},
        {QStringLiteral("open_issues_count"), conversationsOf(repo.fullName, QStringLiteral("open")).size()},
        {QStringLiteral("permissions"),
            QJsonObject{{QStringLiteral("admin"), repo.admin}, {QStringLiteral("push"), true}}},
    };
}

QJsonObject DemoGitHub::issueJson(const DemoConversation& c) const
{
    const QString kind = c.isPR ? QStringLiteral("pull") : QStringLiteral("issues");
    QJsonArray labels;
    for (const QString& label : c.labels)
        labels.append(labelJson(c.repo, label));
    QJsonArray assignees;
    for (const QString& login : c.assignees)
        assignees.append(user(login));
    // The comment count leaves out deleted ones to agree with commentsJson. The update time is
    // taken from touchedAt if set, then from madeAt, then from the age in hours. A closing time is
    // given only for closed conversations.
    QJsonObject issue{
        {QStringLiteral("id"), numberOf(conversationKey(c))},
        {QStringLiteral("number"), c.number},
        {QStringLiteral("title"), c.title},
        {QStringLiteral("body"), c.body},
        {QStringLiteral("user"), user(c.author)},
        {QStringLiteral("state"), c.open ? QStringLiteral("open") : QStringLiteral("closed")},
        {QStringLiteral("comments"),
            std::count_if(
                c.comments.begin(), c.comments.end(), [](const DemoComment& comment) { return !comment.deleted; })},
        {QStringLiteral("created_at"), at(c.createdHoursAgo, c.madeAt)},
        {QStringLiteral("updated_at"), at(c.updatedHoursAgo, c.touchedAt.isValid() ? c.touchedAt : c.madeAt)},
        {QStringLiteral("closed_at"),
            c.open ? QJsonValue(QJsonValue::Null) : QJsonValue(at(c.updatedHoursAgo, c.closedAt))},
        {QStringLiteral("state_reason"),
            c.stateReason.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(c.stateReason)},
        {QStringLiteral("html_url"), QStringLiteral("%1%2/%3/%4").arg(web, c.repo, kind).arg(c.number)},
        {QStringLiteral("labels"), labels},
        {QStringLiteral("assignees"), assignees},
        {QStringLiteral("assignee"), assignees.isEmpty() ? QJsonValue(QJsonValue::Null) : assignees.first()},
        {QStringLiteral("milestone"), milestoneJson(c.repo, c.milestone)},
        {QStringLiteral("repository_url"), apiUrl(QStringLiteral("repos/") + c.repo)},
    };
    // The pull_request entry is how a client tells pull requests from issues in a mixed list, so
    // issues must not have it.
    if (c.isPR) {
        issue.insert(QStringLiteral("draft"), c.draft);
        issue.insert(QStringLiteral("pull_request"),
            QJsonObject{{QStringLiteral("url"), apiUrl(QStringLiteral("repos/%1/pulls/%2").arg(c.repo).arg(c.number))},
                {QStringLiteral("html_url"), issue.value(QStringLiteral("html_url"))},
                {QStringLiteral("merged_at"),
                    c.merged ? QJsonValue(at(c.updatedHoursAgo)) : QJsonValue(QJsonValue::Null)}});
    }
    return issue;
}

// The first reason that applies wins, so the order is the rule: a draft with conflicts is "dirty",
// and an approved draft is still "draft". Running checks do not count. graphQL() relies on the
// word "blocked" to see that an approval is what is wanted.
QString DemoGitHub::mergeState(const DemoConversation& pull)
{
    if (pull.conflicting)
        return QStringLiteral("dirty");
    if (pull.checks == QLatin1String("failure"))
        return QStringLiteral("unstable");
    if (pull.draft)
        return QStringLiteral("draft");
    if (pull.reviewDecision() != QLatin1String("approved"))
        return QStringLiteral("blocked");
    return QStringLiteral("clean");
}

QJsonObject DemoGitHub::pullJson(const DemoConversation& pull) const
{
    // Starts from the issue record, so the two views of a pull request agree on title, labels and
    // times, then adds what only the pull route gives.
    QJsonObject record = issueJson(pull);
    const auto [additions, deletions] = diffCounts(pull.diff);
    QJsonArray reviewers;
    for (const QString& login : pull.requestedReviewers)
        reviewers.append(user(login));
    const QJsonObject repo{{QStringLiteral("full_name"), pull.repo}};
    const QString owner = pull.repo.section(u'/', 0, 0);
    const QString mergeable = mergeState(pull);
    // This entry belongs to issue records, where it points to the pull request. The pull request's
    // own record goes without it.
    record.remove(QStringLiteral("pull_request"));
    record.insert(
        QStringLiteral("node_id"), QStringLiteral("PR_demo") + QString::number(numberOf(conversationKey(pull))));
    record.insert(QStringLiteral("merged"), pull.merged);
    record.insert(
        QStringLiteral("merged_at"), pull.merged ? QJsonValue(at(pull.updatedHoursAgo)) : QJsonValue(QJsonValue::Null));
    // Mergeability is a question for open pull requests. Closed ones get null here and "unknown"
    // as the state below, even if the sample marks them as conflicting.
    record.insert(
        QStringLiteral("mergeable"), pull.open ? QJsonValue(!pull.conflicting) : QJsonValue(QJsonValue::Null));
    record.insert(QStringLiteral("mergeable_state"), pull.open ? mergeable : QStringLiteral("unknown"));
    record.insert(QStringLiteral("additions"), additions);
    record.insert(QStringLiteral("deletions"), deletions);
    record.insert(QStringLiteral("changed_files"), pull.diff.count(QLatin1String("diff --git ")));
    // A client sends this sha back when it merges and uses it to ask for checks and deployments,
    // so it must be computed as in servePull. Head and base name the same repository: no pull
    // request comes from a fork.
    record.insert(QStringLiteral("head"),
        QJsonObject{{QStringLiteral("ref"), pull.branch}, {QStringLiteral("label"), owner + u':' + pull.branch},
            {QStringLiteral("sha"), shaOf(conversationKey(pull))}, {QStringLiteral("repo"), repo}});
    record.insert(QStringLiteral("base"),
        QJsonObject{{QStringLiteral("ref"), pull.base}, {QStringLiteral("label"), owner + u':' + pull.base},
            {QStringLiteral("sha"), shaOf(pull.repo + u':' + pull.base)}, {QStringLiteral("repo"), repo}});
    record.insert(QStringLiteral("requested_reviewers"), reviewers);
    record.insert(QStringLiteral("requested_teams"), QJsonArray{});
    record.insert(QStringLiteral("maintainer_can_modify"), false);
    record.insert(QStringLiteral("auto_merge"), QJsonValue::Null);
    record.insert(QStringLiteral("review_comments"), pull.lineComments.size());
    return record;
}

QJsonObject DemoGitHub::notificationJson(const DemoNotification& n) const
{
    // The subject's path is relative to the repository, so "issues/12" becomes an API address
    // under it. A notification without one gets a null address, and a client must then do with
    // title and type.
    return {
        {QStringLiteral("id"), n.id},
        {QStringLiteral("unread"), n.unread},
        {QStringLiteral("reason"), n.reason},
        {QStringLiteral("updated_at"), at(n.hoursAgo)},
        {QStringLiteral("subject"),
            QJsonObject{{QStringLiteral("title"), n.title},
                {QStringLiteral("url"),
                    n.subjectPath ? QJsonValue(apiUrl(QStringLiteral("repos/%1/%2").arg(n.repo, *n.subjectPath)))
                                  : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("type"), n.type}}},
        {QStringLiteral("repository"),
            QJsonObject{{QStringLiteral("full_name"), n.repo}, {QStringLiteral("name"), n.repo.section(u'/', 1)},
                {QStringLiteral("html_url"), web + n.repo}}},
    };
}

QJsonArray DemoGitHub::conversationsOf(const QString& repo, const QString& state) const
{
    QList<DemoConversation> kept;
    for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
        // The comparison covers both states at once: "open" keeps the open ones, and a word other
        // than "open" or "all" keeps the closed ones.
        const bool wanted = state == QLatin1String("all") || (state == QLatin1String("open")) == c.open;
        if (c.repo == repo && wanted)
            kept.append(c);
    }
    // Most recently updated first, with ties in the sample's order, so that the pages cut from
    // this list do not shift between reads when nothing has changed.
    std::stable_sort(kept.begin(), kept.end(),
        [](const DemoConversation& a, const DemoConversation& b) { return a.updatedHoursAgo < b.updatedHoursAgo; });
    QJsonArray list;
    for (const DemoConversation& c : std::as_const(kept))
        list.append(issueJson(c));
    return list;
}
