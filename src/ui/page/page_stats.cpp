/*
 * Turns a snapshot of an issue or pull request into the short labelled values of a status strip.
 * The functions keep no state: a statistic is worked out from the arguments alone and returned as
 * a Stat holding the shown content, an optional tip and an optional third string such as a key, a
 * host or an agent. Much of the work is picking one case out of several, so the order of the tests
 * decides what is shown. Data that has not loaded gives a spinner in place of a value, while a
 * loaded but empty result gives a faint dash with its meaning in words in bareValue.
 */
#include "ui/page/page_stats.h"

#include "records/relative_time.h"
#include "ui/kit/palette.h"
#include "workflows/run_times.h"

#include <QMap>

#include <algorithm>

namespace PageStats {

namespace {

const QString dash = QStringLiteral("—");

bool pageStatsIsOpen(const Conversation& item) { return item.state == QStringLiteral("open"); }

// Either source is enough: the conversation's own flag, or the pull request's once it is loaded. A
// pull request that leaves the field out counts as not a draft.
bool isDraft(const Facts& facts) { return facts.item.draft || (facts.pull && facts.pull->draft.value_or(false)); }

HeaderStat::Content content(const QString& label, const QString& value, const QColor& colour)
{
    return {.label = label, .value = value, .colour = colour};
}

}

MergeState mergeState(const Facts& facts)
{
    const Conversation& item = facts.item;
    const std::optional<GHPull>& pull = facts.pull;
    // A missing gate and a gate without a queue entry both end up as nullopt, so the tests below
    // have one case to handle.
    const std::optional<MergeGate::QueueEntry> queued = facts.gate ? facts.gate->queued : std::nullopt;
    // Merged has to be tested before the open state, since a merged item that is no longer open
    // would otherwise be reported as closed.
    if (item.merged || (pull && pull->merged))
        return {QStringLiteral("merged"), QStringLiteral("merged"), Palette::good};
    if (!pageStatsIsOpen(item))
        return {QStringLiteral("closed"), QStringLiteral("closed"), Palette::dim};
    if (item.isPR && isDraft(facts))
        return {QStringLiteral("draft"), QStringLiteral("draft"), Palette::dim};
    // An entry is either refused, merging now or still waiting; a state that is neither
    // UNMERGEABLE nor MERGEABLE counts as waiting. Position 3 without an estimate reads "queued ·
    // position 3", or "queued · 3" in the compact form, which leaves the estimate out as well.
    if (item.isPR && queued) {
        if (queued->state == QStringLiteral("UNMERGEABLE"))
            return {QStringLiteral("can't merge from the queue"), QStringLiteral("queue ✕"), Palette::danger};
        if (queued->state != QStringLiteral("MERGEABLE")) {
            const QString position = QString::number(queued->position);
            const QString suffix =
                queued->estimate ? QStringLiteral(" · ~") + durationText(*queued->estimate) : QString();
            return {QStringLiteral("queued · position ") + position + suffix, QStringLiteral("queued · ") + position,
                Palette::text};
        }
        return {QStringLiteral("merging from the queue"), QStringLiteral("merging"), Palette::good};
    }
    if (pull && pull->autoMerge)
        return {QStringLiteral("merges when checks pass"), QStringLiteral("auto-merge"), Palette::good};
    // Tested ahead of mergeable, so a branch that is both behind and in conflict reads "behind".
    if (pull && pull->mergeableState == QStringLiteral("behind"))
        return {QStringLiteral("behind ") + pull->base.ref, QStringLiteral("behind"), Palette::dim};
    // mergeable is an optional: comparing it with false holds only when a value is present, so an
    // unknown answer falls through instead of reading as a conflict.
    if (pull && pull->mergeable == false)
        return {QStringLiteral("conflicts"), QStringLiteral("conflicts"), Palette::danger};
    // The number counts every blocker text, soft ones included, so it can be higher than the
    // number of blockers that forbid the merge.
    if (facts.blocked)
        return {QStringLiteral("blocked · ") + QString::number(facts.blockerTexts.size()), QStringLiteral("blocked"),
            Palette::warn};
    if (pull && pull->mergeable == true) {
        // Failed checks alone take away "ready". Running checks do not, and an empty list counts
        // as having no failure.
        const bool failed = std::any_of(facts.checks.begin(), facts.checks.end(),
            [](const PRCheck& check) { return check.state == PRCheck::State::fail; });
        if (!failed)
            return {QStringLiteral("ready to merge"), QStringLiteral("ready"), Palette::good};
        return {QStringLiteral("mergeable"), QStringLiteral("mergeable"), Palette::dim};
    }
    // Reached by a pull request whose mergeable is still unknown. status() shows its spinner for
    // that case before calling here, so this text is for direct callers of mergeState().
    if (item.isPR)
        return {QStringLiteral("checking…"), QStringLiteral("…"), Palette::dim};
    // What is left is an open item that is not a pull request: the signed-in user's own is simply
    // open, and someone else's waits on them.
    if (item.author == facts.me)
        return {QStringLiteral("open"), QStringLiteral("open"), Palette::text};
    return {QStringLiteral("waiting on you"), QStringLiteral("waiting"), Palette::text};
}

Stat status(const Facts& facts, bool compact)
{
    // This comes before mergeState(), so while mergeable is unknown even a queued or auto-merging
    // pull request shows the spinner. Drafts skip the wait because their state does not depend on
    // the answer.
    const bool waiting = facts.item.isPR && pageStatsIsOpen(facts.item) && !isDraft(facts)
        && (!facts.pull || !facts.pull->mergeable.has_value());
    if (waiting) {
        HeaderStat::Content shown =
            content(QStringLiteral("status"), compact ? QString() : QStringLiteral("checking"), Palette::text);
        shown.spinner = true;
        return {shown, std::nullopt, std::nullopt};
    }
    const MergeState state = mergeState(facts);
    std::optional<QString> tip;
    if (!facts.blockerTexts.isEmpty())
        tip = facts.blockerTexts.join(u'\n');
    return {content(QStringLiteral("status"), compact ? state.compact : state.wide, state.colour), tip, std::nullopt};
}

Stat checks(const Facts& facts, bool compact)
{
    const QString label = QStringLiteral("checks");
    // Before loading, an empty list says nothing yet; without this test it would be shown as "no
    // checks".
    if (!facts.checksLoaded) {
        HeaderStat::Content shown = content(label, QString(), Palette::text);
        shown.spinner = true;
        return {shown, std::nullopt, std::nullopt};
    }
    int failing = 0, running = 0, passing = 0, neutral = 0, skipped = 0;
    for (const PRCheck& check : facts.checks) {
        switch (check.state) {
        case PRCheck::State::fail:
            ++failing;
            break;
        case PRCheck::State::running:
            ++running;
            break;
        case PRCheck::State::pass:
            ++passing;
            break;
        case PRCheck::State::neutral:
            ++neutral;
            break;
        case PRCheck::State::skipped:
            ++skipped;
            break;
        }
    }
    const QString key = QStringLiteral("c");
    // Also true for an empty list, as 0 == 0, which is why the tip tells the two cases apart.
    if (skipped == facts.checks.size()) {
        HeaderStat::Content shown = content(label, dash, Palette::faint);
        shown.bareValue = QStringLiteral("no checks");
        shown.on = facts.checksTab;
        return {shown,
            facts.checks.isEmpty() ? QStringLiteral("No checks on this pull request")
                                   : QStringLiteral("All checks skipped"),
            key};
    }
    // Neutral and skipped checks stay out of the total: 5 passed, 2 neutral and 1 skipped read "✓
    // 5/5". One failure outranks the rest, so 1 failed, 2 running and 5 passed read "✕ 1 failing".
    // With a total of zero, at least one neutral check remains, because the all-skipped case has
    // already returned.
    const int counted = failing + running + passing;
    HeaderStat::Content shown;
    if (failing > 0)
        shown = content(label,
            QStringLiteral("✕ ") + QString::number(failing) + (compact ? QString() : QStringLiteral(" failing")),
            Palette::danger);
    else if (running > 0)
        shown = content(label,
            QStringLiteral("● ") + QString::number(running) + (compact ? QString() : QStringLiteral(" running")),
            Palette::dim);
    else if (counted > 0)
        shown = content(
            label, QStringLiteral("✓ ") + QString::number(passing) + u'/' + QString::number(counted), Palette::good);
    else
        shown = content(label,
            QStringLiteral("◦ ") + QString::number(neutral) + (compact ? QString() : QStringLiteral(" neutral")),
            Palette::dim);
    shown.on = facts.checksTab;
    return {shown, QStringLiteral("Checks on the latest commit"), key};
}

QList<QPair<QString, QString>> reviewVerdicts(const QList<GHReview>& reviews)
{
    // Each insert replaces the login's earlier verdict, so the result relies on the reviews being
    // listed oldest first. Other review states leave the entry alone: a plain comment after an
    // approval keeps the approval. Dismissals are stored too, since they must displace the older
    // verdict before they are dropped below.
    QMap<QString, QString> latest; // ordered by login as plain text
    for (const GHReview& review : reviews) {
        if (!review.user)
            continue;
        if (review.state == QStringLiteral("APPROVED") || review.state == QStringLiteral("CHANGES_REQUESTED")
            || review.state == QStringLiteral("DISMISSED"))
            latest.insert(review.user->login, review.state);
    }
    QList<QPair<QString, QString>> verdicts;
    for (auto it = latest.cbegin(); it != latest.cend(); ++it)
        if (it.value() != QStringLiteral("DISMISSED"))
            verdicts.append({it.key(), it.value()});
    return verdicts;
}

// The check for an empty `me` keeps a blank login from becoming "you" when nobody is signed in.
QString reviewerNames(const QStringList& logins, const QString& me)
{
    QStringList names;
    for (const QString& login : logins)
        names << (!me.isEmpty() && login == me ? QStringLiteral("you") : login);
    return names.join(QStringLiteral(", "));
}

Stat reviews(const Facts& facts, bool compact)
{
    const QString label = QStringLiteral("reviews");
    // The requested reviewers come with the pull request, so without it "no reviews" could not be
    // told from "waiting".
    if (!facts.pull) {
        HeaderStat::Content shown = content(label, QString(), Palette::text);
        shown.spinner = true;
        return {shown, std::nullopt, std::nullopt};
    }
    QStringList changers, approvers, waiting;
    // reviewVerdicts() has already dropped dismissals, so whatever is not a change request is an
    // approval.
    for (const auto& [login, state] : reviewVerdicts(facts.reviews))
        (state == QStringLiteral("CHANGES_REQUESTED") ? changers : approvers) << login;
    for (const GHUser& user : facts.pull->requestedReviewers.value_or(QList<GHUser>()))
        waiting << user.login;
    // One change request outranks any number of approvals, and the tip then names only those who
    // asked for changes.
    if (!changers.isEmpty())
        return {content(label, compact ? QStringLiteral("✕ changes") : QStringLiteral("✕ changes requested"),
                    Palette::danger),
            QStringLiteral("Changes requested by ") + reviewerNames(changers, facts.me), std::nullopt};
    if (!approvers.isEmpty()) {
        QString tip = QStringLiteral("Approved by ") + reviewerNames(approvers, facts.me);
        if (!waiting.isEmpty())
            tip += QStringLiteral(" · waiting on ") + reviewerNames(waiting, facts.me);
        // One approver reads "✓ approved" and three read "✓ 3 approved", the same in both widths.
        const QString value = approvers.size() == 1
            ? QStringLiteral("✓ approved")
            : QStringLiteral("✓ ") + QString::number(approvers.size()) + QStringLiteral(" approved");
        return {content(label, value, Palette::good), tip, std::nullopt};
    }
    if (!waiting.isEmpty())
        return {content(label,
                    compact ? QStringLiteral("● ") + QString::number(waiting.size()) : QStringLiteral("● requested"),
                    Palette::dim),
            QStringLiteral("Waiting on ") + reviewerNames(waiting, facts.me), std::nullopt};
    HeaderStat::Content shown = content(label, dash, Palette::faint);
    shown.bareValue = QStringLiteral("no reviews");
    return {shown, QStringLiteral("No reviews yet"), std::nullopt};
}

Stat comments(qint64 count)
{
    if (count >= 1)
        return {content(QStringLiteral("comments"), QString::number(count), Palette::text), std::nullopt, std::nullopt};
    HeaderStat::Content shown = content(QStringLiteral("comments"), dash, Palette::faint);
    shown.bareValue = QStringLiteral("no comments");
    return {shown, std::nullopt, std::nullopt};
}

QString previewHost(const QUrl& preview)
{
    const QString host = preview.host();
    // The cut form is 15 + 1 + 10 = 26 characters, exactly the limit, so a host of 27 loses two
    // characters to the ellipsis and comes out one shorter.
    if (host.size() <= 26)
        return host;
    return host.left(15) + QStringLiteral("…") + host.right(10);
}

// The shortened host is passed on as the third part in both forms, as the compact value is just
// the arrow.
Stat preview(const QUrl& preview, bool compact)
{
    const QString host = previewHost(preview);
    return {
        content(QStringLiteral("preview"), compact ? QStringLiteral("↗") : host + QStringLiteral(" ↗"), Palette::text),
        QStringLiteral("Open the preview"), host};
}

Stat mission(const QString& statusTitle, const QString& agentId)
{
    // Lowered before the comparisons, so "Failed" and "failed" get the same colour.
    const QString word = statusTitle.toLower();
    const QColor colour = word == QStringLiteral("failed") ? Palette::danger
        : word == QStringLiteral("stopped")                ? Palette::dim
                                                           : Palette::good;
    return {content(QStringLiteral("mission"), word, colour), QStringLiteral("Open the mission"), agentId};
}

Stat working(const QString& agentId, const QDateTime& startedAt, const QDateTime& now)
{
    // A start later than `now` would give a negative count, so it is held at zero; an invalid date
    // also gives zero from secsTo().
    const qint64 seconds = std::max<qint64>(0, startedAt.secsTo(now));
    // Minutes are not carried into hours, and the width of 2 is a minimum: 65 seconds read "01:05"
    // and 3725 seconds read "62:05".
    const QString clock = QStringLiteral("working %1:%2")
                              .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    HeaderStat::Content shown = content(agentId, clock, Palette::good);
    shown.busy = true;
    return {shown, QStringLiteral("To ") + agentId + QStringLiteral("'s run in the thread"), std::nullopt};
}

Stat updated(const QString& time, const QDateTime& now, bool compact)
{
    QString value = relativeTimeLong(time, now);
    // "just now" is wider than the minutes it turns into: right after a
    // change the line would drop to a narrower form for its first minute.
    if (value == QLatin1String("just now"))
        value = QStringLiteral("now");
    // "now" has no " ago" in it and passes through unchanged.
    if (compact)
        value.remove(QStringLiteral(" ago"));
    return {content(QStringLiteral("updated"), value, Palette::text), std::nullopt, std::nullopt};
}

}
