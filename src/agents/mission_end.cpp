#include "agents/mission.h"
#include "model/model_clock.h"
#include "process/shell.h"
#include "agents/worktree_diff.h"
#include "core/spawn.h"
#include "github/diff_parser.h"
#include "process/git_command.h"

namespace {

constexpr qint64 diffLineCap = 4000;

// The plan a planning run brought back: the plan file, else the last text the
// agent said that is longer than 40 characters, else its last text.
std::optional<QString> planOf(const std::optional<QString>& planFile, const QStringList& said)
{
    std::optional<QString> text = planFile;
    if (!text) {
        for (auto it = said.crbegin(); it != said.crend(); ++it) {
            if (it->size() > 40) {
                text = *it;
                break;
            }
        }
    }
    if (!text && !said.isEmpty())
        text = said.constLast();
    if (text)
        text = text->trimmed();
    return text;
}

QString changedFilesLine(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("finished \u00B7 no changes");
    return QStringLiteral("finished \u00B7 %1 file%2 changed")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

// The closing line of a run that ended well: what it changed, unless the
// changes could not be read, which is no news of "no changes".
void addClosingLine(Mission& mission)
{
    const qsizetype count = mission.changedFiles().size();
    if (count == 0 && mission.diffProblem())
        mission.addLine(QStringLiteral("finished \u00B7 couldn't read the changes"), Mission::Line::Kind::error);
    else
        mission.addLine(changedFilesLine(count), Mission::Line::Kind::success);
}

}

void Mission::processEnded(int exitStatus, bool crashed)
{
    spawn(closeRun(exitStatus, crashed), this, QStringLiteral("closing a run"));
}

QCoro::Task<> Mission::closeRun(int exitStatus, bool crashed)
{
    const QPointer<Mission> self(this);
    setProcess(nullptr);
    closeInput();
    setEndedAt(m_clock.now());
    const QString& name = m_agent.name;
    if (m_status.is(Status::Kind::stopped))
        addLine(QStringLiteral("stopped"), Line::Kind::error);
    else if (crashed)
        fail(name + QStringLiteral(" quit unexpectedly (signal %1)").arg(exitStatus));
    else if (exitStatus != 0)
        fail(name + QStringLiteral(" exited with code %1").arg(exitStatus));

    co_await loadDiff();
    if (!self)
        co_return;

    // Read again: the diff took a while, and the user may have acted meanwhile.
    if (m_status.is(Status::Kind::running)) {
        if (m_planning) {
            setPlan(planOf(m_run.planFile, m_run.said));
            setStatus(Status::of(Status::Kind::done));
            if (m_plan)
                addLine(QStringLiteral("plan ready"), Line::Kind::success);
            else
                addLine(QStringLiteral("finished \u00B7 no plan came back"), Line::Kind::error);
        } else {
            setStatus(Status::of(Status::Kind::done));
            addClosingLine(*this);
        }
    }

    // Follow-ups that waited for this end go first; the queue then waits for
    // the end of their run.
    const bool done = m_status.is(Status::Kind::done);
    const bool followUpsWait = !m_waitingFollowUps.isEmpty();
    if (!followUpsWait && !m_queued.isEmpty() && (done || (m_status.is(Status::Kind::stopped) && m_sendQueueOnStop))) {
        sendQueued();
        co_return;
    }
    setSendQueueOnStop(false);
    if (followUpsWait)
        startWaitingFollowUps();
    else if (done || m_status.is(Status::Kind::failed))
        Q_EMIT runEnded();
}

QCoro::Task<> Mission::loadDiff()
{
    if (!m_worktree)
        co_return;
    const QPointer<Mission> self(this);
    const QString worktree = *m_worktree;
    // Through a private index: the worktree's own index stays as the agent left it.
    const WorktreeDiff read = co_await worktreeDiff(worktree, baseBranch());
    if (!self)
        co_return;
    setDiffProblem(read.problem);
    if (read.problem)
        addLine((read.text ? QStringLiteral("Some changes couldn't be read: ")
                           : QStringLiteral("The changes couldn't be read: "))
                + *read.problem,
            Line::Kind::error);
    // With nothing read, what was shown before stays.
    if (read.text) {
        const QList<DiffLine> diff = parseDiff(*read.text, diffLineCap);
        QStringList files;
        for (const DiffLine& line : diff) {
            if (line.kind == DiffKind::file)
                files.append(line.text);
        }
        setDiff(diff);
        setChangedFiles(files);
    }

    Shell::Environment noIndexWrites;
    noIndexWrites.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    const QStringList status{QStringLiteral("status"), QStringLiteral("--porcelain")};
    const Shell::Result result = co_await gitIn(worktree, status, 600, noIndexWrites);
    if (!self)
        co_return;
    setUncommitted(result.status == 0 && !result.out.trimmed().isEmpty());
}
