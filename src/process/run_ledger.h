#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

// The runs this instance has live, on record so that a later start can end
// what they left when the instance died without its quit (a crash, SIGKILL):
// one small file per instance, "<runtime folder>/runs/<pid>.<start>.json",
// naming the instance by its pid and start time and each run by its group
// leader, the leader's start time, its marker and its working folder. It is
// written whole on every change and removed once no run is left. The runtime
// folder ends with the boot, as the start times do.
//
// Any thread.
namespace RunLedger {

// "<runtime folder>/runs"; nothing is created.
QString folderPath();

void add(pid_t leader, const QString& marker, const std::optional<QString>& folder);
void remove(pid_t leader);

// Ends what the runs of instances no longer alive left running
// (ProcessTree::endDeadRun) and removes their records; never a live
// instance's. Once, early at start, before any mission is shown.
void endLeftovers();

// Whether endLeftovers ended something of a run that worked in `folder`.
bool endedAtStart(const QString& folder);

}
