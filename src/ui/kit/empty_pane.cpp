/*
 * Builds the pane shown when a main area has nothing to list and paints the card drawing above its
 * headline. The constructor reads the context once and stacks the drawing, title, message,
 * optional sync line and optional button between two equal stretches, which centre the stack
 * vertically. Afterwards only the sync line can be given new data, through setLastSync. The
 * drawing works from fixed measures, so its size hint and its paint code must add up to the same
 * height.
 */
#include "ui/kit/empty_pane.h"

#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/sync_line.h"
#include "ui/kit/text_block.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr double artPad = 20, artRowGap = 14, artMaxWidth = 380, paneBarHeight = 9;

}

EmptyCardArt::EmptyCardArt(QWidget* parent)
    : QWidget(parent)
{
    installKitAccessibility();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(int(artMaxWidth));
}

// Adds up to 40 + 26 + 27 + 22 + 56 + 6 = 177. paintEvent reaches the same figure: its pills start
// at 135, are 22 high and leave 20 below. A change to one sum needs the same change in the other.
QSize EmptyCardArt::sizeHint() const
{
    // Rows: the 26-point head, three bars, then 6 more above the 22-point pills.
    const double height = 2 * artPad + 26 + 3 * paneBarHeight + 22 + 4 * artRowGap + 6;
    return {int(artMaxWidth), int(height)};
}

void EmptyCardArt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor wash = Palette::white(0.07);
    Surfaces::outline(painter, rect(), 10, Palette::border);
    const double left = artPad, inner = width() - 2 * artPad;
    // Opacity goes back to 1 after each bar, so the next shape isn't dimmed by it. In a widget
    // narrower than both pads the inner width is negative, and the max turns such a bar into an
    // empty one.
    auto bar = [&](double x, double y, double w, double opacity) {
        painter.setOpacity(opacity);
        Surfaces::fill(painter, QRectF(x, y, std::max(0.0, w), paneBarHeight), 4.5, wash);
        painter.setOpacity(1);
    };
    double y = artPad;
    // The head row: a circle, two bars, and one more at the right end.
    Surfaces::outline(painter, QRectF(left, y, 26, 26), 13, Palette::border);
    const double barTop = y + (26 - paneBarHeight) / 2;
    bar(left + 26 + 10, barTop, 140, 1);
    bar(left + 26 + 10 + 140 + 10, barTop, 60, 0.6);
    // Placed from the right edge: at the full width of 380 it spans 316 to 360.
    bar(left + inner - 44, barTop, 44, 0.6);
    y += 26 + artRowGap;
    bar(left, y, std::min(inner, 300.0), 1);
    y += paneBarHeight + artRowGap;
    bar(left, y, std::min(inner, 260.0), 0.7);
    y += paneBarHeight + artRowGap;
    bar(left, y, std::min(inner, 200.0), 0.5);
    y += paneBarHeight + artRowGap + 6;
    Surfaces::fill(painter, QRectF(left, y, 70, 22), 11, wash);
    painter.setOpacity(0.6);
    Surfaces::fill(painter, QRectF(left + 78, y, 70, 22), 11, wash);
}

EmptyPane::EmptyPane(EmptyContext context, QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 0, 28, 0);
    outer->addStretch(1);
    auto* art = new EmptyCardArt(this);
    outer->addWidget(art, 0, Qt::AlignHCenter);
    outer->addSpacing(26);
    auto* title = new KitLabel(context.title, {TypeScale::title.size, QFont::Medium, Palette::text, false}, this);
    title->setAlignment(Qt::AlignHCenter);
    outer->addWidget(title);
    outer->addSpacing(Spacing::base);
    auto* message =
        new TextBlock(context.message, {TypeScale::primary.font(), Palette::dim, 3, 0, Qt::AlignHCenter}, this);
    message->setWrapWidth(420);
    outer->addWidget(message);
    if (context.showsSync) {
        outer->addSpacing(8 + 4);
        auto* sync = new SyncLine(context.lastSync, this);
        m_syncLine = sync;
        sync->setObjectName(QStringLiteral("syncLine"));
        sync->setFont(TypeScale::secondary.font());
        QPalette faint = sync->palette();
        faint.setColor(QPalette::WindowText, Palette::faint);
        sync->setPalette(faint);
        sync->setAlignment(Qt::AlignHCenter);
        outer->addWidget(sync);
    }
    if (context.action) {
        outer->addSpacing(8 + 10);
        auto* button = new StyledButton(context.action->label, GlassButtonStyle{28}, this);
        // The callback is copied into the connection because the context ends with the
        // constructor. Calling an empty std::function throws, hence the test.
        connect(button, &QAbstractButton::clicked, this, [run = context.action->run] {
            if (run)
                run();
        });
        outer->addWidget(button, 0, Qt::AlignHCenter);
    }
    outer->addStretch(1);
}

// Does nothing for a pane built without the sync line.
void EmptyPane::setLastSync(const std::optional<QDateTime>& lastSync)
{
    if (m_syncLine)
        m_syncLine->setLastSync(lastSync);
}
