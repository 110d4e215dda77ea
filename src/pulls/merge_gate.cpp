/*
 * Words a MergeGate snapshot for the page: why the pull request can't merge yet, and why it left
 * the queue. blockers tests the snapshot's fields in a fixed order and appends a Blocker for what
 * stands in the way, with small helpers choosing the sentence and the fix. The general rule
 * blocker comes last because it depends on the list still being empty. Nothing here alters the
 * gate or asks GitHub for anything.
 */
#include "pulls/merge_gate.h"

#include <QHashFunctions>

namespace {

using Blocker = MergeGate::Blocker;
using Fix = MergeGate::Blocker::Fix;

// Adds a plain "s" for every count but 1, so 1 gives "1 conversation" and 3 gives "3
// conversations"; a word with an irregular plural doesn't fit.
QString plural(int n, const QString& word)
{
    return QString::number(n) + u' ' + word + (n == 1 ? QString() : QStringLiteral("s"));
}

QString reviewText(const MergeGate& gate)
{
    // With 2 required and 1 given, missing is 1 and the text reads "Needs 1 more approving
    // review." When the count is met or unknown, GitHub may still want a review, so the texts
    // below name no number.
    if (gate.requiredApprovals && gate.approvals < *gate.requiredApprovals) {
        const int missing = *gate.requiredApprovals - gate.approvals;
        return QStringLiteral("Needs ") + plural(missing, QStringLiteral("more approving review"))
            + (gate.codeOwners ? QStringLiteral(", including a code owner") : QString()) + u'.';
    }
    return gate.codeOwners ? QStringLiteral("Needs an approving review from a code owner.")
                           : QStringLiteral("Needs an approving review.");
}

// The caller filters out passed checks; a state that is neither "fail" nor "running" is worded as
// not having run. Only the running case is soft, as it can clear without anyone acting.
Blocker checkBlocker(const MergeGate::RequiredCheck& check)
{
    const QString id = QStringLiteral("check:") + check.name;
    if (check.state == u"fail")
        return {id, QStringLiteral("Required check ") + check.name + QStringLiteral(" failed."), false,
            Fix::of(Fix::Kind::checks)};
    if (check.state == u"running")
        return {
            id, QStringLiteral("Waiting for required check ") + check.name + u'.', true, Fix::of(Fix::Kind::checks)};
    return {id, QStringLiteral("Required check ") + check.name + QStringLiteral(" hasn't run on the latest commit."),
        false, Fix::of(Fix::Kind::none)};
}

}

QList<Blocker> MergeGate::blockers(const QString& base, std::optional<int> unresolvedThreads) const
{
    QList<Blocker> list;
    if (state == u"DIRTY")
        list.append({QStringLiteral("conflict"), QStringLiteral("Conflicts with ") + base + u'.', false,
            Fix::of(Fix::Kind::checkout)});
    if (state == u"BEHIND")
        list.append({QStringLiteral("behind"),
            QStringLiteral("Behind ") + base + QStringLiteral(", and the rules want it up to date."), false,
            Fix::of(Fix::Kind::update)});
    // An absent decision equals neither text, so it adds no review blocker.
    if (reviewDecision == u"CHANGES_REQUESTED") {
        QStringList who;
        for (const QString& login : changesRequestedBy)
            who.append(u'@' + login);
        const QString names = who.isEmpty() ? QStringLiteral("a reviewer") : who.join(QStringLiteral(", "));
        list.append({QStringLiteral("changes"), QStringLiteral("Changes requested by ") + names + u'.', false,
            Fix::of(Fix::Kind::reviewers)});
    } else if (reviewDecision == u"REVIEW_REQUIRED") {
        list.append({QStringLiteral("review"), reviewText(*this), false, Fix::of(Fix::Kind::reviewers)});
    }
    for (const RequiredCheck& check : required) {
        if (check.state != u"pass")
            list.append(checkBlocker(check));
    }
    // An unread rule may ask for reviews or checks GitHub didn't name: the
    // merge waits rather than going as if the branch were unprotected.
    if (rulesUnread)
        list.append({QStringLiteral("rules-unread"), unreadText(QStringLiteral("The rules of ") + base, *rulesUnread),
            false, Fix::of(Fix::Kind::none)});
    // An absent count skips this branch, so a BLOCKED pull request with no other reason gets the
    // general rule text until the threads are counted.
    if (unresolvedThreads && *unresolvedThreads > 0 && threadsMustResolve) {
        list.append({QStringLiteral("threads"),
            plural(*unresolvedThreads, QStringLiteral("conversation"))
                + QStringLiteral(" on the diff must be resolved first."),
            false, Fix::of(Fix::Kind::threads)});
    } else if (list.isEmpty() && state == u"BLOCKED") {
        list.append({QStringLiteral("rules"),
            QStringLiteral("Blocked by a rule on ") + base
                + QStringLiteral(" (signed commits, a merge queue or similar)."),
            false, Fix::of(Fix::Kind::none)});
    }
    return list;
}

QString MergeGate::unreadText(const QString& part, const QString& message)
{
    QString said = message.trimmed();
    // The sentence goes on after the message, so "Not found." ends up as "(Not found)." with a
    // single full stop.
    if (said.endsWith(u'.'))
        said.chop(1);
    return part + QStringLiteral(" couldn't be read (") + said + QStringLiteral(").");
}

std::optional<QString> MergeGate::removalReason(
    const std::optional<QString>& reason, const std::optional<QString>& actor)
{
    if (!reason)
        return QStringLiteral("GitHub gave no reason");
    const QString lower = reason->toLower();
    if (lower == u"merged")
        return std::nullopt;
    if (lower == u"failed_checks")
        return QStringLiteral("a required check failed");
    if (lower == u"manual")
        return (actor ? *actor : QStringLiteral("someone")) + QStringLiteral(" removed it");
    if (lower == u"merge_conflict")
        return QStringLiteral("it conflicts with the pull requests ahead of it");
    if (lower == u"timed_out" || lower == u"timeout")
        return QStringLiteral("its checks took too long");
    if (lower.isEmpty())
        return QStringLiteral("GitHub gave no reason");
    // A reason without its own wording is shown in lower case with spaces: "SOME_REASON" reads
    // "some reason".
    return QString(lower).replace(u'_', u' ');
}

// A hash may use only members that equality compares, or equal values would hash apart; both
// hashes here use all of them.
size_t qHash(const MergeGate::Blocker::Fix& fix, size_t seed) { return qHashMulti(seed, int(fix.kind), fix.pull); }

size_t qHash(const MergeGate::Blocker& blocker, size_t seed)
{
    return qHashMulti(seed, blocker.id, blocker.text, blocker.soft, blocker.fix);
}
