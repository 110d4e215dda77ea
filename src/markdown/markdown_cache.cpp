/*
 * Answers from the stored blocks when it can, and otherwise parses the text, stores the result and
 * returns it.
 */
#include "markdown/markdown_cache.h"

MarkdownCache& MarkdownCache::shared()
{
    static MarkdownCache instance;
    return instance;
}

QList<MarkdownBlock> MarkdownCache::blocks(const QString& text)
{
    const auto found = m_entries.constFind(text);
    if (found != m_entries.constEnd()) {
        ++m_hits;
        return *found;
    }
    ++m_misses;
    QList<MarkdownBlock> parsed = parseMarkdown(text);
    // Must precede the insert, whose iterator is read for the return value.
    if (m_entries.size() > limit)
        m_entries.clear();
    return *m_entries.insert(text, std::move(parsed));
}

void MarkdownCache::resetCounts()
{
    m_hits = 0;
    m_misses = 0;
}
