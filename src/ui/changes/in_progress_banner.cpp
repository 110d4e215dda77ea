/*
 * Paints a card with a dot and a wrapped sentence while the working copy reports an operation in
 * progress, and hides itself otherwise. Changes of the screen state lead to apply, which sets
 * visibility and asks for a new layout and a repaint. The sentence is not stored: text builds it
 * anew each time, and textFrame measures it for both the height and the painting, so the two
 * agree.
 */
#include "ui/changes/in_progress_banner.h"

#include "changes/changes_screen_state.h"
#include "changes/changes_split.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"
#include "workingcopy/working_copy.h"

#include <QFontMetricsF>
#include <QEvent>
#include <QPainter>

#include <cmath>

using Change = ChangesScreenState::Change;

namespace {

constexpr double inProgressBannerInset = Spacing::roomy;
constexpr double dotSize = 6;
constexpr double dotGap = 8;
// Empty strip inside the widget under the card; heightForWidth adds it and paintEvent leaves it
// out of the card.
constexpr double below = 6;
constexpr double inProgressBannerRadius = 8;
constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont bannerFont() { return TypeScale::secondary.font(); }

}

InProgressBanner::InProgressBanner(ChangesScreenState& screen, QWidget* parent)
    : QWidget(parent)
    , m_copy(screen.copy())
{
    setObjectName(QStringLiteral("inProgressBanner"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    watch(this, screen.changes(), Change::inProgress | Change::status, [this] { apply(); });
    followTextSize(this);
    apply();
}

void InProgressBanner::apply()
{
    const bool shown = m_copy.inProgress().has_value();
    // Without a parent, showing would open a window of its own: it shows with
    // the parent it gets.
    if (parentWidget() || !shown)
        setVisible(shown);
    // The sentence may wrap to another number of lines now, so the layout has to ask for the
    // height again.
    updateGeometry();
    update();
}

bool InProgressBanner::event(QEvent* event)
{
    // The base class goes first. Qt hides a widget when its parent changes, so apply then has to
    // show it again.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        apply();
    return handled;
}

QString InProgressBanner::text() const
{
    const std::optional<QString>& operation = m_copy.inProgress();
    return operation ? ChangesSplit::inProgressText(*operation, m_copy.status().conflicts()) : QString();
}

QRectF InProgressBanner::textFrame(double width) const
{
    const double left = inProgressBannerInset + dotSize + dotGap;
    // At least 1, so a very narrow widget still gives the text a valid width to wrap in.
    const double room = std::max(1.0, width - left - inProgressBannerInset);
    // The height of 1e6 is just room enough that the measured text isn't bounded from below.
    const QRectF bounds = QFontMetricsF(bannerFont()).boundingRect(QRectF(0, 0, room, 1e6), textFlags, text());
    return QRectF(left, inProgressBannerInset, room, std::ceil(bounds.height()));
}

int InProgressBanner::heightForWidth(int width) const
{
    return int(std::ceil(textFrame(width).height() + 2 * inProgressBannerInset + below));
}

QSize InProgressBanner::sizeHint() const
{
    // A banner narrower than 300 is measured as if 300 wide, so its hint isn't a tall, thin
    // column.
    const int width = std::max(this->width(), 300);
    return {width, heightForWidth(width)};
}

QSize InProgressBanner::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 1))}; }

void InProgressBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(0, 0, width(), height() - below);
    Surfaces::fill(painter, card, inProgressBannerRadius, Palette::faded(Palette::warn, 0.06));
    const QFont font = bannerFont();
    const QFontMetricsF metrics(font);
    // The dot sits on the first line, centred on its small letters.
    const double firstBaseline = inProgressBannerInset + metrics.ascent();
    const double dotCentre = firstBaseline - metrics.xHeight() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::warn);
    painter.drawEllipse(QRectF(inProgressBannerInset, dotCentre - dotSize / 2, dotSize, dotSize));
    painter.setFont(font);
    painter.setPen(Palette::soft);
    // The font, flags and frame must be those textFrame measured with, or the lines would break
    // elsewhere and overrun the height.
    painter.drawText(textFrame(width()), textFlags, text());
}
