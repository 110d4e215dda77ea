// The feedback panel on its own: the prompt that follows the kind, the
// disclosure line, Send's state and the panel without anywhere to send, with
// PNG snapshots under the build folder (ui-snapshots/services/feedback-*.png).

#include "support/ui_snapshot.h"

#include "model/overlays.h"
#include "maker/feedback_form.h"
#include "support/manual_clock.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/text_block.h"
#include "ui/maker/feedback_panel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace feedback_panel_ui_test {

// Holds one panel over its own overlay state. The panel is null until a test calls show().
class FeedbackPanelTest : public ::testing::Test {
protected:
    // The two flags decide whether the form gets an endpoint and a mail address; with both false
    // it has nowhere to send.
    FeedbackPanel& show(bool endpoint = true, bool mail = true)
    {
        // The Escape test looks for this flag going false, which tells something only when it
        // starts out true.
        overlays.setShowFeedback(true);
        // The version and system names are fixed, so the disclosure can be compared word for word
        // on any machine.
        panel = std::make_unique<FeedbackPanel>(new FeedbackForm({.overlays = overlays,
            .endpoint =
                endpoint ? std::optional(QUrl(QStringLiteral("http://127.0.0.1:9/api/feedback"))) : std::nullopt,
            .mailAddress = mail ? QStringLiteral("notes@example.invalid") : QString(),
            .appVersion = QStringLiteral("0.5.1 (1)"),
            .systemVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)")}));
        // Events run after showing and again after the resize, so that the layout work each one
        // queues is done before a test reads sizes or sends keys.
        panel->show();
        QApplication::processEvents();
        panel->adjustSize();
        QApplication::processEvents();
        return *panel;
    }

    // Finds the line by type and object name, so both have to match what the panel gives it.
    QString disclosure() const { return panel->findChild<TextBlock*>(QStringLiteral("feedbackDisclosure"))->text(); }

    // The order matters: overlays is built from clock, and members are destroyed in reverse, so
    // the panel goes while overlays still exists.
    ManualClock clock;
    Overlays overlays{clock};
    std::unique_ptr<FeedbackPanel> panel;
};

TEST_F(FeedbackPanelTest, ThePromptFollowsTheKindUntilSomethingIsTyped)
{
    show();
    EXPECT_EQ(panel->width(), FeedbackPanel::panelWidth);
    EXPECT_EQ(panel->messageBox()->placeholderText(), QStringLiteral("What would make Quillmore better for you?"));
    QTest::mouseClick(panel->kindChips().at(2), Qt::LeftButton);
    EXPECT_EQ(panel->form().kind(), FeedbackKind::other);
    EXPECT_EQ(panel->messageBox()->placeholderText(), QStringLiteral("What's on your mind?"));
    // A screen reader hears the prompts: the box's as its name, the line's,
    // a placeholder, as its description under the name of what it takes.
    EXPECT_EQ(panel->messageBox()->accessibleName(), QStringLiteral("What's on your mind?"));
    EXPECT_EQ(panel->emailField()->accessibleName(), QStringLiteral("Email"));
    saveSnapshot(*panel, QStringLiteral("services"), QStringLiteral("feedback-idle"));

    // Two characters leave Send off and the third turns it on.
    QTest::keyClicks(panel->messageBox(), QStringLiteral("ab"));
    EXPECT_FALSE(panel->sendButton()->isEnabled());
    // The shortcut has to respect the same limit as the button. The text is compared afterwards to
    // show that the key press didn't add a line break either.
    QTest::keyClick(panel->messageBox(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(panel->form().sending()) << "Ctrl+Return does nothing while Send is off";
    EXPECT_EQ(panel->messageBox()->toPlainText(), QStringLiteral("ab"));
    QTest::keyClicks(panel->messageBox(), QStringLiteral("c"));
    EXPECT_TRUE(panel->sendButton()->isEnabled());
    EXPECT_EQ(panel->sendLabel(), QStringLiteral("Send →"));
}

TEST_F(FeedbackPanelTest, TheDisclosureSaysWhatGoes)
{
    show();
    EXPECT_EQ(disclosure(),
        QStringLiteral("Sends your message, Quillmore 0.5.1 (1) and Debian GNU/Linux 12 (bookworm). Nothing else."));
    // A single space is enough to change the sentence, so the line goes by the field having any
    // text and not by a valid address.
    QTest::keyClicks(panel->emailField(), QStringLiteral(" "));
    EXPECT_EQ(disclosure(),
        QStringLiteral("Sends your message, Quillmore 0.5.1 (1) and Debian GNU/Linux 12 (bookworm), and your email. "
                       "Nothing else."));
}

TEST_F(FeedbackPanelTest, WithNowhereToSendItSaysFeedbackIsUnavailable)
{
    show(false, false);
    // Well over the three characters Send needs, so the button can only be off for want of
    // somewhere to send.
    QTest::keyClicks(panel->messageBox(), QStringLiteral("A long enough note"));
    EXPECT_FALSE(panel->sendButton()->isEnabled());
    EXPECT_EQ(disclosure(), QStringLiteral("Feedback isn't available in this build."));
    saveSnapshot(*panel, QStringLiteral("services"), QStringLiteral("feedback-unavailable"));

    QTest::keyClick(panel->messageBox(), Qt::Key_Escape);
    EXPECT_FALSE(overlays.showFeedback()) << "Escape still closes it";
}

} // namespace feedback_panel_ui_test
} // namespace
