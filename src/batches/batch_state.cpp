/*
 * Works out what an item shows as, from three sources in a fixed order: its own phase, then the
 * status of its mission, then its place in the batch. Nothing is stored; the state is computed
 * anew on each call, and the scheduler's step() relies on it to count the running items and find
 * the queued ones. The title helpers recognise updates of the same package, so that they run one
 * after another.
 */
#include "batches/batch_state.h"

#include "agents/mission.h"

// There is no default case, so a compiler can warn when a new kind has no label.
QString BatchState::label() const
{
    switch (kind) {
    case Kind::waiting:
        return QStringLiteral("after #") + QString::number(after);
    case Kind::needsYou:
        return QStringLiteral("needs you");
    case Kind::failed:
        return QStringLiteral("failed");
    case Kind::mergeFailed:
        return QStringLiteral("didn't merge");
    case Kind::queued:
        return QStringLiteral("queued");
    case Kind::starting:
        return QStringLiteral("starting");
    case Kind::working:
        return QStringLiteral("working");
    case Kind::ready:
        return QStringLiteral("ready");
    case Kind::stopped:
        return QStringLiteral("stopped");
    case Kind::left:
        return QStringLiteral("left");
    case Kind::closed:
        return QStringLiteral("closed");
    case Kind::pushing:
        return QStringLiteral("pushing");
    case Kind::checks:
        return QStringLiteral("checks running");
    case Kind::merging:
        return QStringLiteral("merging");
    case Kind::merged:
        return QStringLiteral("merged");
    case Kind::pushed:
        return QStringLiteral("pushed");
    }
    return {};
}

namespace {

using Kind = BatchState::Kind;

// The state a phase of its own gives; none for `none`.
std::optional<BatchState> phaseState(const Batch::Item& item)
{
    switch (item.phase) {
    case Batch::Phase::none:
        return std::nullopt;
    case Batch::Phase::starting:
        return BatchState::of(Kind::starting);
    case Batch::Phase::left:
        return BatchState::of(Kind::left);
    case Batch::Phase::closed:
        return BatchState::of(Kind::closed);
    case Batch::Phase::pushing:
        return BatchState::of(Kind::pushing);
    case Batch::Phase::checks:
        return BatchState::of(Kind::checks);
    case Batch::Phase::merging:
        return BatchState::of(Kind::merging);
    case Batch::Phase::merged:
        return BatchState::of(Kind::merged);
    case Batch::Phase::pushed:
        return BatchState::of(Kind::pushed);
    case Batch::Phase::mergeFailed:
        // The note carries the reason; the fixed text covers an item that has none.
        return BatchState::with(Kind::mergeFailed, item.note.value_or(QStringLiteral("couldn't merge")));
    }
    return std::nullopt;
}

BatchState missionState(const Batch::Item& item, const Mission& mission)
{
    const Mission::Status& status = mission.status();
    switch (status.kind) {
    case Mission::Status::Kind::preparing:
    case Mission::Status::Kind::running:
        return BatchState::of(Kind::working);
    case Mission::Status::Kind::done:
    case Mission::Status::Kind::published: {
        // A finished run is ready only if no workflow file is involved; otherwise the person is
        // asked to look first.
        const std::optional<QString> note = workflowNote(item.touchesWorkflows, mission.changedFiles());
        return note ? BatchState::with(Kind::needsYou, *note) : BatchState::of(Kind::ready);
    }
    case Mission::Status::Kind::stopped:
        return BatchState::of(Kind::stopped);
    case Mission::Status::Kind::failed:
        return BatchState::with(Kind::failed, status.message);
    }
    return BatchState::of(Kind::working);
}

// An earlier update of the same package that has come to rest lets later ones go.
bool atRest(Kind kind)
{
    // The kinds not listed hold later updates back, among them needsYou, ready and pushed.
    return kind == Kind::failed || kind == Kind::mergeFailed || kind == Kind::stopped || kind == Kind::left
        || kind == Kind::closed || kind == Kind::merged;
}

}

BatchState batchState(const Batch::Item& item, const Batch& batch, const MissionLookup& missionWithId)
{
    // The phase wins over the mission, which may still be attached and done while its work is
    // being pushed or merged.
    if (const std::optional<BatchState> own = phaseState(item))
        return *own;
    if (const Mission* mission = missionWithId(item.mission))
        return missionState(item, *mission);

    // Only items without a phase or a mission get here. If #12 and #15 of one repository both bump
    // the same package, #15 shows "after #12" until #12 is at rest, then becomes queued. The call
    // to batchState() below goes to a strictly lower number each time, so it comes to an end.
    // Titles that name no package never wait.
    if (const std::optional<QString> package = dependencyPackage(item.title)) {
        for (const Batch::Item& earlier : batch.items()) {
            if (earlier.repo != item.repo || earlier.number >= item.number
                || dependencyPackage(earlier.title) != package)
                continue;
            if (!atRest(batchState(earlier, batch, missionWithId).kind))
                return BatchState::waitingAfter(earlier.number);
        }
    }
    // Stopping a batch turns what hasn't begun into left; items with a phase or a mission keep
    // their own state.
    return BatchState::of(batch.stopped() ? Kind::left : Kind::queued);
}

std::optional<QString> workflowNote(bool touchesWorkflows, const QStringList& changedFiles)
{
    // The pull request's own change is named first, even if the agent changed a workflow too.
    if (touchesWorkflows)
        return QStringLiteral("changes a workflow");
    for (const QString& path : changedFiles) {
        if (path.startsWith(QLatin1String(".github/workflows/")))
            return QStringLiteral("the agent changed a workflow");
    }
    return std::nullopt;
}

std::optional<QString> dependencyPackage(const QString& title)
{
    // "Bump `lodash` from 4.17.20 to 4.17.21" gives lodash. The verb may come later, as in "chore:
    // bump lodash from 1 to 2", but the first "bump" or "update" found decides, and no later one
    // is tried.
    const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString lower = words[i].toLower();
        if (lower != QLatin1String("bump") && lower != QLatin1String("update"))
            continue;
        // The name and the word after it must both exist, which also keeps the indexes below in
        // range.
        if (i + 2 >= words.size())
            return std::nullopt;
        const QString link = words[i + 2].toLower();
        if (link != QLatin1String("from") && link != QLatin1String("to"))
            return std::nullopt;
        QString package = words[i + 1];
        while (package.startsWith(QLatin1Char('`')))
            package.remove(0, 1);
        while (package.endsWith(QLatin1Char('`')))
            package.chop(1);
        // Ordinary prose such as "Update the to do list" has the right shape but names no package.
        if (package.toLower() == QLatin1String("the"))
            return std::nullopt;
        // Keeps its letter case, so names that differ only in case count as different packages.
        return package;
    }
    return std::nullopt;
}

// Splits at everything that is neither letter nor digit and keeps the case: "Fix CI: bump-v2"
// gives Fix, CI, bump and v2.
QStringList slugWords(const QString& text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    // The last word has no separator after it to close it, so it is added here.
    if (!word.isEmpty())
        words.append(word);
    return words;
}
