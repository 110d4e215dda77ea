/*
 * Picks the rows of the notifications panel and the mark and words for each. Everything is
 * computed from the arguments, and types or reasons without an entry of their own still get a
 * fallback mark or text.
 */
#include "desktop/notification_listing.h"

namespace NotificationListing {

QList<GHNotification> unread(const QList<GHNotification>& threads)
{
    QList<GHNotification> out;
    for (const GHNotification& thread : threads) {
        if (thread.unread)
            out.append(thread);
    }
    return out;
}

QList<GHNotification> shown(const QList<GHNotification>& threads, bool showAll)
{
    const QList<GHNotification> waiting = unread(threads);
    // Falls back to all threads when none is unread, so the list is empty only when there are no
    // threads. Both branches are named lists, so the reference binds without copying.
    const QList<GHNotification>& listed = showAll || waiting.isEmpty() ? threads : waiting;
    // `first` must not be asked for more than the list holds, hence the minimum: 25 threads give
    // 20 rows, 3 give 3.
    return listed.first(std::min(rowLimit, listed.size()));
}

Glyph glyph(const GHNotification& thread)
{
    const QString& type = thread.subject.type;
    if (type == QLatin1String("PullRequest"))
        return {QStringLiteral("◆"), Tone::bright};
    if (type == QLatin1String("Issue"))
        return {QStringLiteral("○"), Tone::mid};
    if (type == QLatin1String("CheckSuite") || type == QLatin1String("WorkflowRun")) {
        // The outcome of a run is read from its title, in any letter case: "CI run failed" gets
        // the warning mark, a title without "fail" the neutral one.
        if (thread.subject.title.contains(QLatin1String("fail"), Qt::CaseInsensitive))
            return {QStringLiteral("✕"), Tone::warning};
        return {QStringLiteral("●"), Tone::mid};
    }
    if (type == QLatin1String("Release"))
        return {QStringLiteral("↑"), Tone::bright};
    if (type == QLatin1String("Discussion"))
        return {QStringLiteral("◇"), Tone::mid};
    if (type == QLatin1String("Commit"))
        return {QStringLiteral("●"), Tone::bright};
    if (type == QLatin1String("RepositoryVulnerabilityAlert")
        || type == QLatin1String("RepositoryDependabotAlertsThread") || type == QLatin1String("SecurityAdvisory"))
        return {QStringLiteral("!"), Tone::warning};
    // Any type not named above gets a dim dot, so a row is never without a mark.
    return {QStringLiteral("·"), Tone::dim};
}

QString reasonText(const QString& reason)
{
    static const QList<std::pair<const char*, const char*>> words{
        {"review_requested", "review requested"},
        {"mention", "mentioned you"},
        {"team_mention", "mentioned your team"},
        {"author", "you opened it"},
        {"comment", "new comment"},
        {"assign", "assigned to you"},
        {"ci_activity", "ci run"},
        {"state_change", "state changed"},
        {"subscribed", "watching"},
        {"manual", "watching"},
        {"security_alert", "security alert"},
        {"approval_requested", "approval requested"},
        {"invitation", "invitation"},
    };
    // The comparison is exact and case-sensitive, and the first match wins.
    for (const auto& [word, text] : words) {
        if (reason == QLatin1String(word))
            return QString::fromUtf8(text);
    }
    // A reason missing from the table is shown with its underscores as spaces, so "some_reason"
    // reads "some reason". The copy is needed because `replace` changes the string in place.
    QString spaced = reason;
    return spaced.replace(u'_', u' ');
}

}
