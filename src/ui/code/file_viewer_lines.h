#pragma once

#include "records/line_span.h"

#include <QStringList>

#include <optional>

// What the file viewer shows of a text, as plain values. Pure.

// The most lines the viewer shows of one file.
inline constexpr qsizetype fileViewerLineCap = 5000;

// The text's lines: one final line feed dropped, then split at every line
// feed. A carriage return is an ordinary character; an empty text is one
// empty line.
QStringList fileViewerLines(const QString& content);

// Where each wrapped line of `line` starts when a line holds `perLine`
// characters, every one a column wide (tabs already spaces): after the last
// space that lets the piece fit, never inside the indentation, else at the
// full width. The first start is 0.
QList<qsizetype> wrapPlainLine(const QString& line, int perLine);

// The selection after a click on line number `line`: with Shift held it grows
// to take the line in, never shrinking; without, the same single line again
// clears it; otherwise the line alone.
std::optional<LineSpan> clickedLineSelection(const std::optional<LineSpan>& current, int line, bool shift);
