#include "process/line_splitter.h"

#include <utility>

QByteArrayList LineSplitter::feed(QByteArrayView chunk)
{
    QByteArrayList lines;
    if (chunk.isEmpty())
        return lines;
    // The buffer holds no line feed between calls, so the search starts at the
    // new bytes; consumed lines are removed once per chunk, not once per line.
    qsizetype searchFrom = m_buffer.size();
    m_buffer.append(chunk);
    qsizetype start = 0;
    for (;;) {
        const qsizetype feed = m_buffer.indexOf('\n', searchFrom);
        if (feed < 0)
            break;
        lines.append(m_buffer.sliced(start, feed - start));
        start = feed + 1;
        searchFrom = start;
    }
    if (start > 0)
        m_buffer.remove(0, start);
    return lines;
}

std::optional<QByteArray> LineSplitter::finish()
{
    if (m_buffer.isEmpty())
        return std::nullopt;
    return std::exchange(m_buffer, QByteArray());
}
