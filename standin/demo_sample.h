#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The invented GitHub account the demo shows: who is signed in, four
// repositories, their pull requests and issues with comments, reviews, diffs
// and checks, and notifications. Plain values; times are hours before the
// demo started, so every age looks fresh.

struct DemoComment {
    QString author;
    QString body;
    int hoursAgo = 0;
    QDateTime madeAt; // posted during the run: its own time, not hours before the start
    bool deleted = false; // keeps the place, so that the later comments keep their ids
};

struct DemoReview {
    QString author;
    QString state; // "APPROVED", "CHANGES_REQUESTED", "COMMENTED"
    QString body;
    int hoursAgo = 0;
};

// A comment on one line of a pull request's diff, made in one of its reviews.
struct DemoLineComment {
    qsizetype review = 0; // index into the reviews
    QString path;
    int line = 0;
    QString body;
    bool deleted = false;
};

// A package a pull request's manifests gain or lose, with the advisory of
// the version added, if any.
struct DemoDependency {
    QString change; // "added" or "removed"
    QString manifest;
    QString name;
    QString version;
    QString license;
    QString severity; // of the advisory; empty without one
    QString advisory; // its summary
};

// A label of a repository; `color` is six hexadecimal digits without "#".
struct DemoLabel {
    QString name;
    QString color;
    QString description; // empty: none
};

// A milestone of a repository, due at 08:00 UTC `dueInDays` days after the
// day the demo started (before it when negative), or never.
struct DemoMilestone {
    qint64 number = 0;
    QString title;
    bool open = true;
    std::optional<int> dueInDays;
};

// What a pull request's failed check reports: the line its tool stopped at
// and the lines of that tool's output in the job's log.
struct DemoCheckFailure {
    QString path;
    int line = 0;
    QString message;
    QStringList output;
};

struct DemoConversation {
    QString repo; // owner/name
    qint64 number = 0;
    bool isPR = false;
    QString title;
    QString body;
    QString author;
    bool open = true;
    bool merged = false;
    bool draft = false;
    bool conflicting = false; // pull requests: its head and its base change the same lines
    int createdHoursAgo = 0;
    int updatedHoursAgo = 0;
    QStringList labels;
    QStringList assignees;
    QStringList requestedReviewers;
    QString checks; // pull requests: "success", "failure" or "pending"
    DemoCheckFailure failure; // pull requests whose last check fails; no path for the job's own stages
    QString branch; // pull requests: the head branch
    QString base = QStringLiteral("main"); // pull requests: the branch it merges into
    QString diff; // pull requests: unified diff of the change
    QString preview; // pull requests: where the head commit is deployed; empty without a deployment
    QList<DemoDependency> dependencies;
    QList<DemoComment> comments;
    QList<DemoReview> reviews;
    QList<DemoLineComment> lineComments;
    qint64 milestone = 0; // the number of its repository's milestone; 0 for none
    QDateTime madeAt; // opened during the run: its own time, not hours before the start
    QDateTime touchedAt; // last changed during the run (a comment, a review, a triage edit)
    QDateTime closedAt; // closed during the run
    QString stateReason; // GitHub's "state_reason" of an issue closed or reopened during the run; empty for none

    // "changes_requested" when someone's latest verdict asks for changes,
    // else "approved" when someone approved, else empty.
    QString reviewDecision() const;
    // The logins named with "@" in the body and the comments.
    QStringList mentioned() const;
};

struct DemoRepo {
    qint64 id = 0;
    QString fullName;
    QString description;
    QString language;
    int pushedHoursAgo = 0;
    bool admin = false;
    bool empty = false; // no commits yet: GitHub has no files, history or branches for it
    QList<DemoLabel> labels; // in GitHub's order, by name
    QList<DemoMilestone> milestones; // open and closed
    QStringList assignable; // who issues can be assigned to
    bool listComesLate = false; // the first read of its conversations fails, the next one comes late
};

struct DemoNotification {
    QString id;
    QString reason; // GitHub's: "review_requested", "mention", ...
    bool unread = true;
    int hoursAgo = 0;
    QString type; // "PullRequest", "Issue", "Release", "CheckSuite"
    QString title;
    QString repo;
    // The subject's API path under the repository ("pulls/44"); none for a check suite.
    std::optional<QString> subjectPath;
};

struct DemoSample {
    QString login;
    QString name;
    QList<DemoRepo> repos;
    QList<DemoConversation> conversations;
    QList<DemoNotification> notifications;

    // The one sample the demo serves.
    static DemoSample make();
};

// Gives every repository of the sample its labels, milestones and assignable
// people, and some conversations their milestone and assignees.
void addTriageSample(DemoSample& sample);
