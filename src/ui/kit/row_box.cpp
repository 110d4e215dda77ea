/*
 * Builds the box and its rows and turns input on a row into its action. RowBox stacks the optional
 * band and rule above a column that callers fill. BoxRow paints its light and hairline from flags
 * its events set: a left press arms the row, a release inside it runs the action, and a key runs
 * it at once.
 */
#include "ui/kit/row_box.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/box_card.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/outline_overlay.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int rowBoxPadX = int(BoxCard::padX);

void hairlineUnder(QPainter& painter, const QRect& rect)
{
    // Only the size of `rect` is used, so it has to start at the widget's origin.
    painter.fillRect(QRectF(0, rect.height() - 1, rect.width(), 1), Palette::rule);
}

}

RowBox::RowBox(QWidget* header, QWidget* parent)
    : QWidget(parent)
{
    auto* column = bareColumn(this, 0);
    if (header) {
        QWidget* band = BoxCard::headerBand(header);
        band->setParent(this);
        column->addWidget(band);
        auto* rule = new QWidget(this);
        rule->setFixedHeight(1);
        // A plain QWidget paints no background of its own; with this it fills itself with the
        // Window colour set below.
        rule->setAutoFillBackground(true);
        QPalette colours = rule->palette();
        colours.setColor(QPalette::Window, Palette::rule);
        rule->setPalette(colours);
        column->addWidget(rule);
    }
    m_content = new QVBoxLayout;
    m_content->setSpacing(0);
    column->addLayout(m_content);
    new OutlineOverlay(this, BoxCard::radius, Palette::rule);
}

void RowBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    BoxCard::fill(painter, rect());
}

BoxRow::BoxRow(bool last, double height, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_last(last)
    , m_action(std::move(action))
{
    // The fraction is cut off: 44.5 gives 44. The Minimum policy below still lets taller contents
    // make the row grow.
    setMinimumHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setFont(TypeScale::primary.font());
    m_content = new QHBoxLayout(this);
    m_content->setContentsMargins(rowBoxPadX, 0, rowBoxPadX, 0);
    m_content->setSpacing(Spacing::loose);
    // Without an action the row stays out of the Tab order and shows no ring.
    if (m_action) {
        setFocusPolicy(Qt::TabFocus);
        // Its labels and buttons cover the row: the ring goes over them.
        keepKeyFocusRingOver(this);
    }
}

void BoxRow::setLast(bool last)
{
    if (last == m_last)
        return;
    m_last = last;
    update();
}

void BoxRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (lit())
        painter.fillRect(rect(), Palette::white(0.035));
    if (!m_last)
        hairlineUnder(painter, rect());
}

void BoxRow::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void BoxRow::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void BoxRow::mousePressEvent(QMouseEvent* event)
{
    // The base class ignores the press, so it travels on to the parent widget.
    if (!m_action || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void BoxRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The press must have begun on this row too. Dragging out before letting go cancels the click,
    // and the flag is cleared either way.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && m_action)
        m_action();
}

void BoxRow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // The keypad's Enter carries KeypadModifier, so that one is let through; Shift+Return, for
    // example, goes to the base class.
    if (!m_action || !press || event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    m_action();
}
