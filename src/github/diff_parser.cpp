#include "github/diff_parser.h"

#include <QByteArray>
#include <QChar>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr qint64 maxNumber = std::numeric_limits<qint64>::max();

// Reads the ASCII digits at `pos`, moving past them. Empty when there are
// none; `overflow` set when the value does not fit 64 bits.
struct Digits {
    qint64 value = 0;
    bool overflow = false;
};

std::optional<Digits> readDigits(QStringView line, qsizetype& pos)
{
    const qsizetype start = pos;
    Digits digits;
    while (pos < line.size()) {
        const char16_t c = line[pos].unicode();
        if (c < u'0' || c > u'9')
            break;
        const qint64 d = c - u'0';
        if (digits.value > (maxNumber - d) / 10)
            digits.overflow = true;
        else
            digits.value = digits.value * 10 + d;
        ++pos;
    }
    if (pos == start)
        return std::nullopt;
    return digits;
}

bool skip(QStringView line, qsizetype& pos, QStringView expected)
{
    if (!line.sliced(pos).startsWith(expected))
        return false;
    pos += expected.size();
    return true;
}

struct HunkHeader {
    qint64 oldStart = 0;
    qint64 oldCount = 1;
    qint64 newStart = 0;
    qint64 newCount = 1;
    QStringView heading;
};

// "@@ -<start>[,<count>] +<start>[,<count>] @@<heading>" at `at`. A start
// too large to read counts as 0, an absent or unreadable count as 1.
std::optional<HunkHeader> hunkHeaderAt(QStringView line, qsizetype at)
{
    qsizetype pos = at + 4; // past "@@ -"
    HunkHeader header;
    const auto side = [&](qint64& start, qint64& count) {
        const auto first = readDigits(line, pos);
        if (!first)
            return false;
        start = first->overflow ? 0 : first->value;
        if (pos < line.size() && line[pos] == u',') {
            ++pos;
            const auto second = readDigits(line, pos);
            if (!second)
                return false;
            count = second->overflow ? 1 : second->value;
        }
        return true;
    };
    if (!side(header.oldStart, header.oldCount) || !skip(line, pos, u" +") || !side(header.newStart, header.newCount)
        || !skip(line, pos, u" @@"))
        return std::nullopt;
    header.heading = line.sliced(pos);
    return header;
}

// The first place in the line where the hunk header's shape matches.
std::optional<HunkHeader> findHunkHeader(QStringView line)
{
    for (qsizetype at = line.indexOf(u"@@ -"); at >= 0; at = line.indexOf(u"@@ -", at + 1)) {
        if (auto header = hunkHeaderAt(line, at))
            return header;
    }
    return std::nullopt;
}

bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// A name git wrote in C-style quotes, starting at the opening quote: the
// unquoted name and the index just past the closing quote. Empty when the
// quotes are not closed.
struct Quoted {
    QString name;
    qsizetype end = 0;
};

std::optional<Quoted> unquote(QStringView text)
{
    // Escaped bytes are UTF-8 pieces, so the name is put together as bytes.
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype pos = 1;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c == u'"')
            return Quoted{QString::fromUtf8(bytes), pos + 1};
        if (c != u'\\') {
            const qsizetype runEnd = [&] {
                qsizetype i = pos;
                while (i < text.size() && text[i] != u'"' && text[i] != u'\\')
                    ++i;
                return i;
            }();
            bytes += text.sliced(pos, runEnd - pos).toUtf8();
            pos = runEnd;
            continue;
        }
        if (++pos >= text.size())
            return std::nullopt;
        const char16_t e = text[pos].unicode();
        ++pos;
        switch (e) {
        case u'a':
            bytes += '\a';
            break;
        case u'b':
            bytes += '\b';
            break;
        case u'f':
            bytes += '\f';
            break;
        case u'n':
            bytes += '\n';
            break;
        case u'r':
            bytes += '\r';
            break;
        case u't':
            bytes += '\t';
            break;
        case u'v':
            bytes += '\v';
            break;
        case u'0':
        case u'1':
        case u'2':
        case u'3': {
            int value = e - u'0';
            for (int i = 0; i < 2; ++i, ++pos) {
                if (pos >= text.size() || text[pos].unicode() < u'0' || text[pos].unicode() > u'7')
                    return std::nullopt;
                value = value * 8 + (text[pos].unicode() - u'0');
            }
            bytes += char(value);
            break;
        }
        default:
            // "\\", "\"" and anything else git would not write: the character itself.
            bytes += text.sliced(pos - 1, 1).toUtf8();
        }
    }
    return std::nullopt;
}

QStringView withoutCarriageReturn(QStringView text) { return text.endsWith(u'\r') ? text.chopped(1) : text; }

// A name as git writes it after "--- ", "+++ ", "rename to " or "copy to ":
// quoted, or plain up to a tab (git ends names holding a space with one, other
// diff programs put a date after it). A plain name never holds a carriage
// return, so one at the end belongs to the text's line ending.
QString nameField(QStringView field)
{
    if (field.startsWith(u'"')) {
        if (auto quoted = unquote(field))
            return quoted->name;
    }
    const qsizetype tab = field.indexOf(u'\t');
    return withoutCarriageReturn(tab >= 0 ? field.first(tab) : field).toString();
}

QString withoutPrefix(QString name, QLatin1String prefix)
{
    if (name.startsWith(prefix))
        name.remove(0, prefix.size());
    return name;
}

// The path of "diff --git <rest>", for entries that have no "---"/"+++"
// lines. Without quotes and without a rename both names are the same path,
// which tells where the first one ends even when the path holds " b/".
QString pathFromGitHeader(QStringView line)
{
    line = withoutCarriageReturn(line);
    const QStringView rest = line.sliced(11); // past "diff --git "
    std::optional<QString> second;
    if (rest.startsWith(u'"')) {
        const auto first = unquote(rest);
        if (first && rest.sliced(first->end).startsWith(u' '))
            second = nameField(rest.sliced(first->end + 1));
    } else if (const qsizetype quote = rest.indexOf(u" \""); quote >= 0) {
        // A plain name never holds a quote, so the second, quoted name starts there.
        if (auto quoted = unquote(rest.sliced(quote + 1)))
            second = quoted->name;
    } else if (rest.size() >= 5 && (rest.size() - 5) % 2 == 0) {
        const qsizetype n = (rest.size() - 5) / 2;
        if (rest.startsWith(u"a/") && rest.sliced(n + 2, 3) == u" b/" && rest.sliced(2, n) == rest.sliced(n + 5))
            return rest.sliced(n + 5).toString();
    }
    if (second)
        return withoutPrefix(*second, QLatin1String("b/"));
    const qsizetype lastB = line.lastIndexOf(u" b/");
    return (lastB >= 0 ? line.sliced(lastB + 3) : line).toString();
}

bool isExtendedHeader(QStringView line)
{
    static constexpr QStringView words[] = {
        u"old mode ",
        u"new mode ",
        u"deleted file mode ",
        u"new file mode ",
        u"copy from ",
        u"copy to ",
        u"rename from ",
        u"rename to ",
        u"similarity index ",
        u"dissimilarity index ",
        u"index ",
    };
    for (QStringView word : words) {
        if (line.startsWith(word))
            return true;
    }
    return false;
}

qint64 plusOne(qint64 n) { return n < maxNumber ? n + 1 : n; }

qint64 minusOne(qint64 n) { return n > std::numeric_limits<qint64>::min() ? n - 1 : n; }

class Parser {
public:
    explicit Parser(qint64 limit)
        : m_limit(limit)
    {
    }

    // `owned` is null, or holds `text` and may be written into.
    QList<DiffLine> run(QStringView text, QString owned)
    {
        m_text = text;
        if (!owned.isNull()) {
            m_piece = std::move(owned);
            m_pieceData = m_piece.data_ptr().data();
            m_pieceEnd = text.size();
        }
        m_lines.reserve(recordBound());
        qsizetype pos = 0;
        for (;;) {
            const qsizetype feed = text.indexOf(u'\n', pos);
            const QStringView line = text.sliced(pos, (feed < 0 ? text.size() : feed) - pos);
            if (m_lines.size() < m_limit)
                take(line);
            else if (!finishOpenFile(line))
                break;
            if (feed < 0)
                break;
            pos = feed + 1;
        }
        return std::move(m_lines);
    }

private:
    // Each line makes at most one record, so the records are reserved once.
    qsizetype recordBound() const
    {
        qsizetype lines = 1;
        for (qsizetype feed = m_text.indexOf(u'\n'); feed >= 0 && lines < m_limit;
             feed = m_text.indexOf(u'\n', feed + 1))
            ++lines;
        return lines;
    }

    // The text of an added, deleted or context line: no copy of its own but
    // a string sharing the piece that holds it, so it lives as long as any
    // record or copy refers to it. The line feed after it becomes the zero
    // Qt expects past a string's last character.
    QString lineText(QStringView code)
    {
        if (code.isEmpty())
            return code.toString();
        const qsizetype start = code.data() - m_text.data();
        if (m_piece.isNull() || start >= m_pieceEnd)
            copyPiece(start);
        char16_t* at = m_pieceData + (start - m_pieceStart);
        at[code.size()] = u'\0';
        QString text = m_piece;
        text.data_ptr().setBegin(at);
        text.data_ptr().size = code.size();
        return text;
    }

    // A text the caller keeps is copied in pieces of whole lines as the
    // parse reaches them, so a parse cut short copies little of it.
    void copyPiece(qsizetype start)
    {
        constexpr qsizetype pieceSize = 32 * 1024;
        const qsizetype feed = m_text.indexOf(u'\n', std::min(m_text.size(), start + pieceSize));
        m_pieceStart = start;
        m_pieceEnd = feed < 0 ? m_text.size() : feed + 1;
        m_piece = m_text.sliced(start, m_pieceEnd - start).toString();
        m_pieceData = m_piece.data_ptr().data();
    }

    bool insideHunk() const { return m_oldLeft > 0 || m_newLeft > 0; }

    // Past the last hunk of a file: what follows is no diff line until the
    // next readable hunk header.
    void endHunks()
    {
        m_hunksOpen = false;
        m_oldLeft = m_newLeft = 0;
    }

    // A line that is no hunk content: inside a hunk's counts it is only
    // skipped, past them it ends the hunks (the next commit's header and
    // message in `git show` and `git log -p`).
    void otherLine()
    {
        if (!insideHunk())
            endHunks();
    }

    // Kinds are passed as literals, which records share instead of copying.
    void add(QString kind, qint64 oldLine, qint64 newLine, QString text)
    {
        m_lines.append(DiffLine{std::move(kind), oldLine, newLine, std::move(text)});
    }

    // One line in the order of the rules; the first character picks the rule,
    // so most lines cost one comparison. Added, deleted and context lines are
    // records only between a hunk header and the end of its file's hunks.
    void take(QStringView line)
    {
        if (line.isEmpty()) {
            if (insideHunk())
                context(line);
            else
                otherLine();
            return;
        }
        switch (line[0].unicode()) {
        case u'd':
            if (line.startsWith(u"diff --git "))
                fileHeader(line);
            else if (line.startsWith(u"diff "))
                endHunks(); // a combined diff's "diff --cc"
            else
                otherLine(); // "deleted file mode"
            return;
        case u'@':
            if (line.startsWith(u"@@"))
                hunkHeader(line);
            else
                otherLine();
            return;
        case u'+':
            if (!insideHunk() && line.startsWith(u"+++")) {
                endHunks();
                return takePathLine(line);
            }
            if (!m_hunksOpen)
                return;
            add(QStringLiteral("add"), 0, m_newNumber, lineText(line.sliced(1)));
            m_newNumber = plusOne(m_newNumber);
            m_newLeft = minusOne(m_newLeft);
            return;
        case u'-':
            if (!insideHunk() && line.startsWith(u"---")) {
                endHunks();
                return takePathLine(line);
            }
            if (!m_hunksOpen)
                return;
            add(QStringLiteral("del"), m_oldNumber, 0, lineText(line.sliced(1)));
            m_oldNumber = plusOne(m_oldNumber);
            m_oldLeft = minusOne(m_oldLeft);
            return;
        case u' ':
            if (m_hunksOpen)
                context(line);
            return;
        case u'\\':
            return; // "\ No newline at end of file" belongs to the hunk
        case u'r':
        case u'c':
            otherLine();
            takePathLine(line);
            return;
        default:
            // "index", "new file", "similarity", mode lines, binary notices,
            // other formats' headers, and the lines of `git show` around a diff.
            otherLine();
            return;
        }
    }

    void fileHeader(QStringView line)
    {
        add(QStringLiteral("file"), 0, 0, pathFromGitHeader(line));
        m_openFile = m_lines.size() - 1;
        m_minusPath.clear();
        endHunks();
    }

    // A line that begins "@@" but is no readable hunk header (a merge's
    // combined diff opens its hunks with "@@@") ends the hunks: the lines
    // under it cannot be numbered.
    void hunkHeader(QStringView line)
    {
        const auto header = findHunkHeader(line);
        if (!header)
            return endHunks();
        m_hunksOpen = true;
        m_oldNumber = header->oldStart;
        m_newNumber = header->newStart;
        m_oldLeft = header->oldCount;
        m_newLeft = header->newCount;
        m_openFile = -1;
        add(QStringLiteral("hunk"), 0, 0, trimmedBlanks(header->heading));
    }

    void context(QStringView line)
    {
        add(QStringLiteral("ctx"), m_oldNumber, m_newNumber, line.isEmpty() ? QString() : lineText(line.sliced(1)));
        m_oldNumber = plusOne(m_oldNumber);
        m_newNumber = plusOne(m_newNumber);
        m_oldLeft = minusOne(m_oldLeft);
        m_newLeft = minusOne(m_newLeft);
    }

    // The header lines that name the path of the file whose header is open.
    void takePathLine(QStringView line)
    {
        if (m_openFile < 0)
            return;
        QString& path = m_lines[m_openFile].text;
        if (line.startsWith(u"--- ")) {
            m_minusPath = withoutPrefix(nameField(line.sliced(4)), QLatin1String("a/"));
        } else if (line.startsWith(u"+++ ")) {
            const QString plus = nameField(line.sliced(4));
            if (plus != u"/dev/null")
                path = withoutPrefix(plus, QLatin1String("b/"));
            else if (!m_minusPath.isEmpty() && m_minusPath != u"/dev/null")
                path = m_minusPath;
            m_openFile = -1;
        } else if (line.startsWith(u"rename to ")) {
            path = nameField(line.sliced(10));
        } else if (line.startsWith(u"copy to ")) {
            path = nameField(line.sliced(8));
        }
    }

    // Past the limit: reads on through the header lines of a file record that
    // was the last one taken, so that it still gets its path. False to stop.
    bool finishOpenFile(QStringView line)
    {
        if (m_openFile < 0)
            return false;
        if (line.startsWith(u"--- ") || line.startsWith(u"+++ ")) {
            takePathLine(line);
            return m_openFile >= 0;
        }
        if (!isExtendedHeader(line))
            return false;
        takePathLine(line);
        return true;
    }

    const qint64 m_limit;
    QStringView m_text;
    QList<DiffLine> m_lines;
    QString m_piece; // the piece of the text that line texts share
    char16_t* m_pieceData = nullptr;
    qsizetype m_pieceStart = 0; // where the piece begins and ends in the text
    qsizetype m_pieceEnd = 0;
    qint64 m_oldNumber = 0;
    qint64 m_newNumber = 0;
    qint64 m_oldLeft = 0;
    qint64 m_newLeft = 0;
    bool m_hunksOpen = false; // a hunk header was read and its file's hunks go on
    qsizetype m_openFile = -1; // index of the file record whose header lines are still coming
    QString m_minusPath;
};

} // namespace

QList<DiffLine> parseDiff(QStringView text, qint64 limit)
{
    if (limit <= 0)
        return {};
    return Parser(limit).run(text, QString());
}

QList<DiffLine> parseDiff(QString text, qint64 limit)
{
    if (limit <= 0)
        return {};
    if (!text.isDetached())
        return Parser(limit).run(text, QString());
    const QStringView view = text;
    return Parser(limit).run(view, std::move(text));
}
