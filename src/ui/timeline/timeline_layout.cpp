/*
 * Works out where the parts of an entry stand before anything is painted. The entry's index picks
 * its row or agent item from the inputs, whose callbacks give the heights of bodies, editors and
 * cards; the results are rectangles, hit areas and the entry's height. A message's content is
 * measured from a top of 0, because the room above its row depends on what the content turns out
 * to be, while an agent's answer has fixed room above and is placed directly. timelineAges() gives
 * the age texts for a later time without a new layout.
 */
#include "ui/timeline/timeline_layout.h"

#include "pulls/replies/own_texts.h"
#include "pulls/writes/suggestion.h"
#include "records/relative_time.h"
#include "ui/kit/chat_row_look.h"
#include "ui/kit/text_size.h"
#include "ui/timeline/line_place.h"
#include "ui/timeline/send_to_agent_chip.h"
#include "ui/timeline/timeline_keys.h"
#include "ui/timeline/timeline_look.h"

#include <QFontMetricsF>
#include <QWidget>

namespace {

namespace Metric = TimelineMetric;
using namespace TimelineLook;
using Entry = TimelineEntry;
using Hit = TimelineHit;
using Own = TimelineOwn;
using Outside = TimelineOutside;
using Body = TimelineBody;

void layoutShell(Entry& entry, double width, const TimelineLayoutInputs& inputs)
{
    // cardHeight takes the column's width for a shell card but the whole frame's width for a work
    // card. A shell entry without a height still takes up its spacing.
    const double height = inputs.cardHeight(inputs.agent.at(entry.index), width).value_or(0);
    // The card reaches past the column on both sides, as the agent's cards do.
    entry.card = QRectF(-Metric::cardSide, Metric::cardSpace, width + 2 * Metric::cardSide, height);
    entry.height = height + 2 * Metric::cardSpace;
}

void layoutWork(Entry& entry, double width, const TimelineLayoutInputs& inputs)
{
    const double cardWidth = width + 2 * Metric::cardSide;
    const std::optional<double> height = inputs.cardHeight(inputs.agent.at(entry.index), cardWidth);
    // A run without its mission shows nothing.
    entry.card = QRectF(-Metric::cardSide, Metric::cardSpace, cardWidth, height.value_or(0));
    // The spacing goes along with the card, so a hidden run leaves no gap in the column.
    entry.height = height ? *height + 2 * Metric::cardSpace : 0;
}

void layoutAsked(Entry& entry, double width, const TimelineLayoutInputs& inputs)
{
    const AgentEntry& item = inputs.agent.at(entry.index);
    const AskedLine line = askedLine(item, inputs.now);
    entry.ages = {line.age};
    const QFontMetricsF metrics(askedFont());
    entry.row = QRectF(0, Metric::askedSpace, width, metrics.height());
    entry.firstBaseline = Metric::askedSpace + metrics.ascent();
    entry.height = metrics.height() + 2 * Metric::askedSpace;
    const AskedPlaces places = askedPlaces(line, width);
    // The tip holds the entry's whole text, and its area runs the full height of the entry,
    // spacing included.
    if (!line.quote.isEmpty())
        entry.hits.append(
            Hit{Hit::Kind::tipOnly, QRectF(places.quote, 0, places.quoteWidth, entry.height), {}, {}, item.text});
}

}

// A description returns early with just its text and a menu or an editor. The other shapes settle
// three values, the content's height, whether there is a card, and the inset above and below, from
// which the row, the card and the entry's height are then derived.
void layoutTimelineMessage(TimelineEntry& entry, double width, const TimelineLayoutInputs& inputs)
{
    const TimelineRow& row = inputs.rows.at(entry.index);
    const TimelineMessage& message = row.message;
    const QFont nameFont = chatNameFont();
    const QFontMetricsF nameMetrics(nameFont);
    const double line = nameMetrics.height();
    entry.anchor = QStringLiteral("msg-") + message.id;

    // A bot run stands for several messages, so there is no single text in it to edit or delete.
    const std::optional<OwnText> own =
        row.shape == RowShape::botRun ? std::nullopt : ownTextOf(message, inputs.records.item.number);
    const bool editing = own && inputs.folds.editingText == message.id;
    // Reads *own, so it may be called only where own is set; editing implies that.
    const auto ownOf = [&](const QRectF& rect) {
        return Own{message.id, *own, message.text, OwnTexts::previousText(message.text, message.dim), rect};
    };

    if (row.shape == RowShape::description) {
        double text = 0;
        if (editing) {
            text = inputs.editorHeight(message.id);
            entry.editor = ownOf(QRectF(0, 0, width, text));
        } else {
            // The menu stands beside the text, so the text is measured in the width left to it.
            // While editing there is no menu and the editor gets the full width.
            const double room = own ? width - Metric::menuWidth - ChatRowLook::trailingGap : width;
            text = inputs.bodyHeight(bodyKey(message.id), message.text, false, room);
            entry.bodies.append(Body{bodyKey(message.id), message.text, false, message.dim, QRectF(0, 0, room, text)});
            if (own)
                entry.menus.append(ownOf(QRectF(width - Metric::menuWidth, 0, Metric::menuWidth, Metric::menuHeight)));
        }
        entry.height = text;
        // A lone description ends with its text; the room for a header below it is added from two
        // messages on.
        if (inputs.messages.size() >= 2)
            entry.height +=
                Metric::headerAbove + 1 + Metric::ruleToLabel + lineHeight(headerLabelFont()) + Metric::headerBelow;
        return;
    }

    ChatRowLook look;
    // A bot run shows the age of its last message. timelineAges() makes the same choice, and the
    // two must stay alike for their texts to be comparable.
    look.when = relativeTimeShort(row.shape == RowShape::botRun ? row.run.last().when : message.when, inputs.now);
    entry.ages = {look.when};
    if (own && !editing) {
        // The look gets this width before it is asked where the trailing view and the content
        // stand.
        look.trailing = Metric::menuWidth;
        entry.trailing = look.trailing;
        // Centred on the name's line, so a menu taller than the line starts above it: a line of 16
        // and a menu of 20 give a top of -2.
        entry.menus.append(ownOf(
            QRectF(look.trailingLeft(width), (line - Metric::menuHeight) / 2, Metric::menuWidth, Metric::menuHeight)));
    }
    // An own text has a menu or an editor and never asks for a chip, so menu and chip cannot
    // compete for the one trailing place.
    const std::optional<double> chip =
        own || row.shape == RowShape::botRun ? std::nullopt : inputs.chipWidth(message.id);
    if (chip) {
        look.trailing = *chip;
        entry.trailing = look.trailing;
        entry.chip = QRectF(look.trailingLeft(width), (line - SendToAgentChip::chipHeight) / 2, look.trailing,
            SendToAgentChip::chipHeight);
    }
    const double left = look.contentLeft();
    const double right = look.contentRight(width);
    // In a very narrow column the content keeps a width of 40 and runs past its right edge: from
    // 30 to 50 becomes 30 to 70.
    const double contentWidth = std::max(40.0, right - left);
    double content = line;
    bool card = false;
    double vertical = 0;

    if (row.shape == RowShape::botRun) {
        vertical = Metric::quietInset;
        // The rectangle stays empty until the entry's height is known; the loop near the end fills
        // it in.
        entry.hits.append(Hit{Hit::Kind::openRun, QRectF(), message.id, {}, QStringLiteral("Show each bot comment")});
    } else if (row.shape == RowShape::folded) {
        const bool bot = fromBot(message.author, inputs.records.senders);
        const bool anyOutside = std::any_of(message.lines.cbegin(), message.lines.cend(),
            [&](const GHReviewComment& c) { return !isPlaced(c, inputs.records); });
        // A bot's folded message gets no card. A person's gets one for its text or for a line
        // comment that is not placed in the diff.
        card = !bot && (!message.text.isEmpty() || anyOutside);
        // Without a card, a bot's row or one with line comments still gets a small inset; a
        // person's row with neither text nor line comments gets none.
        vertical = card ? Metric::cardEnd : (bot || !message.lines.isEmpty() ? Metric::quietInset : 0);
        if (!(message.isEmpty() && message.lines.isEmpty()))
            entry.hits.append(
                Hit{Hit::Kind::unfold, QRectF(), message.id, {}, QStringLiteral("Show the whole message")});
    } else {
        // y runs down from the row's top, and each part adds a gap after itself; the last gap is
        // taken off again when the content's height is set.
        double y = 0;
        // A verdict that only comments gets no line of its own, and its baseline stays at -1.
        if (message.verdict && message.verdict->tone != VerdictTone::commented) {
            entry.verdictBaseline = nameMetrics.ascent();
            y += line + Metric::bodyGap;
        }
        if (editing) {
            const double text = inputs.editorHeight(message.id);
            entry.editor = ownOf(QRectF(left, y, contentWidth, text));
            y += text + Metric::bodyGap;
        } else if (!message.text.isEmpty()) {
            const double text = inputs.bodyHeight(bodyKey(message.id), message.text, true, contentWidth);
            entry.bodies.append(
                Body{bodyKey(message.id), message.text, true, message.dim, QRectF(left, y, contentWidth, text)});
            y += text + Metric::bodyGap;
        }
        // Comments placed in the diff are gathered into one summary line; the others are laid out
        // in full below it.
        for (const GHReviewComment& comment : message.lines) {
            if (isPlaced(comment, inputs.records))
                entry.placed.append(comment);
        }
        if (!entry.placed.isEmpty()) {
            const QString label = lineSummaryText(entry.placed);
            // Label, gap and arrow are added up so that the area to press ends with the text, not
            // at the row's edge; a long label is held to the content's width.
            const double labelWidth = nameMetrics.horizontalAdvance(label) + Metric::summaryGap
                + nameMetrics.horizontalAdvance(QStringLiteral("↓"));
            entry.summary = QRectF(left, y, std::min(labelWidth, contentWidth), line);
            y += line + Metric::bodyGap;
        }
        const double placeLine = lineHeight(placeFont());
        for (const GHReviewComment& comment : message.lines) {
            if (isPlaced(comment, inputs.records))
                continue;
            const double inner = left + Metric::outsideIndent;
            const double innerWidth = std::max(40.0, contentWidth - Metric::outsideIndent);
            const QString lineId = lineTextId(comment.id);
            // An empty login of one's own owns nothing: without this check it would match a user
            // whose login is empty too.
            const bool ownLine =
                comment.user && !inputs.records.me.isEmpty() && comment.user->login == inputs.records.me;
            const bool editingLine = ownLine && inputs.folds.editingText == lineId;
            // Only the header makes way for the menu; the texts below it keep the full inner
            // width.
            const double headerWidth =
                ownLine && !editingLine ? innerWidth - Metric::menuWidth - ChatRowLook::trailingGap : innerWidth;
            // The bar is left empty until the comment's bottom is known.
            Outside outside{comment, QRectF(inner, y, headerWidth, placeLine), {}};
            if (ownLine && !editingLine)
                entry.menus.append(Own{lineId, OwnText::line(comment.id), comment.body, comment.body,
                    QRectF(inner + innerWidth - Metric::menuWidth, y + (placeLine - Metric::menuHeight) / 2,
                        Metric::menuWidth, Metric::menuHeight)});
            // Each part below the header adds its gap before itself, so a comment without a body
            // ends at its header line.
            double bottom = y + placeLine;
            // Editing is checked before the suggestion, so an own suggested change is edited as
            // its raw text.
            if (editingLine) {
                const double text = inputs.editorHeight(lineId);
                entry.editor = Own{lineId, OwnText::line(comment.id), comment.body, comment.body,
                    QRectF(inner, bottom + Metric::outsideGap, innerWidth, text)};
                bottom += Metric::outsideGap + text;
            } else if (const std::optional<Suggestion> suggestion = Suggestion::parse(comment.body)) {
                // A suggested change shows as one, under its note. Its lines are not in the diff, so
                // it offers no commit.
                if (!suggestion->note.isEmpty()) {
                    const double text = inputs.bodyHeight(lineBodyKey(comment.id), suggestion->note, true, innerWidth);
                    entry.bodies.append(Body{lineBodyKey(comment.id), suggestion->note, true, false,
                        QRectF(inner, bottom + Metric::outsideGap, innerWidth, text)});
                    bottom += Metric::outsideGap + text;
                }
                // The whole body goes along, note included, because TimelineBodies parses it again
                // when it measures or makes the view.
                const double change = inputs.suggestionHeight(suggestionKey(comment.id), comment.body, innerWidth);
                entry.suggestions.append(Body{suggestionKey(comment.id), comment.body, true, false,
                    QRectF(inner, bottom + Metric::outsideGap, innerWidth, change)});
                bottom += Metric::outsideGap + change;
            } else if (!comment.body.isEmpty()) {
                const double text = inputs.bodyHeight(lineBodyKey(comment.id), comment.body, true, innerWidth);
                entry.bodies.append(Body{lineBodyKey(comment.id), comment.body, true, false,
                    QRectF(inner, bottom + Metric::outsideGap, innerWidth, text)});
                bottom += Metric::outsideGap + text;
            }
            outside.bar = QRectF(left, y, Metric::outsideBar, bottom - y);
            entry.outside.append(outside);
            y = bottom + Metric::bodyGap;
        }
        // At least one line for the name. With a line of 16, one body of 40 and a gap of 6, y ends
        // at 46 and the content is 40 high.
        content = std::max(line, y > 0 ? y - Metric::bodyGap : 0.0);
        // A verdict or a summary line alone stands without a card.
        card = !message.text.isEmpty() || !entry.outside.isEmpty();
        vertical = card ? Metric::cardEnd : 0;
    }

    const double space = card ? Metric::cardSpace : 0;
    // With a padding of 4, content of 40, an inset of 6 and a card space of 8, the row is 48 high
    // with its content at 18, the card runs from 8 to 68, and the entry is 76 high.
    const double rowHeight = ChatRowLook::padding * 2 + content;
    const double rowTop = space + vertical + ChatRowLook::padding;
    entry.row = QRectF(0, rowTop, width, content);
    entry.firstBaseline = rowTop + nameMetrics.ascent();
    // A bot run has no single author to name in a tip.
    if (row.shape != RowShape::botRun) {
        ChatRowLook named;
        named.login = message.author;
        named.name = timelineDisplayName(message.author, inputs.records.me);
        addMarkTip(entry, named);
    }
    if (card)
        entry.card = QRectF(-Metric::cardSide, space, width + 2 * Metric::cardSide, rowHeight + 2 * vertical);
    entry.height = 2 * space + 2 * vertical + rowHeight;

    // Everything inside the row moves down to the row's top.
    for (Body& body : entry.bodies)
        body.rect.translate(0, rowTop);
    for (Own& spot : entry.menus)
        spot.rect.translate(0, rowTop);
    if (entry.chip)
        entry.chip->translate(0, rowTop);
    if (entry.editor)
        entry.editor->rect.translate(0, rowTop);
    for (Outside& outside : entry.outside) {
        outside.header.translate(0, rowTop);
        outside.bar.translate(0, rowTop);
        // Made only now because a hit copies the rectangle: one made before the move would stay at
        // the old place.
        entry.hits.append(
            Hit{Hit::Kind::place, outside.header, message.id, outside.comment, QStringLiteral("Its file in the diff")});
    }
    // A baseline of -1 means there is no verdict line; moving it would make it look like a real
    // one.
    if (entry.verdictBaseline >= 0)
        entry.verdictBaseline += rowTop;
    // A summary is set only when comments were placed, so there is a first one for the hit to
    // carry.
    if (entry.summary) {
        entry.summary->translate(0, rowTop);
        entry.hits.append(Hit{Hit::Kind::summary, *entry.summary, message.id, entry.placed.first(),
            QStringLiteral("Down to it in the diff")});
    }
    // Reaches half of the card's overhang past the column on both sides and leaves out the space
    // above and below the card.
    const QRectF whole(-Metric::cardSide / 2, space, width + Metric::cardSide, entry.height - 2 * space);
    for (Hit& hit : entry.hits) {
        if (hit.kind == Hit::Kind::openRun || hit.kind == Hit::Kind::unfold)
            hit.rect = whole;
    }
    // Only a strip at the top folds the message, while unfolding takes the whole area. The strip's
    // height follows the text size.
    if (row.foldable)
        entry.hits.append(Hit{Hit::Kind::fold,
            QRectF(whole.left(), whole.top(), whole.width(), scaleFontSize(Metric::foldArea)), message.id});
}

// Shell, work and asked entries go to their helpers; what remains is an answer, a card with its
// text and a footer below.
void layoutTimelineAgent(TimelineEntry& entry, double width, const TimelineLayoutInputs& inputs)
{
    const AgentEntry& item = inputs.agent.at(entry.index);
    entry.anchor = QStringLiteral("msg-") + item.id;
    if (item.kind == AgentEntry::Kind::shell) {
        layoutShell(entry, width, inputs);
        return;
    }
    if (item.kind == AgentEntry::Kind::work) {
        layoutWork(entry, width, inputs);
        return;
    }
    if (item.kind == AgentEntry::Kind::asked) {
        layoutAsked(entry, width, inputs);
        return;
    }
    const QFontMetricsF metrics(chatNameFont());
    const ChatRowLook look = answerLook(item);
    const double left = look.contentLeft();
    const double contentWidth = std::max(40.0, look.contentRight(width) - left);
    // Its own prefix keeps an answer from sharing a kept height or a view with a message of the
    // same id.
    const QString key = QStringLiteral("agent-") + item.id;
    const double text = inputs.bodyHeight(key, item.text, true, contentWidth);
    const QWidget* actions = inputs.answerActions(item);
    // The actions stand centred on the footer's line of text.
    const double line = lineHeight(chatWhenFont());
    // Only the part of the actions that hangs below the line is added: a line of 16 and actions of
    // 24 give a footer of 20, and the other 4 reach up into the gap above.
    const double footer = line + (actions ? std::max(0.0, (actions->sizeHint().height() - line) / 2) : 0.0);
    const double content = text + Metric::agentGap + footer;
    const double rowTop = Metric::cardSpace + Metric::cardEnd + ChatRowLook::padding;
    entry.bodies.append(Body{key, item.text, true, false, QRectF(left, rowTop, contentWidth, text)});
    entry.row = QRectF(0, rowTop, width, content);
    entry.firstBaseline = rowTop + metrics.ascent();
    addMarkTip(entry, look);
    // The card's height leaves out the diff's room, which is added to the entry afterwards and so
    // falls below the card.
    entry.card = QRectF(-Metric::cardSide, Metric::cardSpace, width + 2 * Metric::cardSide,
        content + 2 * (ChatRowLook::padding + Metric::cardEnd));
    entry.height = entry.card.height() + 2 * Metric::cardSpace;
    // While the diff opens or closes the entry makes room for the part shown.
    entry.height += inputs.answerDiffRoom(item.id);
}

// Has to make the same choices as the layout does for the ages it stores: one text for a message
// or an asked line, and none for a description, an answer or a card.
QStringList timelineAges(
    const TimelineEntry& entry, const QList<TimelineRow>& rows, const QList<AgentEntry>& agent, const QDateTime& now)
{
    if (entry.kind == Entry::Kind::message) {
        const TimelineRow& row = rows.at(entry.index);
        return {relativeTimeShort(row.shape == RowShape::botRun ? row.run.last().when : row.message.when, now)};
    }
    if (entry.kind == Entry::Kind::agent) {
        const AgentEntry& item = agent.at(entry.index);
        if (item.kind == AgentEntry::Kind::asked)
            return {askedAge(item.at, now)};
    }
    return {};
}
