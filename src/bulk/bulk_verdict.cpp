/*
 * Turns a pull request's draft flag, write access and merge gate into one verdict by running down
 * a fixed ladder of tests. The first match returns, so the order settles which reason is shown
 * when more than one applies, and reaching the end means ready.
 */
#include "bulk/bulk_verdict.h"

#include <algorithm>

namespace {

bool anyRequired(const MergeGate& gate, QLatin1StringView state)
{
    return std::any_of(gate.required.cbegin(), gate.required.cend(),
        [state](const MergeGate::RequiredCheck& check) { return check.state == state; });
}

}

BulkVerdict BulkVerdict::of(bool draft, bool writeAccess, const std::optional<MergeGate>& gate)
{
    if (!writeAccess)
        return notReady(QStringLiteral("no write access"));
    if (draft)
        return notReady(QStringLiteral("draft"));
    if (!gate)
        return notReady(QStringLiteral("couldn't check it"));
    const QString& state = gate->state;
    if (state == QLatin1String("DIRTY"))
        return notReady(QStringLiteral("conflicts"));
    if (state == QLatin1String("BEHIND"))
        return notReady(QStringLiteral("behind its base"));
    if (state == QLatin1String("DRAFT"))
        return notReady(QStringLiteral("draft"));
    if (state == QLatin1String("UNSTABLE"))
        return notReady(QStringLiteral("checks failing"));
    if (state == QLatin1String("UNKNOWN"))
        return notReady(QStringLiteral("GitHub is still checking it"));
    // Tested ahead of BLOCKED, which would otherwise hide this reason behind the vaguer "blocked
    // by a rule".
    if (gate->reviewDecision == QLatin1String("CHANGES_REQUESTED"))
        return notReady(QStringLiteral("changes requested"));
    if (anyRequired(*gate, QLatin1String("fail")))
        return notReady(QStringLiteral("checks failing"));
    if (anyRequired(*gate, QLatin1String("running")))
        return notReady(QStringLiteral("checks running"));
    if (anyRequired(*gate, QLatin1String("missing")))
        return notReady(QStringLiteral("required checks haven't run"));
    // A missing review doesn't hold the row back, as the run approves before it merges: BLOCKED
    // with REVIEW_REQUIRED is ready, BLOCKED with no decision is not.
    if (state == QLatin1String("BLOCKED"))
        return gate->reviewDecision == QLatin1String("REVIEW_REQUIRED") ? ready()
                                                                        : notReady(QStringLiteral("blocked by a rule"));
    return ready();
}
