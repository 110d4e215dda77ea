#pragma once

#include <QPainterPath>
#include <QString>

// The application's mark as outlines in a 100 × 100 design square (y growing
// downwards), as the tray icon draws it.

// A path from an outline string: blank-separated tokens, the commands "M",
// "L", "C" and "Z" followed by their numbers. "M" and "L" take pairs (every
// pair after the first is a line), "C" groups of six (two control points and
// the end); too few numbers draw nothing, numbers left over are dropped,
// pieces that are neither a command nor a number are skipped, and "Z" closes
// the subpath and keeps the pending command. Points are taken as they are.
QPainterPath parseIconPath(const QString& outline);

// The two outline strings of the mark, each one closed outline of 265 points
// ("M", 264 × "L", "Z", three decimals): the upper hook, and the lower one,
// the upper turned half a turn about (50, 50).
QString markOutline(bool lower);

// Both outlines in one path, built once. GUI thread.
const QPainterPath& markPath();
