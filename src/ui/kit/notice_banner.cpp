/*
 * Builds a banner from a painted frame with a row of dot, text and cross, and shows or hides it by
 * animating an opacity effect. Text comes in through present(), which starts a fade only when the
 * presence of a text flips. The target state is kept in m_presented, set before the fade starts
 * and read again when it finishes to decide whether to hide the widget. The dot and the cross
 * measure the text's own font, so they stay on its first line when the text size changes.
 */
#include "ui/kit/notice_banner.h"

#include "ui/kit/container_bounds.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spring.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double noticeBannerTextSize = TypeScale::detail.size;
constexpr int dotSide = 6;

// The amber dot, its bottom 1 point below the first line's baseline.
class BaselineDot final : public QWidget {
public:
    explicit BaselineDot(QWidget* parent)
        : QWidget(parent)
    {
        follow();
        connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] { follow(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::warn);
        painter.drawEllipse(QRectF(0, height() - dotSide, dotSide, dotSide));
    }

private:
    // The widget is as high as the font's ascent plus 1, and the row aligns it to the top with the
    // text: an ascent of 11.4 rounds to 11, the height is 12, and the dot is painted from 6 to 12.
    void follow()
    {
        const QFontMetricsF metrics(monoFont(noticeBannerTextSize));
        setFixedSize(dotSide, int(std::lround(metrics.ascent())) + 1);
    }
};

// The amber wash and border.
class NoticeFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        Surfaces::fill(painter, frame, 8, Palette::faded(Palette::warn, 0.06));
        Surfaces::outline(painter, frame, 8, Palette::faded(Palette::warn, 0.2));
    }
};

}

NoticeBanner::NoticeBanner(std::function<void()> hide, QWidget* parent)
    : QWidget(parent)
    , m_frame(new NoticeFrame(this))
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    // Maximum keeps the banner from growing past its hint, so spare height in the window goes to
    // other widgets.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* insets = new QVBoxLayout(this);
    insets->setContentsMargins(Spacing::base, 0, Spacing::base, Spacing::base);
    insets->addWidget(m_frame);
    // Starts transparent, so the first fade in has 0 to rise from.
    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);

    m_row = new QHBoxLayout(m_frame);
    m_row->setContentsMargins(Spacing::wide, 9, Spacing::base, 9);
    m_row->setSpacing(Spacing::roomy);
    m_row->addWidget(new BaselineDot(m_frame), 0, Qt::AlignTop);

    m_text = new KitLabel(QString(), {.size = noticeBannerTextSize, .colour = Palette::soft});
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setWordWrap(true);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_row->addWidget(m_text, 1, Qt::AlignTop);
    ContainerBounds::keepTipsClear(m_text);

    m_hide = new PlainButton([] { return QSize(18, 18); },
        [](QPainter& painter, const QRectF& box) {
            // The frame keeps its size; the cross sits on the first line's middle.
            const double line = QFontMetricsF(monoFont(noticeBannerTextSize)).height();
            Icons::paint(painter, box.translated(0, (line - box.height()) / 2), QStringLiteral("xmark"),
                scaleFontSize(9), Palette::faint, QFont::DemiBold);
        },
        std::move(hide));
    m_hide->setObjectName(QStringLiteral("noticeHide"));
    m_hide->setAccessibleName(QStringLiteral("Hide"));
    m_hide->setCursor(Qt::PointingHandCursor);
    attachTip(m_hide, QStringLiteral("Hide until this changes"));
    m_row->addWidget(m_hide, 0, Qt::AlignTop);
    // The size and shift of the cross are worked out at each paint, so a repaint is enough to
    // follow the text size.
    connect(&TextSize::shared(), &TextSize::indexChanged, m_hide, [this] { m_hide->update(); });
    // The class name is needed: plain hide would mean the constructor's parameter, which has
    // already been moved from.
    QWidget::hide();
}

void NoticeBanner::present(const std::optional<QString>& text)
{
    // Without a new text the old one stays in the label, so the words remain readable while the
    // banner fades out, and text() still returns them afterwards.
    if (text) {
        m_text->setText(*text);
        m_frame->setAccessibleName(*text);
    }
    // A changed text on a banner already shown ends here: the words are replaced and no fade
    // starts again.
    if (text.has_value() == m_presented)
        return;
    m_presented = text.has_value();
    fade(m_presented);
}

QString NoticeBanner::text() const { return m_text->givenText(); }

// Relies on the cross being the last item. With dot, text and cross the count is 3, so the first
// control goes in at index 2; the next goes in at 3, after the first and still before the cross.
void NoticeBanner::addTrailing(QWidget* control) { m_row->insertWidget(m_row->count() - 1, control, 0, Qt::AlignTop); }

void NoticeBanner::fade(bool in)
{
    // Deleting a running fade stops it without its finished signal, so it no longer drives the
    // opacity against the new one. The guarded pointer is null once a fade is gone, and deleting
    // null does nothing.
    delete m_fade;
    if (in)
        show();
    // Starting from the current opacity avoids a jump when the direction turns midway: a fade out
    // begun at 0.4 is at 0.2 at position 0.5. The clamp below holds the opacity in range if the
    // spring passes its end.
    const double from = m_opacity->opacity();
    const double to = in ? 1 : 0;
    m_fade = Motion::spring(
        this, Spring{0.5, 0.85},
        [this, from, to](
            double position) { m_opacity->setOpacity(std::clamp(from + (to - from) * position, 0.0, 1.0)); },
        QStringLiteral("noticeFade"));
    // Hiding waits for the end of the fade, so the banner keeps its place in the layout until it
    // has become invisible.
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        if (!m_presented)
            QWidget::hide();
    });
}
