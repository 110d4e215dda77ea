/*
 * Builds the strip's short texts from a job's agent name and flags, a comment count, a cost or a
 * time, without state or side effects.
 */
#include "agenthelp/review_strip_texts.h"

namespace ReviewStripTexts {

QString running(const ReviewDraftJob& job, qint64 number)
{
    return job.agent
        + (job.forYou ? QStringLiteral(" is drafting your review of #") : QStringLiteral(" is drafting a review of #"))
        + QString::number(number);
}

QStringList runningHints()
{
    return {QStringLiteral("read only · nothing is posted until you submit"),
        QStringLiteral("nothing is posted until you submit"), QStringLiteral("read only")};
}

QString outcome(const ReviewDraftJob& job, int comments)
{
    // A count of 0 or less takes the second wording; 1 gives "drafted 1 comment" and 2 gives
    // "drafted 2 comments".
    const QString what = comments >= 1 ? QStringLiteral("drafted ") + QString::number(comments)
            + QStringLiteral(" comment") + (comments == 1 ? QString() : QStringLiteral("s"))
                                       : QStringLiteral("found nothing to comment on");
    return job.agent + u' ' + what + (job.forYou ? QStringLiteral(" for you") : QString());
}

QString hint(int comments)
{
    if (comments <= 0)
        return QStringLiteral("its summary is in the reply box");
    return comments == 1 ? QStringLiteral("edit it, then submit") : QStringLiteral("edit them, then submit");
}

std::optional<QString> cost(double dollars)
{
    if (dollars <= 0)
        return std::nullopt;
    return QString::asprintf("$%.2f", dollars);
}

}

QString elapsedText(double seconds)
{
    // Fractions are cut before the split, so 75.9 becomes 75 and reads "1:15"; NaN fails the
    // comparison and counts as 0.
    const qint64 whole = seconds > 0 ? qint64(seconds) : 0;
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}
