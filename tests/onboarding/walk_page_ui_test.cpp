#include "onboarding/walk_slide.h"
#include "ui/onboarding/walk_page.h"
#include "ui/onboarding/walk_shot.h"

#include <QAccessible>

namespace {
// Its own names, apart from the files compiled with it.
namespace walk_page_ui_test {

// A reader hears a slide by its title, its counter and words inside it, and
// passes over the picture, whose meaning the words carry.
TEST(WalkPage, IsReadByItsTitleAndItsPictureIsPassedOver)
{
    WalkPage page(
        {QStringLiteral("Your inbox"), QStringLiteral("What waits on you, in one list."), QStringLiteral("inbox")},
        QStringLiteral("1 / 4"));
    page.show();
    QAccessibleInterface* slide = QAccessible::queryAccessibleInterface(&page);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->role(), QAccessible::Grouping);
    EXPECT_EQ(slide->text(QAccessible::Name), QStringLiteral("Your inbox"));

    auto* shot = page.findChild<WalkShot*>();
    ASSERT_NE(shot, nullptr);
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(shot);
    EXPECT_EQ(picture->role(), QAccessible::NoRole);
    EXPECT_TRUE(picture->state().invisible);
}

}
}
