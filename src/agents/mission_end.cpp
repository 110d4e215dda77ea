#include "agents/mission.h"
#include "agents/shell.h"
#include "agents/worktree_diff.h"
#include "github/diff_parser.h"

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
    return QStringLiteral("finished \u00B7 %1 file%2 changed").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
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

// The main-thread end of a run: outcome, diff, closing line, then the queue or
// the application model. Holds the mission weakly across the diff.
QCoro::Task<> closeRun(QPointer<Mission> mission, int exitStatus, bool crashed)
{
    using Kind = Mission::Status::Kind;
    mission->setProcess(nullptr);
    mission->closeInput();
    mission->setEndedAt(QDateTime::currentDateTimeUtc());
    const QString& name = mission->agent().name;
    if (mission->status().is(Kind::stopped))
        mission->addLine(QStringLiteral("stopped"), Mission::Line::Kind::error);
    else if (crashed)
        mission->fail(name + QStringLiteral(" quit unexpectedly (signal %1)").arg(exitStatus));
    else if (exitStatus != 0)
        mission->fail(name + QStringLiteral(" exited with code %1").arg(exitStatus));

    co_await mission->loadDiff();
    if (!mission)
        co_return;

    // Read again: the diff took a while, and the user may have acted meanwhile.
    if (mission->status().is(Kind::running)) {
        if (mission->planning()) {
            mission->setPlan(planOf(mission->planFile, mission->said));
            mission->setStatus(Mission::Status::of(Kind::done));
            if (mission->plan())
                mission->addLine(QStringLiteral("plan ready"), Mission::Line::Kind::success);
            else
                mission->addLine(QStringLiteral("finished \u00B7 no plan came back"), Mission::Line::Kind::error);
        } else {
            mission->setStatus(Mission::Status::of(Kind::done));
            addClosingLine(*mission);
        }
    }

    const Mission::Status& status = mission->status();
    if (!mission->queued().isEmpty()
        && (status.is(Kind::done) || (status.is(Kind::stopped) && mission->sendQueueOnStop()))) {
        mission->sendQueued();
        co_return;
    }
    mission->setSendQueueOnStop(false);
    if ((status.is(Kind::done) || status.is(Kind::failed)) && Mission::onEnded)
        Mission::onEnded(mission.data());
}

}

void Mission::processEnded(int exitStatus, bool crashed)
{
    closeRun(QPointer<Mission>(this), exitStatus, crashed);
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
    const QStringList status{QStringLiteral("git"), QStringLiteral("-C"), worktree, QStringLiteral("status"),
                             QStringLiteral("--porcelain")};
    const Shell::Result result = co_await Shell::exec(status, std::nullopt, 600, noIndexWrites);
    if (!self)
        co_return;
    setUncommitted(result.status == 0 && !result.out.trimmed().isEmpty());
}
