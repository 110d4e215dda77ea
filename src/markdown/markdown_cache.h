#pragma once

#include "markdown/markdown_block.h"

#include <QHash>

// The process-wide parse cache of the Markdown views: source text to blocks.
// A text is parsed once while it stays; a new text that finds more than 300
// entries empties the cache whole first (no use tracking), so it holds at most
// 301. The key is the exact text passed in.
//
// GUI thread only.
class MarkdownCache {
public:
    static MarkdownCache& shared();

    QList<MarkdownBlock> blocks(const QString& text);

    qsizetype size() const { return m_entries.size(); }
    // Look-ups since the start (or the last resetCounts), for measuring.
    qint64 hits() const { return m_hits; }
    qint64 misses() const { return m_misses; }
    void resetCounts();
    void clear() { m_entries.clear(); }

    static constexpr qsizetype limit = 300;

private:
    QHash<QString, QList<MarkdownBlock>> m_entries;
    qint64 m_hits = 0;
    qint64 m_misses = 0;
};
