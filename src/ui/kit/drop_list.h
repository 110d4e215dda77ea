#pragma once

#include "model/drop_state.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The arithmetic of a dropdown's list of rows: which rows the typed text
// keeps, how tall the list may grow, and how the arrow keys and Return move
// and choose. Pure.
namespace DropList {

// The unpinned rows whose title and keywords contain the query (trimmed of
// spaces and tabs, any case), in order; with a custom callback and no row
// titled exactly the query, one more row, "use <query>", that passes it on.
QList<DropItem> shown(const DropState& state, const QString& query);

// The most the scrolling list may be tall: whole 30-point rows 2 apart plus
// 10 of padding, at least 3 rows, fitting `room` less the search row and the
// pinned section, and never more than 380.
double maxHeight(const DropState& state, double room);

// The row a step of +1 or −1 highlights: the next enabled row, stopping at the
// ends; from no highlight, the first (or the last). Nothing when no row is enabled.
std::optional<QUuid> move(const QList<DropItem>& shown, const std::optional<QUuid>& hovered, int step);

// The row Return picks: the highlighted one, else the first; nothing when the
// list is empty or that row is disabled.
std::optional<DropItem> chosen(const QList<DropItem>& shown, const std::optional<QUuid>& hovered);

// Spaces and tabs off both ends (line breaks stay).
QString trimmedQuery(const QString& query);

}
