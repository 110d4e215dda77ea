/*
 * Builds a rule with a line of two labels below it, the title and the detail. The title is fixed
 * at construction, while setDetail changes the second label and detail() reads it back from there,
 * so no separate copy is kept.
 */
#include "ui/missions/mission_section_header.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>

MissionSectionHeader::MissionSectionHeader(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_detail(new KitLabel(QString(), {.size = TypeScale::badge.size, .colour = Palette::dim}))
{
    auto* column = bareColumn(this, 18);
    column->addWidget(new Hairline(Palette::rule));
    auto* line = new QHBoxLayout;
    line->setSpacing(Spacing::base);
    line->addWidget(
        new KitLabel(title, {.size = TypeScale::badge.size, .colour = Palette::faint, .tracking = 1, .upper = true}));
    m_detail->setObjectName(QStringLiteral("sectionDetail"));
    line->addWidget(m_detail);
    line->addStretch(1);
    column->addLayout(line);
}

void MissionSectionHeader::setDetail(const QString& detail)
{
    m_detail->setText(detail);
    // An empty detail is hidden, so the layout keeps no spacing for it.
    m_detail->setVisible(!detail.isEmpty());
}

QString MissionSectionHeader::detail() const { return m_detail->givenText(); }
