/*
 * Builds the pieces of one mission's row: its mark, time, description and line counts. Each
 * function reads the mission afresh and keeps nothing. An active mission gets a running clock and
 * no mark or counts; a finished one gets its age instead.
 */
#include "missions/mission_row_texts.h"

#include "agents/mission_face.h"
#include "records/relative_time.h"
#include "missions/mission_list.h"

namespace MissionRowTexts {

std::optional<Glyph> glyph(const MissionFace& mission)
{
    using Kind = MissionFace::Status::Kind;
    switch (mission.status().kind) {
    case Kind::preparing:
    case Kind::running:
        return std::nullopt;
    case Kind::done:
    case Kind::published:
        return Glyph{QStringLiteral("✓"), Tone::success};
    case Kind::stopped:
        return Glyph{QStringLiteral("■"), Tone::muted};
    case Kind::failed:
        return Glyph{QStringLiteral("✕"), Tone::failure};
    }
    return std::nullopt;
}

QString timeText(const MissionFace& mission, const QDateTime& now)
{
    if (MissionList::isActive(mission)) {
        // Whole seconds, rounded down: 59,999 ms reads "00:59".
        const qint64 seconds = std::max<qint64>(0, mission.startedAt().msecsTo(now) / 1000);
        return QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
    }
    const QDateTime at = mission.endedAt().value_or(mission.startedAt());
    // The helper takes the time as text, so it is passed on as an ISO string in UTC.
    return relativeTimeLong(at.toUTC().toString(Qt::ISODate), now);
}

QString shortRepoName(const QString& name)
{
    if (name.size() <= 20)
        return name;
    // 11 + 1 + 8 is 20 again, so a shortened name is exactly as long as the limit.
    return name.left(11) + QStringLiteral("…") + name.right(8);
}

QString meta(const MissionFace& mission, bool sectioned)
{
    QString text = shortRepoName(mission.repo().name) + QStringLiteral(" · ") + mission.agentLabel();
    const QString status = mission.statusTitle();
    // Compared before lower-casing, so the title must match letter for letter.
    if (!(sectioned && status == QStringLiteral("Ready to review")))
        text += QStringLiteral(" · ") + status.toLower();
    return text;
}

std::optional<Counts> counts(const MissionFace& mission)
{
    if (MissionList::isActive(mission) || mission.added() + mission.removed() <= 0)
        return std::nullopt;
    return Counts{mission.added(), mission.removed()};
}

}
