/*
 * Decides how each message appears, from the messages, the records and the user's folds.
 * timelineRows first asks botRuns which messages are hidden or head a run, then gives every other
 * message the first shape whose test holds, so the order of the tests is the rule. setFolded and
 * openBotRun only change the fold sets; the rows must be derived again afterwards for a change to
 * show.
 */
#include "pulls/timeline/timeline_rows.h"

#include "core/text_cutting.h"
#include "core/text_lines.h"
#include "pulls/diff/bot_comment_summary.h"
#include "pulls/diff/diff_anchor.h"
#include "pulls/diff/markdown_one_line.h"

namespace {

constexpr int shortCharacters = 280;
constexpr int shortLines = 4;
constexpr int oneLineLimit = 140;

bool isOpen(const TimelineMessage& message, const TimelineFolds& folds, const QSet<QString>& needTargets)
{
    // The closed set is not looked at here. Both callers test it first, which lets a fold made by
    // hand win over unfoldAll and over a need's target.
    return folds.unfoldAll || folds.unfolded.contains(message.id) || needTargets.contains(message.id);
}

bool fitsCharacters(const QString& text, int limit)
{
    // size() counts UTF-16 units, of which a character has at least one, so a text within the
    // limit passes at once. A longer one fits only if cutting it to the limit leaves it unchanged.
    return text.size() <= limit || cutToCharacters(text, limit, limit) == text;
}

bool joinsRun(const TimelineMessage& message, qsizetype index, qsizetype count, const TimelineRecords& records,
    const TimelineFolds& folds, const QSet<QString>& needTargets)
{
    // A message being edited stays out of runs, or its row could be hidden during the edit.
    if (!fromBot(message.author, records.senders) || isEditing(message, folds))
        return false;
    // A bot message closed through setFolded is also in openBotRuns, so the run it joins here
    // counts as opened and is not collapsed.
    if (message.isEmpty() || folds.closed.contains(message.id))
        return true;
    if (isOpen(message, folds, needTargets))
        return false;
    // Bots known only by the user's choice keep the last two messages out of runs: with 6
    // messages, indexes 1 to 3 may join and 4 and 5 may not; with 3 messages none join.
    return hasBotName(message.author) || (count >= 4 && index < count - 2);
}

}

bool isPlaced(const GHReviewComment& comment, const TimelineRecords& records)
{
    if (records.diffLoaded)
        return records.diffKeys.contains(commentAnchor(comment));
    return !records.loadError;
}

bool isShort(const TimelineMessage& message, const TimelineRecords& records)
{
    if (fromBot(message.author, records.senders) || !fitsCharacters(message.text, shortCharacters))
        return false;
    if (nonEmptyLines(message.text).size() > shortLines)
        return false;
    return std::all_of(message.lines.cbegin(), message.lines.cend(),
        [&](const GHReviewComment& comment) { return isPlaced(comment, records); });
}

bool isEditing(const TimelineMessage& message, const TimelineFolds& folds)
{
    if (!folds.editingText)
        return false;
    if (*folds.editingText == message.id)
        return true;
    return std::any_of(message.lines.cbegin(), message.lines.cend(), [&](const GHReviewComment& comment) {
        return *folds.editingText == QStringLiteral("line-") + QString::number(comment.id);
    });
}

BotRuns botRuns(const QList<TimelineMessage>& messages, const TimelineRecords& records, const TimelineFolds& folds,
    const QSet<QString>& needTargets)
{
    BotRuns result;
    QList<TimelineMessage> current;
    // Ends the current run. It is recorded only with two or more messages, none of them opened by
    // the user; one opened id keeps the whole run apart. The first message becomes the key and
    // stays visible as the head, the others are hidden. Clearing happens in either case, so the
    // next run starts empty.
    const auto close = [&] {
        const bool opened = std::any_of(current.cbegin(), current.cend(),
            [&](const TimelineMessage& m) { return folds.openBotRuns.contains(m.id); });
        if (current.size() >= 2 && !opened) {
            for (qsizetype i = 1; i < current.size(); ++i)
                result.hidden.insert(current.at(i).id);
            result.runs.insert(current.first().id, current);
        }
        current.clear();
    };
    const qsizetype count = messages.size();
    // Starts at 1 so that the description never joins a run.
    for (qsizetype i = 1; i < count; ++i) {
        if (joinsRun(messages.at(i), i, count, records, folds, needTargets))
            current.append(messages.at(i));
        else
            close();
    }
    // A run that reaches the end of the list has no later message to end it.
    close();
    return result;
}

QList<TimelineRow> timelineRows(const QList<TimelineMessage>& messages, const TimelineRecords& records,
    const TimelineFolds& folds, const QSet<QString>& needTargets)
{
    const BotRuns runs = botRuns(messages, records, folds, needTargets);
    // The item's own comment count may be ahead of what is loaded; the 1 stands for the
    // description. With 5 messages loaded and 9 comments reported the total is 10, so the last
    // loaded ones are not taken for the newest.
    const qsizetype total = std::max<qsizetype>(messages.size(), records.item.comments + 1);
    QList<TimelineRow> rows;
    rows.reserve(messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const TimelineMessage& message = messages.at(i);
        TimelineRow row;
        row.message = message;
        row.needTarget = needTargets.contains(message.id);
        row.isShort = isShort(message, records);
        row.editing = isEditing(message, folds);
        const bool bot = fromBot(message.author, records.senders);
        if (runs.hidden.contains(message.id)) {
            row.shape = RowShape::hidden;
        } else if (const auto run = runs.runs.constFind(message.id); run != runs.runs.cend()) {
            row.shape = RowShape::botRun;
            // A description written by a bot falls through to the ordinary rules below.
            row.run = *run;
        } else if (i == 0 && !bot) {
            // Comes before the closed test, so a short message stays whole even when its id is in
            // closed.
            row.shape = RowShape::description;
        } else if (row.isShort || row.editing) {
            row.shape = RowShape::whole;
        } else if (message.isEmpty() || folds.closed.contains(message.id)) {
            row.shape = RowShape::folded;
        } else if (isOpen(message, folds, needTargets)) {
            row.shape = RowShape::whole;
        } else if (hasBotName(message.author)) {
            row.shape = RowShape::folded;
        } else {
            // With a total of 10 only indexes 8 and 9 stay whole; below 4 everything does.
            row.shape = (total < 4 || i >= total - 2) ? RowShape::whole : RowShape::folded;
        }
        row.foldable = row.shape == RowShape::whole && !row.isShort && !message.isEmpty() && !row.editing;
        rows.append(std::move(row));
    }
    return rows;
}

void setFolded(TimelineFolds& folds, const QString& id, bool fold)
{
    // An id moves between unfolded and closed so that it is never left in both. Unfolding leaves
    // openBotRuns alone, so the message keeps holding its run open afterwards.
    if (fold) {
        folds.unfolded.remove(id);
        folds.closed.insert(id);
        folds.openBotRuns.insert(id);
    } else {
        folds.closed.remove(id);
        folds.unfolded.insert(id);
    }
}

void openBotRun(TimelineFolds& folds, const QList<TimelineMessage>& run)
{
    // Every id is stored, so the messages stay apart even if later changes split or extend the
    // run.
    for (const TimelineMessage& message : run)
        folds.openBotRuns.insert(message.id);
}

QString botRunAuthors(const QList<TimelineMessage>& run)
{
    QStringList names;
    for (const TimelineMessage& message : run) {
        // The empty login keeps an author from showing as "you". Duplicates are tested on the
        // cleaned name, so "x[bot]" and "x" are listed once.
        QString name = timelineDisplayName(message.author, QString());
        name.remove(QStringLiteral("[bot]"));
        if (!names.contains(name))
            names.append(name);
    }
    return names.join(QStringLiteral(", "));
}

qsizetype laterMessageCount(const QList<TimelineMessage>& messages)
{
    // The minimum keeps the start within range when the list is empty.
    return std::count_if(messages.cbegin() + std::min<qsizetype>(1, messages.size()), messages.cend(),
        [](const TimelineMessage& m) { return !m.isEmpty(); });
}

OneLine oneLineOf(const TimelineMessage& message)
{
    OneLine line;
    if (message.verdict && message.verdict->tone != VerdictTone::commented)
        line.verdict = message.verdict;
    if (hasBotName(message.author))
        line.summary = botCommentSummary(message.author, message.text);
    // The first line comment stands in only when the text is empty; with neither, the line is
    // built from the empty text.
    const QString source =
        !message.text.isEmpty() || message.lines.isEmpty() ? message.text : message.lines.first().body;
    line.text = markdownOneLine(source, oneLineLimit);
    return line;
}
