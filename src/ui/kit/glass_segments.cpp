/*
 * Draws a row of text options split by slashes, with a sliding underline beneath the selected one,
 * and scrolls the row when it is too wide. layOut turns the options into pieces whose frames are
 * in content coordinates; m_offset is subtracted to get widget coordinates and added to a mouse
 * position to go back. The two animations write m_underline and m_offset and ask for repaints.
 * Mouse and keyboard select through choose, which emits selectionChanged, while the arrow keys
 * move a separate ring without selecting.
 */
#include "ui/kit/glass_segments.h"

#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString separator = QStringLiteral("  /  ");
constexpr double underlineHeight = 1.5, underlineDrop = 4, padBelow = 12, leadingFade = 28, trailingFade = 36;
constexpr int glideMs = 220;

QFont segmentFont() { return TypeScale::primary.font(); }

}

GlassSegments::GlassSegments(QList<Option> options, QString selection, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_selection(std::move(selection))
{
    installKitAccessibility();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    // As members the animations are destroyed before the QObject base deletes its children, so
    // giving them a parent doesn't delete them twice.
    for (QVariantAnimation* animation : {&m_glide, &m_scroll}) {
        animation->setParent(this);
        animation->setDuration(glideMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
    }
    m_glide.setObjectName(QStringLiteral("underlineGlide"));
    m_scroll.setObjectName(QStringLiteral("stripScroll"));
    connect(&m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_underline = v.toRectF();
        update();
    });
    connect(&m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_offset = v.toDouble();
        update();
    });
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] {
        layOut();
        m_underline = underlineFor(m_selection);
        updateGeometry();
        update();
    });
    layOut();
    m_underline = underlineFor(m_selection);
}

// With 500 of content in 300 at offset 50, 50 is hidden before and 150 after. The half point of
// tolerance lets a rounding excess still count as fitting.
GlassSegments::Overflow GlassSegments::overflow(double offset, double contentWidth, double containerWidth)
{
    return {std::max(offset, 0.0), std::max(contentWidth - containerWidth - offset, 0.0),
        contentWidth - containerWidth <= 0.5};
}

// Separators carry option −1, which the selection, hit and frame lookups skip. Frames follow each
// other without gaps, so the last one's right edge is the content width.
void GlassSegments::layOut()
{
    const QFontMetricsF metrics(segmentFont());
    m_lineHeight = std::ceil(metrics.height());
    m_pieces.clear();
    double x = 0;
    for (int i = 0; i < m_options.size(); ++i) {
        if (i >= 1) {
            const double w = metrics.horizontalAdvance(separator);
            m_pieces.append({separator, QRectF(x, 0, w, m_lineHeight), -1});
            x += w;
        }
        const QString title = m_options[i].title.toLower();
        const double w = std::ceil(metrics.horizontalAdvance(title));
        m_pieces.append({title, QRectF(x, 0, w, m_lineHeight), i});
        x += w;
    }
}

double GlassSegments::contentWidth() const { return m_pieces.isEmpty() ? 0 : m_pieces.last().frame.right(); }

// The underline's lower edge lies 4 below the label: with a line height of 17 it spans 19.5 to 21.
// An unknown value gives an empty rect, which isn't painted.
QRectF GlassSegments::underlineFor(const QString& value) const
{
    for (const Piece& piece : m_pieces) {
        if (piece.option >= 0 && m_options[piece.option].value == value)
            return QRectF(piece.frame.left(), piece.frame.bottom() + underlineDrop - underlineHeight,
                piece.frame.width(), underlineHeight);
    }
    return {};
}

QRectF GlassSegments::underline() const { return m_underline.translated(-m_offset, 0); }

QRectF GlassSegments::labelFrame(const QString& value) const
{
    for (const Piece& piece : m_pieces) {
        if (piece.option >= 0 && m_options[piece.option].value == value)
            return piece.frame.translated(-m_offset, 0);
    }
    return {};
}

QStringList GlassSegments::shownTexts() const
{
    QStringList texts;
    for (const Piece& piece : m_pieces)
        texts.append(piece.text);
    return texts;
}

QSize GlassSegments::sizeHint() const { return {int(std::ceil(contentWidth())), int(m_lineHeight + padBelow)}; }

// A minimum width of 0 lets a layout squeeze the strip below its content width, where it scrolls.
QSize GlassSegments::minimumSizeHint() const { return {0, int(m_lineHeight + padBelow)}; }

// Emits no signal. The glide starts from where the underline is now, so a change in mid-glide
// carries on without a jump.
void GlassSegments::setSelection(const QString& value)
{
    if (value == m_selection)
        return;
    m_selection = value;
    m_glide.stop();
    m_glide.setStartValue(m_underline);
    m_glide.setEndValue(underlineFor(value));
    m_glide.start();
    scrollIntoView(value);
}

// Moves by the least that shows the whole label: at offset 0 and width 300, a label from 320 to
// 380 gives 80. An unknown value has an empty frame that lands on the current offset, so the
// target stays there.
void GlassSegments::scrollIntoView(const QString& value)
{
    const QRectF frame = labelFrame(value).translated(m_offset, 0);
    double target = m_offset;
    if (frame.left() < target)
        target = frame.left();
    else if (frame.right() > target + width())
        target = frame.right() - width();
    scrollTo(target);
}

void GlassSegments::scrollTo(double offset)
{
    // The inner max keeps the upper bound at 0 when the content is narrower than the widget, since
    // std::clamp needs its bounds in order.
    const double target = std::clamp(offset, 0.0, std::max(0.0, contentWidth() - width()));
    if (target == m_offset)
        return;
    m_scroll.stop();
    m_scroll.setStartValue(m_offset);
    m_scroll.setEndValue(target);
    m_scroll.start();
}

void GlassSegments::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Widening can leave room past the end: content of 500 at offset 200 goes back to 100 when the
    // width grows to 400.
    m_offset = std::clamp(m_offset, 0.0, std::max(0.0, contentWidth() - width()));
}

void GlassSegments::paintEvent(QPaintEvent*)
{
    const double ratio = devicePixelRatioF();
    // The strip gets its own transparent image because the DestinationIn mask would otherwise cut
    // into the background already painted behind the widget.
    QImage strip((size() * ratio), QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(ratio);
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-m_offset, 0);
        p.setFont(segmentFont());
        for (const Piece& piece : m_pieces) {
            const bool selected = piece.option >= 0 && m_options[piece.option].value == m_selection;
            p.setPen(piece.option < 0 ? Palette::faded(Palette::faint, 0.6)
                    : selected        ? Palette::text
                                      : Palette::faint);
            p.drawText(piece.frame, Qt::AlignLeft | Qt::AlignVCenter, piece.text);
        }
        if (!m_underline.isEmpty())
            Surfaces::fill(p, m_underline, underlineHeight / 2, Palette::bright);
        // Fade an edge only where it hides content.
        const Overflow hidden = overflow(m_offset, contentWidth(), width());
        // Drops the scroll shift, so the mask stays fixed to the widget's edges.
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient mask(0, 0, width(), 0);
        // Only the mask's alpha counts: 0 clears the edge, 1 keeps it. At a width of 360 the
        // full-strength part runs from 28 / 360 ≈ 0.08 to 1 − 36 / 360 = 0.9.
        mask.setColorAt(0, Palette::black(hidden.leading > 1 ? 0 : 1));
        mask.setColorAt(std::min(1.0, leadingFade / std::max(1, width())), Qt::black);
        mask.setColorAt(std::max(0.0, 1 - trailingFade / std::max(1, width())), Qt::black);
        mask.setColorAt(1, Palette::black(hidden.trailing > 1 ? 0 : 1));
        p.fillRect(rect(), mask);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, strip);
    if (m_keyboardFocus && hasFocus() && m_ringed >= 0 && m_ringed < m_options.size())
        paintKeyFocusRing(painter, labelFrame(m_options[m_ringed].value).adjusted(-5, -2, 5, 2));
}

void GlassSegments::mousePressEvent(QMouseEvent* event)
{
    // A press on a separator leaves −1, and the release then chooses nothing.
    m_pressed = -1;
    const double x = event->position().x() + m_offset;
    for (const Piece& piece : m_pieces) {
        if (piece.option >= 0 && x >= piece.frame.left() && x < piece.frame.right())
            m_pressed = piece.option;
    }
    event->accept();
}

void GlassSegments::mouseReleaseEvent(QMouseEvent* event)
{
    // Clearing the press here lets it count once. The release must be the left button's and
    // between the same label's left and right edges; the height isn't tested.
    const int pressed = std::exchange(m_pressed, -1);
    if (pressed < 0 || event->button() != Qt::LeftButton)
        return;
    const QRectF frame = labelFrame(m_options[pressed].value);
    if (event->position().x() < frame.left() || event->position().x() >= frame.right())
        return;
    choose(m_options[pressed].value);
}

void GlassSegments::choose(const QString& value)
{
    if (value == m_selection)
        return;
    setSelection(value);
    Q_EMIT selectionChanged(value);
}

void GlassSegments::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus = showsKeyFocusRing(event->reason());
    // The ring starts on the selected option, or on the first when the selection matches none.
    m_ringed = -1;
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options[i].value == m_selection)
            m_ringed = i;
    }
    if (m_ringed < 0 && !m_options.isEmpty())
        m_ringed = 0;
    update();
    QWidget::focusInEvent(event);
}

void GlassSegments::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

void GlassSegments::keyPressEvent(QKeyEvent* event)
{
    const int last = int(m_options.size()) - 1;
    if (last < 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    int ringed = m_ringed;
    switch (event->key()) {
    case Qt::Key_Left:
        ringed = std::max(0, ringed - 1);
        break;
    case Qt::Key_Right:
        ringed = std::min(last, ringed + 1);
        break;
    case Qt::Key_Home:
        ringed = 0;
        break;
    case Qt::Key_End:
        ringed = last;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_ringed >= 0)
            choose(m_options[m_ringed].value);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // A key moves the ring even after a click gave the focus.
    m_keyboardFocus = true;
    m_ringed = std::clamp(ringed, 0, last);
    scrollIntoView(m_options[m_ringed].value);
    update();
}

void GlassSegments::wheelEvent(QWheelEvent* event)
{
    // Ignoring the event lets a parent scroll instead. Past this test the content is wider than
    // the widget, so the clamp below has a positive upper bound.
    if (overflow(m_offset, contentWidth(), width()).fits) {
        event->ignore();
        return;
    }
    // Without pixel deltas, a wheel notch of 120 scrolls by 60.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 2 : event->pixelDelta();
    // A running scroll would overwrite the new offset on its next step.
    m_scroll.stop();
    m_offset = std::clamp(m_offset - (delta.x() != 0 ? delta.x() : delta.y()), 0.0, contentWidth() - width());
    update();
    event->accept();
}
