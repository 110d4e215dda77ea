/*
 * Builds a row once from plain values as a single horizontal layout, from the marker to the key
 * hints. The constructor does all of the work; the wash and the click come from SettingsRow, which
 * is handed the current flag and the tap.
 */
#include "ui/settings/settings_row_frame.h"

#include "ui/kit/key_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>

// A width of 639 gives 124, and 640 gives 184.
int SettingsRowFrame::titleColumnWidth(double listWidth) { return listWidth < 640 ? 124 : 184; }

SettingsRowFrame::SettingsRowFrame(const Values& values, QWidget* parent)
    : SettingsRow(values.current, values.tap, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(34, Spacing::base, Spacing::loose, Spacing::base);
    row->setSpacing(Spacing::loose);
    row->addWidget(SettingsRow::marker(values.current), 0, Qt::AlignVCenter);

    auto* glyph = new KitLabel(values.glyph, {.size = TypeScale::primary.size, .colour = values.glyphColour});
    glyph->setObjectName(QStringLiteral("glyph"));
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setFixedWidth(12);
    row->addWidget(glyph, 0, Qt::AlignVCenter);

    m_title = new KitLabel(
        values.title, {.size = TypeScale::primary.size, .colour = values.titleColour, .elide = Qt::ElideRight});
    m_title->setObjectName(QStringLiteral("title"));
    // Without a column the title isn't held to a width, so the details of neighbouring rows need
    // not line up.
    if (values.titleColumn)
        m_title->setFixedWidth(*values.titleColumn);
    row->addWidget(m_title, 0, Qt::AlignVCenter);

    if (!values.detail.isEmpty()) {
        m_detail = new KitLabel(values.detail,
            {.size = TypeScale::secondary.size,
                .colour = values.detailColour,
                .elide = Qt::ElideRight,
                .wholeSentences = true});
        m_detail->setObjectName(QStringLiteral("detail"));
        row->addWidget(m_detail, 1, Qt::AlignVCenter);
    } else {
        // Takes the free width in the detail's place, so that the control and the hints still sit
        // at the right end.
        row->addStretch(1);
    }
    // The layout makes the row the control's parent, so the control is deleted with the row.
    if (values.control)
        row->addWidget(values.control, 0, Qt::AlignVCenter);
    for (const Hint& hint : values.hints) {
        auto* action = new KeyAction(hint.label, values.current, hint.action);
        // The hint keeps its own words as its name; the tip describes it.
        if (!hint.tip.isEmpty())
            attachTip(action, hint.tip);
        m_hints.append(action);
        row->addWidget(action, 0, Qt::AlignVCenter);
    }
    // A minimum and not a fixed height: taller contents can still stretch the row.
    setMinimumHeight(34);
}
