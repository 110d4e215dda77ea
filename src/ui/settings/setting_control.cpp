/*
 * Turns a Kind into the widget for the end of a setting's row. make tests the alternatives one by
 * one and takes whatever is left as a Section, so a new alternative needs its own branch or
 * std::get throws. The widgets are created without a parent, and the caller has to take them over,
 * as SettingItemRow does.
 */
#include "ui/settings/setting_control.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"
#include "ui/settings/switch_pill.h"

#include <QBoxLayout>

namespace SettingControl {

namespace {

// A line of text that lets the mouse through to the row.
KitLabel* passiveText(const QString& text, KitLabel::Style style, const QString& name)
{
    auto* label = new KitLabel(text, style);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Fixed across, the text keeps its natural width and the rest of the row gives way.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

QColor hintColour(bool current) { return current ? Palette::soft : Palette::faint; }

QWidget* section(const Section& values, bool current)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("sectionControl"));
    // The labels inside already let the mouse through, but the box around them would still catch
    // it without its own attribute.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing::base);
    // Without a summary only the hint is added; a summary that is present but empty still gets its
    // label.
    if (values.summary)
        row->addWidget(passiveText(*values.summary, {.size = TypeScale::detail.size, .colour = Palette::dim},
                           QStringLiteral("summary")),
            0, Qt::AlignVCenter);
    const QString hint = values.unfolded ? QStringLiteral("↵ close") : QStringLiteral("↵ open");
    row->addWidget(
        passiveText(hint, {.size = TypeScale::detail.size, .colour = hintColour(current)}, QStringLiteral("fold")), 0,
        Qt::AlignVCenter);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

}

QWidget* make(Kind kind, bool current)
{
    if (const auto* toggle = std::get_if<Toggle>(&kind))
        return new SwitchPill(toggle->on);
    if (auto* choice = std::get_if<Choice>(&kind)) {
        // Whatever the caller put in `current` is overwritten, so the arrows agree with the row.
        // `kind` is this function's own copy, which is why its values can be moved out.
        choice->values.current = current;
        return new ChoiceControl(std::move(choice->values));
    }
    if (const auto* info = std::get_if<Info>(&kind))
        return passiveText(info->text, {.size = TypeScale::body.size, .colour = Palette::dim}, QStringLiteral("info"));
    if (const auto* action = std::get_if<Action>(&kind))
        return passiveText(QStringLiteral("↵ ") + action->label,
            {.size = TypeScale::detail.size, .colour = hintColour(current)}, QStringLiteral("action"));
    return section(std::get<Section>(kind), current);
}

}
