#include "app/main_view.h"

#include "root/app_model.h"
#include "support/fresh_stored_state.h"
#include "model/overlays.h"
#include "platform/defaults.h"
#include "pulls/page/conversation_data.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/kit/later_content.h"
#include "ui/page/pull_page.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace main_view_pages_ui_test {

// The pages the inbox shows are wired to the model: finished checks reach the
// desktop notifier, checkout requests the local checkouts.
class MainViewPagesTest : private FreshStoredState, public ::testing::Test {
protected:
    MainViewPagesTest() { Defaults::shared().set(QStringLiteral("notify.on"), true); }
    ~MainViewPagesTest() override { Defaults::shared().remove(QStringLiteral("notify.on")); }

    // Shows the view and waits until its first frame is past, when pages are made at once.
    void paintFirstFrame()
    {
        view.resize(800, 600);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(waitUntil([this] {
            std::unique_ptr<QWidget> probe(view.pageMaker()(repo, Records::pull(QStringLiteral("octo/site"), 1)));
            return qobject_cast<PullPage*>(probe.get()) != nullptr;
        }));
    }

    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}, .appActive = [] { return false; }}};
    MainView view{model};
    const GHRepo repo = Records::repo(QStringLiteral("octo/site"));
};

// Before the window's first frame a page would hold that frame back: it is
// made just after it. Once the window has painted, a page is made at once.
TEST_F(MainViewPagesTest, APageAskedForBeforeTheFirstFrameIsMadeJustAfterIt)
{
    std::unique_ptr<QWidget> early(view.pageMaker()(repo, Records::pull(QStringLiteral("octo/site"), 12)));
    auto* holder = qobject_cast<LaterContent*>(early.get());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->content(), nullptr);

    early->setParent(&view);
    early->setGeometry(0, 0, 400, 300);
    early->show();
    ASSERT_NO_FATAL_FAILURE(paintFirstFrame());
    ASSERT_TRUE(waitUntil([&] { return holder->content() != nullptr; }));
    EXPECT_NE(qobject_cast<PullPage*>(holder->content()), nullptr);
    EXPECT_EQ(holder->content()->parentWidget(), holder);
}

TEST_F(MainViewPagesTest, APagesFinishedChecksReachTheNotifierAndItsCheckoutTheWorkingCopy)
{
    ASSERT_NO_FATAL_FAILURE(paintFirstFrame());
    std::unique_ptr<QWidget> made(view.pageMaker()(repo, Records::pull(QStringLiteral("octo/site"), 12)));
    auto* page = qobject_cast<PullPage*>(made.get());
    ASSERT_NE(page, nullptr);

    QList<DesktopNotice> notices;
    QObject::connect(
        &model.notifier(), &Notifier::posted, page, [&](const DesktopNotice& notice) { notices.append(notice); });
    Q_EMIT page->detail().data().checksFinished(QStringLiteral("octo/site"), 12, QStringLiteral("Fix it"), true);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Checks failed"));

    // With no clone of the repository and gh unable to clone it, the checkout fails with gh's words.
    FakePrograms fakes;
    fakes.add({.name = QStringLiteral("gh"), .standardError = "no network", .exitCode = 1});
    FakeLoginShell shell(fakes);
    Q_EMIT page->checkoutWanted(page->detail().data().item(), repo, std::nullopt, {});
    EXPECT_TRUE(
        waitUntil([&] { return model.overlays().toast() == QStringLiteral("Couldn't clone octo/site: no network"); }));
}

} // namespace main_view_pages_ui_test
} // namespace
