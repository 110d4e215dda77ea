/*
 * Turns git's machine-readable status text into a GitStatus value and answers small questions
 * about it. parseGitStatus walks the NUL-separated records, and the first character of each picks
 * its reader: headers fill the branch fields, while change records are cut by fields() and land in
 * the staged or unstaged list. One record can add an entry to both lists, so the two are sorted
 * only after the last record. The text must come from a run with gitStatusArguments(), as the
 * field counts and the separators depend on those options. Nothing here keeps state between calls.
 */
#include "workingcopy/git_status.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QStringView>

#include <algorithm>

QString GitChange::id() const { return (staged ? QStringLiteral("s:") : QStringLiteral("w:")) + path; }

// Covers the same five fields operator== compares. has_value() is hashed as well, since value_or
// alone would give an absent former path and an empty one the same hash.
size_t qHash(const GitChange& change, size_t seed)
{
    return qHashMulti(
        seed, change.path, change.from.value_or(QString()), change.from.has_value(), int(change.kind), change.staged);
}

int GitStatus::conflicts() const
{
    return int(std::count_if(unstaged.cbegin(), unstaged.cend(),
        [](const GitChange& change) { return change.kind == GitChange::Kind::conflicted; }));
}

QStringList gitStatusArguments()
{
    // With -z git ends records with NUL and leaves paths unquoted, so a path with blanks, quotes
    // or line breaks arrives as it is. --untracked-files=all names each new file instead of only
    // its folder.
    return {QStringLiteral("status"), QStringLiteral("--porcelain=v2"), QStringLiteral("--branch"),
        QStringLiteral("-z"), QStringLiteral("--untracked-files=all")};
}

namespace {

// Splits at blanks into at most `limit` parts; the last part is the rest of
// the record after one blank, blanks included, since a path may begin with
// one. Runs of blanks between the other parts count as one.
QList<QStringView> fields(QStringView record, int limit)
{
    QList<QStringView> parts;
    qsizetype at = 0;
    const qsizetype size = record.size();
    while (at < size) {
        // Here `at` stands on the blank after the previous part, so exactly that one is skipped.
        // With a limit of 3, "# branch.ab +2 -1" gives "#", "branch.ab" and "+2 -1". When nothing
        // follows the blank no part is added, and callers that test for the full count then drop
        // the record.
        if (parts.size() == limit - 1) {
            if (at + 1 < size)
                parts.append(record.mid(at + 1));
            break;
        }
        while (at < size && record[at] == u' ')
            ++at;
        if (at >= size)
            break;
        qsizetype end = at;
        while (end < size && record[end] != u' ')
            ++end;
        parts.append(record.mid(at, end - at));
        at = end;
    }
    return parts;
}

std::optional<GitChange::Kind> kindOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'A':
        return GitChange::Kind::added;
    case u'M':
        return GitChange::Kind::modified;
    case u'D':
        return GitChange::Kind::deleted;
    case u'R':
        return GitChange::Kind::renamed;
    case u'C':
        return GitChange::Kind::copied;
    case u'T':
        return GitChange::Kind::typeChanged;
    default:
        return std::nullopt;
    }
}

// The first letter of the code is the index side, the second the working tree side; a dot matches
// no kind and adds nothing. "MM" gives one entry in each list. "RM" gives a staged rename with its
// former path and an unstaged modification without one, since only the side that renamed or copied
// carries it.
void applyCode(GitStatus& status, QStringView code, const QString& path, const std::optional<QString>& from)
{
    const QChar x = code.size() > 0 ? code[0] : u'.';
    const QChar y = code.size() > 1 ? code[1] : u'.';
    if (const auto kind = kindOf(x))
        status.staged.append({path, from, *kind, true});
    if (const auto kind = kindOf(y)) {
        const bool carriesFrom = y == u'R' || y == u'C';
        status.unstaged.append({path, carriesFrom ? from : std::nullopt, *kind, false});
    }
}

// A number after git's sign; 0 when it is none.
int countAfterSign(QStringView piece)
{
    // The sign is cut off unread, so "-3" gives 3 and both counts are held as positive numbers.
    bool ok = false;
    const int value = piece.mid(1).toInt(&ok);
    return ok ? value : 0;
}

void readHeader(GitStatus& status, QStringView record)
{
    const QList<QStringView> parts = fields(record, 3);
    if (parts.size() != 3)
        return;
    const QStringView name = parts[1];
    const QString value = parts[2].toString();
    if (name == u"branch.oid") {
        // Before the first commit git prints the word "(initial)" where the commit id would stand.
        status.head = value == u"(initial)" ? std::nullopt : std::optional(value);
    } else if (name == u"branch.head") {
        status.branch = value == u"(detached)" ? std::nullopt : std::optional(value);
    } else if (name == u"branch.upstream") {
        status.upstream = value;
    } else if (name == u"branch.ab") {
        // The third part holds both counts, as in "+2 -1", and is split once more. Without exactly
        // two pieces ahead and behind keep their zeros.
        const QList<QStringView> counts = parts[2].split(u' ', Qt::SkipEmptyParts);
        if (counts.size() == 2) {
            status.ahead = countAfterSign(counts[0]);
            status.behind = countAfterSign(counts[1]);
        }
    }
}

}

QCollator pathCollator()
{
    QLocale locale;
    // Under the C locale strings compare by code point whatever the collator's options say, so the
    // two settings below would have no effect. With them "img9" sorts before "img10".
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

GitStatus parseGitStatus(const QString& output)
{
    GitStatus status;
    // The pieces are views into `output`; whatever goes into the status is copied with toString(),
    // so the result doesn't depend on the text afterwards.
    const QList<QStringView> records = QStringView(output).split(u'\0', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QStringView record = records[i];
        if (record.startsWith(u"# ")) {
            readHeader(status, record);
        } else if (record.startsWith(u"1 ")) {
            // An ordinary change has eight fields before its path. The limit of 9 keeps a path
            // such as "my file.txt" whole as the last part.
            const QList<QStringView> parts = fields(record, 9);
            if (parts.size() == 9)
                applyCode(status, parts[1], parts[8].toString(), std::nullopt);
        } else if (record.startsWith(u"2 ")) {
            const QList<QStringView> parts = fields(record, 10);
            // With -z the former path follows as the next record. If the output ends before it,
            // the change is kept with no former path.
            const std::optional<QString> from =
                i + 1 < records.size() ? std::optional(records[i + 1].toString()) : std::nullopt;
            if (parts.size() == 10)
                applyCode(status, parts[1], parts[9].toString(), from);
            ++i; // the former path is never a record of its own
        } else if (record.startsWith(u"u ")) {
            const QList<QStringView> parts = fields(record, 11);
            if (parts.size() == 11)
                status.unstaged.append({parts[10].toString(), std::nullopt, GitChange::Kind::conflicted, false});
        } else if (record.startsWith(u"? ")) {
            // Cut by position, not by fields(): everything after "? " is the path, further blanks
            // included.
            status.unstaged.append({record.mid(2).toString(), std::nullopt, GitChange::Kind::untracked, false});
        }
    }

    const QCollator collator = pathCollator();
    // Names that differ only in case compare as equal here, and the stable sort leaves them in
    // git's order.
    std::stable_sort(status.staged.begin(), status.staged.end(),
        [&](const GitChange& a, const GitChange& b) { return collator.compare(a.path, b.path) < 0; });
    std::stable_sort(status.unstaged.begin(), status.unstaged.end(), [&](const GitChange& a, const GitChange& b) {
        const bool aConflicted = a.kind == GitChange::Kind::conflicted;
        const bool bConflicted = b.kind == GitChange::Kind::conflicted;
        if (aConflicted != bConflicted)
            return aConflicted;
        return collator.compare(a.path, b.path) < 0;
    });
    return status;
}

QString branchLabel(const GitStatus& status)
{
    if (status.branch)
        return *status.branch;
    return QStringLiteral("detached at ") + (status.head ? status.head->left(7) : QStringLiteral("?"));
}

std::optional<QString> operationInProgress(const QString& gitDir)
{
    // The order of the checks decides when several entries exist. A rebase that stops on a
    // conflict can leave CHERRY_PICK_HEAD behind too, so the rebase folders are looked for before
    // it.
    const auto has = [&](const QString& entry) { return QFileInfo::exists(gitDir + u'/' + entry); };
    if (has(QStringLiteral("MERGE_HEAD")))
        return QStringLiteral("merging");
    if (has(QStringLiteral("rebase-merge")) || has(QStringLiteral("rebase-apply")))
        return QStringLiteral("rebasing");
    if (has(QStringLiteral("CHERRY_PICK_HEAD")))
        return QStringLiteral("cherry picking");
    if (has(QStringLiteral("REVERT_HEAD")))
        return QStringLiteral("reverting");
    return std::nullopt;
}
