/*
 * Builds the text a self review reads and the words that describe its scope. build looks for a
 * base commit, first where the branch left origin's default branch, then the upstream or HEAD. It
 * diffs the working tree against that base, counts the commits ahead, and appends untracked files
 * one at a time. Git commands are awaited in sequence, and the working copy can go away during a
 * wait, so build tests its pointer before reading the copy again.
 */
#include "changes/review/review_diff.h"

#include "changes/review/self_review.h"
#include "core/character_count.h"
#include "workingcopy/git.h"
#include "workingcopy/working_copy.h"

#include <QPointer>

namespace {

constexpr double queryLimit = 60;
constexpr double mainDiffLimit = 120;

// Longer than the review takes: counting characters only when the UTF-16
// length could be over the limit.
bool pastLimit(const QString& text)
{
    // Exactly 150,000 characters still pass. SelfReview::diffProblem draws the same line, so a
    // text cut short by this test is refused later, not reviewed in part.
    return text.size() > SelfReview::diffLimit && characterCount(text) > SelfReview::diffLimit;
}

// Thrown when the working copy went away during a step; its review went with it.
Git::Failure closed() { return Git::Failure(QStringLiteral("The clone was closed.")); }

} // namespace

QString ReviewDiff::scopeWords(int ahead, bool uncommitted, bool baseFound, const QString& against)
{
    QStringList phrases;
    if (ahead >= 1)
        phrases.append(
            QString::number(ahead) + QStringLiteral(" commit") + (ahead == 1 ? QString() : QStringLiteral("s")));
    if (uncommitted)
        phrases.append(QStringLiteral("your uncommitted changes"));
    QString words = phrases.isEmpty() ? QStringLiteral("nothing") : phrases.join(QStringLiteral(" and "));
    if (baseFound)
        words += QStringLiteral(", against ") + against;
    return words;
}

QCoro::Task<ReviewDiff> ReviewDiff::build(WorkingCopy& workingCopy)
{
    // The reference may dangle after a co_await, so later reads go through this pointer. The
    // folder is copied, so the git commands don't need the object.
    const QPointer<WorkingCopy> copy(&workingCopy);
    const QString folder = copy->path();
    ReviewDiff diff;
    diff.against = QStringLiteral("origin/") + copy->repo().defaultBranch;
    std::optional<QString> base;
    int ahead = 0;

    // Without a head there is no base: the main diff is skipped, ahead stays 0 and only untracked
    // files supply text.
    if (copy->status().head) {
        const QString remoteBranch = diff.against;
        QCoro::Task<Shell::Result> checking = Git::exec(folder,
            {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                remoteBranch + QStringLiteral("^{commit}")},
            queryLimit);
        const Shell::Result remote = co_await std::move(checking);
        if (remote.status == 0 && !remote.timedOut) {
            // Diffing from the merge base keeps out commits that origin's default branch gained
            // after the fork, which would otherwise show up reversed.
            QCoro::Task<std::optional<QString>> merging =
                Git::read(folder, {QStringLiteral("merge-base"), QStringLiteral("HEAD"), remoteBranch}, queryLimit);
            const std::optional<QString> mergeBase = co_await std::move(merging);
            if (mergeBase)
                base = mergeBase->trimmed();
        }
        if (!copy)
            throw closed();
        if (!base) {
            // With HEAD as the last choice the diff holds only uncommitted edits, and HEAD..HEAD
            // counts 0 commits.
            diff.against = copy->status().upstream.value_or(QStringLiteral("HEAD"));
            QCoro::Task<std::optional<QString>> resolving =
                Git::read(folder, {QStringLiteral("rev-parse"), diff.against}, queryLimit);
            const std::optional<QString> fallback = co_await std::move(resolving);
            if (fallback)
                base = fallback->trimmed();
        }
    }

    if (base) {
        // Naming a single commit makes git compare it with the working tree, so commits, staged
        // and unstaged edits arrive as one diff.
        QCoro::Task<QString> diffing = Git::run(folder,
            {QStringLiteral("diff"), QStringLiteral("--no-ext-diff"), QStringLiteral("--no-color"),
                QStringLiteral("-M"), *base},
            mainDiffLimit);
        diff.text = co_await std::move(diffing);
        QCoro::Task<std::optional<QString>> counting = Git::read(folder,
            {QStringLiteral("rev-list"), QStringLiteral("--count"), *base + QStringLiteral("..HEAD")}, queryLimit);
        const std::optional<QString> count = co_await std::move(counting);
        bool isNumber = false;
        const int counted = count ? count->trimmed().toInt(&isNumber, 10) : 0;
        ahead = isNumber ? counted : 0;
        if (!copy)
            throw closed();
    }

    // A copy, because the loop waits on git while the working copy's own status may change.
    const GitStatus status = copy->status();
    for (const GitChange& change : status.unstaged) {
        if (change.kind != GitChange::Kind::untracked)
            continue;
        // With --no-index git exits with 1 when the files differ, so the status isn't treated as
        // an error here. The "--" keeps a path such as "-x" from being read as an option.
        QCoro::Task<Shell::Result> adding = Git::exec(folder,
            {QStringLiteral("diff"), QStringLiteral("--no-index"), QStringLiteral("--no-ext-diff"),
                QStringLiteral("--no-color"), QStringLiteral("--"), QStringLiteral("/dev/null"), change.path},
            queryLimit);
        const Shell::Result untracked = co_await std::move(adding);
        if (!untracked.out.contains(QStringLiteral("Binary files")))
            diff.text += untracked.out;
        if (pastLimit(diff.text))
            break;
    }

    const bool uncommitted = !status.staged.isEmpty() || !status.unstaged.isEmpty();
    diff.scope = scopeWords(ahead, uncommitted, base.has_value(), diff.against);
    co_return diff;
}
