/*
 * Turns the model's current toast into a painted card, its accessible name and its alerts. Changes
 * of the text or of the undo lead to refresh(), which shows or hides the card, places it and
 * requests a repaint. Measuring, painting and hit testing share the same helpers, so the undo area
 * that is drawn is the one that takes the click. These helpers read the widget's current width, so
 * place() must set that before it measures the text.
 */
#include "app/toast_view.h"

#include "model/overlays.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int maxWidth = 620;
constexpr int minHeight = 34;
constexpr int paddingX = 14;
constexpr int paddingY = 8;
constexpr int spacing = 12;
constexpr int aboveBottom = 92;
constexpr int maxLines = 2;
constexpr double textPoints = 12.5;

QTextOption wrapping()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Counts lines by laying the text out with the same wrapping that paintEvent() draws with.
int lineCount(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    layout.setTextOption(wrapping());
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// The text cut in the middle until it takes at most two lines.
QString fitted(const QString& text, const QFont& font, double width)
{
    if (lineCount(text, font, width) <= maxLines)
        return text;
    const QFontMetricsF metrics(font);
    // Two full lines are only the starting budget, 1184 for a width of 592. Breaking at words can
    // leave line ends empty, so the cut text may still need a third line; the loop then takes off
    // an average character's width at a time and stops at zero even if the text never fits.
    double budget = width * maxLines;
    QString cut = metrics.elidedText(text, Qt::ElideMiddle, budget);
    while (lineCount(cut, font, width) > maxLines && budget > 0) {
        budget -= metrics.averageCharWidth();
        cut = metrics.elidedText(text, Qt::ElideMiddle, budget);
    }
    return cut;
}

}

ToastView::ToastView(Overlays& overlays, QWidget* parent)
    : QWidget(parent)
    , m_overlays(overlays)
{
    setObjectName(QStringLiteral("toast"));
    setCursor(Qt::ArrowCursor);
    tellAsAlert(this);
    bind(this, &overlays, &Overlays::toastChanged, [this] { refresh(); });
    connect(&overlays, &Overlays::toastUndoChanged, this, [this] { refresh(); });
    followTextSize(this);
}

void ToastView::refresh()
{
    const QString said = m_overlays.toast().value_or(QString());
    // The accessible name still holds the last text, so this must be read before the name is set.
    // A cleared toast empties the name, which makes the same text count as new when it is shown
    // again.
    const bool fresh = said != accessibleName();
    const bool wasShown = isVisible();
    // Painted text: a screen reader hears it by name, and is told when a new one shows.
    setAccessibleName(said);
    setVisible(m_overlays.toast().has_value());
    if (isVisible() && fresh) {
        // The desktop's bridge passes the alert event by and speaks an alert as
        // it comes to show: a new text on a toast still up shows it anew.
        if (wasShown) {
            QAccessibleEvent again(this, QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&again);
        }
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    if (isVisible()) {
        place();
        // Above the screen, beneath the window's dropdowns, tips and cards.
        if (OverlayLayer* layer = OverlayLayer::of(this))
            stackUnder(layer);
        else
            raise();
    }
    // A new text of the same size leaves the geometry unchanged, so the repaint is asked for here.
    QWidget::update();
}

// Label, a gap of 6 and a keycap at least 16 wide. paintEvent() repeats the keycap's font and
// width formula, so both must change together.
QSize ToastView::undoSize() const
{
    if (!m_overlays.toastUndo())
        return {};
    const QFontMetricsF label(monoFont(textPoints));
    const QFontMetricsF key(monoFont(10));
    const double keycap = qMax(16.0, key.horizontalAdvance(QStringLiteral("z")) + 8);
    return QSizeF(label.horizontalAdvance(QStringLiteral("undo")) + 6 + keycap, qMax(16.0, label.height())).toSize();
}

int ToastView::textWidth() const
{
    const QSize undo = undoSize();
    // A card 620 wide leaves 592 for the text; with an undo 60 wide it leaves 620 − 28 − 72 = 520.
    return width() - 2 * paddingX - (undo.isEmpty() ? 0 : undo.width() + spacing);
}

void ToastView::place()
{
    if (!parentWidget())
        return;
    const int cardWidth = qMin(maxWidth, parentWidget()->width());
    // Only the width matters here: shownText() and textWidth() read it below. The height is
    // provisional until the lines are counted.
    resize(cardWidth, minHeight);
    const QFont font = monoFont(textPoints);
    const QString text = shownText();
    const int lines = qMax(1, lineCount(text, font, textWidth()));
    // With a line spacing of 17, one line gives 17 + 16 = 33, raised to 34, and two lines give 50.
    const int height = qMax(minHeight, int(std::ceil(lines * QFontMetricsF(font).lineSpacing())) + 2 * paddingY);
    // The bottom edge stays put and a taller card grows upwards: in a window 810 high, a card of
    // 50 starts at y = 668 and ends at 718.
    setGeometry(
        (parentWidget()->width() - cardWidth) / 2, parentWidget()->height() - aboveBottom - height, cardWidth, height);
}

QString ToastView::shownText() const
{
    return fitted(m_overlays.toast().value_or(QString()), monoFont(textPoints), textWidth());
}

QRect ToastView::undoRect() const
{
    const QSize undo = undoSize();
    if (undo.isEmpty())
        return {};
    const QFontMetricsF metrics(monoFont(textPoints));
    const QString text = shownText();
    const double used = qMin<double>(
        textWidth(), metrics.boundingRect(QRectF(0, 0, textWidth(), 1e6), Qt::TextWrapAnywhere, text).width());
    const double contentWidth = used + spacing + undo.width();
    // Text, gap and undo are centred as one group. In a card 620 wide with text of 200 and an undo
    // of 60, the group is 272 wide and starts at 174, so the undo starts at 174 + 200 + 12 = 386.
    const double left = (width() - contentWidth) / 2 + used + spacing;
    return QRect(int(left), (height() - undo.height()) / 2, undo.width(), undo.height());
}

void ToastView::undo()
{
    const std::function<void()> action = m_overlays.toastUndo();
    if (!action)
        return;
    // The action is already held in a local, so it outlasts the toast. Dismissing first also means
    // that a toast the action itself raises is not cleared.
    m_overlays.dismissToast();
    action();
}

void ToastView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && undoRect().contains(event->position().toPoint()))
        undo();
    // Accepts presses beside the button too, so they do not pass through the card to the parent
    // window.
    event->accept();
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Surfaces::fill(painter, card, 10, Palette::raised);
    Surfaces::outline(painter, card, 10, Palette::border);

    const QFont font = monoFont(textPoints);
    const QString text = shownText();
    const QRect undo = undoRect();
    const QFontMetricsF metrics(font);
    const double used = qMin<double>(
        textWidth(), metrics.boundingRect(QRectF(0, 0, textWidth(), 1e6), Qt::TextWrapAnywhere, text).width());
    // Works back from the undo's place, so the text starts where undoRect() assumed: 386 − 12 −
    // 200 = 174.
    const double left = undo.isEmpty() ? (width() - used) / 2 : undo.left() - spacing - used;
    painter.setFont(font);
    painter.setPen(Palette::text);
    QTextOption option = wrapping();
    option.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The extra pixel leaves room for rounding, so a line that just fits is not wrapped again.
    painter.drawText(QRectF(left, 0, used + 1, height()), text, option);
    if (undo.isEmpty())
        return;

    painter.drawText(QRectF(undo.left(), undo.top(), metrics.horizontalAdvance(QStringLiteral("undo")), undo.height()),
        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("undo"));
    const QFont keyFont = monoFont(10);
    const double keyWidth = qMax(16.0, QFontMetricsF(keyFont).horizontalAdvance(QStringLiteral("z")) + 8);
    // QRect::right() is the last pixel inside, hence the + 1: an undo at 386, 60 wide, ends at
    // 446, and a keycap of 16 starts at 430.
    const QRectF keycap(undo.right() + 1 - keyWidth, undo.center().y() - 8 + 0.5, keyWidth - 0.5, 15.5);
    Surfaces::outline(painter, keycap, 4, Palette::white(0.1));
    painter.setFont(keyFont);
    painter.setPen(Palette::faint);
    painter.drawText(keycap, Qt::AlignCenter, QStringLiteral("z"));
}
