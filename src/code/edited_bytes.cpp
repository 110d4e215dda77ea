#include "code/edited_bytes.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace {

const QByteArray byteOrderMark("\xEF\xBB\xBF");

// Beyond this many line pairs the changed stretch is not searched for kept lines.
constexpr qsizetype searchLimit = qsizetype(4) << 20;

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

// For each line of `after`, the line of `before` it is kept from, or -1.
std::vector<qsizetype> keptLines(const QList<Line>& before, const QList<QStringView>& after)
{
    std::vector<qsizetype> kept(size_t(after.size()), -1);
    qsizetype first = 0;
    while (first < before.size() && first < after.size() && before[first].text == after[first]) {
        kept[size_t(first)] = first;
        ++first;
    }
    qsizetype endBefore = before.size(), endAfter = after.size();
    while (endBefore > first && endAfter > first && before[endBefore - 1].text == after[endAfter - 1]) {
        --endBefore;
        --endAfter;
        kept[size_t(endAfter)] = endBefore;
    }
    const qsizetype n = endBefore - first, m = endAfter - first;
    if (n == 0 || m == 0 || n * m > searchLimit)
        return kept;
    // Lines become numbers, so the table compares integers.
    QHash<QStringView, int> ids;
    const auto id = [&ids](QStringView line) {
        auto known = ids.constFind(line);
        if (known == ids.constEnd())
            known = ids.insert(line, int(ids.size()));
        return *known;
    };
    std::vector<int> a, b;
    for (qsizetype i = first; i < endBefore; ++i)
        a.push_back(id(before[i].text));
    for (qsizetype j = first; j < endAfter; ++j)
        b.push_back(id(after[j]));
    // common[i][j]: the longest common subsequence of a[i..] and b[j..];
    // within the limit it is below 2^16 (the shorter side is at most 2048).
    const size_t width = size_t(m + 1);
    std::vector<std::uint16_t> common(size_t(n + 1) * width, 0);
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            const size_t at = size_t(i) * width + size_t(j);
            common[at] = a[size_t(i)] == b[size_t(j)] ? std::uint16_t(common[at + width + 1] + 1)
                                                      : std::max(common[at + width], common[at + 1]);
        }
    }
    qsizetype i = 0, j = 0;
    while (i < n && j < m) {
        if (a[size_t(i)] == b[size_t(j)]) {
            kept[size_t(first + j)] = first + i;
            ++i;
            ++j;
        } else if (common[size_t(i + 1) * width + size_t(j)] >= common[size_t(i) * width + size_t(j + 1)]) {
            ++i;
        } else {
            ++j;
        }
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
    QString written;
    written.reserve(edited.size() + after.size());
    for (qsizetype j = 0; j < after.size(); ++j) {
        written += after[j];
        if (j + 1 == after.size())
            break;
        const qsizetype from = kept[size_t(j)];
        written += from >= 0 && !before[from].end.isEmpty() ? before[from].end : dominant;
    }
    return (marked ? byteOrderMark : QByteArray()) + written.toUtf8();
}
