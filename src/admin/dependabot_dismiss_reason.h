#pragma once

#include <QList>
#include <QString>

#include <optional>

// Why an open Dependabot alert is dismissed: the five reasons GitHub takes,
// in the order the dismiss menu offers them.
enum class DismissReason { fixStarted, tolerableRisk, noBandwidth, notUsed, inaccurate };

// The reasons in menu order.
const QList<DismissReason>& dismissReasons();
// What GitHub stores in "dismissed_reason": "fix_started", ...
QString dismissCode(DismissReason reason);
// What the menu, the toast and the closed list show: "a fix has started", ...
QString dismissLabel(DismissReason reason);
// The reason of a code, matched exactly; none for any other text.
std::optional<DismissReason> dismissReasonOf(const QString& code);
