/*
 * Builds the header lines and the links in them. headerLine() sets up the fixed height, the
 * stretch and the trailing view; each constructor then inserts its leading parts at the front,
 * before that stretch. CrumbHeader makes a CrumbLink of a step with an action and a label of any
 * other. A link's mouse, key and Escape presses all end in clicked(), which runs the action.
 */
#include "ui/kit/screen_headers.h"

#include "ui/kit/fonts.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/palette.h"
#include "ui/kit/screen_shortcut.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QShortcut>

namespace {

constexpr int lineHeight = 28, below = 10;

KitLabel::Style headingStyle(const QColor& colour) { return ListHeading::style(colour); }

KitLabel* detailLabel(const QString& detail, QWidget* parent)
{
    return new KitLabel(
        detail, {TypeScale::caption.size, QFont::Medium, Palette::dim, true, 0, false, Qt::ElideRight}, parent);
}

// The row shared by both headers: leading texts, a spacer of at least 12, the trailing view.
QHBoxLayout* headerLine(QWidget* header, QWidget* trailing)
{
    // 28 + 10 = 38 points in all; the bottom margin of 10 keeps the contents in the upper 28.
    header->setFixedHeight(lineHeight + below);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, below);
    row->setSpacing(Spacing::roomy);
    if (trailing) {
        trailing->setParent(header);
        row->addSpacing(Spacing::loose);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    // Goes in front of the trailing view's spacing. Callers must insert their parts before it, or
    // they end up at the right.
    row->insertStretch(0, 1);
    return row;
}

}

TabHeader::TabHeader(const QString& title, std::optional<QString> detail, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
{
    QHBoxLayout* row = headerLine(this, trailing);
    // Counts the leading parts: the title lands at 0, the detail at 1, and the stretch moves to 2.
    int at = 0;
    row->insertWidget(at++, new KitLabel(title, headingStyle(Palette::faint), this), 0, Qt::AlignVCenter);
    m_detail = detailLabel(detail.value_or(QString()), this);
    // The label is made even without a detail, so setDetail() has one to fill; while hidden it
    // takes no room in the row.
    m_detail->setVisible(detail.has_value());
    row->insertWidget(at++, m_detail, 0, Qt::AlignVCenter);
}

void TabHeader::setDetail(const std::optional<QString>& detail)
{
    m_detail->setText(detail.value_or(QString()));
    m_detail->setVisible(detail.has_value());
}

CrumbHeader::CrumbHeader(
    const QList<CrumbStep>& steps, std::optional<QString> detail, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
{
    QHBoxLayout* row = headerLine(this, trailing);
    auto* trail = new QHBoxLayout;
    trail->setSpacing(Spacing::base);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (i > 0) {
            auto* separator = new KitLabel(QStringLiteral("/"),
                {TypeScale::caption.size, QFont::Normal, Palette::faded(Palette::faint, 0.7)}, this);
            trail->addWidget(separator, 0, Qt::AlignVCenter);
        }
        const CrumbStep& step = steps[i];
        if (step.action) {
            // Of three steps, the one at index 1 answers Escape. With a single step the comparison
            // is with -1, so none does. A step before the last without an action gets no link and
            // so no Escape.
            trail->addWidget(new CrumbLink(step.title, i == steps.size() - 2, step.action, this), 0, Qt::AlignVCenter);
        } else {
            KitLabel::Style style = headingStyle(Palette::text);
            style.elide = Qt::ElideMiddle;
            style.upper = !step.keepCase;
            trail->addWidget(new KitLabel(step.title, style, this), 0, Qt::AlignVCenter);
        }
    }
    // The detail sits inside the trail, spaced like a step. Unlike TabHeader's it can't be changed
    // later, as no pointer to it is kept.
    if (detail)
        trail->addWidget(detailLabel(*detail, this), 0, Qt::AlignVCenter);
    row->insertLayout(0, trail);
}

CrumbLink::CrumbLink(const QString& title, bool escape, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_escape(escape)
{
    setText(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    keepKeyFocusRing(this);
    followTextSize(this);
    // `action` must hold a function, since calling an empty one throws; CrumbHeader makes links
    // only for steps that have one.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    if (escape) {
        // The shortcut is the link's child and goes away with it. It calls click(), so a disabled
        // link ignores Escape too.
        auto* shortcut = new ScreenShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(shortcut, &QShortcut::activated, this, &QAbstractButton::click);
    }
    attachTip(this, QStringLiteral("Back to ") + title.toLower(),
        escape ? std::optional<QString>(QStringLiteral("esc")) : std::nullopt);
}

QSize CrumbLink::sizeHint() const
{
    // Font and upper-casing must match paintEvent(), or the text outgrows the link.
    const QFont font = ListHeading::font();
    const QFontMetricsF metrics(font);
    // toSize() rounds to the nearest whole, which could cut the text: an advance of 40.4 would
    // give 40, but with the extra 1 it gives 41.
    return QSizeF(metrics.horizontalAdvance(text().toUpper()) + 1, metrics.height() + 2).toSize();
}

void CrumbLink::paintEvent(QPaintEvent*)
{
    const QFont font = ListHeading::font();
    const QFontMetricsF metrics(font);
    QPainter painter(this);
    painter.setFont(font);
    painter.setPen(m_hover ? Palette::dim : Palette::faint);
    // drawText() takes the baseline, not the top: in a height of 20, a font 16 high with an ascent
    // of 12 is drawn at 2 + 12 = 14.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(0, baseline), text().toUpper());
    if (m_hover) {
        const double y = baseline + metrics.underlinePos();
        // At least 1 thick, so that a thin font's underline doesn't fade.
        painter.fillRect(QRectF(0, y, metrics.horizontalAdvance(text().toUpper()), std::max(1.0, metrics.lineWidth())),
            Palette::faint);
    }
}

void CrumbLink::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CrumbLink::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QAbstractButton* headerLink(const QString& title, const QString& glyph, std::function<void()> action, QWidget* parent)
{
    auto* button = new StyledButton(glyph + QLatin1Char(' ') + title, ChipButtonStyle{}, parent);
    // With the button as context, the connection ends when the button is destroyed. As with the
    // links, `action` must not be empty.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}
