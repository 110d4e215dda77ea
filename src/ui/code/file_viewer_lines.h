#pragma once

#include "code/line_span.h"

#include <QStringList>

#include <optional>

// What the file viewer shows of a text, as plain values. Pure.

// The most lines the viewer shows of one file.
inline constexpr qsizetype fileViewerLineCap = 5000;

// The text's lines: one final line feed dropped, then split at every line
// feed. A carriage return is an ordinary character; an empty text is one
// empty line.
QStringList fileViewerLines(const QString& content);

// The selection after a click on line number `line`: with Shift held it grows
// to take the line in, never shrinking; without, the same single line again
// clears it; otherwise the line alone.
std::optional<LineSpan> clickedLineSelection(const std::optional<LineSpan>& current, int line, bool shift);
