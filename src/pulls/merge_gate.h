#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What GitHub says about merging one open pull request, as a snapshot
// (loadMergeGate builds it), and the reasons it cannot merge yet in the
// order the page shows them (blockers). A plain value; any thread.
struct MergeGate {
    struct QueueEntry {
        int position = 0;
        QString state; // GitHub's entry state, unchanged
        std::optional<int> estimate; // seconds to merge, GitHub's estimate
        friend bool operator==(const QueueEntry&, const QueueEntry&) = default;
    };

    // A required check of the last commit; `state` is "pass", "running",
    // "fail" or "missing".
    struct RequiredCheck {
        QString name;
        QString state;
        friend bool operator==(const RequiredCheck&, const RequiredCheck&) = default;
    };

    // One reason the pull request cannot merge, with the fix the page offers.
    struct Blocker {
        struct Fix {
            enum class Kind { update, checkout, reviewers, checks, threads, dependencies, none, openPull, retarget };
            Kind kind = Kind::none;
            qint64 pull = 0; // the pull request openPull opens; 0 for the others

            static Fix of(Kind kind) { return {kind, 0}; }
            static Fix openPull(qint64 number) { return {Kind::openPull, number}; }
            friend bool operator==(const Fix&, const Fix&) = default;
        };

        QString id; // "conflict", "behind", "changes", "review", "check:<name>", "threads", "rules"
        QString text;
        bool soft = false; // a wait that clears by itself
        Fix fix;
        friend bool operator==(const Blocker&, const Blocker&) = default;
    };

    QString state; // GitHub's merge state status, unchanged
    std::optional<QString> reviewDecision;
    bool canBypass = false;
    int approvals = 0;
    std::optional<int> requiredApprovals; // absent when no rule asks for one or more
    bool codeOwners = false;
    QStringList changesRequestedBy; // in reply order
    QList<RequiredCheck> required; // one entry per name
    bool threadsMustResolve = false;
    bool queueEnabled = false;
    std::optional<QueueEntry> queued;
    std::optional<QString> removedBecause; // a clause: "a required check failed"
    // GitHub's message when the base branch's protection rule couldn't be
    // read: its required reviews and checks are unknown, not absent.
    std::optional<QString> rulesUnread;

    // The reasons in order: conflict, behind, the review, each required check
    // that has not passed, the unread rule ("rules-unread"), then the
    // conversations to resolve; "rules" only when GitHub says blocked and
    // nothing else explains it. `base` is the
    // branch name the texts show; `unresolvedThreads` is absent until counted.
    QList<Blocker> blockers(const QString& base, std::optional<int> unresolvedThreads) const;

    // "<part> couldn't be read (<GitHub's message>)." for a part of the
    // gate GitHub answered with an error; the message's own full stop is
    // dropped.
    static QString unreadText(const QString& part, const QString& message);

    // Why the pull request last left the merge queue, from the removal
    // event's reason (any letter case) and who removed it; absent when it
    // left because it merged.
    static std::optional<QString> removalReason(
        const std::optional<QString>& reason, const std::optional<QString>& actor);

    // Equal when what the page shows of the merge agrees: the state, review
    // decision, approvals, queue, removal, the required checks and whether
    // the rule could be read; the other rule fields and the bypass are left
    // out.
    friend bool operator==(const MergeGate& a, const MergeGate& b)
    {
        return a.state == b.state && a.reviewDecision == b.reviewDecision && a.approvals == b.approvals
            && a.queueEnabled == b.queueEnabled && a.queued == b.queued && a.removedBecause == b.removedBecause
            && a.required == b.required && a.rulesUnread == b.rulesUnread;
    }
};

size_t qHash(const MergeGate::Blocker::Fix& fix, size_t seed = 0);
size_t qHash(const MergeGate::Blocker& blocker, size_t seed = 0);
