// The kit's buttons that paint no ring of their own show the focus ring when
// a key gave them the focus, not a click, and Return presses them.

#include "ui/kit/button_styles.h"
#include "ui/kit/hover_icon.h"
#include "ui/kit/styled_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {
namespace key_focus_ring_ui_test {

// The button comes from a factory because the cases are built before main, when no QApplication
// exists and no widget may be made.
struct RingCase {
    const char* name;
    std::function<QAbstractButton*()> make;
};

class KeyFocusRingTest : public ::testing::TestWithParam<RingCase> { };

// grab() draws the widget in its present state, and QImage compares pixels, so two pictures differ
// as soon as a ring is painted.
QImage picture(QWidget* widget) { return widget->grab().toImage(); }

TEST_P(KeyFocusRingTest, ARingShowsOnlyForFocusGivenByKeyAndReturnPresses)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* other = new QWidget;
    other->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(other);
    QAbstractButton* button = GetParam().make();
    layout->addWidget(button);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    // Taken while the other widget has the focus: the look without a ring that later pictures are
    // held against.
    const QImage plain = picture(button);

    button->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(picture(button), plain) << "a click shows no ring";
    // The focus has to leave the button first: setFocus() on the widget that already has it sends
    // no event, so the new reason would go unseen.
    other->setFocus();
    button->setFocus(Qt::TabFocusReason);
    EXPECT_NE(picture(button), plain) << "Tab shows the ring";
    other->setFocus();
    EXPECT_EQ(picture(button), plain) << "the ring goes with the focus";

    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    // Keypad Enter has a key code of its own, so it is pressed besides Return.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 3);
}

INSTANTIATE_TEST_SUITE_P(Kit, KeyFocusRingTest,
    ::testing::Values(RingCase{"styled", [] { return new StyledButton(QStringLiteral("edit"), ChipButtonStyle{}); }},
        RingCase{"hoverIcon", [] { return new HoverIcon(QStringLiteral("xmark.circle"), true); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace key_focus_ring_ui_test
} // namespace
