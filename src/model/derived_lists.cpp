#include "model/app_model.h"

#include "agents/mission.h"
#include "github/whole_number.h"
#include "model/model_clock.h"

namespace {

// The pull request's number from its web address: the last non-empty "/" part
// read as a whole number.
std::optional<qint64> pullNumberOf(const QString& url)
{
    const QStringList parts = url.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? std::nullopt : wholeNumber(parts.last());
}

}

QSet<qint64> AppModel::missionPullNumbers() const
{
    QSet<qint64> numbers;
    const std::optional<GHRepo> shown = currentRepo();
    if (!shown)
        return numbers;
    for (const Mission* mission : m_missions) {
        if (mission->repo().fullName != shown->fullName || !mission->prURL())
            continue;
        if (const auto number = pullNumberOf(*mission->prURL()))
            numbers.insert(*number);
    }
    return numbers;
}

QList<Conversation> AppModel::waitingThreads() const
{
    const QString login = m_me ? m_me->login : QString();
    const QSet<qint64> missionPulls = missionPullNumbers();
    const QDateTime now = clock().now();
    QList<Conversation> waiting;
    for (const Conversation& c : m_threads) {
        if (c.state != QStringLiteral("open"))
            continue;
        // The user's own items wait on them only when a mission opened them.
        if (c.author == login && !missionPulls.contains(c.number))
            continue;
        if (isHiddenNow(m_hidden, c, now))
            continue;
        waiting.append(c);
    }
    return peopleBeforeBots(waiting);
}
