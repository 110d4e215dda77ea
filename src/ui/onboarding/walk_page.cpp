#include "ui/onboarding/walk_page.h"

#include "onboarding/walk_slide.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/text_block.h"
#include "ui/onboarding/walk_shot.h"
#include "ui/shell/shell_text.h"

#include <QBoxLayout>

WalkPage::WalkPage(const WalkSlide& slide, const QString& counter, QWidget* parent)
    : QWidget(parent)
{
    QVBoxLayout* column = bareColumn(this, 0);

    auto* count = ShellText::mono(counter, 11.5, Palette::faint);
    count->setObjectName(QStringLiteral("counter"));
    column->addWidget(count, 0, Qt::AlignHCenter);

    column->addSpacing(10);
    auto* title =
        new KitLabel(slide.title, {.size = 22, .weight = QFont::Medium, .colour = Palette::text, .mono = false});
    title->setObjectName(QStringLiteral("title"));
    column->addWidget(title, 0, Qt::AlignHCenter);

    column->addSpacing(10);
    auto* body = new TextBlock(
        slide.body, {.font = monoFont(12.5), .colour = Palette::dim, .lineSpacing = 3, .alignment = Qt::AlignHCenter});
    body->setObjectName(QStringLiteral("body"));
    body->setWrapWidth(WalkShot::frame.width());
    column->addWidget(body);

    column->addSpacing(22);
    column->addWidget(new WalkShot(slide.shot), 0, Qt::AlignHCenter);
    column->addStretch(1);
}
