/*
 * Derives the texts, tones and buttons of a mission's card from the mission's present state,
 * storing nothing between calls. Folding is decided from an estimated line count, not from a
 * measured layout. Whether the mission is live steers both the length of the log tail and the
 * choice of buttons. Times are worked out against a `now` the caller passes in, so a running clock
 * needs repeated calls.
 */
#include "missions/mission_thread_texts.h"

#include "core/character_count.h"

#include <algorithm>

namespace MissionThreadTexts {

namespace {

using StatusKind = MissionFace::Status::Kind;

// Adds a plain "s" for every count but 1, zero included, so it suits only words with a regular
// plural.
QString missionThreadTextsPlural(qsizetype count, const QString& word)
{
    return QString::asprintf("%lld", static_cast<long long>(count)) + QLatin1Char(' ') + word
        + (count == 1 ? QString() : QStringLiteral("s"));
}

}

QString briefText(const QString& prompt)
{
    return prompt.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char('\n'));
}

int estimatedLines(const QString& text)
{
    int lines = 0;
    // Adding 33 before dividing by 34 rounds up: 34 characters give 67 / 34 = 1 line, 35 give 68 /
    // 34 = 2.
    for (const QString& piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines += static_cast<int>(
            std::max<qsizetype>(1, (characterCount(piece) + charactersPerLine - 1) / charactersPerLine));
    return lines;
}

int briefLineLimit(const MissionFace& mission)
{
    // A follow-up takes room on the card too, so the brief's limit drops from 6 lines to 2 once
    // there is one.
    return mission.followUps().isEmpty() ? briefLimit : briefLimitWithFollowUps;
}

bool needsFolding(const MissionFace& mission)
{
    if (estimatedLines(briefText(mission.prompt())) > briefLineLimit(mission))
        return true;
    // The emptiness test must come first, as last() needs a non-empty list.
    return !mission.followUps().isEmpty() && estimatedLines(mission.followUps().last()) > followUpLimit;
}

QString foldLabel(bool expanded) { return expanded ? QStringLiteral("less") : QStringLiteral("more"); }

QString foldTip(bool expanded)
{
    return expanded ? QStringLiteral("Show less of the brief") : QStringLiteral("Show the whole brief");
}

QString followUpText(const MissionFace& mission)
{
    if (mission.followUps().isEmpty())
        return {};
    return QStringLiteral("↳ ") + mission.followUps().last();
}

QString followUpTip(const MissionFace& mission)
{
    const qsizetype count = mission.followUps().size();
    // A single follow-up gets no tip, since followUpText already shows it.
    return count >= 2 ? QString::number(count) + QStringLiteral(" follow-ups") : QString();
}

bool isLive(const MissionFace& mission)
{
    return mission.status().is(StatusKind::preparing) || mission.status().is(StatusKind::running);
}

StatusTone statusTone(const MissionFace& mission)
{
    // The kinds without a tone of their own break out to the success tone below; there is no
    // default, so a compiler can warn about a kind added later.
    switch (mission.status().kind) {
    case StatusKind::stopped:
        return StatusTone::secondary;
    case StatusKind::failed:
        return StatusTone::failure;
    case StatusKind::preparing:
    case StatusKind::running:
    case StatusKind::done:
    case StatusKind::published:
        break;
    }
    return StatusTone::success;
}

QString statusWord(const MissionFace& mission) { return mission.statusTitle().toLower(); }

QString elapsedText(const MissionFace& mission, const QDateTime& now)
{
    // Once the mission has an end its time stands still; until then it grows with `now`.
    const QDateTime end = mission.endedAt().value_or(now);
    const qint64 seconds = std::max<qint64>(0, mission.startedAt().msecsTo(end) / 1000);
    return QString::asprintf(
        "%02lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
}

QString statusDetails(const MissionFace& mission, const QDateTime& now, bool wide)
{
    const QString dot = QStringLiteral("  ·  ");
    // Starts with the separator because the text follows the status word directly. The narrow form
    // reads "  ·  62:05  ·  $0.42".
    QString details = dot;
    if (wide)
        details += mission.agentLabel() + dot;
    details += elapsedText(mission, now);
    if (mission.cost() > 0)
        details += QString::asprintf("  ·  $%.2f", mission.cost());
    return details;
}

QList<MissionFace::Line> logTail(const MissionFace& mission)
{
    const qsizetype keep = isLive(mission) ? 4 : 2;
    // With 10 lines and 4 to keep, this starts at index 6; a log shorter than `keep` starts at 0
    // and is shown whole.
    return mission.log().mid(std::max<qsizetype>(0, mission.log().size() - keep));
}

QString tailText(const MissionFace::Line& line) { return QStringLiteral("› ") + line.text; }

TailTone tailTone(MissionFace::Line::Kind kind)
{
    switch (kind) {
    case MissionFace::Line::Kind::prompt:
        return TailTone::body;
    case MissionFace::Line::Kind::error:
        return TailTone::failure;
    default:
        return TailTone::muted;
    }
}

QList<Action> actions(const MissionFace& mission, bool compact)
{
    using A = Action::Kind;
    QList<Action> row;
    const qsizetype files = mission.changedFiles().size();
    // Without changed files there is nothing to count, so even the wide form says "open →"; with
    // three it says "review 3 files →".
    const QString open = compact || files == 0
        ? QStringLiteral("open →")
        : QStringLiteral("review ") + missionThreadTextsPlural(files, QStringLiteral("file")) + QStringLiteral(" →");
    row.append({A::open, open, {}});
    // Read once for both ends of the row, so a mission offers either stop or remove, never both.
    const bool live = isLive(mission);
    if (live) {
        row.append({A::stop, QStringLiteral("■ stop"), {}});
        row.append({A::message, QStringLiteral("message"),
            mission.agent().steerable ? QStringLiteral("Tell the agent something while it works")
                                      : QStringLiteral("Queue a message for when it finishes")});
    }
    // A ready plan comes first, so at most one of these two buttons appears even when the mission
    // can also continue.
    if (mission.planReady())
        row.append(
            {A::runPlan, QStringLiteral("run the plan"), mission.agent().name + QStringLiteral(" makes the change")});
    else if (mission.canContinue())
        row.append({A::continueMission, QStringLiteral("continue"), QStringLiteral("Ask for more in the same branch")});
    if (mission.prURL())
        row.append({A::pullRequest, compact ? QStringLiteral("PR →") : QStringLiteral("pull request →"),
            QStringLiteral("Open the pull request in Quillmore")});
    // Appended last because the row's order is the order on screen; buttons added later belong
    // above it.
    if (!live)
        row.append({A::remove, {}, QStringLiteral("Delete this mission")});
    return row;
}

QString deleteAnchor(const MissionFace& mission)
{
    // The button and its confirmation card find each other by this text, so both need to take it
    // from here.
    return QStringLiteral("delete-") + mission.id().toString(QUuid::WithoutBraces).toUpper();
}

}
