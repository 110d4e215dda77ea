#include "process/line_splitter.h"

QStringList LineSplitter::feed(QByteArrayView chunk)
{
    QStringList lines;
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
        lines.append(QString::fromUtf8(m_buffer.constData() + start, feed - start));
        start = feed + 1;
        searchFrom = start;
    }
    if (start > 0)
        m_buffer.remove(0, start);
    return lines;
}

std::optional<QString> LineSplitter::finish()
{
    if (m_buffer.isEmpty())
        return std::nullopt;
    QString last = QString::fromUtf8(m_buffer);
    m_buffer.clear();
    return last;
}
