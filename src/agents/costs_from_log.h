#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Recounts a stored mission's cost and the agent's last reported figure from
// its "cost $…" log lines, for records written before the reported figure was
// stored. Nothing when the log cannot be trusted to tell: another agent took
// over, there are no figures, or their plain sum doesn't match the stored cost.
std::optional<std::pair<double, double>> costsFromLog(const QStringList& logTexts, double storedCost);

// What was spent since the agent's previous figure: the rise of its figure, or
// the whole figure when the agent started counting again from zero (a new
// session, an older agent). Never negative.
double costSince(double previous, double figure);
