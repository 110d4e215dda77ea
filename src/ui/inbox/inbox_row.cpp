/*
 * Works out what a two-line row says in a given width, then paints it. inboxRowTexts does the
 * shortening; paintInboxRow calls it and places the results with the same fonts, gaps and glyph
 * column, so a change to a measure in one must be made in the other. The spoken text is built from
 * the same conversation but without shortening. Fonts are asked for afresh on each call, and no
 * measure is kept between calls.
 */
#include "ui/inbox/inbox_row.h"

#include "records/relative_time.h"
#include "pulls/diff/condensed_title.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double horizontalPadding = Spacing::loose;
constexpr double verticalPadding = Spacing::base;
constexpr double columnSpacing = 8;
constexpr double lineSpacing = 3;
constexpr double numberGap = 8;
constexpr double partGap = 10;

QFont lineOneFont() { return TypeScale::primary.font(); }
QFont lineTwoFont() { return TypeScale::detail.font(); }

// Grows with the text: 14 while scaleFontSize leaves 13 as it is, 28 if it gives 26.
double glyphColumnWidth() { return 14 * scaleFontSize(13) / 13; }

double textWidth(const QFontMetricsF& metrics, const QString& text)
{
    return text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
}

QString rowTitle(const QString& title)
{
    const QString condensed = condensedTitle(title);
    // Takes off the arrow and its space, so "↑ qt 6" becomes "qt 6"; an arrow with no space after
    // it stays.
    return condensed.startsWith(QStringLiteral("↑ ")) ? condensed.mid(2) : condensed;
}

QString lastRepoPart(const QString& repo)
{
    // Skipping empty parts makes "acme/app/" give "app" as "acme/app" does, and an empty name give
    // an empty text.
    const QStringList parts = repo.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

}

QColor toneColour(ReasonLabel::Tone tone)
{
    switch (tone) {
    case ReasonLabel::Tone::attention:
        return Palette::warn;
    case ReasonLabel::Tone::good:
        return Palette::good;
    case ReasonLabel::Tone::bad:
        return Palette::danger;
    // Leaves the switch for the faint colour below. With no default case, a compiler can warn when
    // a new tone isn't handled.
    case ReasonLabel::Tone::quiet:
        break;
    }
    return Palette::faint;
}

double inboxRowHeight()
{
    // The same sum of padding, line heights and spacing by which paintInboxRow places its
    // baselines. It takes nothing from a row's contents, so rows with fewer texts are as high as
    // full ones.
    return verticalPadding * 2 + QFontMetricsF(lineOneFont()).height() + lineSpacing
        + QFontMetricsF(lineTwoFont()).height();
}

InboxRowTexts inboxRowTexts(const InboxRow& row, double width, const QDateTime& now)
{
    const Conversation& c = row.item;
    const ReasonLabel label = reasonLabel(c, row.reason, row.me, condensedTitle(c.title));
    const QFontMetricsF one(lineOneFont());
    const QFontMetricsF two(lineTwoFont());
    // The room both text lines share, right of the glyph column. A row narrower than its paddings
    // gets 0 instead of a negative width.
    const double available = std::max(0.0, width - 2 * horizontalPadding - glyphColumnWidth() - columnSpacing);

    InboxRowTexts texts;
    texts.glyph = label.glyph;
    texts.number = c.isPR ? QString() : QStringLiteral("#") + QString::number(c.number);
    texts.age = row.draft ? QStringLiteral("draft") : relativeTimeShort(c.updated, now);
    // The gap is counted only along with a number, so a pull request's title starts at the text
    // edge.
    const double numberWidth = texts.number.isEmpty() ? 0 : textWidth(one, texts.number) + numberGap;
    const double ageWidth = texts.age.isEmpty() ? 0 : textWidth(one, texts.age) + partGap;
    // The number and age keep their full width and the title gets the rest: of 200, a number of 30
    // with its gap of 8 and an age of 20 with its gap of 10 leave 132.
    texts.title = one.elidedText(rowTitle(c.title), Qt::ElideRight, std::max(0.0, available - numberWidth - ageWidth));

    texts.prNumber = c.isPR ? QStringLiteral(" #") + QString::number(c.number) : QString();
    texts.stacked = row.stackedOn ? QStringLiteral("↳ #") + QString::number(*row.stackedOn) : QString();
    // The pull request's number and the stack marker aren't shortened, so their width comes off
    // before the label and repository share the rest.
    const double fixed =
        textWidth(two, texts.prNumber) + (texts.stacked.isEmpty() ? 0 : partGap + textWidth(two, texts.stacked));
    // The label keeps its room before the repository's name, which gives way first.
    const double labelRoom = std::max(0.0, available - fixed - partGap);
    // With 200 available and 40 fixed, the label may take 200 - 40 - 10 = 150; if it needs 100,
    // the repository gets 50.
    texts.label = two.elidedText(label.text, Qt::ElideRight, labelRoom);
    const double repoRoom = std::max(0.0, labelRoom - textWidth(two, texts.label));
    // Shortening in the middle keeps both ends of the name readable.
    texts.repo = two.elidedText(lastRepoPart(c.repo), Qt::ElideMiddle, repoRoom);
    return texts;
}

QString inboxRowSpokenText(const InboxRow& row, const QDateTime& now)
{
    const Conversation& c = row.item;
    const QString number = QStringLiteral("#") + QString::number(c.number);
    QStringList parts;
    parts.append(c.isPR ? rowTitle(c.title) : number + u' ' + rowTitle(c.title));
    parts.append(c.isPR ? lastRepoPart(c.repo) + u' ' + number : lastRepoPart(c.repo));
    const QString label = reasonLabel(c, row.reason, row.me, condensedTitle(c.title)).text;
    // Empty parts are left out, or the join would leave two commas in a row.
    if (!label.isEmpty())
        parts.append(label);
    if (row.stackedOn)
        parts.append(QStringLiteral("stacked on #") + QString::number(*row.stackedOn));
    const QString age = row.draft ? QStringLiteral("draft") : relativeTimeShort(c.updated, now);
    if (!age.isEmpty())
        parts.append(age);
    return parts.join(QStringLiteral(", "));
}

void paintInboxRow(QPainter& painter, const InboxRow& row, const RowPaintContext& context)
{
    const QRectF& rect = context.rect;
    const bool on = context.selected;
    Surfaces::rowSelection(painter, rect, on);
    const InboxRowTexts texts = inboxRowTexts(row, rect.width(), context.now);
    // Worked out again for its tone, which InboxRowTexts doesn't carry; the text drawn is the
    // shortened one.
    const ReasonLabel label = reasonLabel(row.item, row.reason, row.me, condensedTitle(row.item.title));
    const QFont fontOne = lineOneFont();
    const QFont fontTwo = lineTwoFont();
    const QFontMetricsF one(fontOne);
    const QFontMetricsF two(fontTwo);

    const double left = rect.left() + horizontalPadding;
    const double right = rect.right() - horizontalPadding;
    const double top = rect.top() + verticalPadding;
    const double baselineOne = top + one.ascent();
    // Drawing at a point takes the baseline, so each line's ascent is added to its top edge.
    const double baselineTwo = top + one.height() + lineSpacing + two.ascent();

    painter.setFont(fontOne);
    painter.setPen(toneColour(label.tone));
    painter.drawText(QPointF(left, baselineOne), texts.glyph);

    double x = left + glyphColumnWidth() + columnSpacing;
    // Kept because x moves past an issue's number, while the second line starts back at this edge.
    const double textLeft = x;
    if (!texts.number.isEmpty()) {
        painter.setPen(on ? Palette::dim : Palette::faint);
        painter.drawText(QPointF(x, baselineOne), texts.number);
        x += one.horizontalAdvance(texts.number) + numberGap;
    }
    painter.setPen(on ? Palette::text : Palette::soft);
    painter.drawText(QPointF(x, baselineOne), texts.title);
    if (!texts.age.isEmpty()) {
        // The title takes all the room between, so the age sits at the right edge.
        painter.setPen(row.draft ? Palette::text : Palette::faint);
        painter.drawText(QPointF(right - one.horizontalAdvance(texts.age), baselineOne), texts.age);
    }

    painter.setFont(fontTwo);
    x = textLeft;
    painter.setPen(Palette::dim);
    painter.drawText(QPointF(x, baselineTwo), texts.repo + texts.prNumber);
    // The repository and number were drawn as one string; x moves on by the same two widths that
    // inboxRowTexts reserved.
    x += textWidth(two, texts.repo) + textWidth(two, texts.prNumber);
    if (!texts.label.isEmpty()) {
        // The gap goes with the label, so without one the stack marker follows the repository
        // after a single gap.
        x += partGap;
        painter.setPen(toneColour(label.tone));
        painter.drawText(QPointF(x, baselineTwo), texts.label);
        x += two.horizontalAdvance(texts.label);
    }
    if (!texts.stacked.isEmpty()) {
        painter.setPen(Palette::faint);
        painter.drawText(QPointF(x + partGap, baselineTwo), texts.stacked);
    }
}
