/*
 * Turns a run's log lines into what its card displays, and keeps no state of its own. The filter
 * in shows decides line by line, visible applies it, and shown cuts the result to the newest lines
 * while the card is folded. countText uses the same filter before the cut, so folding does not
 * change the number of steps. row then makes a mark, coloured pieces and optional counts out of
 * one line.
 */
#include "ui/timeline/agent_work_look.h"

#include "pulls/timeline/agent_entries.h"
#include "pulls/timeline/agent_texts.h"
#include "ui/kit/palette.h"

#include <QStringList>

#include <algorithm>

namespace AgentWorkLook {

namespace {

bool shows(const MissionLine& line, bool expanded)
{
    switch (line.kind) {
    case MissionLine::Kind::info:
    case MissionLine::Kind::prompt:
        return false;
    case MissionLine::Kind::step:
        return !isAgentStartStep(line) && !line.text.startsWith(QStringLiteral("working copy ready"));
    case MissionLine::Kind::agent:
        return expanded;
    case MissionLine::Kind::success:
        // finishedLine picks this line up for the foot of the card; as a row it would appear
        // twice.
        return !line.text.startsWith(QStringLiteral("finished"));
    case MissionLine::Kind::error:
    case MissionLine::Kind::output:
    case MissionLine::Kind::outputError:
        return true;
    }
    return true;
}

QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// An error's output: the first marker found dangerous, the rest dim.
QList<Piece> errorPieces(const QString& text)
{
    // Asked before the markers, as such a text may contain "error" as well and would then be
    // coloured as a failure.
    if (text.contains(QStringLiteral("requires approval")))
        return {{text, Palette::warn}};
    // The order of the list decides, not the place in the text, so longer markers stand before the
    // shorter ones they contain. "a.c:3: error: bad" becomes "a.c:3: " dim, "error:" in the danger
    // colour and " bad" dim.
    for (const char* marker : {"--- FAIL", "FAIL", "error:", "Error", "error"}) {
        const QString word = QString::fromLatin1(marker);
        const qsizetype at = text.indexOf(word);
        if (at < 0)
            continue;
        QList<Piece> pieces;
        if (at > 0)
            pieces.append({text.left(at), Palette::dim});
        pieces.append({word, Palette::danger});
        if (at + word.size() < text.size())
            pieces.append({text.mid(at + word.size()), Palette::dim});
        return pieces;
    }
    return {{text, Palette::danger}};
}

}

QList<MissionLine> visible(const QList<MissionLine>& lines, bool expanded)
{
    QList<MissionLine> kept;
    for (const MissionLine& line : lines) {
        if (shows(line, expanded))
            kept.append(line);
    }
    return kept;
}

Shown shown(const QList<MissionLine>& lines, bool expanded)
{
    QList<MissionLine> all = visible(lines, expanded);
    if (expanded || all.size() <= foldedLines)
        return {all, 0};
    // With 9 visible lines and room for 6, hidden is 3 and mid(3) keeps the last six.
    const qsizetype hidden = all.size() - foldedLines;
    return {all.mid(hidden), hidden};
}

QString countText(const QList<MissionLine>& lines, const QString& elapsed)
{
    const QList<MissionLine> all = visible(lines, false);
    const auto steps = std::count_if(
        all.begin(), all.end(), [](const MissionLine& line) { return line.kind == MissionLine::Kind::step; });
    return QString::number(steps) + (steps == 1 ? QStringLiteral(" step") : QStringLiteral(" steps"))
        + QStringLiteral(" \u00b7 ") + elapsed;
}

std::optional<MissionLine> finishedLine(const QList<MissionLine>& lines)
{
    // Searched from the end, so the newest finished line wins if there are several.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].kind == MissionLine::Kind::success && lines[i].text.startsWith(QStringLiteral("finished")))
            return lines[i];
    }
    return std::nullopt;
}

QString elapsed(const QList<MissionLine>& lines, bool ongoing, const QDateTime& now)
{
    if (lines.isEmpty())
        return QStringLiteral("00:00");
    const QDateTime end = ongoing ? now : lines.last().at;
    // Held at zero in case the clock is behind the first line's time. 65 000 ms give 65 seconds,
    // "01:05"; 3723 seconds give "1:02:03".
    const qint64 seconds = std::max<qint64>(0, lines.first().at.msecsTo(end) / 1000);
    if (seconds < 3600)
        return twoDigits(seconds / 60) + u':' + twoDigits(seconds % 60);
    return QString::number(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
}

Mark mark(bool last, RunState state)
{
    // The state describes the latest run, so an earlier one gets a tick whatever the state is.
    if (!last)
        return {false, QStringLiteral("\u2713"), Palette::success};
    switch (state) {
    case RunState::active:
        return {true, {}, Palette::success};
    case RunState::stopped:
        return {false, QStringLiteral("\u25a0"), Palette::dim};
    case RunState::done:
        return {false, QStringLiteral("\u2713"), Palette::success};
    case RunState::failed:
        return {false, QStringLiteral("\u2715"), Palette::danger};
    }
    return {};
}

Row row(const MissionLine& line)
{
    switch (line.kind) {
    case MissionLine::Kind::step: {
        // The first space parts the name from its detail: "bash ls -l" becomes "$" with "ls -l".
        // Other names stay in the text, and splitFileCounts takes the counts out of the detail.
        const qsizetype space = line.text.indexOf(u' ');
        const QString name = space < 0 ? line.text : line.text.left(space);
        const QString detail = space < 0 ? QString() : line.text.mid(space + 1);
        if (name == QLatin1String("bash"))
            return {QStringLiteral("$"), {{detail, Palette::text}}, std::nullopt};
        const FileCounts split = splitFileCounts(detail);
        return {QStringLiteral("\u203a"), {{name + u' ' + split.text, Palette::text}}, split.counts};
    }
    case MissionLine::Kind::agent:
        return {QString(), {{firstNonEmptyLine(line.text), Palette::faint}}, std::nullopt};
    case MissionLine::Kind::success:
        return {QStringLiteral("\u2713"), {{line.text, Palette::success}}, std::nullopt};
    case MissionLine::Kind::output:
        return {QString(), {{line.text, Palette::dim}}, std::nullopt};
    case MissionLine::Kind::outputError:
        return {QString(), errorPieces(line.text), std::nullopt};
    // Meant for error lines; info and prompt lines would land here too, but visible drops them
    // beforehand.
    default:
        return {QStringLiteral("\u2715"), {{line.text, Palette::danger}}, std::nullopt};
    }
}

QString shortPath(const QString& path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // The lower bound of 0 covers short paths: "/a/b/c" gives "b/c", "/a" gives "a".
    return parts.mid(std::max<qsizetype>(0, parts.size() - 2)).join(u'/');
}

}
