#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <list>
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

// The process-wide cache from a line's text to its colouring, least recently
// used first out: past `codeLineCacheLimit` entries each new line evicts one,
// so no lookup inside a paint costs more than one eviction.
inline constexpr qsizetype codeLineCacheLimit = 20000;

class CodeLineCache {
public:
    CodeLineCache();

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool contains(const QString& line) const { return m_entries.contains(line); }
    // The held runs of `line`, now the most recently used; null if none.
    const QList<CodeRun>* find(const QString& line);
    void insert(const QString& line, const QList<CodeRun>& runs);

private:
    struct Entry {
        QList<CodeRun> runs;
        std::list<QString>::iterator use;
    };
    // Most recent first; the texts share their data with the keys.
    std::list<QString> m_uses;
    std::unordered_map<QString, Entry> m_entries;
};

const CodeLineCache& codeLineCache();

// tokenizeCodeLine through the cache: a line seen before costs one lookup.
ColouredLine highlightedCodeLine(const QString& line);
