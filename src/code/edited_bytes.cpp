#include "code/edited_bytes.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace {

const QByteArray byteOrderMark("\xEF\xBB\xBF");

// One line of a file and the break that ends it (empty for the last line).
struct Line {
    QStringView text;
    QStringView end;
};

std::optional<QString> decoded(QByteArrayView bytes)
{
    // The decoder would drop a leading mark unasked; the callers decide.
    QStringDecoder utf8(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

QList<Line> splitLines(QStringView text)
{
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        qsizetype length = 0;
        if (c == u'\r')
            length = i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        else if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            length = 1;
        if (length == 0)
            continue;
        lines.append({text.mid(start, i - start), text.mid(i, length)});
        i += length - 1;
        start = i + 1;
    }
    lines.append({text.mid(start), {}});
    return lines;
}

QStringView dominantBreak(const QList<Line>& lines)
{
    qsizetype lf = 0, crlf = 0, cr = 0;
    for (const Line& line : lines) {
        if (line.end == u"\n")
            ++lf;
        else if (line.end == u"\r\n")
            ++crlf;
        else if (line.end == u"\r")
            ++cr;
    }
    if (crlf > lf && crlf >= cr)
        return u"\r\n";
    if (cr > lf && cr > crlf)
        return u"\r";
    return u"\n";
}

// Pairs the lines of `a` with those of `b` (as numbers) along a shortest edit
// (Myers's, in linear space): a middle point of a shortest path splits the
// search in two. Time grows with the lines changed, never with how far apart
// they are, and memory stays linear.
class ShortestEdit {
public:
    ShortestEdit(const std::vector<int>& a, const std::vector<int>& b)
        : m_a(a)
        , m_b(b)
        , m_kept(b.size(), -1)
    {
        compare(0, qsizetype(a.size()), 0, qsizetype(b.size()));
    }

    // For each line of `b`, the line of `a` it is kept from, or -1.
    const std::vector<qsizetype>& kept() const { return m_kept; }

private:
    void compare(qsizetype x0, qsizetype x1, qsizetype y0, qsizetype y1)
    {
        while (x0 < x1 && y0 < y1 && m_a[size_t(x0)] == m_b[size_t(y0)])
            m_kept[size_t(y0++)] = x0++;
        while (x0 < x1 && y0 < y1 && m_a[size_t(x1 - 1)] == m_b[size_t(y1 - 1)])
            m_kept[size_t(--y1)] = --x1;
        if (x0 == x1 || y0 == y1)
            return;
        const std::optional<std::pair<qsizetype, qsizetype>> middle = split(x0, x1, y0, y1);
        if (!middle)
            return;
        compare(x0, middle->first, y0, middle->second);
        compare(middle->first, x1, middle->second, y1);
    }

    // One of the two searches, from the start or from the end:
    // furthest[offset + k] is how far along `a` the furthest path on diagonal
    // k reaches, counted from where the search starts. Diagonals that ran off
    // an edge are not searched again.
    struct Search {
        std::vector<qsizetype> furthest;
        qsizetype skipStart = 0, skipEnd = 0;
    };

    // Extends the search's path on diagonal k by its d-th edit and the lines
    // that match after it: the point reached, nothing off the edges.
    template <class Same>
    static std::optional<std::pair<qsizetype, qsizetype>> extend(
        Search& search, qsizetype offset, qsizetype k, qsizetype d, qsizetype n, qsizetype m, Same same)
    {
        std::vector<qsizetype>& furthest = search.furthest;
        const size_t at = size_t(offset + k);
        qsizetype x =
            k == -d || (k != d && furthest[at - 1] < furthest[at + 1]) ? furthest[at + 1] : furthest[at - 1] + 1;
        qsizetype y = x - k;
        while (x < n && y < m && same(x, y)) {
            ++x;
            ++y;
        }
        furthest[at] = x;
        if (x > n) {
            search.skipEnd += 2;
            return std::nullopt;
        }
        if (y > m) {
            search.skipStart += 2;
            return std::nullopt;
        }
        return std::pair(x, y);
    }

    // A point of a shortest path from (x0, y0) to (x1, y1) strictly between
    // them, found by searching from both ends until the searches meet; nothing
    // when the two stretches have no line in common. Both stretches are
    // non-empty and differ in their first and in their last line.
    std::optional<std::pair<qsizetype, qsizetype>> split(qsizetype x0, qsizetype x1, qsizetype y0, qsizetype y1) const
    {
        const qsizetype n = x1 - x0, m = y1 - y0, delta = n - m;
        const bool odd = delta % 2 != 0;
        const qsizetype most = (n + m + 1) / 2, offset = most + 1, size = 2 * most + 3;
        Search forward{std::vector<qsizetype>(size_t(size), -1)}, backward{std::vector<qsizetype>(size_t(size), -1)};
        forward.furthest[size_t(offset + 1)] = 0;
        backward.furthest[size_t(offset + 1)] = 0;
        const auto sameForward = [&](qsizetype x, qsizetype y) { return m_a[size_t(x0 + x)] == m_b[size_t(y0 + y)]; };
        const auto sameBackward = [&](qsizetype x, qsizetype y) {
            return m_a[size_t(x1 - x - 1)] == m_b[size_t(y1 - y - 1)];
        };
        // How far the other search got on the diagonal that is k of this one, or -1.
        const auto across = [&](const Search& other, qsizetype k) {
            const qsizetype at = offset + delta - k;
            return at >= 0 && at < size ? other.furthest[size_t(at)] : -1;
        };
        for (qsizetype d = 0; d < most; ++d) {
            for (qsizetype k = -d + forward.skipStart; k <= d - forward.skipEnd; k += 2) {
                const std::optional<std::pair<qsizetype, qsizetype>> point =
                    extend(forward, offset, k, d, n, m, sameForward);
                const qsizetype back = point && odd ? across(backward, k) : -1;
                if (back >= 0 && point->first >= n - back)
                    return std::pair(x0 + point->first, y0 + point->second);
            }
            for (qsizetype k = -d + backward.skipStart; k <= d - backward.skipEnd; k += 2) {
                const std::optional<std::pair<qsizetype, qsizetype>> point =
                    extend(backward, offset, k, d, n, m, sameBackward);
                const qsizetype ahead = point && !odd ? across(forward, k) : -1;
                if (ahead >= 0 && ahead >= n - point->first)
                    return std::pair(x0 + ahead, y0 + ahead - (delta - k));
            }
        }
        return std::nullopt;
    }

    const std::vector<int>& m_a;
    const std::vector<int>& m_b;
    std::vector<qsizetype> m_kept;
};

// For each line of `after`, the line of `before` it is kept from, or -1.
std::vector<qsizetype> keptLines(const QList<Line>& before, const QList<QStringView>& after)
{
    // Lines become numbers, so the search compares integers; a line only one
    // side holds can't be kept, and leaving it out keeps the search short
    // where whole stretches were replaced.
    QHash<QStringView, int> ids;
    const auto id = [&ids](QStringView line) {
        auto known = ids.constFind(line);
        if (known == ids.constEnd())
            known = ids.insert(line, int(ids.size()));
        return *known;
    };
    std::vector<int> beforeIds, afterIds;
    beforeIds.reserve(size_t(before.size()));
    afterIds.reserve(size_t(after.size()));
    for (const Line& line : before)
        beforeIds.push_back(id(line.text));
    for (QStringView line : after)
        afterIds.push_back(id(line));
    std::vector<char> inBefore(ids.size(), 0), inAfter(ids.size(), 0);
    for (int line : beforeIds)
        inBefore[size_t(line)] = 1;
    for (int line : afterIds)
        inAfter[size_t(line)] = 1;
    std::vector<int> a, b;
    std::vector<qsizetype> fromA, fromB;
    for (size_t i = 0; i < beforeIds.size(); ++i) {
        if (inAfter[size_t(beforeIds[i])]) {
            a.push_back(beforeIds[i]);
            fromA.push_back(qsizetype(i));
        }
    }
    for (size_t j = 0; j < afterIds.size(); ++j) {
        if (inBefore[size_t(afterIds[j])]) {
            b.push_back(afterIds[j]);
            fromB.push_back(qsizetype(j));
        }
    }
    const ShortestEdit edit(a, b);
    std::vector<qsizetype> kept(size_t(after.size()), -1);
    for (size_t j = 0; j < b.size(); ++j) {
        if (edit.kept()[j] >= 0)
            kept[size_t(fromB[j])] = fromA[size_t(edit.kept()[j])];
    }
    return kept;
}

} // namespace

std::optional<QString> editableText(const QByteArray& bytes)
{
    const std::optional<QString> text =
        decoded(bytes.startsWith(byteOrderMark) ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes));
    if (!text)
        return std::nullopt;
    QString editable;
    editable.reserve(text->size());
    const QList<Line> lines = splitLines(*text);
    for (const Line& line : lines) {
        editable += line.text;
        if (!line.end.isEmpty())
            editable += u'\n';
    }
    return editable;
}

QByteArray editedBytes(const QByteArray& original, const QString& edited)
{
    const bool marked = original.startsWith(byteOrderMark);
    const QString text =
        decoded(marked ? QByteArrayView(original).sliced(3) : QByteArrayView(original)).value_or(QString());
    const QList<Line> before = splitLines(text);
    const QList<QStringView> after = QStringView(edited).split(u'\n');
    const QStringView dominant = dominantBreak(before);
    const std::vector<qsizetype> kept = keptLines(before, after);
    std::vector<QStringView> breaks(size_t(after.size()));
    for (qsizetype j = 0; j + 1 < after.size(); ++j) {
        const qsizetype from = kept[size_t(j)];
        breaks[size_t(j)] = from >= 0 && !before[from].end.isEmpty() ? before[from].end : dominant;
    }
    // A lone CR and the LF of an empty line after it would read back as one
    // CR LF, and the empty line would be gone.
    for (qsizetype j = 0; j + 2 < after.size(); ++j) {
        if (breaks[size_t(j)] == u"\r" && after[j + 1].isEmpty() && breaks[size_t(j + 1)] == u"\n")
            breaks[size_t(kept[size_t(j)] < 0 ? j : j + 1)] = u"\r\n";
    }
    QString written;
    written.reserve(edited.size() + after.size());
    for (qsizetype j = 0; j < after.size(); ++j) {
        written += after[j];
        written += breaks[size_t(j)];
    }
    return (marked ? byteOrderMark : QByteArray()) + written.toUtf8();
}
