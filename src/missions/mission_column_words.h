#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The words of a mission page's column that depend on the mission: the state
// line's counts, who a reply is from, the history's run count and the
// changes section's notes. Pure; any thread.
namespace MissionColumnWords {

// "3 files changed · +12 −3 · $0.42"; "no changes" with nothing changed (and
// no line counts then), unless the line's status word already says so; the
// cost only when above 0.
QString stateCounts(qsizetype changedFiles, int added, int removed, double cost, const QString& statusWord = {});

// "Claude Code is working…", or "… is planning…" for a plan-only run.
QString working(const QString& agentName, bool planning);

// The author of an agent's reply: the agent the run named, lower-cased, when
// it is not the mission's agent; else the mission agent's short id.
QString speaker(const std::optional<QString>& who, const QString& agentName, const QString& agentId);

// "1 run", "3 runs".
QString runCount(qsizetype runs);

// What the changes section says while the diff is empty. A finished
// mission that recorded changed files has changes whose diff can't be read
// here (its working copy is gone): it names them instead of claiming none.
QString noChanges(bool live, bool planning, const QString& agentName, const QStringList& changedFiles = {});

// The hint above a diff that takes notes.
QString noteHint(const QString& agentName);

}
