#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>

#include "github/diff_line.h"

#include <functional>

// The measures every row of one diff shares, at the current text size: the
// code font, the height of one code line, the width of one column (the code
// is monospaced, so wrapping is arithmetic on columns; only characters
// outside the plain Latin range are measured, to find the wide ones) and the
// gutter width that aligns the numbers of all files. GUI thread to make; a
// plain value after.
struct DiffMetrics {
    QFont code;
    double lineHeight = 17; // one code line with its 2 points of spacing
    double charWidth = 7.5;
    double gutter = 35.2;

    // Measured from the fonts, for a diff whose largest line number is `largest`.
    static DiffMetrics measure(qint64 largest);

    // The columns one character with its marks takes in the code font: two
    // for a wide one (CJK, most emoji), at least one.
    int columnsOf(QStringView cluster) const;
    // codeLineStarts with the code font's columns.
    QList<qsizetype> lineStarts(const QString& code, int perLine) const;
};

// The gutter width: the digits of the largest number (at least 2), 7.6
// points each at the text scale, and 20 points.
double diffGutterWidth(qint64 largest, double textScale);

// The largest old or new line number of a diff; 0 for an empty diff.
qint64 largestLineNumber(const QList<DiffLine>& lines);

inline constexpr int codeTabWidth = 4;
// A code line as it is drawn: tabs as four spaces, and a line past
// `maxShownChars` cut there (never inside a character's two halves) with an
// ellipsis, so a minified megabyte is never laid out whole.
inline constexpr qsizetype maxShownChars = 2000;
QString shownCode(const QString& text);

// Whether every character of `code` takes one column and stands alone, so
// its wrapping is plain arithmetic.
bool isPlainCode(QStringView code);

// Where each wrapped line of a shown code line starts (offsets into `code`,
// the first 0) when a line holds `perLine` columns and `columns` says how
// many one character with its marks takes: a character is never split from
// its marks or its other half, and one wider than a line stands alone. Pure.
using CodeColumns = std::function<int(QStringView cluster)>;
QList<qsizetype> codeLineStarts(const QString& code, int perLine, const CodeColumns& columns);
