/*
 * Moves a panel in and out with one animation: entering drives the progress from 0 to 1, leaving
 * takes it from where it stands back to 0. `paintEvent` derives the backdrop, the shadow and the
 * panel's picture from that progress while the real panel is hidden. `finished` serves both
 * directions and tells them apart by `m_leaving`: it either swaps the picture for the live panel
 * and hands over the keys, or schedules the sheet's deletion. Event filters on the host and the
 * panel keep the geometry current.
 */
#include "ui/kit/centred_sheet.h"

#include "ui/kit/palette.h"
#include "ui/kit/row_bands.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/widget_picture.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double cardRadius = 10;
constexpr double shadowBlur = 30;
constexpr double shadowDrop = 12;

}

CentredSheet::CentredSheet(QWidget* panel, QWidget* host, std::optional<int> top)
    : QWidget(host)
    , m_panel(panel)
    , m_top(top)
{
    setObjectName(QStringLiteral("sheet"));
    // Read before the panel is taken over and shown, while the focus is still where the user left
    // it.
    m_opener = QApplication::focusWidget();
    panel->setParent(this);
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { progressed(value.toDouble()); });
    connect(&m_animation, &QVariantAnimation::finished, this, &CentredSheet::finished);
    host->installEventFilter(this);
    panel->installEventFilter(this);
    setGeometry(host->rect());
    // Called directly because the sheet is still hidden, and its resize event waits until it
    // shows.
    placePanel();
    // The picture is taken once the panel has its size, before it shows.
    m_picture = widgetPicture(panel);
    panel->hide();
    show();
    raise();
    m_animation.start();
}

void CentredSheet::dismiss()
{
    if (m_leaving)
        return;
    m_leaving = true;
    // The keys go back to the control that had them when the sheet came, before
    // hiding the panel would hand them to the window's first control.
    QWidget* focused = QApplication::focusWidget();
    // Focus that has meanwhile moved to a control outside the sheet is left there.
    if (m_opener && m_opener->isVisible() && m_opener->isEnabled() && (!focused || isAncestorOf(focused)))
        m_opener->setFocus(Qt::OtherFocusReason);
    if (m_panel) {
        // Taken afresh, so the panel leaves with its present content, such as typed text.
        m_picture = widgetPicture(m_panel);
        m_panel->hide();
    }
    m_animation.stop();
    // A dismissal during the entry turns round without a jump: at 0.4 it runs from 0.4 to 0.
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(0.0);
    m_animation.start();
}

void CentredSheet::settle()
{
    // Reaching the full duration ends the animation, so `finished` runs within this call.
    if (m_animation.state() == QAbstractAnimation::Running)
        m_animation.setCurrentTime(m_animation.duration());
}

void CentredSheet::progressed(double progress)
{
    m_progress = progress;
    update();
}

void CentredSheet::finished()
{
    if (m_leaving) {
        deleteLater();
        return;
    }
    m_progress = 1;
    m_picture = QPixmap();
    if (m_panel) {
        m_panel->show();
        // The field the panel chose while hidden (its first input) takes the
        // keys, else the panel itself.
        QWidget* chosen = m_panel->focusWidget();
        (chosen ? chosen : m_panel.data())->setFocus();
    }
    update();
}

void CentredSheet::placePanel()
{
    if (!m_panel)
        return;
    // The minimum size also covers a panel whose size hint is invalid.
    const QSize size = m_panel->sizeHint().expandedTo(m_panel->minimumSize());
    m_panel->resize(size);
    m_panel->move((width() - size.width()) / 2, m_top ? *m_top : (height() - size.height()) / 2);
}

bool CentredSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Placing resizes the panel again, but a resize to the same size sends no event, so this
    // settles.
    if (watched == m_panel && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        placePanel();
    return QWidget::eventFilter(watched, event);
}

void CentredSheet::resizeEvent(QResizeEvent*) { placePanel(); }

void CentredSheet::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // During the entry the panel is hidden and clicks on its place land here, so its rectangle is
    // ruled out by hand.
    if (m_backdropAction && !m_leaving && !(m_panel && m_panel->geometry().contains(event->position().toPoint())))
        m_backdropAction();
}

void CentredSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RowBands::fill(painter, rect(), QColor(0, 0, 0, int(255 * backdropOpacity * m_progress)));
    if (!m_panel)
        return;
    const QRectF frame = m_panel->geometry();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_progress);
    // With the panel's bottom at 240, the shift is -241 at progress 0, -120.5 at one half and 0 at
    // the end.
    if (m_top) {
        // From just above the top edge down to its place.
        painter.translate(0, -(frame.bottom() + 1) * (1 - m_progress));
    } else {
        // Grows about the panel's centre, from 0.97 through 0.985 at half progress to 1.
        const double scale = startScale + (1 - startScale) * m_progress;
        painter.translate(frame.center());
        painter.scale(scale, scale);
        painter.translate(-frame.center());
    }
    // The card's shadow lies outside the panel, so the sheet draws it.
    Surfaces::shadow(painter, frame, cardRadius, shadowBlur, QPointF(0, shadowDrop), Palette::black(0.5));
    // Once entered there is no picture, and the live child widget shows over the shadow.
    if (!m_picture.isNull())
        painter.drawPixmap(frame, m_picture, QRectF(m_picture.rect()));
}
