/*
 * Merges a pull request's base branch into its checkout, lets the conflicts be picked and pushes
 * the result. prepare checks out, fetches, merges and reads the conflicted files; pick and
 * pickWhole record decisions on them; finish writes, stages, commits and pushes, using the folder,
 * push target and files prepare stored. Both are coroutines that can outlive the session, so after
 * waiting they test a weak pointer and the cancelled flag before they go on. m_merging marks a
 * merge that may need undoing, m_committed one that only needs its push.
 */
#include "workingcopy/conflict_session.h"

#include "core/property.h"
#include "github/github_error.h"
#include "process/git_command.h"
#include "workingcopy/git.h"
#include "workingcopy/pull_checkouts.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QSaveFile>
#include <QStringDecoder>

#include <exception>

namespace {

constexpr double networkSeconds = 300; // fetch, merge and push
constexpr double otherSeconds = 600;

using Phase = ConflictSession::Phase;

Phase preparing(const QString& text) { return {Phase::Kind::preparing, text}; }
Phase finishing(const QString& text) { return {Phase::Kind::finishing, text}; }

const QString gettingReady = QStringLiteral("Getting the pull request ready…");

// Trimmed of white space and line ends, the last non-empty line; the text as
// it was when nothing is left.
QString lastLine(const QString& text)
{
    const QStringList pieces = text.trimmed().split(u'\n', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? text : pieces.last();
}

QString lastLineOfErrorElseOutput(const Shell::Result& result)
{
    // Git prints some refusals, such as a commit with nothing to commit, on standard output, so
    // blank error text falls back to it.
    return lastLine(result.err.trimmed().isEmpty() ? result.out : result.err);
}

// A name git takes as a branch and that nothing else could be read from: no
// option ("-"), no forced or mapped refspec ("+", ":"), no revision syntax.
bool isPlainBranchName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'-') || name.startsWith(u'+') || name == u"@" || name.endsWith(u'.')
        || name.contains(QLatin1String("..")) || name.contains(QLatin1String("@{")))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u" ~^:?*[\\").contains(c))
            return false;
    }
    // Empty pieces are kept by the split, so "/a", "a/" and "a//b" each yield an empty component
    // and are refused, as are "a/.b" and "a.lock".
    const QStringList components = name.split(u'/');
    return std::none_of(components.begin(), components.end(), [](const QString& component) {
        return component.isEmpty() || component.startsWith(u'.') || component.endsWith(QLatin1String(".lock"));
    });
}

// A step on one path from the merge: the path is a file name, never a pattern.
QStringList pathStep(const QStringList& arguments, const QString& path)
{
    // The option belongs to git itself and must stand before the subcommand, while "--" ends the
    // options before the path. For add and "a*.txt" this gives "--literal-pathspecs add --
    // a*.txt", which stages that one file.
    return QStringList{QStringLiteral("--literal-pathspecs")} + arguments + QStringList{QStringLiteral("--"), path};
}

// NUL-separated, so that any file name comes through as it is.
const QStringList listConflicts{
    QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U"), QStringLiteral("-z")};

// The listing ends in a NUL too, and the empty piece after it is dropped.
QStringList conflictedPaths(const Shell::Result& listing) { return listing.out.split(QChar(0), Qt::SkipEmptyParts); }

// The file as UTF-8 text, a byte order mark kept; none for a link (never
// followed out of the checkout), a missing file or bytes that aren't UTF-8.
std::optional<QString> readText(const QString& path)
{
    const QFileInfo info(path);
    // isFile follows links, so a link to a file would pass without the first test.
    if (info.isSymLink() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // With this flag a leading byte order mark stays in the text as a character, so writing the
    // text back restores it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(file.readAll());
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Replaces the file whole, keeping its permissions; the error's sentence on failure.
std::optional<QString> writeText(const QString& path, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    // QSaveFile writes beside the target and replaces it only on commit, so a failed or short
    // write leaves the old content in place.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    return file.errorString();
}

// Whether git's unmerged entries for the path (ls-files -u -z) hold `stage`.
bool hasStage(const QString& listing, int stage)
{
    const QString wanted = QString::number(stage);
    const QStringList entries = listing.split(QChar(0), Qt::SkipEmptyParts);
    // An entry reads mode, object, stage, then a tab and the path: "100644 <object> 3<tab>a b.txt"
    // gives "3". Cutting at the tab first keeps spaces in the path out of the count.
    return std::any_of(entries.begin(), entries.end(),
        [&wanted](const QString& entry) { return entry.section(u'\t', 0, 0).section(u' ', 2, 2) == wanted; });
}

// Keeps the file as it is on one side: that side's version when it has one,
// else the file goes. Any other failure is the sentence returned.
QCoro::Task<std::optional<QString>> keepWhole(QString folder, QString path, ConflictPick pick, QString sideName)
{
    // In a merge git's "ours" is the checked-out branch and "theirs" the one merged in, here the
    // base. Any pick other than base keeps the branch's version.
    const bool base = pick == ConflictPick::base;
    const QStringList checkout{
        QStringLiteral("checkout"), base ? QStringLiteral("--theirs") : QStringLiteral("--ours")};
    auto checkingOut = gitIn(folder, pathStep(checkout, path), otherSeconds);
    const Shell::Result kept = co_await std::move(checkingOut);
    if (kept.status == 0) {
        // Checkout alone leaves the path unmerged; add settles it. The result isn't read here, but
        // finish lists the conflicted files before it commits and stops if this one is still among
        // them.
        auto staging = gitIn(folder, pathStep({QStringLiteral("add")}, path), otherSeconds);
        co_await std::move(staging);
        co_return std::nullopt;
    }
    const QString failed =
        QStringLiteral("Couldn't keep ") + path + QStringLiteral(" as it is on ") + sideName + QStringLiteral(": ");
    // Only a side that deleted the file makes it go.
    auto listing = gitIn(
        folder, pathStep({QStringLiteral("ls-files"), QStringLiteral("-u"), QStringLiteral("-z")}, path), otherSeconds);
    const Shell::Result unmerged = co_await std::move(listing);
    if (unmerged.status != 0)
        co_return failed + Git::failureMessage(unmerged.status, unmerged.out, unmerged.err);
    // Stage 2 is our side and 3 is theirs. If the picked side has a version, the checkout failed
    // for some other reason, and removing the file would lose it. If the branch deleted the file,
    // only stages 1 and 3 are listed, so picking the branch finds no 2 and goes on to the removal.
    if (hasStage(unmerged.out, base ? 3 : 2))
        co_return failed + Git::failureMessage(kept.status, kept.out, kept.err);
    auto removing = gitIn(folder, pathStep({QStringLiteral("rm"), QStringLiteral("--quiet")}, path), otherSeconds);
    co_await std::move(removing);
    co_return std::nullopt;
}

// MERGE_HEAD exists while a merge is uncommitted; without it this exits with a non-zero status.
const QStringList mergeInProgress{
    QStringLiteral("rev-parse"), QStringLiteral("-q"), QStringLiteral("--verify"), QStringLiteral("MERGE_HEAD")};
// Commits on the branch that its upstream doesn't have.
const QStringList unpushedCount{QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("@{u}..HEAD")};

QCoro::Task<Shell::Result> abortMerge(const QString& folder)
{
    return gitIn(folder, {QStringLiteral("merge"), QStringLiteral("--abort")}, otherSeconds);
}

} // namespace

// The phase is preparing before prepare has run, so canFinish already refuses, and an abort this
// early only sets the flag that prepare meets after its first wait.
ConflictSession::ConflictSession(GHRepo repo, qint64 number, QString branch, QString base, QObject* parent)
    : QObject(parent)
    , m_repo(std::move(repo))
    , m_number(number)
    , m_branch(std::move(branch))
    , m_base(std::move(base))
    , m_phase(preparing(gettingReady))
{
}

ConflictSession::~ConflictSession() = default;

void ConflictSession::setSelected(const std::optional<QString>& path)
{
    assignProperty(this, m_selected, path, &ConflictSession::selectedChanged);
}

void ConflictSession::setPhase(const Phase& phase)
{
    assignProperty(this, m_phase, phase, &ConflictSession::phaseChanged);
}

// Only the phase changes. A merge already begun stays in the checkout with m_merging set, so a
// later abort can still undo it.
void ConflictSession::fail(const QString& sentence) { setPhase({Phase::Kind::failed, sentence}); }

// Ends in ready when there are conflicts to pick, in clean when there are none, or in failed. A
// cancelled or dropped run stops without setting an end phase.
QCoro::Task<> ConflictSession::prepare()
{
    QPointer<ConflictSession> self(this);
    setPhase(preparing(gettingReady));
    QString folder;
    std::optional<QString> failure;
    try {
        auto checkingOut = PullCheckouts::checkOutPull(m_repo, m_number);
        folder = co_await std::move(checkingOut);
    } catch (...) {
        // Kept as text and reported further down, because the session may have gone during the
        // wait and fail would touch it.
        failure = errorSentence(std::current_exception());
    }
    if (!self || m_cancelled)
        co_return;
    if (failure) {
        fail(*failure);
        co_return;
    }
    // Until here the folder is empty, which undoMerge takes to mean there is nothing to undo.
    m_worktree = folder;

    auto checking = gitIn(folder, {QStringLiteral("status"), QStringLiteral("--porcelain")}, otherSeconds);
    const Shell::Result status = co_await std::move(checking);
    if (!self || m_cancelled)
        co_return;
    // Any output means changes, untracked files included. Merging over them could mix them into
    // the merge commit or put them at risk when the merge is aborted.
    if (status.status != 0 || !status.out.trimmed().isEmpty()) {
        fail(QStringLiteral(
            "Its checkout on this computer has changes of its own. Resolve the conflicts there, or discard "
            "those changes first."));
        co_return;
    }

    const QStringList upstreamArguments{QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"),
        QStringLiteral("--symbolic-full-name"), QStringLiteral("@{u}")};
    auto asking = gitIn(folder, upstreamArguments, otherSeconds);
    const Shell::Result upstream = co_await std::move(asking);
    if (!self || m_cancelled)
        co_return;
    const QString tracked = upstream.out.trimmed();
    // The upstream is a remote and a branch in one text. Only the first slash divides them:
    // "origin/feature/x" gives remote "origin" and branch "feature/x".
    const qsizetype slash = tracked.indexOf(u'/');
    if (upstream.status != 0 || slash < 0) {
        fail(QStringLiteral("Couldn't tell where this branch pushes to."));
        co_return;
    }
    m_push = PushTarget{tracked.left(slash), tracked.mid(slash + 1)};

    const QString couldNotFetch = QStringLiteral("Couldn't fetch ") + m_base + QStringLiteral(": ");
    if (!isPlainBranchName(m_base)) {
        fail(couldNotFetch + QStringLiteral("that isn't a branch name."));
        co_return;
    }
    setPhase(preparing(QStringLiteral("Fetching ") + m_base + QStringLiteral("…")));
    // With the usual fetch settings, naming the branch also updates its remote-tracking branch,
    // which the merge below reads as "origin/" and the base.
    auto fetching = gitIn(
        folder, {QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("origin"), m_base}, networkSeconds);
    const Shell::Result fetched = co_await std::move(fetching);
    if (!self || m_cancelled)
        co_return;
    if (fetched.status != 0) {
        fail(couldNotFetch + lastLine(fetched.err));
        co_return;
    }

    setPhase(
        preparing(QStringLiteral("Merging ") + m_base + QStringLiteral(" into ") + m_branch + QStringLiteral("…")));
    // Two-section markers whatever the person's own configuration says.
    const QStringList mergeArguments{QStringLiteral("-c"), QStringLiteral("merge.conflictStyle=merge"),
        QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("--no-commit"),
        QStringLiteral("origin/") + m_base};
    // --no-commit leaves even a merge without conflicts uncommitted until finish, and --no-ff
    // keeps git from simply moving the branch forward, which would leave no merge to commit.
    auto merging = gitIn(folder, mergeArguments, networkSeconds);
    const Shell::Result merged = co_await std::move(merging);
    // Set whatever the status, as a merge that stopped at conflicts is in progress too. It must
    // come before the undoing below, which does nothing for a living session without it.
    if (self)
        m_merging = true;
    auto listing = gitIn(folder, listConflicts, otherSeconds);
    const Shell::Result listed = co_await std::move(listing);
    if (!self || m_cancelled) {
        // Nobody waits for this merge any more: the checkout is not left in the middle of it.
        auto undoing = undoMerge(self, folder);
        co_await std::move(undoing);
        co_return;
    }
    // The list is judged before the merge's status, because conflicts also make git return a
    // failure.
    const QStringList paths = conflictedPaths(listed);
    if (!paths.isEmpty()) {
        QList<ConflictFile> files;
        for (const QString& path : paths) {
            const std::optional<QString> text = readText(folder + u'/' + path);
            // A file that can't be read as text or holds no complete conflict has no parts and is
            // later settled as one choice by pickWhole.
            files.append({path, text ? ConflictPart::parse(*text) : std::nullopt, std::nullopt});
        }
        m_files = files;
        // Files come first, then the selection, then the phase, so whoever hears of a later change
        // finds the files already there.
        Q_EMIT filesChanged();
        setSelected(paths.first());
        setPhase({Phase::Kind::ready, {}});
        co_return;
    }
    // With no conflicts listed, git refused the merge for another reason, such as unrelated
    // histories. The checkout is restored before the failure is shown.
    if (merged.status != 0) {
        auto undoing = undoMerge(self, folder);
        co_await std::move(undoing);
        if (!self)
            co_return;
        fail(QStringLiteral("The merge stopped: ") + lastLineOfErrorElseOutput(merged));
        co_return;
    }
    // Already merged: an earlier session committed the merge and its push didn't
    // happen, so what is left to do is the push.
    auto askingMerge = gitIn(folder, mergeInProgress, otherSeconds);
    const Shell::Result inProgress = co_await std::move(askingMerge);
    auto counting = gitIn(folder, unpushedCount, otherSeconds);
    const Shell::Result unpushed = co_await std::move(counting);
    if (!self || m_cancelled) {
        auto undoing = undoMerge(self, folder);
        co_await std::move(undoing);
        co_return;
    }
    // Without MERGE_HEAD and with, say, "2" commits the upstream lacks, there is nothing to commit
    // but something to push. Clearing m_merging keeps abort away from that commit, and m_committed
    // makes finish skip its own.
    if (inProgress.status != 0 && unpushed.status == 0 && unpushed.out.trimmed().toLongLong() > 0) {
        m_merging = false;
        m_committed = true;
    }
    setPhase({Phase::Kind::clean, {}});
}

QCoro::Task<> ConflictSession::finish()
{
    // Checked and taken before the first wait: a second call finds `finishing`.
    if (!canFinish() || !m_push)
        co_return;
    QPointer<ConflictSession> self(this);
    // Runs on every way out from here, the early returns included. ConflictResolving waits for
    // this signal to delete a session that was cleared while finishing. The weak pointer is needed
    // because the coroutine can end after the session.
    const auto ended = qScopeGuard([self] {
        if (self)
            Q_EMIT self->finishEnded();
    });
    setPhase(finishing(QStringLiteral("Writing the files…")));
    // Copies, since the steps below go on when the session is gone: undoing needs the folder, the
    // push its target, and the loop must not read members after a wait.
    const QString folder = m_worktree;
    const PushTarget target = *m_push;
    const QList<ConflictFile> files = m_files;
    for (const ConflictFile& file : files) {
        if (file.parts) {
            const std::optional<QString> text = ConflictPart::resolvedText(*file.parts);
            if (!text) {
                fail(file.path + QStringLiteral(" still has a conflict to pick."));
                co_return;
            }
            if (const std::optional<QString> error = writeText(folder + u'/' + file.path, *text)) {
                fail(QStringLiteral("Couldn't write ") + file.path + QStringLiteral(": ") + *error);
                co_return;
            }
            // add takes the content from disk, so it follows the write. It also marks the path as
            // settled for git, which the listing after the loop checks.
            auto staging = gitIn(folder, pathStep({QStringLiteral("add")}, file.path), otherSeconds);
            co_await std::move(staging);
        } else if (file.whole) {
            const QString side = *file.whole == ConflictPick::base ? m_base : m_branch;
            auto keeping = keepWhole(folder, file.path, *file.whole, side);
            const std::optional<QString> failure = co_await std::move(keeping);
            // Reported only to a session that still wants the result; for a cancelled or dropped
            // one the check below undoes the merge instead.
            if (self && !m_cancelled && failure) {
                fail(*failure);
                co_return;
            }
        }
        if (!self || m_cancelled) {
            auto undoing = undoMerge(self, folder);
            co_await std::move(undoing);
            co_return;
        }
    }

    // The results of the staging steps aren't read one by one; this listing shows whether any path
    // was left unmerged.
    auto listing = gitIn(folder, listConflicts, otherSeconds);
    const Shell::Result listed = co_await std::move(listing);
    if (!self || m_cancelled) {
        auto undoing = undoMerge(self, folder);
        co_await std::move(undoing);
        co_return;
    }
    if (const QStringList left = conflictedPaths(listed); !left.isEmpty()) {
        fail(QStringLiteral("Some files are still conflicted: ") + left.join(QStringLiteral(", ")));
        co_return;
    }

    // Already true when prepare found a committed merge, so only the push is left.
    if (!m_committed) {
        setPhase(finishing(QStringLiteral("Committing the merge…")));
        // --no-edit takes git's prepared message without opening an editor, and the strip cleanup
        // removes the comment lines in it, such as the list of conflicted files.
        const QStringList commitArguments{QStringLiteral("commit"), QStringLiteral("--no-edit"),
            QStringLiteral("--cleanup=strip"), QStringLiteral("--quiet")};
        auto committing = gitIn(folder, commitArguments, otherSeconds);
        const Shell::Result committed = co_await std::move(committing);
        if (!self || m_cancelled) {
            // Only a failed commit is undone here. With a commit made, a cancelled or dropped
            // session falls through to the push.
            if (committed.status != 0) {
                auto undoing = undoMerge(self, folder);
                co_await std::move(undoing);
                co_return;
            }
        } else if (committed.status != 0) {
            fail(QStringLiteral("Couldn't commit the merge: ") + lastLineOfErrorElseOutput(committed));
            co_return;
        }
    }

    // Once committed, the merge is pushed even when the session was cancelled or
    // dropped meanwhile: a merge left unpushed would be work nobody sees.
    if (self) {
        // From here an abort no longer undoes anything, because undoMerge leaves a session without
        // m_merging alone.
        m_merging = false;
        m_committed = true;
        setPhase(finishing(QStringLiteral("Pushing to ") + m_branch + QStringLiteral("…")));
    }
    // HEAD is pushed to the upstream's branch by name, so the local branch may be called something
    // else: "origin" and "feature/x" give "push --quiet origin HEAD:feature/x".
    const QStringList pushArguments{
        QStringLiteral("push"), QStringLiteral("--quiet"), target.remote, QStringLiteral("HEAD:") + target.branch};
    auto pushing = gitIn(folder, pushArguments, networkSeconds);
    const Shell::Result pushed = co_await std::move(pushing);
    // The cancelled flag isn't tested any more: the push has been tried, and a living session
    // shows how it went.
    if (!self)
        co_return;
    if (pushed.status != 0) {
        fail(QStringLiteral("The merge is committed in its checkout on this computer, but the push failed: ")
            + lastLine(pushed.err));
        co_return;
    }
    setPhase({Phase::Kind::done, {}});
    // Called once the phase is done and before finishEnded, which the guard emits as this function
    // ends.
    if (m_onDone)
        m_onDone();
}

QCoro::Task<> ConflictSession::abort()
{
    // A running prepare or finish undoes its merge itself at its next step,
    // so that the abort never works on the checkout beside it.
    if (m_phase.kind == Phase::Kind::preparing || m_phase.kind == Phase::Kind::finishing) {
        m_cancelled = true;
        co_return;
    }
    // In the other phases neither prepare nor finish is at work on the checkout. After a commit
    // m_merging is false, so this changes nothing.
    auto undoing = undoMerge(QPointer<ConflictSession>(this), m_worktree);
    co_await std::move(undoing);
}

// Works from its arguments alone, as callers use it when the session may be gone. A living session
// without a merge is left alone; for a dropped one the abort is tried anyway, and git itself
// refuses when no merge is in progress.
QCoro::Task<> ConflictSession::undoMerge(QPointer<ConflictSession> self, QString folder)
{
    // A session dropped during a step leaves a merge of its own behind.
    if (folder.isEmpty() || (self && !self->m_merging))
        co_return;
    auto undoing = abortMerge(folder);
    co_await std::move(undoing);
    if (self)
        self->m_merging = false;
}

// The result points into m_files, so it holds only until that list changes; null for a path not
// listed.
ConflictFile* ConflictSession::fileAt(const QString& path)
{
    const auto found =
        std::find_if(m_files.begin(), m_files.end(), [&path](const ConflictFile& file) { return file.path == path; });
    return found == m_files.end() ? nullptr : &*found;
}

// An empty pick takes an earlier one back. Files without parts are ignored, as are unknown paths
// and ids, and repeating the current pick signals nothing.
void ConflictSession::pick(std::optional<ConflictPick> pick, const QString& path, qint64 id)
{
    ConflictFile* file = fileAt(path);
    if (!file || !file->parts)
        return;
    for (ConflictPart& part : *file->parts) {
        Conflict* conflict = part.conflict();
        if (conflict && conflict->id == id) {
            if (conflict->pick != pick) {
                conflict->pick = pick;
                Q_EMIT filesChanged();
            }
            return;
        }
    }
}

// Meant to count for files without parts: pickedCount and finish look at the parts first and don't
// read this choice when there are any.
void ConflictSession::pickWhole(std::optional<ConflictPick> pick, const QString& path)
{
    ConflictFile* file = fileAt(path);
    if (!file || file->whole == pick)
        return;
    file->whole = pick;
    Q_EMIT filesChanged();
}

// A file without parts is one decision, so a file with 3 conflicts and a deleted one make 4.
qint64 ConflictSession::conflictCount() const
{
    qint64 count = 0;
    for (const ConflictFile& file : m_files)
        count += file.parts ? file.conflicts().size() : 1;
    return count;
}

// Counts in the same units as conflictCount, so the two are equal exactly when nothing is left to
// decide.
qint64 ConflictSession::pickedCount() const
{
    qint64 picked = 0;
    for (const ConflictFile& file : m_files)
        picked += file.pickedCount();
    return picked;
}

bool ConflictSession::canFinish() const
{
    // A clean merge has no files and a count of 0, which the test at the end would refuse.
    if (m_phase.kind == Phase::Kind::clean)
        return true;
    if (m_phase.kind != Phase::Kind::ready)
        return false;
    const qint64 count = conflictCount();
    // With 4 decisions to make and 3 made this is false; finish relies on it so that no undecided
    // file is passed over in its loop.
    return count > 0 && pickedCount() == count;
}
