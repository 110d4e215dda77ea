#pragma once

#include "agents/mission_line.h"

#include <QList>
#include <QString>

#include <optional>

// Reading a code question's part of its mission's log. Pure; any thread.

// The lines written since the question went: the log without its first
// `logStart` lines (nothing when the log is shorter).
QList<MissionLine> linesSince(const QList<MissionLine>& log, qsizetype logStart);

// The agent's answer among `lines`: the last unbroken run of the agent's own
// lines, joined by blank lines; earlier words, cut off from it by any other
// line, are not part of it. None when the agent said nothing.
std::optional<QString> answerText(const QList<MissionLine>& lines);
