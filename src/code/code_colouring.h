#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <unordered_map>

// A small language-neutral colouring of one line of code: keywords, numbers,
// strings and comments, each line alone (nothing carries over between lines).
// Characters are user-perceived ones: a base with its marks is one.
//
// GUI thread only: the cache and the once-built tables have no lock.

enum class CodeToken : quint8 { plain, keyword, number, string, comment };

// One run of a coloured line: `length` UTF-16 units from `start`. Twelve
// bytes, as the cache holds a run for nearly every word it has seen; a line
// is far shorter than 2^31 units.
struct CodeRun {
    qint32 start = 0;
    qint32 length = 0;
    CodeToken token = CodeToken::plain;

    qsizetype end() const { return qsizetype(start) + length; }
    friend bool operator==(const CodeRun&, const CodeRun&) = default;
};

// A line and its runs, which joined are exactly the line. Cheap to copy: the
// text and the runs are shared.
struct ColouredLine {
    QString text;
    QList<CodeRun> runs;

    QStringView textOf(const CodeRun& run) const { return QStringView(text).mid(run.start, run.length); }
};

// The foreground of a token; none for plain runs, which take the colour of
// the text they are drawn in.
std::optional<QColor> codeTokenColour(CodeToken token);

// Colours `line` (without its line break). Uncached: callers go through
// highlightedCodeLine.
ColouredLine tokenizeCodeLine(const QString& line);

// The process-wide cache from a line's text to its colouring. Past
// `codeLineCacheLimit` entries it is emptied whole before the next new line
// goes in, keeping its storage.
inline constexpr qsizetype codeLineCacheLimit = 20000;
using CodeLineCache = std::unordered_map<QString, QList<CodeRun>>;
const CodeLineCache& codeLineCache();

// tokenizeCodeLine through the cache: a line seen before costs one lookup.
ColouredLine highlightedCodeLine(const QString& line);
