#pragma once

#include "github/gh_check_runs.h"
#include "github/github.h"
#include "github/pr_check.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The checks of one commit as the pull-request page lists them: its check
// runs (one page of 100) and its commit statuses, merged into PRChecks worst
// first and by name. Pure functions, and one load on the GUI thread.

// The one-line title of a check: none when blank or equal to the name
// (ignoring case); line feeds become blanks; over 160 characters it is cut
// to 159 and "…".
std::optional<QString> checkTitle(const std::optional<QString>& text, const QString& name);

// Stably sorted by state (fail, running, neutral, pass, skipped), then name.
QList<PRCheck> sortChecks(QList<PRCheck> checks);

// Both replies merged: runs first, then statuses, each in reply order, then
// sorted stably by state (fail, running, neutral, pass, skipped) and name.
QList<PRCheck> commitChecks(const std::optional<GHCheckRuns>& runs, const std::optional<GHCombinedStatus>& statuses);

// Fetches both at once; a failed fetch counts as no checks from it. Never
// throws.
QCoro::Task<QList<PRCheck>> loadCommitChecks(GitHub gh, QString repo, QString sha);
