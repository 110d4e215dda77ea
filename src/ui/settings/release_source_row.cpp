/*
 * Builds the row that switches between shipped releases and the beta. The row runs `tap` through
 * SettingsRow, while each chip calls `pick` with its own fixed value. Which chip looks picked
 * comes only from `showBeta` at construction, so a click changes nothing here until the owner
 * builds the row again.
 */
#include "ui/settings/release_source_row.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>

namespace {

PlainButton* sourceChip(const QString& label, bool picked, std::function<void()> pick)
{
    auto* chip = new PlainButton(0, 6, 20);
    chip->setObjectName(label);
    chip->add(new KitLabel(label,
        {.size = TypeScale::secondary.size,
            .weight = QFont::Medium,
            .colour = picked ? Palette::bright : Palette::faint}));
    if (picked)
        chip->setBackground([](QPainter& painter, const QRectF& frame, bool) {
            Surfaces::fill(painter, frame, 4, Palette::white(0.10));
        });
    // The picked chip is connected too, so clicking it calls `pick` again with the value already
    // shown. The connection ends with the chip.
    QObject::connect(chip, &QAbstractButton::clicked, chip, std::move(pick));
    return chip;
}

}

ReleaseSourceRow::ReleaseSourceRow(const Values& values, QWidget* parent)
    : SettingsRow(values.current, values.tap, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Spacing::loose, 0, Spacing::loose, 0);
    row->setSpacing(Spacing::loose);
    row->addWidget(SettingsRow::marker(values.current), 0, Qt::AlignVCenter);
    // A width of exactly 640 counts as wide. The limit and the title widths, 230 and 150, match
    // those of SettingItemRow, so the titles keep the same column.
    const bool wide = values.listWidth >= 640;
    auto* show = new KitLabel(QStringLiteral("Show"),
        {.size = TypeScale::primary.size, .colour = values.current ? Palette::bright : Palette::soft});
    show->setFixedWidth(wide ? 230 : 150);
    row->addWidget(show, 0, Qt::AlignVCenter);
    if (wide) {
        auto* explanation = new KitLabel(values.showBeta
                ? QStringLiteral("The latest beta: everything since v") + values.newestShipped + QLatin1Char('.')
                : QStringLiteral("The newest %1 releases, newest first.").arg(5),
            {.size = TypeScale::secondary.size, .colour = Palette::faint, .elide = Qt::ElideRight});
        explanation->setObjectName(QStringLiteral("explanation"));
        row->addWidget(explanation, 1, Qt::AlignVCenter);
    }
    // On a wide list the explanation already takes the spare width. Without it, this stretch has
    // to push the chips to the end.
    row->addStretch(wide ? 0 : 1);
    row->addSpacing(Spacing::loose);
    // The chips outlive this constructor and `values` is only a reference, so each lambda keeps
    // its own copy. `pick` must be set, as the chips call it without a check.
    const auto pick = values.pick;
    m_releases = sourceChip(QStringLiteral("releases"), !values.showBeta, [pick] { pick(false); });
    m_beta = sourceChip(QStringLiteral("beta"), values.showBeta, [pick] { pick(true); });
    auto* chips = new QHBoxLayout;
    chips->setSpacing(Spacing::snug);
    chips->addWidget(m_releases);
    chips->addWidget(m_beta);
    row->addLayout(chips);
    setMinimumHeight(38);
}
