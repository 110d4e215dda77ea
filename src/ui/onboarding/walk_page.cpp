/*
 * Stacks a slide's counter, title, body and picture in one column, built once in the constructor
 * and not changed afterwards, so a different slide needs a new page.
 */
#include "ui/onboarding/walk_page.h"

#include "onboarding/walk_slide.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/card_accessible.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_block.h"
#include "ui/kit/type_scale.h"
#include "ui/onboarding/walk_shot.h"
#include "ui/shell/shell_text.h"

#include <QBoxLayout>

WalkPage::WalkPage(const WalkSlide& slide, const QString& counter, QWidget* parent)
    : QWidget(parent)
{
    // Read as one slide by its title; the counter is one of its texts.
    setAccessibleName(slide.title);
    CardAccessible::markAsCard(this, false);
    QVBoxLayout* column = bareColumn(this, 0);

    auto* count = ShellText::mono(counter, TypeScale::secondary.size, Palette::faint);
    count->setObjectName(QStringLiteral("counter"));
    column->addWidget(count, 0, Qt::AlignHCenter);

    column->addSpacing(Spacing::roomy);
    auto* title = new KitLabel(
        slide.title, {.size = TypeScale::title.size, .weight = QFont::Medium, .colour = Palette::text, .mono = false});
    title->setObjectName(QStringLiteral("title"));
    column->addWidget(title, 0, Qt::AlignHCenter);

    column->addSpacing(Spacing::roomy);
    auto* body = new TextBlock(slide.body,
        {.font = TypeScale::body.font(), .colour = Palette::dim, .lineSpacing = 3, .alignment = Qt::AlignHCenter});
    body->setObjectName(QStringLiteral("body"));
    // The body wraps at the picture's width, 580, so a long text grows downwards and stays within
    // the picture's edges.
    body->setWrapWidth(WalkShot::frame.width());
    column->addWidget(body);

    column->addSpacing(22);
    column->addWidget(new WalkShot(slide.shot), 0, Qt::AlignHCenter);
    // Spare height gathers below the picture, so the counter stays at the top of the page whatever
    // the length of the body.
    column->addStretch(1);
}
