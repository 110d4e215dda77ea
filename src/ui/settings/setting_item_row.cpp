/*
 * Lays a setting out as marker, title, detail and control, with the list's width and the error
 * flag deciding the shape. A narrow row without an error has no detail label, so detailLabel() is
 * null there and a stretch fills the gap. The flags are read once, at construction.
 */
#include "ui/settings/setting_item_row.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>

SettingItemRow::SettingItemRow(const Values& values, QWidget* control, QWidget* parent)
    : SettingsRow(values.current, values.tap, parent)
    , m_control(control)
{
    // The limit itself is not narrow: 640 gives a title of 230, 639 one of 150.
    const bool narrow = values.listWidth < narrowWidth;
    auto* row = new QHBoxLayout(this);
    // A wrapped error can outgrow the minimum height of 38, so it gets its own space above and
    // below.
    row->setContentsMargins(12, values.error ? 9 : 0, 12, values.error ? 9 : 0);
    row->setSpacing(Spacing::loose);
    row->addWidget(SettingsRow::marker(values.current), 0, Qt::AlignVCenter);

    m_title = new KitLabel(values.title,
        {.size = TypeScale::primary.size,
            .colour = values.current ? Palette::bright : Palette::soft,
            .elide = Qt::ElideRight});
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedWidth(narrow ? 150 : 230);
    row->addWidget(m_title, 0, Qt::AlignVCenter);

    if (!narrow || values.error) {
        m_detail = new KitLabel(values.detail,
            {.size = TypeScale::secondary.size,
                .colour = values.error ? Palette::danger : Palette::faint,
                .elide = values.error ? Qt::ElideNone : Qt::ElideRight});
        m_detail->setObjectName(QStringLiteral("detail"));
        // An error says all it has to say, on as many lines as it needs.
        m_detail->setWordWrap(values.error);
        // Height for width lets the row grow with the wrapped lines, and Minimum keeps the layout
        // from squeezing them below that height.
        QSizePolicy policy(QSizePolicy::Expanding, values.error ? QSizePolicy::Minimum : QSizePolicy::Preferred);
        policy.setHeightForWidth(values.error);
        m_detail->setSizePolicy(policy);
        // Aligned, a label keeps the height of its unwrapped hint.
        if (values.error)
            row->addWidget(m_detail, 1);
        else
            row->addWidget(m_detail, 1, Qt::AlignVCenter);
    } else {
        row->addStretch(1);
    }
    // The row owns the control from here on and deletes it with itself; it must not be null.
    m_control->setParent(this);
    row->addWidget(m_control, 0, Qt::AlignVCenter);
    setMinimumHeight(38);
    // The effect fades the row together with its children, the control included. It changes only
    // the drawing, so the row still gets its clicks.
    if (values.disabled) {
        auto* faint = new QGraphicsOpacityEffect(this);
        faint->setOpacity(0.45);
        setGraphicsEffect(faint);
    }
}
