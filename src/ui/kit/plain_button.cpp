/*
 * A button without a look of its own, in two forms: one lays out labels added to a row, the other
 * takes its size and its painting from functions. Only the first form has m_row, so add and
 * addStretch are for that form alone. Hover and keyboard focus are tracked from events, and
 * paintEvent hands the hover state to the background and draws the focus ring on top. The free
 * functions at the end measure padded text and build a button of one label.
 */
#include "ui/kit/plain_button.h"

#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

PlainButton::PlainButton(int spacing, int paddingX, int height, QWidget* parent)
    : QAbstractButton(parent)
    , m_row(new QHBoxLayout(this))
{
    installKitAccessibility();
    m_row->setSpacing(spacing);
    m_row->setContentsMargins(paddingX, 0, paddingX, 0);
    // A height of 0 leaves the button as tall as its contents ask, as plainTextButton does.
    if (height > 0)
        setFixedHeight(height);
    // The Tab key can focus the button, but a click does not take the focus from where it is.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

PlainButton::PlainButton(std::function<QSize()> size, Look look, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_size(std::move(size))
    , m_background([look = std::move(look)](QPainter& painter, const QRectF& rect, bool) { look(painter, rect); })
{
    installKitAccessibility();
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, std::move(action));
}

void PlainButton::add(QWidget* label, int stretch)
{
    // The label lets the mouse through, so presses on it reach the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->addWidget(label, stretch, Qt::AlignVCenter);
    // Counted by the layout from now on, not only once the button shows.
    label->show();
}

void PlainButton::addStretch(int minimum)
{
    m_row->addSpacing(minimum);
    m_row->addStretch(1);
}

void PlainButton::setSelected(bool selected)
{
    // Setting the same value again must not tell a screen reader of a change.
    if (selected == m_selected)
        return;
    m_selected = selected;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void PlainButton::setBackground(Background background)
{
    m_background = std::move(background);
    update();
}

QSize PlainButton::sizeHint() const
{
    if (m_size)
        return m_size();
    // A maximum below Qt's limit means that a height was fixed. With a row hint of 20 and a fixed
    // height of 28 the hint is 28; with no fixed height it stays 20.
    return m_row->sizeHint().expandedTo(QSize(0, maximumHeight() < QWIDGETSIZE_MAX ? maximumHeight() : 0));
}

// The form with a size function has no row to ask and falls back to the base class.
QSize PlainButton::minimumSizeHint() const { return m_row ? m_row->minimumSize() : QAbstractButton::minimumSizeHint(); }

void PlainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_background)
        m_background(painter, QRectF(rect()), m_hover);
    if (m_keyboardFocus && hasFocus())
        paintKeyFocusRing(painter, QRectF(rect()));
}

void PlainButton::focusInEvent(QFocusEvent* event)
{
    // The reason for the focus decides about the ring, so it is noted here, where the event still
    // carries it.
    m_keyboardFocus = showsKeyFocusRing(event->reason());
    update();
    QAbstractButton::focusInEvent(event);
}

void PlainButton::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

void PlainButton::keyPressEvent(QKeyEvent* event)
{
    // Both keys click at once on the press; others, such as Space, keep the base class's handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PlainButton::enterEvent(QEnterEvent* event)
{
    setHover(true);
    QAbstractButton::enterEvent(event);
}

void PlainButton::leaveEvent(QEvent* event)
{
    setHover(false);
    QAbstractButton::leaveEvent(event);
}

bool PlainButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void PlainButton::setHover(bool hover)
{
    // Repainting and the signal happen only on a real change, so repeated enter events stay
    // silent.
    if (m_hover == hover)
        return;
    m_hover = hover;
    update();
    Q_EMIT hoverChanged(hover);
}

QSize paddedTextSize(const QString& text, const QFont& font, double sides, int height)
{
    // Rounded up so that the text is not cut: an advance of 41.3 with sides of 8 makes 57.3, hence
    // 58.
    return {int(std::ceil(QFontMetricsF(font).horizontalAdvance(text) + 2 * sides)), height};
}

PlainButton* plainTextButton(const QString& text, const QColor& colour, double size, QWidget* parent)
{
    auto* button = new PlainButton(0, 0, 0, parent);
    button->add(new KitLabel(text, {.size = size, .colour = colour}, button));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
