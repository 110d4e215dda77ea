/*
 * Turns batch states, items and missions into the glyphs, colours, words and button settings that
 * the batch views show. The functions keep no state and work from their arguments alone, so
 * callers ask again after a change. Small tests on a state's kind, such as busy(), finished() and
 * tickable(), carry the rules, and the row summary, tick box and finish bar are built on them. A
 * new kind therefore has to be placed in each of those tests as well as in look().
 */
#include "ui/batches/batch_texts.h"

#include "agents/mission_face.h"
#include "ui/kit/palette.h"

namespace BatchTexts {

namespace {

using Kind = BatchState::Kind;

// Decides two things that have to agree: detail() shows steps instead of the agent's words, and
// elapsed() keeps counting, for as long as this holds.
bool batchTextsAtWork(const MissionFace& mission)
{
    return mission.status().is(MissionFace::Status::Kind::preparing)
        || mission.status().is(MissionFace::Status::Kind::running);
}

}

// The kinds given an empty glyph are the same five that busy() accepts, so an item's spinner and
// its batch's spinner go together. Stopped, left and closed items are tallied under waiting,
// though their glyph differs.
Look look(Kind kind)
{
    const QColor rest = Palette::white(0.10);
    const QColor going = Palette::faded(Palette::accent, 0.35);
    switch (kind) {
    case Kind::waiting:
    case Kind::queued:
        return {QStringLiteral("○"), Palette::dim, rest, Group::waiting};
    case Kind::needsYou:
        return {QStringLiteral("!"), Palette::warn, Palette::warn, Group::needYou};
    case Kind::failed:
    case Kind::mergeFailed:
        return {QStringLiteral("✕"), Palette::danger, Palette::danger, Group::failed};
    case Kind::starting:
    case Kind::working:
    case Kind::pushing:
    case Kind::checks:
    case Kind::merging:
        return {QString(), Palette::good, going, Group::working};
    case Kind::ready:
    case Kind::merged:
    case Kind::pushed:
        return {QStringLiteral("✓"), Palette::good, Palette::accent, Group::done};
    case Kind::stopped:
    case Kind::left:
    case Kind::closed:
        return {QStringLiteral("■"), Palette::dim, rest, Group::waiting};
    }
    return {};
}

QString groupWord(Group group)
{
    switch (group) {
    case Group::done:
        return QStringLiteral("done");
    case Group::working:
        return QStringLiteral("working");
    case Group::needYou:
        return QStringLiteral("need you");
    case Group::failed:
        return QStringLiteral("failed");
    case Group::waiting:
        return QStringLiteral("waiting");
    }
    return {};
}

// The wording adds the full stop itself for needsYou and mergeFailed, so their text comes without
// one: "has conflicts" becomes "Needs you: it has conflicts. It's left out until you tick it." A
// failed state's text is passed on unchanged.
QString openText(const BatchState& state)
{
    switch (state.kind) {
    case Kind::needsYou:
        // The pull request's own reason reads as a sentence after "it"; the agent's doesn't.
        if (state.text.startsWith(QStringLiteral("the agent")))
            return QStringLiteral("Needs you: ") + state.text + QStringLiteral(". It's left out until you tick it.");
        return QStringLiteral("Needs you: it ") + state.text + QStringLiteral(". It's left out until you tick it.");
    case Kind::failed:
        return state.text;
    case Kind::mergeFailed:
        return QStringLiteral("Didn't merge: ") + state.text + QStringLiteral(".");
    case Kind::checks:
        return QStringLiteral("Merges once every check on the pushed commit has passed.");
    default:
        return {};
    }
}

// Pushing and merging are not in the list, so an item can't be left in the middle of either, while
// one waiting for checks still can.
bool offersLeave(Kind kind)
{
    switch (kind) {
    case Kind::waiting:
    case Kind::needsYou:
    case Kind::queued:
    case Kind::starting:
    case Kind::working:
    case Kind::ready:
    case Kind::checks:
    case Kind::pushed:
        return true;
    default:
        return false;
    }
}

bool busy(Kind kind)
{
    return kind == Kind::starting || kind == Kind::working || kind == Kind::pushing || kind == Kind::checks
        || kind == Kind::merging;
}

// Ready, pushed, needsYou, waiting and queued are neither busy nor finished; one of them is enough
// to keep a resting batch at "●".
bool finished(Kind kind)
{
    return kind == Kind::failed || kind == Kind::mergeFailed || kind == Kind::stopped || kind == Kind::left
        || kind == Kind::closed || kind == Kind::merged;
}

QString pullRequests(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" pull request") + (count == 1 ? QString() : QStringLiteral("s"));
}

RowSummary rowSummary(const QList<BatchState>& states)
{
    bool anyBusy = false;
    // Starts true, so an empty list counts as finished and gets "✓" with "0 pull requests".
    bool allFinished = true;
    int ready = 0;
    int merged = 0;
    for (const BatchState& state : states) {
        anyBusy = anyBusy || busy(state.kind);
        allFinished = allFinished && finished(state.kind);
        ready += state.kind == Kind::ready;
        merged += state.kind == Kind::merged;
    }
    QString summary = pullRequests(states.size());
    if (ready > 0)
        summary += QStringLiteral(" · ") + QString::number(ready) + QStringLiteral(" ready");
    if (merged > 0)
        summary += QStringLiteral(" · ") + QString::number(merged) + QStringLiteral(" merged");
    // Busy wins over the rest. Merged, ready and working give the spinner and "3 pull requests · 1
    // ready · 1 merged"; without the working one the mark is "●", because ready is not finished.
    const QString mark = anyBusy ? QString() : allFinished ? QStringLiteral("✓") : QStringLiteral("●");
    return {mark, summary};
}

bool tickable(Kind kind)
{
    return kind == Kind::needsYou || kind == Kind::mergeFailed || kind == Kind::ready || kind == Kind::pushed;
}

bool ticked(const Batch::Item& item, const BatchState& state)
{
    if (!tickable(state.kind))
        return false;
    // The person's own choice wins; without one only a ready item is ticked, so a failed merge or
    // a pushed item has to be ticked by hand. A stored choice has no effect while the kind isn't
    // tickable.
    return item.picked ? *item.picked : state.kind == Kind::ready;
}

QString tickTip(const Batch::Item& item, const BatchState& state)
{
    if (!tickable(state.kind))
        return QStringLiteral("Not ready yet");
    return ticked(item, state) ? QStringLiteral("Leave it out") : QStringLiteral("Include it");
}

// Tries the sources in order: the item's note when there is no mission, then the failure's reason,
// then the mission's log. `changes` may be null and is written only at the end, so the caller
// passes in an empty string.
QString detail(const Batch::Item& item, const BatchState& state, const MissionFace* mission, QString* changes)
{
    if (!mission) {
        if (state.kind == Kind::waiting)
            return QStringLiteral("same package as #") + QString::number(state.after)
                + QStringLiteral("; goes after it");
        return item.note.value_or(QString());
    }
    if (state.kind == Kind::failed)
        return state.text;
    // A failed merge without a note falls through to the agent's last words.
    if (state.kind == Kind::mergeFailed && item.note && !item.note->isEmpty())
        return *item.note;
    const bool working = batchTextsAtWork(*mission);
    const MissionLine::Kind wanted = working ? MissionLine::Kind::step : MissionLine::Kind::agent;
    QString text;
    const QList<MissionLine>& log = mission->log();
    // Walks from the newest line back and stops at the first of the wanted kind, even if it is
    // blank. Of its text only the first non-empty line is used: "\n\nFixed it\nDetails" gives
    // "Fixed it".
    for (auto line = log.crbegin(); line != log.crend(); ++line) {
        if (line->kind != wanted)
            continue;
        const QStringList pieces = line->text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            text = pieces.first();
        break;
    }
    // Covers a mission at work that has no step to show yet.
    if (text.isEmpty() && working)
        text = QStringLiteral("setting up");
    if (!working && changes && mission->added() + mission->removed() > 0)
        *changes = QStringLiteral("  +") + QString::number(mission->added()) + QStringLiteral(" −")
            + QString::number(mission->removed());
    return text;
}

QString elapsed(const MissionFace* mission, const QDateTime& now)
{
    if (!mission)
        return QStringLiteral("—");
    // An ended mission's time stands still at its end; if no end is recorded, it counts up to
    // `now`.
    const QDateTime end = batchTextsAtWork(*mission) ? now : mission->endedAt().value_or(now);
    // A start later than the end would give a negative time, so it is held at 00:00.
    const qint64 seconds = std::max<qint64>(0, mission->startedAt().secsTo(end));
    // Minutes don't roll over into hours: 3725 seconds reads 62:05.
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

Finish finish(const Batch& batch, const QHash<QString, BatchState>& states)
{
    int count = 0;
    bool unfinished = false;
    bool finishing = false;
    for (const Batch::Item& item : batch.items()) {
        // An item without an entry in `states` counts as queued, so it can't be ticked but keeps
        // the batch unfinished.
        const BatchState state = states.value(item.id(), BatchState::of(Kind::queued));
        count += ticked(item, state);
        switch (state.kind) {
        case Kind::pushing:
        case Kind::merging:
            // One item being pushed or merged disables both finish buttons for the whole batch,
            // whatever else is ticked.
            finishing = true;
            unfinished = true;
            break;
        case Kind::waiting:
        case Kind::queued:
        case Kind::starting:
        case Kind::working:
        case Kind::checks:
            unfinished = true;
            break;
        default:
            break;
        }
    }
    const QString n = QString::number(count);
    // Two ready items and one in checks give "merge 2", enabled, with stop shown unless the batch
    // is already stopped. If a fourth item is merging, the count stays 2 but the buttons are
    // disabled.
    return {
        .selected = count > 0 ? n + QStringLiteral(" selected") : QStringLiteral("tick the ones to merge"),
        .showsStop = unfinished && !batch.stopped(),
        .push = QStringLiteral("push ") + n + QStringLiteral(", don't merge"),
        .merge = QStringLiteral("merge ") + n,
        .enabled = count > 0 && !finishing,
    };
}

}
