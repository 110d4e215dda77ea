/*
 * Reduces a pull request to one status word by ordered tests, so merged outranks draft and draft
 * outranks a review decision.
 */
#include "pulls/stack_pull.h"

QString StackPull::status() const
{
    if (state == u"MERGED")
        return QStringLiteral("merged");
    if (isDraft)
        return QStringLiteral("draft");
    if (reviewDecision == u"APPROVED")
        return QStringLiteral("approved");
    if (reviewDecision == u"CHANGES_REQUESTED")
        return QStringLiteral("changes");
    return QStringLiteral("open");
}
