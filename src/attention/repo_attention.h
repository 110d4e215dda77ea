#pragma once

#include <QList>
#include <QString>

struct Conversation;
struct InboxItem;

#include <optional>

// What the inbox shows about a repository that needs attention: the failing
// checks of its default branch and its open Dependabot alerts. Plain values.

// One failing check of a default branch's head commit: a check run (with the
// Actions run that made it, when there is one) or a commit status.
struct FailingCheck {
    QString name;
    std::optional<QString> url;
    std::optional<qint64> runID;
    friend bool operator==(const FailingCheck&, const FailingCheck&) = default;
};

// One open Dependabot alert; `severity` as GitHub spells it ("CRITICAL").
struct SecurityAlert {
    qint64 number = 0;
    QString severity;
    QString package;
    QString summary;
    friend bool operator==(const SecurityAlert&, const SecurityAlert&) = default;

    // 0 for "CRITICAL" down to 3 for "LOW", compared exactly; 4 for any
    // other text.
    int severityRank() const;
};

// The alerts of one package: its most severe alert (the first of the lowest
// rank) and how many there are.
struct AlertGroup {
    QString name;
    SecurityAlert worst;
    int count = 0;
    friend bool operator==(const AlertGroup&, const AlertGroup&) = default;
};

// One repository that needs attention, identified by `repo` (owner/name).
// `alertTotal` is GitHub's count, which can exceed the alerts loaded.
// `unreadable` is GitHub's message when its part of the reply came back with
// an error (single sign-on, say): then nothing else is known of it.
struct RepoAttention {
    QString repo;
    QString branch;
    QList<SecurityAlert> alerts;
    qint64 alertTotal = 0;
    QList<FailingCheck> failing;
    std::optional<QString> unreadable;
    friend bool operator==(const RepoAttention&, const RepoAttention&) = default;

    // The last non-empty piece of `repo` split at "/", or `repo` itself.
    QString shortName() const;
    // "2 critical": how many loaded alerts share the most severe rank, and
    // that alert's severity in lower case; empty without alerts.
    QString alertSummary() const;
    // The alerts grouped by package: most severe first, then more alerts
    // first, then by name in plain character order.
    QList<AlertGroup> alertGroups() const;
};

// The first of `pool` that looks like a bot's open pull request for
// `package`: a word of its lower-cased title (split at spaces, ",", ":", "("
// and ")") equals the lower-cased package name. Callers pass the
// conversations of the alerts' own repository.
std::optional<Conversation> fixingPull(const QString& package, const QList<Conversation>& pool);

// The conversations of `repo` a fixing pull request is looked for in: those
// of the waiting items, in order, then those of the loaded threads.
// `repoCase` says whether the repositories' names compare letter case.
QList<Conversation> fixingPool(const QString& repo, const QList<InboxItem>& waiting, const QList<Conversation>& threads,
    Qt::CaseSensitivity repoCase);
