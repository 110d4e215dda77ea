// The recent-push banner offscreen in its place above the list, on the
// fixture's clock (2026-01-01 12:00 UTC), with its snapshot under
// ui-snapshots/compose/ (or QUILLMORE_SNAPSHOT_DIR).

#include "compose/compose.h"
#include "support/fresh_stored_state.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "ui/compose/recent_push_banner.h"
#include "ui/compose/recent_push_slot.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "support/shell_fixture.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace recent_push_banner_ui_test {

// Base classes are built in the order listed, so FreshStoredState has done its work before any
// part of ShellFixture is constructed, and it is torn down after it. Swapping the two would turn
// that around.
class RecentPushBannerTest : private FreshStoredState, public ShellFixture {
protected:
    RecentPushBannerTest()
    {
        // The tab is set before the slot is built, because the slot is given the navigation as
        // well as the compose model.
        model.navigation().setListTab(ListTab::pulls);
        slot = place(new RecentPushSlot(model.compose(), model.navigation(), clock));
        // The stretch takes up the spare height of the column, so the slot keeps its own height
        // and the test can compare it with the banner's.
        content->addStretch();
    }

    void offer(const QList<RecentPush>& pushes)
    {
        // The settling that follows lets the slot answer the new list, so banner() can be asked
        // straight after offer().
        model.compose().setRecentPushes(pushes);
        settleChanges();
    }

    // Asked of the slot on each call rather than kept. The tests assert that it is not null before
    // they use lines(), which reads it without a check.
    RecentPushBanner* banner() const { return slot->banner(); }
    QStringList lines() const
    {
        QStringList shown;
        // Takes the text as drawn, after any shortening to the width, so the window has to be
        // sized and settled first. The branch comes first and the age last.
        for (const KitLabel* label : banner()->findChildren<KitLabel*>())
            shown.append(label->shownText());
        return shown;
    }
    static QString tipOf(const QWidget* widget)
    {
        // The search stops at direct children. A deeper one from the banner could find the tip of
        // one of its buttons instead of its own.
        return widget->findChild<TipHover*>(QString(), Qt::FindDirectChildrenOnly)->text();
    }

    RecentPushSlot* slot = nullptr;
};

TEST_F(RecentPushBannerTest, ShowsTheNewestPushItsAgeAndHowManyMoreWait)
{
    // At 12:00 the push of 10:00 is two hours old and is the one named. The push of 09:00 is
    // counted as "+1 more".
    offer({{QStringLiteral("fix/login-timeout"), QStringLiteral("a1"), QStringLiteral("2026-01-01T10:00:00Z")},
        {QStringLiteral("docs"), QStringLiteral("b2"), QStringLiteral("2026-01-01T09:00:00Z")}});
    window.resize(460, 300);
    settleChanges();
    ASSERT_TRUE(banner());
    EXPECT_EQ(lines(), (QStringList{"fix/login-timeout", "pushed 2h ago · +1 more"}));
    EXPECT_EQ(banner()->openButton()->text(), "open pr");
    EXPECT_EQ(tipOf(banner()), "No pull request yet");
    EXPECT_EQ(tipOf(banner()->openButton()), "Open a pull request from fix/login-timeout");
    EXPECT_EQ(tipOf(banner()->hideButton()), "Hide until its next push");
    EXPECT_EQ(banner()->hideButton()->accessibleName(), "Hide");
    EXPECT_EQ(banner()->hideButton()->size(), QSize(18, 18));
    // 14 points part it from the rows below.
    EXPECT_EQ(slot->height(), banner()->height() + 14);
    saveSnapshot(*banner(), QStringLiteral("compose"), QStringLiteral("recent-push-banner"));

    // The age moves on while it shows.
    clock.advance(3600 * 1000);
    // One hour has been added in milliseconds, so the 10:00 push is now three hours old. No list
    // is offered again, so the new text has to come from the clock.
    settleChanges();
    EXPECT_EQ(lines().last(), "pushed 3h ago · +1 more");
}

TEST_F(RecentPushBannerTest, ALongBranchIsCutInTheMiddleAndTheButtonsKeepTheirPlace)
{
    const QString branch = QStringLiteral("feature/a-rather-long-branch-name-that-goes-on-and-on-until-the-end");
    // Thirty seconds before the fixture's noon, which is too recent for a count and reads as "just
    // now".
    offer({{branch, QStringLiteral("a1"), QStringLiteral("2026-01-01T11:59:30Z")}});
    window.resize(360, 300);
    settleChanges();
    ASSERT_TRUE(banner());
    const QString shown = lines().first();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("feature/")) && shown.endsWith(QStringLiteral("the-end"))
        && shown.contains(u'…'))
        << shown.toStdString();
    EXPECT_EQ(lines().last(), "pushed just now");
    const QRect hide = banner()->hideButton()->geometry();
    EXPECT_LE(hide.right(), banner()->width() - 8) << "8 points stay at the trailing edge";
    // QRect::right() is x + width - 1, the last point inside the button, so a difference of 10
    // means nine free points between the two.
    EXPECT_GE(banner()->hideButton()->x() - banner()->openButton()->geometry().right(), 10);
    saveSnapshot(*banner(), QStringLiteral("compose"), QStringLiteral("recent-push-banner-long-branch"));
}

} // namespace recent_push_banner_ui_test
} // namespace
