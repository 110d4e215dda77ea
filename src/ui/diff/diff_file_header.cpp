/*
 * Gathers the comment counts of each file and paints a file's header in one of two forms. Both
 * forms lay out from the outside in: the chevron takes the left end, the counts (and in the quiet
 * form the viewed box) take the right end, and the path gets what is left after its tags are
 * measured. The tags then follow the path as it was actually shown, so a short path pulls them
 * left. Nothing is kept between calls: hover, folding and the progress of the fold all come in
 * with the header value.
 */
#include "ui/diff/diff_file_header.h"

#include "ui/diff/diff_counts.h"
#include "ui/diff/diff_glyphs.h"
#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

namespace {

constexpr double itemGap = 8;
constexpr double boxGap = 6;
constexpr double boxTrail = 14;
constexpr double highlightReach = 8;
constexpr double chevronFrame = 10;
constexpr double buttonGap = 10;
constexpr double buttonTrail = 12;

// One run of the name area: its text and colour.
struct Run {
    QString text;
    QColor colour;
};

// The order matters: when the room runs out, painting stops at the first run that does not fit, so
// the later ones are lost first.
QList<Run> quietRuns(const DiffFileHeader& h)
{
    QList<Run> runs;
    if (h.generated)
        runs.append({QStringLiteral("generated"), Palette::faint});
    if (h.viewedState == QLatin1String("DISMISSED"))
        runs.append({QStringLiteral("changed since you viewed"), Palette::warn});
    // Open threads take the place of the comment count: 2 open threads among 5 comments show only
    // the open ones. Pending comments are told separately, so they can follow either.
    if (h.notes.openThreads >= 1)
        runs.append({QStringLiteral("\u25CF %1 open").arg(h.notes.openThreads), Palette::warn});
    else if (h.notes.comments > 0)
        runs.append({QStringLiteral("%1 comment%2")
                         .arg(h.notes.comments)
                         .arg(h.notes.comments == 1 ? QString() : QStringLiteral("s")),
            Palette::faint});
    if (h.notes.pending >= 1)
        runs.append({QStringLiteral("%1 pending").arg(h.notes.pending), Palette::bright});
    return runs;
}

// Paints the path, cut at its start so the file name stays, then the runs,
// from `left`, within `right`.
void paintNameAndRuns(QPainter& painter, const QFontMetricsF& metrics, const QRectF& rect, double left, double right,
    const QString& path, const QColor& pathColour, const QList<Run>& runs)
{
    double runsWidth = 0;
    for (const Run& run : runs)
        runsWidth += itemGap + metrics.horizontalAdvance(run.text);
    // The runs get their full width first and the path the rest, but never less than an ellipsis
    // and one letter. With 300 between left and right and runs of 120, the path has 180; in a very
    // narrow header the floor wins and the runs give way below.
    const double pathRoom = std::max(metrics.horizontalAdvance(QStringLiteral("…m")), right - left - runsWidth);
    const QString shown = metrics.elidedText(path, Qt::ElideLeft, pathRoom);
    painter.setPen(pathColour);
    painter.drawText(QRectF(left, rect.top(), pathRoom, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Runs start where the shown text ends, not where its room ends.
    double x = left + metrics.horizontalAdvance(shown);
    for (const Run& run : runs) {
        x += itemGap;
        const double w = metrics.horizontalAdvance(run.text);
        // A run is painted whole or left out, and the first that would pass the right limit ends
        // the row.
        if (x + w > right)
            break;
        painter.setPen(run.colour);
        painter.drawText(QRectF(x, rect.top(), w + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, run.text);
        x += w;
    }
}

// The width is the same whether or not the file is viewed, so ticking the box moves nothing else
// in the header. It includes the trailing space that keeps the label off the right edge.
double boxWidth(const QFontMetricsF& label)
{
    return scaleFontSize(11) + boxGap + label.horizontalAdvance(QStringLiteral("viewed")) + boxTrail;
}

// The fold mark: a chevron that turns from right to down as the file opens.
void paintChevron(QPainter& painter, const QRectF& frame, double open)
{
    painter.save();
    // The origin moves to the middle of the frame before the turn, so the chevron spins in place;
    // half open it stands at 45 degrees.
    painter.translate(frame.center());
    painter.rotate(90 * open);
    Icons::paint(painter, QRectF(-chevronFrame / 2, -chevronFrame / 2, chevronFrame, chevronFrame),
        QStringLiteral("chevron.right"), scaleFontSize(9), Palette::faint, QFont::Bold);
    painter.restore();
}

}

// Threads carry only comment ids, so the comments are walked first to learn the path of each id. A
// path with no comment, open thread or pending comment gets no entry.
QHash<QString, DiffFileNotes> diffFileNotes(
    const QList<GHReviewComment>& comments, const QList<ReviewThread>& threads, const QList<PendingComment>& pending)
{
    QHash<QString, DiffFileNotes> notes;
    QHash<qint64, QString> pathOf;
    for (const GHReviewComment& c : comments) {
        ++notes[c.path].comments;
        pathOf.insert(c.id, c.path);
    }
    for (const ReviewThread& t : threads) {
        if (t.isResolved || t.isOutdated)
            continue;
        // The set makes a thread count once per file however many comments it holds there. Ids
        // that match no given comment are passed over, so a thread with none known counts nowhere.
        QSet<QString> paths;
        for (const qint64 id : t.commentIDs) {
            const auto found = pathOf.constFind(id);
            if (found != pathOf.constEnd())
                paths.insert(*found);
        }
        for (const QString& path : paths)
            ++notes[path].openThreads;
    }
    for (const PendingComment& p : pending)
        ++notes[p.path].pending;
    return notes;
}

// Painting takes the box from here too, so a caller that tests a point against this rectangle
// agrees with what is on screen.
QRectF viewedBoxRect(const QRectF& rect, const DiffFileHeader& header)
{
    if (!header.viewedBox)
        return {};
    const double w = boxWidth(QFontMetricsF(TypeScale::detail.font()));
    return QRectF(rect.right() - w, rect.top(), w, rect.height());
}

void paintQuietFileHeader(QPainter& painter, const QRectF& rect, const DiffFileHeader& h)
{
    if (h.hover) {
        QPainterPath wash;
        wash.addRoundedRect(rect.adjusted(-highlightReach, 0, highlightReach, 0), 8, 8);
        painter.fillPath(wash, Palette::white(0.035));
    }
    const QFont font = TypeScale::detail.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);

    // The right limit moves left as each part is placed. With the edge at 600, a box 80 wide and
    // counts 50 wide, the box starts at 520, the counts run from 458 to 508, and the name with its
    // runs must end by 438.
    double right = rect.right();
    const QRectF box = viewedBoxRect(rect, h);
    if (!box.isEmpty()) {
        const bool viewed = h.isViewed();
        const double icon = scaleFontSize(11);
        paintTickBox(painter, QRectF(box.left(), box.top(), icon, box.height()), viewed,
            viewed ? Palette::bright : Palette::faint);
        painter.setPen(viewed ? Palette::dim : Palette::faint);
        painter.drawText(QRectF(box.left() + icon + boxGap, box.top(), box.width(), box.height()),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("viewed"));
        right = box.left() - 12;
    }

    // A folded file still says how much it changes and that it opens.
    const double countsWidth = diffCountsWidth(metrics, h.adds, h.dels);
    painter.setFont(font);
    paintDiffCounts(
        painter, metrics, QRectF(right - countsWidth, rect.top(), countsWidth, rect.height()), h.adds, h.dels);
    right -= countsWidth + itemGap;

    const QRectF chevron(rect.left(), rect.top(), chevronFrame, rect.height());
    paintChevron(painter, chevron, h.open);
    painter.setFont(font);
    const QColor pathColour = h.generated || h.isViewed() ? Palette::faint : Palette::soft;
    paintNameAndRuns(painter, metrics, rect, chevron.right() + buttonGap, right - 12, h.path, pathColour, quietRuns(h));
}

void paintButtonFileHeader(QPainter& painter, const QRectF& rect, const DiffFileHeader& h)
{
    if (h.hover)
        painter.fillRect(rect, Palette::white(0.02));
    const QFont font = TypeScale::detail.font();
    const QFontMetricsF metrics(font);

    const QRectF chevron(rect.left(), rect.top(), chevronFrame, rect.height());
    paintChevron(painter, chevron, h.open);

    const double countsWidth = diffCountsWidth(metrics, h.adds, h.dels);
    painter.setFont(font);
    const double countsRight = rect.right() - buttonTrail;
    paintDiffCounts(
        painter, metrics, QRectF(countsRight - countsWidth, rect.top(), countsWidth, rect.height()), h.adds, h.dels);

    const QFont tagFont = TypeScale::detail.font();
    const QFontMetricsF tagMetrics(tagFont);
    double tagsWidth = 0;
    // The 12 is the pill's padding, 6 on each side of its centred text.
    const double generatedWidth = tagMetrics.horizontalAdvance(QStringLiteral("generated")) + 12;
    if (h.generated)
        tagsWidth += buttonGap + generatedWidth;
    const int bubbles = h.notes.comments + h.notes.pending;
    const QString bubbleCount = QString::number(bubbles);
    // The width of the glyph, the gap after it and the digits; the painting below uses the same 10
    // and 14, so these have to change together.
    const double bubbleWidth = 10 + 4 + metrics.horizontalAdvance(bubbleCount);
    if (bubbles >= 1)
        tagsWidth += buttonGap + bubbleWidth;

    const double left = chevron.right() + buttonGap;
    // The tags' width is taken off before the path is cut, so they keep their place beside a long
    // path. With the path starting at 20, counts from 438 and tags of 80, the path has 438 - 8 -
    // 80 - 20 = 330; it never gets less than 40.
    const double room = std::max(40.0, countsRight - countsWidth - 8 - tagsWidth - left);
    const QString shown = metrics.elidedText(h.path, Qt::ElideLeft, room);
    painter.setFont(font);
    painter.setPen(h.folded ? Palette::dim : Palette::soft);
    painter.drawText(QRectF(left, rect.top(), room, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // From here x is the right end of what has been painted, and each tag adds its own gap before
    // itself, so a missing tag leaves no hole.
    double x = left + metrics.horizontalAdvance(shown);

    if (h.generated) {
        x += buttonGap;
        const QRectF pill(x, rect.center().y() - 9, generatedWidth, 18);
        QPainterPath shape;
        shape.addRoundedRect(pill, 4, 4);
        painter.fillPath(shape, Palette::white(0.05));
        painter.setPen(Palette::faint);
        painter.drawText(pill, Qt::AlignCenter, QStringLiteral("generated"));
        x = pill.right();
    }
    if (bubbles >= 1) {
        x += buttonGap;
        paintBubbleGlyph(painter, QRectF(x, rect.center().y() - 5, 10, 10), Palette::dim);
        painter.setPen(Palette::dim);
        painter.setFont(font);
        painter.drawText(
            QRectF(x + 14, rect.top(), bubbleWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, bubbleCount);
    }
}
