#pragma once

#include "github/gh_check_runs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class GitHub;

// Why one check of a pull request failed, as far as GitHub tells: the step
// that broke, the annotations, the end of the job's log or why there is none,
// the note that the job never started, or a check run's own summary. Plain
// value; any thread.
struct CheckFailure {
    std::optional<QString> step; // the job's first failed step; Actions checks only
    QList<GHAnnotation> annotations; // without "notice" ones, in GitHub's order
    QStringList log; // display lines around the first failure; Actions checks only
    std::optional<QString> logNote; // why no log is shown
    std::optional<QString> notStarted; // GitHub's message that the job never started
    std::optional<QString> summary; // title and summary of another app's check run

    friend bool operator==(const CheckFailure&, const CheckFailure&) = default;
};

// Reads the failure of check run `runId` of repository `fullName`, one
// request at a time: the annotations, then for an Actions job its steps and
// the end of its log (cleaned on the thread pool), for any other check run its
// output. It never throws: what can't be read is left out, and a log that
// can't be loaded leaves its logNote with GitHub's reason. GUI thread.
QCoro::Task<CheckFailure> loadCheckFailure(GitHub gh, QString fullName, qint64 runId, bool isActions);

// The logNote of a job log that failed to load.
QString checkLogNote(const std::exception_ptr& error);
