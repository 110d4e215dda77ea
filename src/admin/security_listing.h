#pragma once

#include "github/gh_dependabot_alert.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct GHRepo;

// What the Security tab shows of a repository's Dependabot alerts, as plain
// functions of the alerts: which rows in which order, the header's counts,
// and the texts of a row.
namespace SecurityListing {

// The closed alerts as they came; otherwise the open ones most severe first,
// then by package name lower-cased, then by number, highest first. With a
// package, only its alerts (names compared lower-cased).
QList<GHDependabotAlert> visibleAlerts(const QList<GHDependabotAlert>& open, const QList<GHDependabotAlert>& closed,
    bool showClosed, const std::optional<QString>& package);

// The header's detail: none while the shown list loads or after the open
// alerts failed to load; "none open", "7 open · 2 critical, 4 high", "none",
// "12 closed". Counts every alert, whatever the package filter.
std::optional<QString> headerDetail(const QList<GHDependabotAlert>& open, const QList<GHDependabotAlert>& closed,
    bool showClosed, bool loaded, bool closedLoaded, bool failed);

// "2 critical, 4 high": the two most severe ranks present, with their counts.
QString severitySummary(const QList<GHDependabotAlert>& open);

// The advisory's severity as shown: "medium" reads "moderate".
QString severityWord(const GHDependabotAlert& alert);

// "package-lock.json · < 4.17.21 → 4.17.21 · dev",
// "requirements.txt · < 2.3 · no fix yet".
QString versionLine(const GHDependabotAlert& alert);

// "fixed 3d ago", "dismissed: risk is tolerable · octocat · 2d ago",
// "dismissed by a rule".
QString closedLine(const GHDependabotAlert& alert, const QDateTime& now);

// The repository's permissions let the user dismiss and reopen alerts.
bool canChange(const GHRepo& repo);

} // namespace SecurityListing
