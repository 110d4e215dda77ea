/*
 * Shows one option between two arrows, built once from a Values snapshot, and turns an arrow click
 * into a request for the neighbouring index. Both arrows lead to step, which leaves m_values and
 * the label as they are and only calls `choose`. The arrows' enabled state therefore also belongs
 * to the index given at construction.
 */
#include "ui/settings/choice_control.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"
#include "ui/settings/choice_arrow.h"

#include <QBoxLayout>

#include <algorithm>

ChoiceControl::ChoiceControl(Values values, QWidget* parent)
    : QWidget(parent)
    , m_values(std::move(values))
{
    // With three options last is 2: index 0 enables only the right arrow, index 2 only the left.
    const int last = int(m_values.options.size()) - 1;
    m_left =
        new ChoiceArrow(QStringLiteral("chevron.left"), m_values.index > 0, m_values.current, [this] { step(-1); });
    m_option =
        new KitLabel(m_values.options.value(m_values.index), {.size = TypeScale::body.size, .colour = Palette::bright});
    m_option->setAlignment(Qt::AlignCenter);
    m_option->setMinimumWidth(80);
    m_right =
        new ChoiceArrow(QStringLiteral("chevron.right"), m_values.index < last, m_values.current, [this] { step(+1); });
    m_left->setAccessibleName(QStringLiteral("previous choice"));
    m_right->setAccessibleName(QStringLiteral("next choice"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::tight);
    row->addWidget(m_left, 0, Qt::AlignVCenter);
    row->addWidget(m_option, 0, Qt::AlignVCenter);
    row->addWidget(m_right, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString ChoiceControl::shownOption() const { return m_option->givenText(); }

void ChoiceControl::step(int delta)
{
    // The arrows are enabled by index alone, so a disabled setting is stopped here.
    if (m_values.disabled || !m_values.choose || m_values.options.isEmpty())
        return;
    const int last = int(m_values.options.size()) - 1;
    // std::clamp needs last to be at least 0, which the empty check ensures.
    m_values.choose(std::clamp(m_values.index + delta, 0, last));
}
