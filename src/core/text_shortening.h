#pragma once

#include <QString>

// Shortening of names and paths to a number of characters, keeping the end,
// which is what tells paths apart. Lengths count the characters a reader sees
// (grapheme clusters) and cuts fall between them; the ellipsis is the single
// character "…". Each returns its input when nothing needs shortening.
// Stateless; any thread.

// The first ⌊3(max − 1)/5⌋ characters, "…", and the rest of max − 1 from the
// end; unchanged when max ≤ 4 or the text already fits.
QString truncateMiddle(int max, const QString& text);

// "…/" and the trailing path components that fit in max characters. When one
// component is all that is left and it does not fit with "…/", its middle is
// cut instead. A path ending in "/" keeps its last folder name with the slash.
QString truncatePath(int max, const QString& path);

// A short label for a path: the path itself under 25 characters, else its last
// component (very short ones keep some folders, long ones are cut to 28).
QString shortenPath(const QString& path);

// Over `limit` characters: the first `head`, "…" and the last `tail` (no
// tail when 0); unchanged otherwise.
QString keepEnds(const QString& text, int limit, int head, int tail);
