/*
 * Shows a labelled on/off switch whose state lives in the shared settings store, not in the
 * widget. A click writes the opposite value, and the store's change signal then leads to follow(),
 * which renews the tip and slides the knob. Because the signal drives the movement, a change made
 * elsewhere under the same key moves this switch too.
 */
#include "ui/ask/show_commands_switch.h"

#include "platform/defaults.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spring.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

const QString label = QStringLiteral("show commands");
constexpr double gap = 8;
constexpr QSizeF capsule{24, 14};
constexpr double knob = 10;
constexpr Spring flip{0.18, 0.85};

}

// The knob's initial value comes from on(), which reads m_key, so m_key must stay declared before
// m_knob.
ShowCommandsSwitch::ShowCommandsSwitch(QString key, QWidget* parent)
    : QAbstractButton(parent)
    , m_key(std::move(key))
    , m_knob(on() ? 1 : 0)
{
    setObjectName(QStringLiteral("showCommandsSwitch"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    followTextSize(this);
    m_tip = attachTip(this, tip());
    connect(this, &QAbstractButton::clicked, this, [this] { Defaults::shared().set(m_key, !on()); });
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& changed) {
        if (changed == m_key)
            follow();
    });
}

bool ShowCommandsSwitch::on() const { return Defaults::shared().boolValue(m_key, false); }

QString ShowCommandsSwitch::tip() const
{
    return on() ? QStringLiteral("Steps read as sentences")
                : QStringLiteral("The real commands and what they printed, and the $ switch");
}

void ShowCommandsSwitch::follow()
{
    m_tip->setText(tip());
    // Starting from the knob's present place, not from 0 or 1, keeps a second flip during the
    // slide from jumping.
    const double from = m_knob;
    const double to = on() ? 1 : 0;
    Motion::spring(
        this, flip,
        [this, from, to](double position) {
            // Going from 1 to 0, a position of 0.25 puts the knob at 1 + (0 - 1) * 0.25 = 0.75.
            m_knob = from + (to - from) * position;
            update();
        },
        QStringLiteral("switchSpring"));
}

QSize ShowCommandsSwitch::sizeHint() const
{
    const double text = QFontMetricsF(TypeScale::detail.font()).horizontalAdvance(label);
    return {int(std::ceil(text + gap + capsule.width())), int(std::ceil(std::max(capsule.height(), 20.0)))};
}

void ShowCommandsSwitch::paintEvent(QPaintEvent*)
{
    // Colours follow the stored value at once; only the knob's place is animated.
    const bool isOn = on();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(TypeScale::detail.font());
    painter.setPen(isOn ? Palette::text : Palette::dim);
    const double textWidth = width() - gap - capsule.width();
    painter.drawText(QRectF(0, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, label);

    const QRectF track(width() - capsule.width(), (height() - capsule.height()) / 2, capsule.width(), capsule.height());
    Surfaces::fill(painter, track, capsule.height() / 2, isOn ? Palette::text : Palette::white(0.12));
    // The dot keeps 2 points clear at either end: 24 - 4 - 10 leaves 10 to travel, so its left
    // edge runs from 2 to 12 within the track.
    const double travel = capsule.width() - 4 - knob;
    const QRectF dot(track.left() + 2 + travel * m_knob, track.center().y() - knob / 2, knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isOn ? Palette::ink : Palette::dim);
    painter.drawEllipse(dot);
}
