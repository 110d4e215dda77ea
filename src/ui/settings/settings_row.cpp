/*
 * Base of the settings rows: it paints the wash of the current row and turns a left click into a
 * call of the tap. Both are fixed at construction.
 */
#include "ui/settings/settings_row.h"

#include "ui/kit/decoration_accessible.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QMouseEvent>
#include <QPainter>

SettingsRow::SettingsRow(bool current, std::function<void()> tap, QWidget* parent)
    : QWidget(parent)
    , m_current(current)
    , m_tap(std::move(tap))
{
}

// The marker has the same fixed width in both forms, so what follows it doesn't shift when the
// cursor comes or goes.
KitLabel* SettingsRow::marker(bool current)
{
    auto* label = new KitLabel(current ? QStringLiteral("›") : QStringLiteral(" "),
        {.size = TypeScale::primary.size, .weight = QFont::Medium, .colour = Palette::bright});
    label->setObjectName(QStringLiteral("marker"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(10);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The row's selection tells a reader where the cursor is.
    DecorationAccessible::markAsDecoration(label);
    return label;
}

void SettingsRow::paintEvent(QPaintEvent*)
{
    if (!m_current)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, rect(), 7, Palette::white(0.06));
}

// A press of another button is ignored and goes on to the parent widget.
void SettingsRow::mousePressEvent(QMouseEvent* event) { event->setAccepted(event->button() == Qt::LeftButton); }

void SettingsRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the row cancels the click, and an empty tap does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tap)
        m_tap();
}
