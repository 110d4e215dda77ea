/*
 * Fetches one commit's diff from GitHub, parses it on a worker thread and keeps the lines and
 * counts for the page. load is a coroutine that suspends twice, for the request and for the
 * parsing, and after each it checks that the object still exists and the load is still wanted.
 * Members are written only after those checks, and `changed` is emitted once at the end, for
 * success and failure alike.
 */
#include "code/commit_diff.h"

#include "code/commit_pages.h"
#include "github/diff_parser.h"
#include "github/github.h"
#include "github/github_error.h"
#include "records/relative_time.h"

#include <QPointer>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <limits>

namespace {

struct Parsed {
    QList<DiffLine> lines;
    CommitDiff::Totals totals;
    bool cut = false;
};

Parsed parsed(const QString& text)
{
    // Parsed without a limit, because the totals must cover the lines that are dropped afterwards.
    QList<DiffLine> all = parseDiff(text, std::numeric_limits<qint64>::max());
    Parsed result;
    result.totals = {CommitDiff::countOf(all, DiffKind::file), CommitDiff::countOf(all, DiffKind::add),
        CommitDiff::countOf(all, DiffKind::del)};
    // Exactly 4000 lines are kept whole and don't count as cut; 4001 do. The totals above have to
    // be taken before the resize.
    result.cut = all.size() > CommitDiff::lineCap;
    if (result.cut)
        all.resize(CommitDiff::lineCap);
    result.lines = std::move(all);
    return result;
}

} // namespace

CommitDiff::CommitDiff(QObject* parent)
    : QObject(parent)
{
}

// The arguments are taken by value, since the coroutine goes on after the caller's own variables
// may be gone.
QCoro::Task<> CommitDiff::load(std::optional<GitHub> gh, GHRepo repo, QString sha, Cancellation cancel)
{
    if (!gh)
        co_return;
    // Becomes null when the object is deleted during a wait; no member may be touched before it is
    // tested.
    QPointer<CommitDiff> self(this);
    const GitHub client = gh->cancelledBy(cancel);
    const QString path = QStringLiteral("repos/") + repo.fullName + QStringLiteral("/commits/") + sha;
    try {
        QCoro::Task<QString> request = client.text(path, "application/vnd.github.diff");
        const QString text = co_await std::move(request);
        if (!self || cancel.isCancelled())
            co_return;
        // The counts are the whole commit's, so the text is read to its end,
        // away from the GUI thread: a large commit takes a while.
        QFuture<Parsed> parsing = QtConcurrent::run([text] { return parsed(text); });
        Parsed result = co_await parsing;
        if (!self || cancel.isCancelled())
            co_return;
        m_totals = result.totals;
        m_cut = result.cut;
        m_diff = std::move(result.lines);
    } catch (...) {
        // An error that arrives after cancellation is dropped like an answer would be.
        if (!self || cancel.isCancelled())
            co_return;
        m_loadError = errorSentence(std::current_exception());
    }
    // Set after a failure too; loadError() tells the two outcomes apart.
    m_loaded = true;
    Q_EMIT changed();
}

QString CommitDiff::messageBody(const QString& message)
{
    // "Fix it\n\nWhy\n" gives "Why": the blank line goes with the trimming.
    const qsizetype cut = message.indexOf(u'\n');
    return cut < 0 ? QString() : message.mid(cut + 1).trimmed();
}

qsizetype CommitDiff::countOf(const QList<DiffLine>& diff, QLatin1String kind)
{
    return std::count_if(diff.begin(), diff.end(), [kind](const DiffLine& line) { return line.kind == kind; });
}

QString CommitDiff::filesChanged(qsizetype files)
{
    return QString::number(files) + (files == 1 ? QStringLiteral(" file changed") : QStringLiteral(" files changed"));
}

QString CommitDiff::byline(const GHCommit& commit, const QString& me, const QDateTime& now)
{
    // Either the author or the date can be missing; both cases pass on an empty text.
    const QString date = commit.commit.author ? commit.commit.author->date.value_or(QString()) : QString();
    return QStringLiteral("by ") + CommitPages::authorWord(commit, me) + QStringLiteral(" · ")
        + relativeTimeLong(date, now);
}
