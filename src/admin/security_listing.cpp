/*
 * Turns lists of Dependabot alerts into the rows, counts and texts to show. The functions keep no
 * state: visibleAlerts picks, orders and filters the rows, headerDetail builds on severitySummary
 * for the open count, and versionLine and closedLine each word one row. Order and grouping rest on
 * the alert's severityRank, the lower the more severe, while the words shown come from its
 * advisory.
 */
#include "admin/security_listing.h"

#include "admin/dependabot_dismiss_reason.h"
#include "github/gh_repo.h"
#include "records/relative_time.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace SecurityListing {

namespace {

const QString dot = QStringLiteral(" · ");

} // namespace

QList<GHDependabotAlert> visibleAlerts(const QList<GHDependabotAlert>& open, const QList<GHDependabotAlert>& closed,
    bool showClosed, const std::optional<QString>& package)
{
    QList<GHDependabotAlert> shown;
    if (showClosed) {
        shown = closed;
    } else {
        // Each key worked out once, not at every comparison.
        struct Keyed {
            int rank;
            QString name;
            // Points into the caller's open list, which must stay unchanged until the rows are
            // copied out below.
            const GHDependabotAlert* alert;
        };
        QList<Keyed> keyed;
        keyed.reserve(open.size());
        for (const GHDependabotAlert& alert : open)
            keyed.append({alert.severityRank(), alert.dependency.packageName().toLower(), &alert});
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            if (a.rank != b.rank)
                return a.rank < b.rank;
            if (const int order = QString::compare(a.name, b.name, Qt::CaseSensitive); order != 0)
                return order < 0;
            // Reached only for equal rank and name; the higher number goes first, so #12 stands
            // before #9.
            return a.alert->number > b.alert->number;
        });
        shown.reserve(keyed.size());
        for (const Keyed& entry : keyed)
            shown.append(*entry.alert);
    }
    // The filter runs last and keeps the order made above.
    if (!package)
        return shown;
    const QString wanted = package->toLower();
    QList<GHDependabotAlert> kept;
    for (const GHDependabotAlert& alert : shown) {
        if (alert.dependency.packageName().toLower() == wanted)
            kept.append(alert);
    }
    return kept;
}

std::optional<QString> headerDetail(const QList<GHDependabotAlert>& open, const QList<GHDependabotAlert>& closed,
    bool showClosed, bool loaded, bool closedLoaded, bool failed)
{
    // The body shows only the failure, so no count stands beside it.
    if (failed)
        return std::nullopt;
    // The failure test comes before this branch, so a failed load of the open alerts hides the
    // closed count too.
    if (showClosed) {
        if (!closedLoaded)
            return std::nullopt;
        return closed.isEmpty() ? QStringLiteral("none") : QString::number(closed.size()) + QStringLiteral(" closed");
    }
    if (!loaded)
        return std::nullopt;
    if (open.isEmpty())
        return QStringLiteral("none open");
    return QString::number(open.size()) + QStringLiteral(" open · ") + severitySummary(open);
}

QString severitySummary(const QList<GHDependabotAlert>& open)
{
    constexpr int ranks = 5;
    std::array<qsizetype, ranks> counts{};
    std::array<const GHDependabotAlert*, ranks> first{};
    for (const GHDependabotAlert& alert : open) {
        // The rank indexes both arrays directly, so it must lie between 0 and 4; a further rank
        // needs a larger ranks.
        const int rank = alert.severityRank();
        if (!first[rank])
            first[rank] = &alert;
        ++counts[rank];
    }
    QStringList parts;
    // Counts of 0, 3, 0, 2 and 1 by rank give parts for ranks 1 and 3; the last is left out
    // because two parts are enough. Each word is taken from the first alert seen with that rank.
    for (int rank = 0; rank < ranks && parts.size() < 2; ++rank) {
        if (first[rank])
            parts.append(QString::number(counts[rank]) + u' ' + severityWord(*first[rank]));
    }
    return parts.join(QStringLiteral(", "));
}

QString severityWord(const GHDependabotAlert& alert)
{
    const QString& severity = alert.securityAdvisory.severity;
    return severity == QStringLiteral("medium") ? QStringLiteral("moderate") : severity;
}

QString versionLine(const GHDependabotAlert& alert)
{
    QStringList pieces;
    // An empty path is left out like an absent one, or the line would begin with a bare separator.
    if (const std::optional<QString>& manifest = alert.dependency.manifestPath; manifest && !manifest->isEmpty())
        pieces.append(*manifest);
    const GHDependabotAlert::Vulnerability& vulnerability = alert.securityVulnerability;
    if (vulnerability.firstPatchedVersion)
        pieces.append(vulnerability.vulnerableVersionRange + QStringLiteral(" → ")
            + vulnerability.firstPatchedVersion->identifier);
    else
        pieces.append(vulnerability.vulnerableVersionRange + dot + QStringLiteral("no fix yet"));
    if (alert.dependency.scope == QStringLiteral("development"))
        pieces.append(QStringLiteral("dev"));
    return pieces.join(dot);
}

QString closedLine(const GHDependabotAlert& alert, const QDateTime& now)
{
    // A fixed alert returns here, so any dismissal details it still carries aren't shown.
    if (alert.state == QStringLiteral("fixed")) {
        QString line = QStringLiteral("fixed");
        if (alert.fixedAt)
            line += u' ' + relativeTimeLong(*alert.fixedAt, now);
        return line;
    }
    QString line = alert.state == QStringLiteral("auto_dismissed") ? QStringLiteral("dismissed by a rule")
                                                                   : QStringLiteral("dismissed");
    if (alert.dismissedReason) {
        // A reason that dismissReasonOf doesn't know is shown as GitHub wrote it.
        const std::optional<DismissReason> reason = dismissReasonOf(*alert.dismissedReason);
        line += QStringLiteral(": ") + (reason ? dismissLabel(*reason) : *alert.dismissedReason);
    }
    if (alert.dismissedBy)
        line += dot + alert.dismissedBy->login;
    if (alert.dismissedAt)
        line += dot + relativeTimeLong(*alert.dismissedAt, now);
    return line;
}

// Absent permissions, or permissions without a push entry, count as no.
bool canChange(const GHRepo& repo) { return repo.permissions && repo.permissions->push.value_or(false); }

} // namespace SecurityListing
