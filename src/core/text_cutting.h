#pragma once

#include <QString>

// Trimming and cutting text for display. Pure; any thread.

// The text without spaces and tabs (every Unicode space separator and U+0009)
// at either end; line breaks are kept.
QString trimBlanks(const QString& text);

// The text cut to its first `keep` characters followed by "…" when it has more
// than `limit` characters. Characters are what the reader sees (grapheme
// clusters), so an emoji or an accented letter is never split.
QString cutToCharacters(const QString& text, int limit, int keep);
