#pragma once

#include "demo_sample.h"
#include "github_stand_in.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <optional>

struct DemoJob;
struct DemoStartedRuns;
struct RecordedRequest;

// One page of a list as the demo answers it: "page" (from 1) of "per_page"
// items (30 unless asked, at most 100).
QJsonArray pageOf(const QJsonArray& all, const RecordedRequest& request);
// That page as a reply whose "Link" names the next and last pages while
// there are more, on the API host at `baseUrl`.
StandInReply pagedReply(const QJsonArray& all, const RecordedRequest& request, const QString& baseUrl);

// GitHub's REST API for the demo sample, served on a stand-in: the signed-in
// user, the repositories and their issue lists, single issues and pull
// requests with comments, reviews, line comments, commits, the diff (asked
// with a diff media type), checks, deployments and the dependency
// comparison of base and head, the labels, milestones and assignable people
// of each repository and changes of an item's labels, assignees, milestone,
// state (closed or open), title, description and a pull request's base
// (holding for the rest of the run), the issue
// search, the notifications (marking them read holds for the rest of the
// run) and the emoji list, and the maker's feedback endpoint. GraphQL
// answers the stack lists, review threads and viewed files (resolving a
// thread and marking a file hold for the rest of the run) and a repository's
// newest branches, among them a few the user pushed lately without a pull request;
// other documents get no repository. Two repositories hold Dependabot
// alerts, open and closed, whose dismissals and reopenings hold for the run.
// GitHub Actions: workflows, runs, jobs, artifacts and the check runs'
// annotations; job logs and artifact zips redirect to a second stand-in, a
// storage host that refuses a token (as the signed addresses of storage
// hosts do). Starting a workflow by hand makes a new run, listed first, that
// is queued for 3 seconds, then in progress while its job's five steps take
// 3 seconds each, then completed with success; its log is there once it has
// finished. Every other answer needs "Authorization: Bearer " + token and carries rate-limit
// fields; any other token gets 401 "Bad credentials". Paths it does not know
// answer 404 {"message":"Not Found"}. Branches compare by their head
// commits, and an issue or pull request created here is listed, opens on
// its page and can be merged like the sample's own.
//
// Times are the sample's hours before `started`; the runs started by hand go
// by `clock`. Lives on the stand-in's thread and must outlive it.
// A branch pushed lately on top of the default branch: its head commit and
// its commits' messages (oldest first) with the files they change.
struct DemoPushedBranch {
    QString name;
    QString sha;
    QStringList messages;
    QStringList files;
};

class DemoGitHub {
public:
    // The token the demo's gh hands the application.
    static constexpr const char* token = "quillmore-demo-token";

    using Clock = std::function<QDateTime()>;

    DemoGitHub(
        GitHubStandIn& server, DemoSample sample, QDateTime started, Clock clock = &QDateTime::currentDateTimeUtc);
    DemoGitHub(const DemoGitHub&) = delete;
    DemoGitHub& operator=(const DemoGitHub&) = delete;

private:
    using Handler = GitHubStandIn::Handler;

    // Routes a handler behind the token check and the rate-limit fields.
    GitHubStandIn::Route& serve(const QByteArray& method, const QString& path, Handler handler);
    void serveJson(const QString& path, const QJsonValue& body);
    void serveRepo(const DemoRepo& repo);
    // What the Code section browses: README, folders, files, commits, contributors, releases.
    void serveCode(const DemoRepo& repo);
    // The new-release panel's side (demo_releases.cpp): the releases given, the
    // tags, generated notes and publishing.
    void serveReleases(const DemoRepo& repo, const QJsonArray& releases);
    // What the new issue and pull request panel reaches: branches, their comparisons, and creating
    // issues and pull requests that later lists hold.
    void serveCompose(const DemoRepo& repo);
    // Who has access (demo_members.cpp): members, direct collaborators and
    // open invitations, with invitations, role changes, removals and
    // cancellations holding for the rest of the run.
    void serveMembers(const DemoRepo& repo);
    void serveConversation(const DemoConversation& conversation);
    // Editing and deleting a comment at `path`: `find` gives its author and
    // the body and deleted mark to change, looked up afresh each time (a
    // post may move the lists), or nothing when it is gone.
    struct OwnComment {
        QString author;
        QString* body = nullptr;
        bool* deleted = nullptr;
    };
    void serveCommentEdits(const QString& path, const QString& key, std::function<std::optional<OwnComment>()> find);
    void serveIssueCommentEdits(const DemoConversation& conversation, qsizetype index);
    void serveLineCommentEdits(const DemoConversation& pull, qsizetype index);
    // A repository's labels, open and closed milestones and assignable people.
    void serveTriage(const DemoRepo& repo);
    // Changing an item's labels, assignees, milestone, state, title and
    // description, and a pull request's base; the issue
    // and pull-request replies, the lists and the search read them afresh.
    void serveTriageEdits(const DemoConversation& conversation);
    // Closing or reopening an item as an edit of it sends "state" (and
    // perhaps "state_reason"); the refusal when they are not GitHub's words
    // or a merged pull request would reopen, else nothing.
    std::optional<StandInReply> changeState(DemoConversation& item, const QJsonObject& sent);
    // An edit's "title" and "body"; the refusal of a blank title or a body
    // that is not text, else nothing.
    std::optional<StandInReply> changeText(DemoConversation& item, const QJsonObject& sent);
    // Whether `repo` has the branch `name`: one of its own, one the user
    // pushed lately, a pull request's head or one pushed to the demo's origin.
    bool hasBranch(const QString& repo, const QString& name) const;
    void servePull(const DemoConversation& pull);
    // The dependency comparison of the pull request's base and head, served
    // again when it moves onto another base.
    void serveDependencies(const DemoConversation& pull);
    void serveSearch();
    void serveGraphQL();
    QJsonObject graphQL(const QString& document, const QJsonObject& variables);
    // The review thread of a pull request's line comment, by its place in the list.
    static QString threadId(const DemoConversation& pull, qsizetype lineComment);
    // The answer to resolving or reopening the thread `id`, which holds for
    // the rest of the run; an unknown thread is not found.
    QJsonObject resolveThread(const QString& id, bool resolve);
    // The branches pushed lately (demo_pushes.cpp): the whole answer to the
    // query for a repository's newest branches, and those the demo user
    // pushed there, which its branch list and comparisons hold.
    QJsonObject recentRefs(const QString& repo) const;
    // The answer to the inbox's attention query: failing default branches
    // and open Dependabot alerts of the repositories it names.
    QJsonObject attention(const QJsonObject& variables) const;
    // A repository's open Dependabot alerts as the attention query reads
    // them, in their state of the moment (demo_security.cpp).
    QJsonObject openAlerts(const QString& fullName) const;
    QList<DemoPushedBranch> pushedBranches(const QString& repo) const;
    void serveNotifications();
    void serveAvatars();
    // The maker's switch file and GitHub's status page (demo_remote.cpp).
    void serveRemoteServices();
    // The maker's feedback endpoint (demo_feedback.cpp).
    void serveFeedback();
    // The release feed (demo_feed.cpp): a newer release and two betas.
    void serveFeed();
    // GitHub Actions: workflows and their files, runs, jobs, logs, artifacts.
    void serveActions(const DemoRepo& repo);
    // Dependabot alerts, open and closed, and changes of their state (demo_security.cpp).
    void serveSecurity(const DemoRepo& repo);
    // The jobs, logs and annotations behind a pull request's check runs.
    void serveCheckJobs(const QString& repo, const QJsonArray& checkRuns, int hoursAgo);
    void serveCheckFailure(const DemoConversation& pull, qint64 jobId);
    void serveJob(const QString& repo, qint64 runId, const DemoJob& job, const QDateTime& start);
    // The routes of the runs a start by hand may make, each unknown until one does.
    void serveStartedRuns(const QString& repo, const std::shared_ptr<const DemoStartedRuns>& started);
    // Puts the body on the storage host and answers with the redirect to it.
    StandInReply storeRedirect(const QString& path, const QByteArray& contentType, const QByteArray& body);

    QString at(int hoursAgo) const;
    // `madeAt` when something was made during the run, else `at(hoursAgo)`.
    QString at(int hoursAgo, const QDateTime& madeAt) const;
    QString apiUrl(const QString& path) const;
    QJsonObject user(const QString& login) const;
    QJsonObject repoJson(const DemoRepo& repo) const;
    QJsonObject issueJson(const DemoConversation& conversation) const;
    QJsonObject labelJson(const QString& repo, const QString& name) const;
    QJsonValue milestoneJson(const QString& repo, qint64 number) const;
    DemoConversation* conversationNamed(const QString& repo, qint64 number);
    const DemoRepo* repoNamed(const QString& fullName) const;
    // GitHub's mergeable state, lower case: "dirty", "unstable", "draft", "blocked" or "clean".
    static QString mergeState(const DemoConversation& pull);
    QJsonObject pullJson(const DemoConversation& pull) const;
    // What the conversation holds as GitHub lists it, with what was posted since the start.
    QJsonArray commentsJson(const DemoConversation& conversation) const;
    QJsonArray reviewsJson(const DemoConversation& pull) const;
    QJsonArray lineCommentsJson(const DemoConversation& pull) const;
    QJsonObject notificationJson(const DemoNotification& notification) const;
    QJsonArray conversationsOf(const QString& repo, const QString& state) const;

    GitHubStandIn& m_server;
    // Where job logs and artifacts are fetched from: another host, no token.
    GitHubStandIn m_store;
    // Holds back the late second read of a list whose first read failed.
    StandInGate m_lateList;
    DemoSample m_sample;
    QDateTime m_started;
    Clock m_clock;
    qint64 m_requestsAnswered = 0;
    QHash<QString, QString> m_viewed; // "owner/name#number:path" → GitHub's viewed state
    QHash<QString, QString> m_resolvedBy; // a resolved review thread's id → who resolved it
    // Each Dependabot alert's state as the run changed it, by repository and number.
    struct AlertState {
        QString state;
        QString reason;
        QString changedAt;
    };
    QHash<QString, QHash<qint64, AlertState>> m_alertStates;
};
