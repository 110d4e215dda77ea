#include "missions/mission_pulls.h"

#include "agents/mission_face.h"
#include "github/whole_number.h"

namespace {

// The pull request's number from its web address: the last non-empty "/" part
// read as a whole number.
std::optional<qint64> pullNumberOf(const QString& url)
{
    const QStringList parts = url.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? std::nullopt : wholeNumber(parts.last());
}

}

QSet<qint64> missionPullNumbers(const QList<MissionFace*>& missions, const std::optional<GHRepo>& shown)
{
    QSet<qint64> numbers;
    if (!shown)
        return numbers;
    for (const MissionFace* mission : missions) {
        if (mission->repo().fullName != shown->fullName || !mission->prURL())
            continue;
        if (const auto number = pullNumberOf(*mission->prURL()))
            numbers.insert(*number);
    }
    return numbers;
}
