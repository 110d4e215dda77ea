#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include "github/diff_line.h"

// The measures every row of one diff shares, at the current text size: the
// code font, the height of one code line, the width of one character (the
// code is monospaced, so wrapping is arithmetic, never text shaping) and the
// gutter width that aligns the numbers of all files. GUI thread to make; a
// plain value after.
struct DiffMetrics {
    QFont code;
    double lineHeight = 17; // one code line with its 2 points of spacing
    double charWidth = 7.5;
    double gutter = 35.2;

    // Measured from the fonts, for a diff whose largest line number is `largest`.
    static DiffMetrics measure(qint64 largest);
};

// The gutter width: the digits of the largest number (at least 2), 7.6
// points each at the text scale, and 20 points.
double diffGutterWidth(qint64 largest, double textScale);

// The largest old or new line number of a diff; 0 for an empty diff.
qint64 largestLineNumber(const QList<DiffLine>& lines);

// A code line as it is drawn: tabs as four spaces, and a line past
// `maxShownChars` cut there with an ellipsis, so a minified megabyte is never
// laid out whole.
inline constexpr qsizetype maxShownChars = 2000;
QString shownCode(const QString& text);
// The length of shownCode(text) without building it.
qsizetype shownCodeLength(const QString& text);

// Code lines a row takes when `chars` characters wrap at `perLine`.
int wrappedLineCount(qsizetype chars, int perLine);
