/*
 * Drives the confirmation card through the shared state and checks what a user would see and
 * cause. A request put into the state makes the layer show a card; a key or click then either
 * closes it and runs the request's action, or closes it without running anything. The tests read
 * both ends: whether the state still holds a request, and how often the action ran. They also
 * cover where the card lands beside a named anchor, or in the middle when the name is unknown.
 */
#include "support/overlay_fixture.h"

#include "model/confirm_request.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/confirm_layer.h"
#include "ui/kit/container_bounds.h"
#include "ui/kit/styled_button.h"

#include <QAccessible>
#include <QCheckBox>
#include <QVBoxLayout>
#include <QPushButton>

namespace {
// Its own names, apart from the files compiled with it.
namespace confirm_ui_test {

class ConfirmTest : public OverlayFixture {
protected:
    ConfirmTest()
    {
        merge = new QPushButton(QStringLiteral("merge"), &window);
        merge->setGeometry(100, 200, 80, 26);
        QObject::connect(merge, &QPushButton::clicked, [this] { ++mergeClicks; });
        confirmAnchor(merge, {QStringLiteral("merge")});
        showWindow();
    }

    // Replaces whatever action the request carries with one that counts its runs, then lets the
    // events run so that the card exists when this returns.
    void ask(ConfirmRequest request)
    {
        request.action = [this] {
            ++runs;
            // Read inside the action, since afterwards the state would be empty whichever of the
            // two came first.
            closedBeforeRun = !state.confirm();
        };
        state.setConfirm(std::make_shared<const ConfirmRequest>(std::move(request)));
        QApplication::processEvents();
    }
    QWidget* card() const { return layer->confirmLayer()->card(); }
    StyledButton* confirmButton() const { return layer->confirmLayer()->confirmButton(); }

    QPushButton* merge = nullptr;
    int mergeClicks = 0;
    int runs = 0;
    bool closedBeforeRun = false;
};

TEST_F(ConfirmTest, OpensBesideItsAnchorAndReturnConfirmsOnce)
{
    ask({.title = QStringLiteral("Merge #12?"),
        .message = QStringLiteral("Squash and merge into main."),
        .confirm = QStringLiteral("merge"),
        .anchor = QStringLiteral("merge")});
    ASSERT_TRUE(card());
    EXPECT_TRUE(card()->isVisible());
    // The anchor ends at 200 + 26 = 226 and the card starts 8 below it, at 234, with the left
    // edges in line.
    EXPECT_EQ(card()->geometry().topLeft(), QPoint(100, 234));
    EXPECT_EQ(card()->width(), 300);
    EXPECT_FALSE(layer->confirmLayer()->dimmed());
    EXPECT_EQ(confirmButton()->text(), QStringLiteral("merge"));
    EXPECT_EQ(confirmButton()->keyChip(), QStringLiteral("↵"));

    press(Qt::Key_Return);
    // The second Return finds the request already gone, so the count must stay at one.
    press(Qt::Key_Return);
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(closedBeforeRun);
}

TEST_F(ConfirmTest, AReaderHearsTheCardAsOneModalDialogNamedByItsTitle)
{
    ask({.title = QStringLiteral("Merge #12?"),
        .message = QStringLiteral("Squash and merge into main."),
        .confirm = QStringLiteral("merge"),
        .anchor = QStringLiteral("merge")});
    ASSERT_TRUE(card());
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(card());
    EXPECT_EQ(access->role(), QAccessible::Dialog);
    EXPECT_TRUE(access->state().modal);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Merge #12?"));
    QStringList inside;
    for (int index = 0; index < access->childCount(); ++index)
        inside.append(access->child(index)->text(QAccessible::Name));
    EXPECT_TRUE(inside.contains(QStringLiteral("merge"))) << "its buttons are inside it";
}

TEST_F(ConfirmTest, ADestructiveCardTakesCtrlReturnAndEscapeCancels)
{
    ask({.title = QStringLiteral("Delete branch?"),
        .message = QStringLiteral("It cannot be undone."),
        .confirm = QStringLiteral("delete"),
        .destructive = true,
        .anchor = QStringLiteral("merge")});
    EXPECT_EQ(confirmButton()->keyChip(), QStringLiteral("Ctrl↵"));
    // A destructive card leaves a plain Return without effect: the request stays and nothing runs.
    press(Qt::Key_Return);
    EXPECT_TRUE(state.confirm());
    EXPECT_EQ(runs, 0);
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(runs, 1);

    // This request is not marked destructive; the warning alone is enough to ask for Ctrl with
    // Return.
    ask({.title = QStringLiteral("Force push?"),
        .warning = QStringLiteral("Others' commits will be lost."),
        .message = QStringLiteral("Rewrites the remote branch."),
        .confirm = QStringLiteral("push")});
    EXPECT_EQ(confirmButton()->keyChip(), QStringLiteral("Ctrl↵"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(runs, 1);
}

TEST_F(ConfirmTest, TheBackdropTakesTheClickThatWouldReachTheControl)
{
    ask({.title = QStringLiteral("Merge?"),
        .message = QStringLiteral("Sure?"),
        .confirm = QStringLiteral("merge"),
        .anchor = QStringLiteral("merge")});
    // The button lies above the card and outside it, so the click falls on the backdrop, which
    // closes the card and keeps the click from the button.
    click(merge);
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(mergeClicks, 0);
    EXPECT_EQ(runs, 0);
}

TEST_F(ConfirmTest, ADisabledConfirmIgnoresKeyAndClickButStillCancels)
{
    // The label and enabled callbacks read this by reference, so the button can follow a change
    // made while the card is open.
    bool ready = false;
    auto* content = new QCheckBox(QStringLiteral("I understand"));
    ask({.title = QStringLiteral("Transfer?"),
        .message = QStringLiteral("Moves the repository."),
        .confirm = QStringLiteral("transfer"),
        .content = [&] { return static_cast<QWidget*>(content); },
        .label = [&] { return ready ? QStringLiteral("transfer now") : QStringLiteral("tick first"); },
        .enabled = [&] { return ready; }});
    EXPECT_FALSE(confirmButton()->isEnabled());
    EXPECT_EQ(confirmButton()->text(), QStringLiteral("tick first"));
    press(Qt::Key_Return);
    click(confirmButton());
    EXPECT_TRUE(state.confirm());

    // An edit in the content turns the button on.
    QObject::connect(content, &QCheckBox::toggled, [&](bool on) { ready = on; });
    // Aims 8 pixels in from the left at half height, where the check box draws its box, and not at
    // the middle of a widget that may be wider than its text.
    click(content->mapTo(&window, QPoint(8, content->height() / 2)));
    // The flag changes in a slot connected after the card opened, so the button is only required
    // to follow in time, not at once.
    ASSERT_TRUE(waitUntil([&] { return confirmButton()->isEnabled(); }));
    EXPECT_EQ(confirmButton()->text(), QStringLiteral("transfer now"));
    click(confirmButton());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(state.confirm());
}

TEST_F(ConfirmTest, AControlTheContentAddsLaterStillRefreshesTheButton)
{
    // The content's rows come in after the card opened (people loading).
    bool ticked = false;
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    ask({.title = QStringLiteral("Reviewers?"),
        .message = QStringLiteral("Ticked people are asked."),
        .confirm = QStringLiteral("request"),
        .content = [&] { return content; },
        .label = [&] { return ticked ? QStringLiteral("request") : QStringLiteral("done"); }});
    EXPECT_EQ(confirmButton()->text(), QStringLiteral("done"));
    // Made after the card is already up, so anything that looked through the content's controls
    // just once on opening would miss it.
    auto* box = new QCheckBox(QStringLiteral("dmitri-vale"));
    rows->addWidget(box);
    box->show();
    QObject::connect(box, &QCheckBox::toggled, [&](bool on) { ticked = on; });
    QApplication::processEvents();
    click(box->mapTo(&window, QPoint(8, box->height() / 2)));
    ASSERT_TRUE(waitUntil([&] { return confirmButton()->text() == QStringLiteral("request"); }))
        << confirmButton()->text().toStdString();
}

TEST_F(ConfirmTest, AReplacedRequestNeverRunsAndAnUnknownAnchorCentresAndDims)
{
    int firstRuns = 0;
    // Set directly and not through ask(), which would swap in its own action and count a wrong run
    // under the second request.
    state.setConfirm(std::make_shared<const ConfirmRequest>(ConfirmRequest{
        .title = QStringLiteral("First"), .confirm = QStringLiteral("ok"), .action = [&] { ++firstRuns; }}));
    ask({.title = QStringLiteral("Second"),
        .message = QStringLiteral("Replaces the first."),
        .confirm = QStringLiteral("ok"),
        .anchor = QStringLiteral("nobody")});
    EXPECT_TRUE(layer->confirmLayer()->dimmed());
    // The middle of a window 1000 by 700; one pixel of slack covers the rounding of integer
    // rectangles.
    EXPECT_NEAR(card()->geometry().center().x(), 500, 1);
    EXPECT_NEAR(card()->geometry().center().y(), 350, 1);
    press(Qt::Key_Return);
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(runs, 1);
}

TEST_F(ConfirmTest, AGoneControlLeavesItsLastFrameAndANarrowContainerIsIgnored)
{
    auto* column = new QWidget(&window);
    column->setGeometry(600, 0, 310, 700);
    ContainerBounds::keepDropdownsInside(column);
    auto* remove = new QPushButton(QStringLiteral("x"), column);
    // In window coordinates the button spans 850 to 890 across and 300 to 326 down, as the column
    // starts at 600.
    remove->setGeometry(250, 300, 40, 26);
    confirmAnchor(remove, {QStringLiteral("remove")});
    column->show();
    // The button is on screen for a moment first, so that there is a last frame to fall back on.
    QApplication::processEvents();
    // Takes the button with it, leaving the anchor's name without a control.
    delete column;

    // A card 300 wide that ends at 890 starts at 590, which is 10 left of the column's edge, so
    // the column did not hold it in. Its top is 326 + 8 = 334.
    ask({.title = QStringLiteral("Remove?"),
        .message = QStringLiteral("Sure?"),
        .confirm = QStringLiteral("remove"),
        .anchor = QStringLiteral("remove")});
    // Right half of the window, so right edges line up: 890 − 300.
    EXPECT_EQ(card()->geometry().topLeft(), QPoint(590, 334));
}

} // namespace confirm_ui_test
} // namespace
