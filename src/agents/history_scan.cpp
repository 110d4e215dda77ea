/*
 * Turns git's log output into hits line by line, with state that lasts from one feed() call to the
 * next. feed() cuts the output at line feeds and passes lines, whole or in pieces, to piece(); a
 * line's first piece goes through startLine(), which tells headers, commits and hunk lines apart.
 * Added lines are decoded and scanned, and endFile() closes a file at the next file, the next
 * commit or finish(). Texts, commit objects and archives come in through calls of their own that
 * leave that line state alone. The hits from all of these end in take(), which leaves out released
 * ones and repeats.
 */
#include "agents/history_scan.h"

#include "agents/archive_reader.h"
#include "github/diff_parser.h"

#include <QCryptographicHash>

#include <cstring>

using SecretScan::Hit;
using SecretScan::TextScan;

namespace {

const QString unreadLabel = QStringLiteral("a file that holds secrets, in an archive that can't be read");
const QString tooDeepLabel = QStringLiteral("an archive that can't be read (nested too deep to check)");

// Archives in archives are read this many levels down, the outermost one
// included.
constexpr int maxArchiveDepth = 5;

QString why(ArchiveReader::Problem problem)
{
    switch (problem) {
    case ArchiveReader::Problem::tooLarge:
        return QStringLiteral("too large to check");
    case ArchiveReader::Problem::encrypted:
        return QStringLiteral("encrypted");
    // These two share the general wording after the switch, so a reason is given for them as well.
    case ArchiveReader::Problem::none:
    case ArchiveReader::Problem::unknownPacking:
        break;
    }
    return QStringLiteral("damaged, or packed in a way that isn't read here");
}

QString unreadArchive(ArchiveReader::Problem problem)
{
    return QStringLiteral("an archive that can't be read (") + why(problem) + QLatin1Char(')');
}

QString unreadMember(ArchiveReader::Problem problem)
{
    return QStringLiteral("a file in an archive that can't be read (") + why(problem) + QLatin1Char(')');
}

// Headers kept for a file's path: longer ones are cut.
constexpr qsizetype headerBytes = 64 * 1024;

// The commit lines the log's format writes: "commit " and a full hash.
std::optional<QString> commitOf(QByteArrayView line)
{
    const QByteArrayView prefix("commit ");
    if (!line.startsWith(prefix))
        return std::nullopt;
    const QByteArrayView hash = line.sliced(prefix.size());
    // 40 digits make a SHA-1 id and 64 a SHA-256 one; a line with any other length, or an
    // upper-case digit, is not taken for a commit.
    if (hash.size() != 40 && hash.size() != 64)
        return std::nullopt;
    for (const char c : hash) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    return QString::fromLatin1(hash);
}

// Digits at `pos`, moving past them; none when there are none or too many.
std::optional<qint64> number(QByteArrayView line, qsizetype& pos)
{
    // Eighteen digits always fit in a qint64. A 19th is left at `pos`, so the text hunkOf()
    // expects next doesn't match and the line is no hunk.
    const qsizetype start = pos;
    qint64 value = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && pos - start < 18)
        value = value * 10 + (line[pos++] - '0');
    if (pos == start)
        return std::nullopt;
    return value;
}

// The counts start at 1 because git leaves out a count of 1: "@@ -5 +7,2 @@" gives oldCount 1,
// newStart 7 and newCount 2.
struct Hunk {
    qint64 oldCount = 1;
    qint64 newStart = 0;
    qint64 newCount = 1;
};

// "@@ -<start>[,<count>] +<start>[,<count>] @@…"
std::optional<Hunk> hunkOf(QByteArrayView line)
{
    Hunk hunk;
    qsizetype pos = 0;
    const auto expect = [&](QByteArrayView text) {
        if (!line.sliced(pos).startsWith(text))
            return false;
        pos += text.size();
        return true;
    };
    const auto side = [&](qint64& start, qint64& count) {
        const std::optional<qint64> first = number(line, pos);
        if (!first)
            return false;
        start = *first;
        if (pos < line.size() && line[pos] == ',') {
            ++pos;
            const std::optional<qint64> second = number(line, pos);
            if (!second)
                return false;
            count = *second;
        }
        return true;
    };
    qint64 oldStart = 0;
    // The order matters: each check reads on from where the one before left `pos`, and the first
    // that fails ends the chain.
    if (!expect("@@ -") || !side(oldStart, hunk.oldCount) || !expect(" +") || !side(hunk.newStart, hunk.newCount)
        || !expect(" @@"))
        return std::nullopt;
    return hunk;
}

// UTF-16 code units from byte pairs, the first pair at `from`; a last odd byte
// is dropped.
QString fromPairs(QByteArrayView bytes, qsizetype from, bool littleEndian)
{
    QString text;
    text.reserve((bytes.size() - from) / 2);
    // Little-endian 61 00 and big-endian 00 61 both give U+0061. `from` must not be beyond the
    // end; decode() caps it at the size.
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
        const auto low = uchar(bytes[littleEndian ? i : i + 1]);
        const auto high = uchar(bytes[littleEndian ? i + 1 : i]);
        text.append(QChar(char16_t(low | (high << 8))));
    }
    return text;
}

} // namespace

HistoryScan::HistoryScan(const QList<Hit>& released, QString pendingCommit, qsizetype kept)
    : m_pending(std::move(pendingCommit))
    , m_kept(kept)
{
    for (const Hit& hit : released)
        m_released.insert(SecretScan::identity(hit));
}

QStringList HistoryScan::logArguments(const QStringList& revisions)
{
    // The parser leans on these: the format gives the lines commitOf() knows, --full-index the
    // whole blob ids that headerRead() looks up, and --unified=0 hunks without context.
    // --no-renames shows a renamed file as added in full, so its name and lines are checked, and
    // --text does the same for files git calls binary. --end-of-options keeps a revision from
    // being read as an option, and the closing "--" from being read as a path.
    return QStringList{QStringLiteral("-c"), QStringLiteral("core.quotepath=off"), QStringLiteral("log"),
               QStringLiteral("--no-show-signature"), QStringLiteral("--no-color"), QStringLiteral("--no-ext-diff"),
               QStringLiteral("--no-textconv"), QStringLiteral("--no-renames"), QStringLiteral("--no-relative"),
               QStringLiteral("--full-index"), QStringLiteral("--text"), QStringLiteral("--root"),
               QStringLiteral("--diff-merges=first-parent"), QStringLiteral("--submodule=short"),
               QStringLiteral("--unified=0"), QStringLiteral("--src-prefix=a/"), QStringLiteral("--dst-prefix=b/"),
               QStringLiteral("--format=commit %H"), QStringLiteral("-p"), QStringLiteral("--end-of-options")}
    + revisions + QStringList{QStringLiteral("--")};
}

void HistoryScan::setSecretFiles(const QList<SecretFile>& files)
{
    // To be called before feed(): headers and lines already read are not looked at again. Of two
    // files with the same blob, the later path is the one named.
    for (const SecretFile& file : files) {
        m_secretBlobs.insert(file.blob, file.path);
        m_secretLines.add(file.path, file.content);
    }
}

QList<Hit> HistoryScan::withCopies(
    QList<Hit> hits, const QString& path, qint64 number, QStringView text, const QString& commit) const
{
    if (m_secretLines.isEmpty() || looksLikeSecretFile(path))
        return hits;
    if (const std::optional<SecretFileLines::Copy> copy = m_secretLines.find(text)) {
        // Appended last, so take() prefers a hit the line gave by itself. The fingerprint is of
        // the secret value, not of the whole line, so different lines that repeat one value share
        // it.
        hits.append(Hit{path, number, QStringLiteral("a secret from ") + copy->path, Hit::Place::file, commit,
            QCryptographicHash::hash(copy->value.toUtf8(), QCryptographicHash::Sha256)});
    }
    return hits;
}

void HistoryScan::feed(QByteArrayView output)
{
    qsizetype pos = 0;
    while (pos < output.size()) {
        const auto* found =
            static_cast<const char*>(std::memchr(output.data() + pos, '\n', size_t(output.size() - pos)));
        const qsizetype end = found ? found - output.data() : output.size();
        if (found && !m_started && m_buffer.isEmpty() && end - pos <= pieceBytes) {
            // A whole line in this output: read where it is.
            piece(output.sliced(pos, end - pos), true, true);
            pos = end + 1;
            continue;
        }
        // The line began in an earlier call, ends in a later one or is longer than a piece, so it
        // is gathered in the buffer first.
        m_buffer.append(output.sliced(pos, end - pos));
        // Each round moves on by 1048576 - 4096 = 1044480 bytes. A line of 2500000 bytes is read
        // from 0, from 1044480 and, as its last piece, from 2088960.
        while (m_buffer.size() > pieceBytes) {
            piece(QByteArrayView(m_buffer).first(pieceBytes), !m_started, false);
            m_started = true;
            m_buffer.remove(0, pieceBytes - overlapBytes);
            m_offset += pieceBytes - overlapBytes;
        }
        // The rest stays in the buffer until more output, or finish(), ends the line.
        if (!found)
            return;
        piece(m_buffer, !m_started, true);
        pos = end + 1;
    }
}

void HistoryScan::finish()
{
    // The last line is read before endFile(), which destroys the scan that line may belong to.
    if (m_started || !m_buffer.isEmpty())
        piece(m_buffer, !m_started, true);
    endFile();
    m_where = Where::top;
}

void HistoryScan::scanText(Hit::Place place, QStringView text)
{
    TextScan scan(place);
    qint64 number = 0;
    for (const QStringView line : text.split(u'\n')) {
        QList<Hit> found = scan.line(++number, line);
        // A title has no line worth naming, so its hits lose their number.
        if (place == Hit::Place::title) {
            for (Hit& hit : found)
                hit.line.reset();
        }
        take(found);
    }
}

void HistoryScan::scanCommitObject(const QString& commit, QStringView raw)
{
    const QString own = hitCommit(commit);
    // Headers and message are scanned apart, so nothing from the headers carries over into the
    // message's scan.
    TextScan headers(Hit::Place::message, QString(), own);
    TextScan message(Hit::Place::message, QString(), own);
    bool inMessage = false;
    qint64 number = 0;
    for (const QStringView line : raw.split(u'\n')) {
        if (!inMessage && line.isEmpty()) {
            inMessage = true;
            continue;
        }
        if (inMessage) {
            take(message.line(++number, line));
            continue;
        }
        QList<Hit> found = headers.line(0, line);
        for (Hit& hit : found)
            hit.line.reset();
        take(found);
    }
}

void HistoryScan::scanArchive(const Archive& archive, QByteArrayView bytes)
{
    // One budget for everything nested in this archive: it is passed by reference, so archives
    // side by side draw on it as well as those inside each other.
    qsizetype budget = ArchiveReader::totalBytes;
    const QByteArray fingerprint = QCryptographicHash::hash(archive.blob.toLatin1(), QCryptographicHash::Sha256);
    scanArchiveAt(archive.path, fingerprint, hitCommit(archive.commit), bytes, 0, budget);
}

void HistoryScan::archiveTooLarge(const Archive& archive)
{
    // The fingerprint is made from the blob's id, as in scanArchive(), so the bytes aren't needed.
    take({Hit{archive.path, std::nullopt, unreadArchive(ArchiveReader::Problem::tooLarge), Hit::Place::fileName,
        hitCommit(archive.commit), QCryptographicHash::hash(archive.blob.toLatin1(), QCryptographicHash::Sha256)}});
}

void HistoryScan::scanArchiveAt(const QString& archivePath, const QByteArray& fingerprint, const QString& own,
    QByteArrayView bytes, int depth, qsizetype& budget)
{
    const ArchiveReader::Listing listing = ArchiveReader::read(bytes, archivePath);
    if (!listing.readable) {
        // Documents built on zip (slide decks, spreadsheets) start the same
        // way: one that doesn't read as a zip is taken for what it's named.
        if (bytes.startsWith("PK") && !ArchiveReader::looksLikeArchive(archivePath))
            return;
        take({Hit{archivePath, std::nullopt, unreadArchive(listing.problem), Hit::Place::fileName, own, fingerprint}});
        return;
    }
    for (const ArchiveReader::Member& member : listing.members) {
        const QString path = archivePath + QLatin1Char('/') + member.name;
        const QByteArray pathPrint = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
        // The name is checked before the content, so a member that can't be read still has its
        // path looked at.
        if (const std::optional<Hit> named = SecretScan::scanPath(path, own))
            take({*named});
        if (!member.read) {
            // An unread member whose name marks it as a secret file is described as that, rather
            // than by the reason it couldn't be read.
            const QString what = SecretScan::fileKind(path) != SecretScan::FileKind::ordinary
                ? unreadLabel
                : unreadMember(member.problem);
            take({Hit{path, std::nullopt, what, Hit::Place::fileName, own, pathPrint}});
            continue;
        }
        // The name or the first bytes are enough: an archive under a plain name is opened too.
        if (ArchiveReader::looksLikeArchive(member.name) || ArchiveReader::startsLikeArchive(member.content)) {
            const QByteArray contentPrint = QCryptographicHash::hash(member.content, QCryptographicHash::Sha256);
            // The outermost archive has depth 0, so those at depths 0 to 4 are opened; an archive
            // found inside one at depth 4 is held unopened.
            if (depth + 1 >= maxArchiveDepth)
                take({Hit{path, std::nullopt, tooDeepLabel, Hit::Place::fileName, own, contentPrint}});
            else if (budget < member.content.size())
                take({Hit{path, std::nullopt, unreadArchive(ArchiveReader::Problem::tooLarge), Hit::Place::fileName,
                    own, contentPrint}});
            else {
                // What is charged is the size of the nested archive itself, before its own members
                // are unpacked.
                budget -= member.content.size();
                scanArchiveAt(path, contentPrint, own, member.content, depth + 1, budget);
            }
            continue;
        }
        TextScan file(Hit::Place::file, path, own);
        QByteArray content = member.content;
        // Without its NULs, UTF-16 text in the ASCII range reads as plain text: 61 00 62 00
        // becomes "ab".
        content.removeIf([](char c) { return c == '\0'; });
        const QString text = QString::fromUtf8(content);
        qint64 number = 0;
        for (const QStringView line : QStringView(text).split(u'\n')) {
            ++number;
            take(withCopies(file.line(number, line), path, number, line, own));
        }
        // end() can give one more hit, for the file as a whole, once its lines have been read.
        if (const std::optional<Hit> whole = file.end())
            take({*whole});
    }
}

void HistoryScan::piece(QByteArrayView bytes, bool first, bool last)
{
    // Only the first piece shows the line's marker. Later pieces keep the scan, number and pair
    // start that startLine() set from it.
    if (first) {
        m_scan = nullptr;
        m_lineDone = false;
        startLine(bytes);
    }
    // Once a piece has given a hit the rest of the line is skipped, so the overlap can't report it
    // twice.
    if (m_scan && !m_lineDone) {
        // `offset` is the piece's place in the content, without the marker: 0 for the first piece
        // and 1044480 - 1 = 1044479 for the second.
        const qsizetype offset = first ? 0 : m_offset - m_contentStart;
        const QByteArrayView content = first ? bytes.sliced(std::min(m_contentStart, bytes.size())) : bytes;
        const QString text = decode(content, offset);
        QList<Hit> found = m_scan->line(m_number, text);
        // A file held as a secret file's bytes already has a hit for the whole, so its lines
        // aren't compared with the secret values again.
        if (!m_sameBytes)
            found = withCopies(std::move(found), m_path, m_number, text, hitCommit(m_commit));
        m_lineDone = take(found);
    }
    if (last && m_file && m_scan == &*m_file) {
        // The next line starts just past this one's 0x0A byte.
        const qsizetype length = (first ? bytes.size() : m_offset + bytes.size()) - m_contentStart;
        // The line "FF FE 61 00" has its pairs from 2 and a length of 4: 2 - 4 - 1 = -3, which
        // gives 1. The next line indeed starts with the 00 that completes the line feed. Adding 2
        // before the second remainder keeps a negative result in range.
        m_nextPairStart = ((m_pairStart - length - 1) % 2 + 2) % 2;
        m_nextPairKnown = m_pairKnown;
    }
    // `bytes` may be a view of m_buffer, so the buffer is cleared only after its last use.
    if (last) {
        m_buffer.clear();
        m_offset = 0;
        m_started = false;
    }
}

void HistoryScan::startLine(QByteArrayView bytes)
{
    // Inside a hunk the marker alone decides, so an added line that reads "+diff --git " stays
    // content. An empty line counts as context, and a "\" line, git's note on a missing line feed,
    // uses up neither count.
    if (m_where == Where::hunk) {
        const char marker = bytes.isEmpty() ? ' ' : bytes.front();
        if (marker == '+' || marker == '-' || marker == ' ' || marker == '\\') {
            if (marker == '+')
                startAddedLine(bytes.sliced(1));
            if (marker == '-' || marker == ' ')
                --m_oldLeft;
            if (marker == ' ') {
                --m_newLeft;
                ++m_newLine;
            }
            // With both counts used up the hunk is over, and the next line is read as a header
            // again.
            if (m_oldLeft <= 0 && m_newLeft <= 0)
                m_where = Where::header;
            return;
        }
        // No hunk line starts like this, so the hunk is given up and the line is tried as a header
        // below.
        m_where = Where::header;
    }
    if (const std::optional<QString> commit = commitOf(bytes)) {
        // The open file is closed before m_commit changes, as its last hits and its archive entry
        // carry the commit it belongs to.
        endFile();
        m_commit = *commit;
        m_where = Where::top;
        return;
    }
    if (bytes.startsWith("diff --git ")) {
        endFile();
        m_where = Where::header;
    }
    if (m_where != Where::header)
        return;
    // A file's first hunk ends its header and starts its scan; later hunks go on with the same
    // scan after a gap().
    if (const std::optional<Hunk> hunk = hunkOf(bytes)) {
        if (m_file)
            m_file->gap();
        else
            startFile();
        // The pair start carries over only between lines that follow each other, which lines of
        // two hunks don't.
        m_nextPairStart.reset();
        m_oldLeft = hunk->oldCount;
        m_newLeft = hunk->newCount;
        m_newLine = hunk->newStart;
        if (m_oldLeft > 0 || m_newLeft > 0)
            m_where = Where::hunk;
        return;
    }
    // Header lines are gathered only until the first hunk. The size check before keeps the
    // remaining room above zero.
    if (!m_file && m_header.size() < headerBytes)
        m_header.append(bytes.first(std::min(bytes.size(), headerBytes - m_header.size()))).append('\n');
}

void HistoryScan::startAddedLine(QByteArrayView content)
{
    --m_newLeft;
    m_number = m_newLine++;
    m_scan = &*m_file;
    m_contentStart = 1;
    if (m_number == 1) {
        if (content.startsWith("\xFF\xFE"))
            m_encoding = Encoding::utf16le;
        else if (content.startsWith("\xFE\xFF"))
            m_encoding = Encoding::utf16be;
        else if (content.startsWith("\xEF\xBB\xBF"))
            m_encoding = Encoding::utf8Bom;
    }
    if (m_number == 1 && ArchiveReader::startsLikeArchive(content))
        m_archive = true;
    // git cuts a UTF-16 text after every 0x0A byte, the line feed's and the
    // low byte of characters such as U+4E0A alike: where the pairs start is
    // carried from the line before. A hunk's first line follows a cut that is
    // most likely a low byte (little-endian: after it comes its high byte); as
    // that is not sure, both ways are read, there and in the lines after.
    m_pairKnown = true;
    if (m_number == 1)
        m_pairStart = m_encoding == Encoding::plain ? 0 : (m_encoding == Encoding::utf8Bom ? 3 : 2);
    else if (m_nextPairStart) {
        m_pairStart = *m_nextPairStart;
        m_pairKnown = m_nextPairKnown;
    } else {
        m_pairStart = m_encoding == Encoding::utf16le ? 1 : 0;
        m_pairKnown = m_encoding != Encoding::utf16le && m_encoding != Encoding::utf16be;
    }
}

QString HistoryScan::decode(QByteArrayView content, qsizetype offset) const
{
    // The first byte of this piece that the line's own start does not cover.
    const qsizetype skip = offset <= m_pairStart ? m_pairStart - offset : ((m_pairStart - offset) % 2 + 2) % 2;
    switch (m_encoding) {
    case Encoding::utf16le:
    case Encoding::utf16be: {
        const bool little = m_encoding == Encoding::utf16le;
        const QString text = fromPairs(content, std::min(skip, content.size()), little);
        if (m_pairKnown)
            return text;
        // The pair start is unknown only when it is 0 or 1, so `skip` is too, and 1 - skip is the
        // other reading. The line feed keeps the two apart.
        return text + QLatin1Char('\n') + fromPairs(content, std::min(1 - skip, content.size()), little);
    }
    case Encoding::utf8Bom:
        return QString::fromUtf8(content.sliced(offset == 0 ? std::min(skip, content.size()) : 0));
    case Encoding::plain:
        break;
    }
    QString text = QString::fromUtf8(content);
    if (!content.contains('\0'))
        return text;
    // Text in a file git calls binary, or UTF-16 without its mark in view: read
    // both as it is and without its NULs.
    QByteArray withoutNuls = content.toByteArray();
    withoutNuls.removeIf([](char c) { return c == '\0'; });
    // The bytes 61 00 62 00 are thus read as "a" and "b" with NULs after them, then as "ab" on a
    // line of its own.
    return text + QLatin1Char('\n') + QString::fromUtf8(withoutNuls);
}

void HistoryScan::headerRead()
{
    const QList<DiffLine> records = parseDiff(QString::fromUtf8(m_header), 1);
    m_path = records.isEmpty() ? QString() : records.first().text;
    m_blob.clear();
    m_archive = false;
    bool added = false;
    bool link = false; // a submodule's commit, no blob
    // From "index <old>..<new> 100644" the part after the dots is kept, the blob the commit puts
    // in place.
    for (const QByteArray& line : m_header.split('\n')) {
        added = added || line.startsWith("new file mode ");
        link = link || line.endsWith(" 160000");
        if (line.startsWith("index ")) {
            const QByteArray ids = line.sliced(6).split(' ').first();
            if (const qsizetype dots = ids.indexOf(".."); dots >= 0)
                m_blob = QString::fromLatin1(ids.sliced(dots + 2));
        }
    }
    if (link)
        m_blob.clear();
    m_header.clear();
    const auto secret = m_secretBlobs.constFind(m_blob);
    // A file whose own name marks it as a secret one is not called a copy.
    m_sameBytes = secret != m_secretBlobs.cend() && !looksLikeSecretFile(m_path);
    if (m_sameBytes)
        take({Hit{m_path, std::nullopt,
            QStringLiteral("a file that holds secrets (the same bytes as ") + *secret + QLatin1Char(')'),
            Hit::Place::fileName, hitCommit(m_commit),
            QCryptographicHash::hash(m_blob.toLatin1(), QCryptographicHash::Sha256)}});
    // A name the push adds to a tree; the names already there are not new.
    if (added) {
        if (const std::optional<Hit> named = SecretScan::scanPath(m_path, hitCommit(m_commit)))
            take({*named});
    }
}

void HistoryScan::startFile()
{
    // This comes first: the scan is built with the path it finds, and it clears m_archive, which
    // the first added line may then set.
    headerRead();
    m_file.emplace(Hit::Place::file, m_path, hitCommit(m_commit));
    m_encoding = Encoding::plain;
}

void HistoryScan::endFile()
{
    if (m_file) {
        if (const std::optional<Hit> file = m_file->end())
            take({*file});
        // Without a blob id there is nothing to fetch, so such a file isn't listed as an archive.
        if (!m_blob.isEmpty() && (m_archive || ArchiveReader::looksLikeArchive(m_path)))
            m_archives.append({m_path, m_blob, m_commit});
    } else if (!m_header.isEmpty()) {
        // A file without hunks, such as an empty one, still has its name and blob checked.
        headerRead();
    }
    m_file.reset();
    m_header.clear();
    // m_scan may point into m_file, which is gone now.
    m_scan = nullptr;
}

bool HistoryScan::take(const QList<Hit>& hits)
{
    for (const Hit& hit : hits) {
        const QByteArray key = SecretScan::identity(hit);
        if (m_released.contains(key))
            continue;
        // A repeat still counts as the line's hit, so piece() stops there, but it doesn't raise
        // the count.
        if (m_seen.contains(key))
            return true;
        ++m_count;
        // Identities are stored only with the hits kept, so m_seen never outgrows m_kept. Past
        // that limit a repeated hit is counted each time.
        if (m_hits.size() < m_kept) {
            m_hits.append(hit);
            m_seen.insert(key);
        }
        // The line's other hits are left: one is enough to hold it.
        return true;
    }
    return false;
}
