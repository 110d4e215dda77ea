/*
 * Shows the two notice banners, one for GitHub's status and one for switched-off features, over
 * watchers that the tests fill by hand. State goes in either through the stored defaults or
 * through a summary applied directly, and comes out as the banner's sentence, layout and
 * visibility. Banners fade, so the tests wait for the fade to end before they measure or take a
 * snapshot. The text size is shared by the whole process, which is why the fixture resets it on
 * both sides of a test.
 */
#include "ui/maker/github_status_banner.h"
#include "ui/maker/switches_banner.h"

#include "support/test_section_switches.h"
#include "platform/defaults.h"
#include "platform/managed_defaults.h"
#include "maker/github_status.h"
#include "maker/switches.h"
#include "support/manual_clock.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/text_size.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace notice_banners_ui_test {

// The banners over watchers of their own, their tables stored before they are made.
class NoticeBannersTest : public ::testing::Test {
protected:
    NoticeBannersTest()
    {
        defaults.set(QStringLiteral("switches.read"), true);
        TextSize::shared().setIndex(TextSize::defaultIndex);
    }
    // Resets the size here and not at the end of a test, so that a failed ASSERT, which leaves the
    // test early, can't pass a larger size on to the next one.
    ~NoticeBannersTest() override { TextSize::shared().setIndex(TextSize::defaultIndex); }

    // A fade counts as over once its animation is no longer a child of the banner; one that has
    // stopped but still exists is not settled.
    static bool settled(const NoticeBanner& banner)
    {
        return !banner.findChild<QVariantAnimation*>(QStringLiteral("noticeFade"));
    }

    // Declared in order of need: the defaults file lies in the folder, and switches is built from
    // defaults and clock. Destruction runs the other way round.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    ManualClock clock;
    ManagedDefaults managed;
    Switches switches{defaults, clock, Switches::Source{QUrl(QStringLiteral("http://127.0.0.1:9/flags.json"))}};
};

TEST_F(NoticeBannersTest, ALongSentenceWrapsWhileTheLinkAndTheCrossKeepToTheFirstLine)
{
    GitHubStatus status(defaults, managed, switches, clock,
        GitHubStatus::Source{.root = QUrl(QStringLiteral("https://www.githubstatus.example/"))});
    StatusSummary summary;
    // The four major outages make up the "are down" part of the sentence and the degraded one the
    // "is slow" part, with the names shortened on the way: "Git Operations" reads as "Git".
    for (const char* name : {"Git Operations", "API Requests", "Pull Requests", "Issues"})
        summary.components.append({QString::fromLatin1(name), QStringLiteral("major_outage")});
    summary.components.append({QStringLiteral("Actions"), QStringLiteral("degraded_performance")});
    // Hands the summary over directly, so the sentence doesn't depend on a download.
    status.apply(summary);

    GitHubStatusBanner banner(status, switches);
    banner.resize(560, banner.heightForWidth(560));
    banner.show();
    ASSERT_TRUE(waitUntil([&] { return settled(banner); }));
    // Asks for the height again after the fade, so the checks below run on the settled banner and
    // not on the size taken before it was shown.
    banner.resize(560, banner.heightForWidth(560));
    QCoreApplication::processEvents();
    const KitLabel* sentence = banner.findChild<KitLabel*>(QStringLiteral("noticeText"));
    ASSERT_NE(sentence, nullptr);
    EXPECT_EQ(sentence->givenText(),
        QStringLiteral("GitHub is having trouble: Git, the API, pull requests and issues are down; Actions is slow. "
                       "Things here may be late or missing until it's fixed."));
    // One line of text would be about one font height tall, so this fails if the sentence is cut
    // short instead of wrapped.
    EXPECT_GT(sentence->height(), 2 * sentence->fontMetrics().height()) << "wrapped onto several lines";
    PlainButton* link = banner.linkButton();
    EXPECT_GE(link->width(), link->sizeHint().width()) << "the link never shrinks";
    EXPECT_EQ(link->findChild<KitLabel*>()->givenText(), QStringLiteral("githubstatus.example ↗"));
    // Equal tops put the link and the cross beside the first line; centred on the wrapped text,
    // they would sit lower.
    EXPECT_EQ(link->y(), sentence->y());
    EXPECT_EQ(banner.hideButton()->y(), sentence->y());
    EXPECT_EQ(banner.linkTip(), QStringLiteral("GitHub's status page"));
    saveSnapshot(banner, QStringLiteral("desktop"), QStringLiteral("status-banner-wrapped"));

    // Read before the size changes, because the same label takes on the new font.
    const int lineBefore = sentence->fontMetrics().height();
    TextSize::shared().setIndex(3);
    QCoreApplication::processEvents();
    // Larger text needs more room at the same 560 points, so the height has to be asked for once
    // more.
    banner.resize(560, banner.heightForWidth(560));
    QCoreApplication::processEvents();
    EXPECT_GT(sentence->fontMetrics().height(), lineBefore) << "a larger text size enlarges the sentence";
    EXPECT_EQ(banner.hideButton()->size(), QSize(18, 18)) << "but not the cross's frame";
    saveSnapshot(banner, QStringLiteral("desktop"), QStringLiteral("status-banner-larger"));
}

TEST_F(NoticeBannersTest, TheSwitchesBannerFollowsTheSwitchesAndFadesOutWhenHidden)
{
    defaults.set(QStringLiteral("switches.off"), QJsonObject{{"conflicts", "*"}, {"release", "*"}, {"security", "*"}});
    // The fixture's own switches was built before this table was stored, so the banner gets one
    // made after it.
    Switches stored(defaults, clock, Switches::Source{QUrl(QStringLiteral("http://127.0.0.1:9/flags.json"))});
    SwitchesBanner banner(stored);
    banner.resize(720, banner.heightForWidth(720));
    banner.show();
    ASSERT_TRUE(waitUntil([&] { return settled(banner); }));
    EXPECT_TRUE(banner.isVisible());
    EXPECT_EQ(banner.text(),
        QStringLiteral("Resolving conflicts, publishing releases and dismissing security alerts are turned off for now "
                       "while we fix a problem. You can still do them on GitHub."));
    saveSnapshot(banner, QStringLiteral("desktop"), QStringLiteral("switches-banner-alone"));

    banner.hideButton()->click();
    EXPECT_FALSE(banner.presented());
    // The banner stops being presented at once but stays on screen while it fades, so the wait
    // asks for both the end of the fade and a hidden widget.
    ASSERT_TRUE(waitUntil([&] { return settled(banner) && !banner.isVisible(); }));
}

} // namespace notice_banners_ui_test
} // namespace
