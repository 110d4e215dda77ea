/*
 * Gives the conversation column's layout and painting one shared source of fonts, colours,
 * one-line texts and positions, so that what is measured matches what is drawn. Nearly everything
 * here is computed afresh from the arguments. The one shared state is the file's recorder, which a
 * RunRecording fills for the length of a paint. While it is set, drawCut passes each non-empty
 * line it draws to the painted runs, which can then paint a selection over it. An asked line takes
 * two steps: askedLine makes its texts, then askedPlaces measures them in askedFont.
 */
#include "ui/timeline/timeline_look.h"

#include "github/iso_date.h"
#include "pulls/timeline/agent_texts.h"
#include "records/relative_time.h"
#include "ui/kit/chat_row_look.h"
#include "ui/kit/type_scale.h"
#include "ui/timeline/timeline_entry.h"
#include "ui/timeline/timeline_painted_runs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// The recording RunRecording set up; none outside a paint.
struct RunRecorder {
    // Null outside a recording, which makes drawCut draw without recording.
    TimelinePaintedRuns* runs = nullptr;
    double offset = 0;
};
RunRecorder recorder;

}

namespace TimelineLook {

QColor verdictColour(VerdictTone tone)
{
    switch (tone) {
    case VerdictTone::approved:
        return Palette::good;
    case VerdictTone::changesRequested:
        return Palette::danger;
    case VerdictTone::dismissed:
        return Palette::faint;
    case VerdictTone::commented:
        return Palette::dim;
    }
    // A tone without a case above gets the colour of a plain comment.
    return Palette::dim;
}

QString verdictLine(const Verdict& verdict)
{
    if (verdict.tone == VerdictTone::approved)
        return QStringLiteral("✓ ") + verdict.text;
    if (verdict.tone == VerdictTone::changesRequested)
        return QStringLiteral("✕ ") + verdict.text;
    return verdict.text;
}

// A speech bubble with two lines of text in it, the mark of a line comment's place.
void paintTextBubble(QPainter& painter, const QRectF& box, const QColor& colour)
{
    painter.save();
    QPen pen(colour, 1);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The half-point inset keeps the 1-wide outline inside the box. In a 10 by 10 box at the
    // origin the body runs from 0.5 to 9.5 across and from 0.5 to 7.7 down, leaving the rest for
    // the tail, whose tip is at 9.5.
    const QRectF body(box.left() + 0.5, box.top() + 0.5, box.width() - 1, box.height() * 0.72);
    QPainterPath bubble;
    bubble.addRoundedRect(body, 1.5, 1.5);
    bubble.moveTo(body.left() + body.width() * 0.25, body.bottom());
    bubble.lineTo(body.left() + body.width() * 0.2, box.bottom() - 0.5);
    bubble.lineTo(body.left() + body.width() * 0.45, body.bottom());
    painter.drawPath(bubble);
    const double inset = body.width() * 0.25;
    painter.drawLine(QPointF(body.left() + inset, body.top() + body.height() * 0.38),
        QPointF(body.right() - inset, body.top() + body.height() * 0.38));
    painter.drawLine(QPointF(body.left() + inset, body.top() + body.height() * 0.66),
        QPointF(body.right() - inset * 1.6, body.top() + body.height() * 0.66));
    painter.restore();
}

double lineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

QFont titleFont() { return TypeScale::title.font(); }

QFont needFont() { return TypeScale::detail.font(); }

QFont headerLabelFont()
{
    QFont font = TypeScale::badge.font();
    // The spacing widens every character's advance, so a label must be measured with this font and
    // not with the plain badge font.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

QFont placeFont() { return TypeScale::secondary.font(); }

QFont askedFont() { return TypeScale::detail.font(); }

QString askedAge(const QDateTime& at, const QDateTime& now) { return relativeTimeLong(IsoDate::format(at), now); }

AskedLine askedLine(const AgentEntry& item, const QDateTime& now)
{
    const AskedLabel asked = askedLabel(item.text, item.agent);
    // An empty detail gets no quote marks: askedPlaces tells a missing quote by the empty string.
    return {asked.label,
        asked.detail.isEmpty() ? QString() : QStringLiteral("\u201c") + asked.detail + QStringLiteral("\u201d"),
        askedAge(item.at, now)};
}

// Walks left to right, each start being the previous start plus that part's advance and the gap.
// Say the dot is 3 wide, "you" 20, the label 60, the age 50 and the width 300: the starts are 10,
// 37 and 104, and a quote of 200 is held to 300 - 50 - 7 - 104 = 139. The age then starts at 250
// and ends exactly at 300.
AskedPlaces askedPlaces(const AskedLine& line, double width)
{
    constexpr double gap = 7;
    const QFontMetricsF metrics(askedFont());
    AskedPlaces places;
    places.you = metrics.horizontalAdvance(QStringLiteral("\u00b7")) + gap;
    places.label = places.you + metrics.horizontalAdvance(QStringLiteral("you")) + gap;
    places.quote = places.label + metrics.horizontalAdvance(line.label) + gap;
    // Measured with its own leading dot, so the painted age must carry that dot too.
    const double age = metrics.horizontalAdvance(QStringLiteral("\u00b7 ") + line.age);
    if (line.quote.isEmpty()) {
        // Without a quote the age moves into its place, and no second gap is added.
        places.age = places.quote;
        return places;
    }
    places.quoteWidth =
        std::max(0.0, std::min(metrics.horizontalAdvance(line.quote), width - age - gap - places.quote));
    places.age = places.quote + places.quoteWidth + gap;
    return places;
}

ChatRowLook answerLook(const AgentEntry& answer)
{
    ChatRowLook look;
    look.login = answer.agent;
    look.name = answer.agent;
    look.tint = Palette::good;
    look.ai = true;
    return look;
}

QString answerFooterText(const AgentEntry& answer, const QDateTime& now)
{
    return relativeTimeLong(IsoDate::format(answer.at), now) + QStringLiteral(" · only you can see this");
}

void addMarkTip(TimelineEntry& entry, const ChatRowLook& look)
{
    // The mark's place comes from the entry's row and first baseline, so both must be set before
    // this is called.
    if (const std::optional<QRectF> mark = look.aiMarkRect(entry.row, entry.firstBaseline))
        entry.hits.append(
            TimelineHit{TimelineHit::Kind::tipOnly, *mark, {}, {}, QStringLiteral("Written by ") + *look.aiBy()});
}

double drawCut(QPainter& painter, const QFont& font, const QColor& colour, double x, double baseline,
    const QString& text, double room)
{
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, room));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(x, baseline), shown);
    if (recorder.runs && !shown.isEmpty()) {
        // The same line in two coordinate systems: `local` in the painter's, for painting the
        // selection, and `rect` in the content's, for finding the line again after scrolling. With
        // no painter transform, a local top of 88 and an offset of 500 give a content top of 588.
        const QRectF local(x, baseline - metrics.ascent(), metrics.horizontalAdvance(shown), metrics.height());
        const QRectF rect = painter.worldTransform().mapRect(local).translated(0, recorder.offset);
        recorder.runs->record(painter, font, local, rect, shown, text);
    }
    return metrics.horizontalAdvance(shown);
}

double columnWidth(double room)
{
    // A room of 1000 gives 820, the maximum, and 600 gives 536 after both margins. At 220 only 156
    // would be left, so the minimum of 200 wins over the margins.
    return std::max(200.0, std::min(TimelineMetric::maxColumn, room - 2 * TimelineMetric::sideMargin));
}

// A room of 1000 puts the 820 column at 90. Once the column is at its minimum width, the left
// margin still holds.
double columnLeft(double room) { return std::max(TimelineMetric::sideMargin, (room - columnWidth(room)) / 2); }

RunRecording::RunRecording(TimelinePaintedRuns& runs, double offset) { recorder = {&runs, offset}; }

// Clears the recorder instead of restoring an earlier one, so recordings must not be nested.
RunRecording::~RunRecording() { recorder = {}; }

}
