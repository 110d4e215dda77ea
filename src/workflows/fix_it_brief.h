#pragma once

#include "github/gh_check_runs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Conversation;

// What a brief for a coding agent quotes of one failed check: the step that
// broke, GitHub's annotations and the end of the job's log as display lines.
struct FixItFailure {
    std::optional<QString> step;
    QList<GHAnnotation> annotations;
    QStringList log;
    friend bool operator==(const FixItFailure&, const FixItFailure&) = default;
};

// The brief of a mission that fixes the failing check `checkName` of the pull
// request `item`: the opening sentence, then, each only when it applies, the
// failed step, the errors (annotations of level "failure" outside the
// workflow file's folder ".github", as "- path:line: message") and the log in
// a code fence. Nothing is shortened. The fence is longer than every run of
// backticks in the log, so no log line can close it. Pure; any thread.
QString fixItBrief(const QString& checkName, const FixItFailure& failure, const Conversation& item);
