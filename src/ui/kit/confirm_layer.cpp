/*
 * Turns the current confirmation request into a card of child widgets and keeps it in place.
 * showRequest() replaces the card, build() fills it, and place() positions it, again after a
 * resize or a layout change. cancel() and accept() do not touch the card: they clear the request
 * in the shared overlay state, and the card goes when showRequest() gets null. Event filters on
 * the card and its content queue their updates, so the widgets handle the event first.
 */
#include "ui/kit/confirm_layer.h"

#include "model/confirm_request.h"
#include "model/overlays.h"
#include "ui/kit/card_accessible.h"
#include "ui/kit/card_palette.h"
#include "ui/kit/confirm_placement.h"
#include "ui/kit/grain.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_bands.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int cardWidth = 300, padding = 12, spacing = 8;

TextStyle cardText(const QColor& colour, double lineSpacing = 0, int maxLines = 0)
{
    return {TypeScale::detail.font(), colour, lineSpacing, maxLines, Qt::AlignLeft};
}

}

ConfirmLayer::ConfirmLayer(OverlayLayer& layer, QWidget* parent)
    : QWidget(parent)
    , m_layer(layer)
{
    setObjectName(QStringLiteral("confirmLayer"));
    Grain::follow(this);
    m_fade.setParent(this);
    m_fade.setObjectName(QStringLiteral("confirmFade"));
    m_fade.setDuration(140);
    m_fade.setEasingCurve(QEasingCurve::OutCubic);
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { fadeTo(v.toDouble()); });
    // At rest the layer draws without the effect's extra pass.
    connect(&m_fade, &QVariantAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    hide();
}

// The first step of a fade makes the effect. Clearing it when the fade finishes deletes it, which
// nulls the QPointer, so the next fade makes a new one; a fade restarted midway reuses the one in
// place.
void ConfirmLayer::fadeTo(double opacity)
{
    if (!m_fadeEffect) {
        m_fadeEffect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_fadeEffect);
    }
    m_fadeEffect->setOpacity(opacity);
    // Under the effect, a repaint of the layer leaves out what a scroll area
    // inside the card holds (the start card's inputs): each step repaints it.
    if (m_card) {
        for (QWidget* widget : m_card->findChildren<QWidget*>())
            widget->update();
    }
}

bool ConfirmLayer::needsControl(const ConfirmRequest& request)
{
    return request.destructive || request.warning.has_value();
}

void ConfirmLayer::showRequest(std::shared_ptr<const ConfirmRequest> request)
{
    if (request == m_request)
        return;
    // A new request object with the current one's id rebuilds the card but does not fade in again,
    // so updating an open card does not make it blink.
    const bool newCard = !m_request || !request || m_request->id != request->id;
    m_request = std::move(request);
    if (m_card) {
        m_card->hide();
        // Deleted later, not at once, because this can run inside a click signal of one of the
        // card's own buttons.
        m_card->deleteLater();
        m_card = nullptr;
    }
    if (!m_request) {
        hide();
        return;
    }
    build();
    show();
    raise();
    place();
    if (newCard) {
        m_fade.stop();
        m_fade.start();
    }
}

void ConfirmLayer::build()
{
    const ConfirmRequest& r = *m_request;
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("confirmCard"));
    card->setPalette(cardPalette(card->palette()));
    card->setAccessibleName(r.title);
    CardAccessible::markAsCard(card, true);
    card->setFixedWidth(cardWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    column->addWidget(new TextBlock(r.title, cardText(Palette::text), card));
    if (r.subject)
        column->addWidget(new TextBlock(*r.subject, cardText(Palette::dim, 0, 1), card));
    if (r.warning)
        column->addWidget(new TextBlock(QStringLiteral("✕ ") + *r.warning, cardText(Palette::danger), card));
    column->addWidget(new TextBlock(r.message, cardText(Palette::dim, 2), card));
    if (r.content) {
        column->addSpacing(Spacing::tight);
        // The card becomes this widget's parent and deletes it along with itself, so the callback
        // must return a widget that nothing else owns, a fresh one for each build().
        QWidget* content = r.content();
        content->setParent(card);
        column->addWidget(content);
        // The confirm button follows edits made in the content.
        content->installEventFilter(this);
        for (QWidget* child : content->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    column->addSpacing(Spacing::snug);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Spacing::snug);
    buttons->addStretch(1);
    m_cancelButton = new StyledButton(QStringLiteral("cancel"), MiniButtonStyle{MiniButtonStyle::Tone::plain}, card);
    m_cancelButton->setObjectName(QStringLiteral("confirmCancel"));
    m_cancelButton->setKeyChip(QStringLiteral("esc"));
    m_confirmButton = new StyledButton(
        QString(), MiniButtonStyle{r.destructive ? MiniButtonStyle::Tone::danger : MiniButtonStyle::Tone::go}, card);
    m_confirmButton->setObjectName(QStringLiteral("confirmAccept"));
    m_confirmButton->setKeyChip(needsControl(r) ? QStringLiteral("Ctrl↵") : QStringLiteral("↵"));
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_confirmButton);
    column->addLayout(buttons);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &ConfirmLayer::cancel);
    connect(m_confirmButton, &QAbstractButton::clicked, this, &ConfirmLayer::accept);
    m_card = card;
    // Content that grows or shrinks (the text size changed) moves the card's edges.
    card->installEventFilter(this);
    refreshConfirm();
    card->show();
}

void ConfirmLayer::refreshConfirm()
{
    if (!m_request || !m_confirmButton)
        return;
    // A label callback wins over the fixed confirm text, and a request without an enabled callback
    // can be confirmed at any time. Both callbacks are asked afresh on each call.
    m_confirmButton->setText(m_request->label ? m_request->label() : m_request->confirm);
    m_confirmButton->setEnabled(!m_request->enabled || m_request->enabled());
    m_confirmButton->updateGeometry();
}

void ConfirmLayer::place()
{
    if (!m_card || !m_request)
        return;
    // Applies pending layout changes first, so the height below is that of the current content.
    m_card->layout()->activate();
    // heightForWidth() is -1 when nothing in the layout depends on the width; the size hint's
    // height is used then.
    const QSize size(cardWidth,
        m_card->heightForWidth(cardWidth) > 0 ? m_card->heightForWidth(cardWidth) : m_card->sizeHint().height());
    // Anchor and container frames share the coordinates of frameOf(), while the card is placed in
    // this widget's own, so this widget's origin is subtracted: an anchor at x 250 with the origin
    // at x 50 becomes x 200.
    const QPointF origin = m_layer.frameOf(this).topLeft();
    std::optional<QRectF> anchor, container;
    if (m_request->anchor) {
        if ((anchor = m_layer.anchors().frame(*m_request->anchor)))
            anchor = anchor->translated(-origin);
        if ((container = m_layer.anchors().container(*m_request->anchor)))
            container = container->translated(-origin);
    }
    m_anchored = anchor.has_value();
    m_card->setGeometry(QRectF(placeConfirmCard(this->size(), anchor, container, size), size).toRect());
    // The card's background is drawn by this layer in paintEvent(), so a moved card needs the
    // layer repainted.
    update();
}

void ConfirmLayer::cancel() { m_layer.state().setConfirm(nullptr); }

void ConfirmLayer::accept()
{
    // Checked again here because accept() is public and can be called without the button, whose
    // disabled state would not stop it.
    if (!m_request || (m_request->enabled && !m_request->enabled()))
        return;
    // Copied first because clearing the state can release the request that holds it. Closing comes
    // before the action so that a further confirmation opened by the action is not cleared
    // straight after.
    const std::function<void()> action = m_request->action;
    m_layer.state().setConfirm(nullptr);
    if (action)
        action();
}

bool ConfirmLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_card) {
        if (event->type() == QEvent::LayoutRequest)
            QMetaObject::invokeMethod(this, &ConfirmLayer::place, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::FocusOut:
        // After the content has handled it.
        QMetaObject::invokeMethod(this, &ConfirmLayer::refreshConfirm, Qt::QueuedConnection);
        break;
    case QEvent::ChildAdded:
        // Rows the content makes later (people or labels still loading) are followed too.
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType()) {
            child->installEventFilter(this);
            // The new child may already have descendants, whose own ChildAdded events went to
            // their parents before the filter was there.
            for (QWidget* below : child->findChildren<QWidget*>())
                below->installEventFilter(this);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ConfirmLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void ConfirmLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RowBands::fill(painter, rect(), Palette::black(m_anchored ? 0.001 : 0.4));
    if (m_card)
        Surfaces::card(painter, m_card->geometry());
}

void ConfirmLayer::mousePressEvent(QMouseEvent* event)
{
    // Accepted in both cases so that the press does not pass on to the parent widget; only a press
    // outside the card, or with no card, cancels.
    event->accept();
    if (!m_card || !m_card->geometry().contains(event->position().toPoint()))
        cancel();
}
