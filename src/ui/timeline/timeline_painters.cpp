/*
 * Draws one laid-out timeline entry at a time: paintTimelineEntry switches on the entry's kind and
 * either draws it in place or hands it to a helper for messages or for agent items. The helpers
 * translate the painter to the entry's top left, so the rectangles and baselines the layout stored
 * in the entry are used as they stand, and they restore the painter before returning. Entry
 * heights are taken as given, and no state is kept between calls. The rest comes from the context,
 * whose lists must be the ones the entry's index was laid out from.
 */
#include "ui/timeline/timeline_painters.h"

#include "records/relative_time.h"
#include "ui/kit/chat_row_look.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"
#include "ui/timeline/line_place.h"
#include "ui/timeline/timeline_look.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

namespace Metric = TimelineMetric;
using namespace TimelineLook;
using Entry = TimelineEntry;
using Hit = TimelineHit;
using Outside = TimelineOutside;
using Body = TimelineBody;

void paintAsked(QPainter& painter, const TimelinePaintContext& context, const Entry& entry);
void paintAgent(QPainter& painter, const TimelinePaintContext& context, const Entry& entry, const QPointF& origin);
void paintMessage(QPainter& painter, const TimelinePaintContext& context, const Entry& entry, const QPointF& origin);

// Draws an answer's card, its header row and the footer line below the body. The body's text is
// not drawn here; only its rectangle is read. An asked line goes to paintAsked under the same
// translation, and both ways out restore the painter.
void paintAgent(QPainter& painter, const TimelinePaintContext& context, const Entry& entry, const QPointF& origin)
{
    const AgentEntry& item = context.agent.at(entry.index);
    // A command's and a run's cards are children of their own.
    if (item.kind == AgentEntry::Kind::shell || item.kind == AgentEntry::Kind::work)
        return;
    painter.save();
    painter.translate(origin);
    if (item.kind == AgentEntry::Kind::asked) {
        paintAsked(painter, context, entry);
        painter.restore();
        return;
    }
    Surfaces::fill(painter, entry.card, Metric::cardRadius, cardFill);
    answerLook(item).paint(painter, entry.row, entry.firstBaseline);
    // An answer has to be laid out with at least one body, since the footer hangs from the first
    // one's rectangle.
    const Body& body = entry.bodies.first();
    const QFont footerFont = chatWhenFont();
    // A baseline is the text's top plus the ascent. With a body ending at 100, a gap of 6 and an
    // ascent of 11 it is 117, which puts the top of the footer at 106.
    const double baseline = body.rect.bottom() + Metric::agentGap + QFontMetricsF(footerFont).ascent();
    // The view's syncBodies measures this same string in this same font to put the answer's action
    // widget after it, so text and font have to change in both places together.
    drawCut(painter, footerFont, Palette::faint, body.rect.left(), baseline, answerFooterText(item, context.now),
        body.rect.width());
    painter.restore();
}

// Draws the asked line piece by piece on one baseline, at the x places askedPlaces worked out for
// the column's width. The painter must already be translated to the entry, as paintAgent does.
void paintAsked(QPainter& painter, const TimelinePaintContext& context, const Entry& entry)
{
    const AskedLine line = askedLine(context.agent.at(entry.index), context.now);
    const AskedPlaces places = askedPlaces(line, context.width);
    const QFont font = askedFont();
    const double baseline = entry.firstBaseline;
    // A width of 1e6 stands for no limit. The quote alone gets a real width, so it is the piece
    // that gives way in a narrow column.
    drawCut(painter, font, Palette::faint, places.dot, baseline, QStringLiteral("\u00b7"), 1e6);
    drawCut(painter, font, Palette::text, places.you, baseline, QStringLiteral("you"), 1e6);
    drawCut(painter, font, Palette::dim, places.label, baseline, line.label, 1e6);
    if (!line.quote.isEmpty())
        drawCut(painter, font, Palette::soft, places.quote, baseline, line.quote, places.quoteWidth);
    drawCut(painter, font, Palette::faint, places.age, baseline, QStringLiteral("\u00b7 ") + line.age, 1e6);
}

// Draws what the row's shape calls for: the description gets its foot only, a bot run and a folded
// message get one line beside the header, and an open message gets its verdict, line summary and
// place headers. Message bodies are not drawn here. Each early return has to restore the painter
// itself.
void paintMessage(QPainter& painter, const TimelinePaintContext& context, const Entry& entry, const QPointF& origin)
{
    const TimelineRow& row = context.rows.at(entry.index);
    const TimelineMessage& message = row.message;
    const double width = context.width;
    painter.save();
    painter.translate(origin);

    // Drawn before the shapes branch off, so any of them can carry the marker. Its x is negative,
    // which puts it in the margin left of the column, and the inset is taken off at both ends: an
    // entry 60 high with an inset of 4 gets a bar 52 high.
    if (row.needTarget) {
        const double inset = Metric::markerInset;
        Surfaces::fill(painter,
            QRectF(-Metric::markerLeft - Metric::markerWidth, inset, Metric::markerWidth, entry.height - 2 * inset),
            Metric::markerWidth / 2, Palette::warn);
    }

    if (row.shape == RowShape::description) {
        // A single message gets neither rule nor heading. The number has its own test below, so a
        // count of zero leaves the label bare.
        if (context.messages.size() >= 2) {
            // The rule hangs below the editor while there is one and below the body otherwise, so
            // an entry without an editor must have a body.
            const double ruleTop =
                (entry.editor ? entry.editor->rect.bottom() : entry.bodies.first().rect.bottom()) + Metric::headerAbove;
            painter.fillRect(QRectF(0, ruleTop, width, 1), Palette::rule);
            const QFont font = headerLabelFont();
            const QFontMetricsF metrics(font);
            // The 1 is the height of the rule itself, drawn just above.
            const double baseline = ruleTop + 1 + Metric::ruleToLabel + metrics.ascent();
            const QString label = QStringLiteral("COMMENTS");
            painter.setFont(font);
            painter.setPen(Palette::faint);
            painter.drawText(QPointF(0, baseline), label);
            const qsizetype count = laterMessageCount(context.messages);
            if (count >= 1) {
                painter.setPen(Palette::dim);
                painter.drawText(QPointF(metrics.horizontalAdvance(label) + Metric::headerCountGap, baseline),
                    QString::number(count));
            }
        }
        painter.restore();
        return;
    }

    // The card comes first, then the hover fill, then the text, because later painting covers
    // earlier.
    if (!entry.card.isEmpty())
        Surfaces::fill(painter, entry.card, Metric::cardRadius, cardFill);
    // One hit serves the whole paint, so the id picks out the message it belongs to. Its rectangle
    // counts from the entry's top left, which is the painter's origin here. A hovered summary or
    // place header gets no fill; its text changes colour further down.
    if (context.hovered && context.hovered->id == message.id
        && (context.hovered->kind == Hit::Kind::fold || context.hovered->kind == Hit::Kind::unfold
            || context.hovered->kind == Hit::Kind::openRun))
        Surfaces::fill(painter, context.hovered->rect, Metric::hoverRadius, hoverFill);

    ChatRowLook look;
    // A run has no single author, so it gets a fixed name and no login. Its age is that of the
    // last message, so the run must not be empty.
    if (row.shape == RowShape::botRun) {
        look.name = QStringLiteral("bots");
        look.quiet = true;
        look.when = relativeTimeShort(row.run.last().when, context.now);
    } else {
        look.login = message.author;
        look.name = timelineDisplayName(message.author, context.records.me);
        look.quiet = fromBot(message.author, context.records.senders);
        look.mine = message.author == context.records.me;
        look.when = relativeTimeShort(message.when, context.now);
        look.trailing = entry.trailing;
    }
    look.paint(painter, entry.row, entry.firstBaseline);

    const QFont font = chatNameFont();
    const QFontMetricsF metrics(font);
    const double left = look.contentLeft();
    const double right = look.contentRight(width) - Metric::lineDetail;
    const double baseline = entry.firstBaseline;

    if (row.shape == RowShape::botRun) {
        const QString count = QString::number(row.run.size()) + QStringLiteral(" comments");
        // The width drawCut returns places the next piece: a count 80 wide starting at 40, with a
        // space of 4, puts the authors at 124.
        const double used = drawCut(painter, font, Palette::dim, left, baseline, count, right - left);
        drawCut(painter, font, Palette::faint, left + used + metrics.horizontalAdvance(u' '), baseline,
            botRunAuthors(row.run), right - left - used);
        painter.restore();
        return;
    }

    // Verdict, summary and text share the line from left to right, each offered only what is left
    // before `right`. A verdict 70 wide at 40 moves the next piece to 40 + 70 + 9 = 119, while a
    // missing part takes neither width nor gap.
    if (row.shape == RowShape::folded) {
        const OneLine line = oneLineOf(message);
        double at = left;
        const double gap = 9;
        if (line.verdict)
            at += drawCut(painter, font, verdictColour(line.verdict->tone), at, baseline, verdictLine(*line.verdict),
                      right - at)
                + gap;
        if (line.summary)
            at += drawCut(painter, font, Palette::dim, at, baseline, *line.summary, right - at) + gap;
        drawCut(painter, font, Palette::faint, at, baseline, line.text, right - at);
        painter.restore();
        return;
    }

    // A negative baseline means the verdict has no line of its own. Zero or more promises that the
    // message has a verdict.
    if (entry.verdictBaseline >= 0)
        drawCut(painter, font, verdictColour(message.verdict->tone), left, entry.verdictBaseline,
            verdictLine(*message.verdict), right - left);
    if (entry.summary) {
        const QRectF& box = *entry.summary;
        const double textBaseline = box.top() + metrics.ascent();
        const QString label = lineSummaryText(entry.placed);
        const bool lit =
            context.hovered && context.hovered->kind == Hit::Kind::summary && context.hovered->id == message.id;
        // The label is held short by the arrow and the gap, so the arrow drawn behind it still
        // fits: a box 200 wide with an arrow of 8 and a gap of 6 leaves the label 186.
        const double used = drawCut(painter, font, lit ? Palette::soft : Palette::faint, box.left(), textBaseline,
            label, box.width() - metrics.horizontalAdvance(QStringLiteral("↓")) - Metric::summaryGap);
        drawCut(painter, font, Palette::dim, box.left() + used + Metric::summaryGap, textBaseline, QStringLiteral("↓"),
            box.width());
    }
    const QFont place = placeFont();
    const QFontMetricsF placeMetrics(place);
    for (const Outside& outside : entry.outside) {
        painter.fillRect(outside.bar, outsideBarColour);
        const double textBaseline = outside.header.top() + placeMetrics.ascent();
        // The header is matched by its rectangle, so the layout must give the hit exactly the same
        // one for it to light up.
        const bool lit =
            context.hovered && context.hovered->kind == Hit::Kind::place && context.hovered->rect == outside.header;
        const QColor colour = lit ? Palette::soft : Palette::faint;
        const double icon = Metric::placeIcon;
        paintTextBubble(
            painter, QRectF(outside.header.left(), outside.header.center().y() - icon / 2, icon, icon), colour);
        drawCut(painter, place, colour, outside.header.left() + icon + Metric::placeIconGap, textBaseline,
            linePlace(outside.comment), outside.header.width() - icon - Metric::placeIconGap);
        // Looks for the first thread that lists this comment's id. Threads that were never loaded
        // and a comment in none of them both give nothing, and then no state is drawn.
        const auto thread = [&]() -> std::optional<ReviewThread> {
            if (!context.records.threads)
                return std::nullopt;
            for (const ReviewThread& t : *context.records.threads) {
                if (t.commentIDs.contains(outside.comment.id))
                    return t;
            }
            return std::nullopt;
        }();
        // Resolved wins over outdated when a thread is both. The state is right-aligned by its own
        // width: 58 wide in a header ending at 600, it starts at 542.
        if (thread && (thread->isResolved || thread->isOutdated)) {
            const QFont stateFont = TypeScale::caption.font();
            const QString state = thread->isResolved ? QStringLiteral("✓ resolved") : QStringLiteral("outdated");
            const QColor colour = thread->isResolved ? Palette::faded(Palette::good, 0.8) : Palette::faint;
            drawCut(painter, stateFont, colour,
                outside.header.right() - QFontMetricsF(stateFont).horizontalAdvance(state), textBaseline, state,
                outside.header.width());
        }
    }
    painter.restore();
}
}

// Messages and agent items move the painter to (x, y); the need row and the load error are drawn
// at these coordinates directly and leave their font and pen set on the painter.
void paintTimelineEntry(
    QPainter& painter, const TimelinePaintContext& context, const TimelineEntry& entry, double x, double y)
{
    const double width = context.width;
    switch (entry.kind) {
    case Entry::Kind::title:
    case Entry::Kind::titleRow:
    case Entry::Kind::headRow:
        return;
    case Entry::Kind::need: {
        const TimelineNeed& need = context.needs[entry.index];
        // Wider than the column on both sides: at x 40 with a width of 700 and a widening of 8 it
        // runs from 32 to 748. The view's hitAt builds the same row, so what lights up is what can
        // be clicked.
        const QRectF row(x - Metric::needWiden, y, width + 2 * Metric::needWiden, entry.height);
        if (context.hovered && context.hovered->kind == Hit::Kind::need && context.hovered->id == need.id)
            Surfaces::fill(painter, row, Metric::hoverRadius, hoverFill);
        const QFont font = needFont();
        const QFontMetricsF metrics(font);
        // Centres the line in the row: a height of 30, a text height of 16 and an ascent of 12 put
        // the baseline at y + 7 + 12.
        const double baseline = y + (entry.height - metrics.height()) / 2 + metrics.ascent();
        const QColor accent = need.kind == TimelineNeed::Kind::changeRequest ? Palette::danger : Palette::warn;
        double at = row.left() + Metric::needInset;
        const double right = row.right() - Metric::needInset;
        painter.setFont(font);
        painter.setPen(accent);
        painter.drawText(QRectF(at, y, Metric::needGlyph, entry.height), Qt::AlignCenter, need.glyph);
        at += Metric::needGlyph + Metric::needGap;
        const QString arrow = need.target ? QStringLiteral("↓") : QStringLiteral("→");
        const QString when = relativeTimeLong(need.when, context.now);
        // The age and the arrow are measured before anything is drawn, so their room is set aside
        // and the pieces on the left share the rest. With `right` at 740, a tail of 66 and a
        // needTime of 12, those pieces end by 662.
        const double tail = metrics.horizontalAdvance(when) + Metric::needGap + metrics.horizontalAdvance(arrow);
        const double room = right - tail - Metric::needTime;
        at += drawCut(painter, font, Palette::soft, at, baseline,
                  need.who == context.records.me ? QStringLiteral("you") : need.who, room - at)
            + Metric::needGap;
        at += drawCut(painter, font, Palette::dim, at, baseline, need.what, room - at) + Metric::needGap;
        // The chip takes its text's full width plus an inset on each side and is not cut; the gist
        // after it gets what remains.
        if (need.chip) {
            const QFont chipFont = TypeScale::caption.font();
            const double chipWidth = QFontMetricsF(chipFont).horizontalAdvance(*need.chip) + 2 * Metric::chipInset;
            const QRectF chip(at, y + (entry.height - Metric::chipHeight) / 2, chipWidth, Metric::chipHeight);
            Surfaces::fill(painter, chip, Metric::chipRadius, Palette::faded(Palette::danger, 0.1));
            painter.setFont(chipFont);
            painter.setPen(Palette::danger);
            painter.drawText(chip, Qt::AlignCenter, *need.chip);
            at += chipWidth + Metric::needGap;
        }
        if (!need.gist.isEmpty())
            drawCut(painter, font, Palette::faint, at, baseline, need.gist, room - at);
        drawCut(painter, font, Palette::faint, right - tail, baseline, when, tail);
        drawCut(painter, font, Palette::warn, right - metrics.horizontalAdvance(arrow), baseline, arrow, tail);
        return;
    }
    case Entry::Kind::description:
    case Entry::Kind::message:
        paintMessage(painter, context, entry, QPointF(x, y));
        return;
    case Entry::Kind::agent:
        paintAgent(painter, context, entry, QPointF(x, y));
        return;
    case Entry::Kind::loadError:
        // relayout measured this entry's height with the same font, width and wrapping, so a
        // change here needs the same change there. It adds such an entry only when loadError is
        // set, which the dereference relies on.
        painter.setFont(TypeScale::body.font());
        painter.setPen(Palette::danger);
        painter.drawText(QRectF(x, y, width, entry.height), Qt::TextWordWrap, *context.records.loadError);
        return;
    }
}
