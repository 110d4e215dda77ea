// The updates pane in the running application, against a release feed the
// stand-in serves: the release lines and their keys, the footer's check that
// finds a newer version and opens where to get it, and beta updates switched
// on bringing the latest beta's notes (ui-snapshots/settings/screen-updates*.png).

#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "maker/app_version.h"
#include "maker/app_release.h"
#include "settings/settings_list.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/settings/release_notes_lines.h"
#include "ui/settings/release_row.h"
#include "ui/settings/settings_list_view.h"
#include "ui/settings/settings_screen.h"
#include "ui/settings/updates_footer.h"

#include <QDesktopServices>

namespace {
namespace updates_app_ui_test {

// One release without a channel, then two betas with the newer one first. The first description is
// escaped HTML and the others are CDATA, so both ways of putting markup into a feed are read. Only
// 0.5.2 has a link, and the tests expect exactly that address to be opened.
const QByteArray feed = "<?xml version=\"1.0\"?><rss xmlns:sparkle=\"https://example.org/feed\"><channel>"
                        "<item><sparkle:shortVersionString>0.5.2</sparkle:shortVersionString>"
                        "<sparkle:version>520</sparkle:version><link>https://example.org/get/0.5.2</link>"
                        "<description>&lt;li&gt;Quicker start&lt;/li&gt;</description></item>"
                        "<item><sparkle:shortVersionString>0.6.0-beta.2</sparkle:shortVersionString>"
                        "<sparkle:version>602</sparkle:version><sparkle:channel>beta</sparkle:channel>"
                        "<pubDate>Wed, 16 Dec 2026 10:00:00 +0000</pubDate>"
                        "<description><![CDATA[<ul><li>Checks before pushing</li><li>Scroll kept</li></ul>]]>"
                        "</description></item>"
                        "<item><sparkle:shortVersionString>0.6.0-beta.1</sparkle:shortVersionString>"
                        "<sparkle:version>601</sparkle:version><sparkle:channel>beta</sparkle:channel>"
                        "<pubDate>Fri, 11 Dec 2026 10:00:00 +0000</pubDate>"
                        "<description><![CDATA[<ul><li>Beta notes in the settings</li><li>Scroll kept</li></ul>]]>"
                        "</description></item>"
                        "</channel></rss>";

// The settings these tests write or depend on. They are removed before and after each test, so
// that a test starts from the defaults and leaves nothing to the next one.
const char* const ownKeys[] = {"updates.beta", "updates.lastCheck", "updates.automatic"};

class UpdatesAppTest : public AppShellTest {
protected:
    UpdatesAppTest()
    {
        // Has to come before the last check is stored below, because it removes that key too.
        forget();
        // Set here because the tests make the application later, in openUpdatesPane(). The joined
        // address has to end in the path that the next line routes.
        qputenv("QUILLMORE_FEED_URL", (apiStandIn().baseUrl() + QStringLiteral("feed.xml")).toUtf8());
        apiStandIn().route("GET", QStringLiteral("/feed.xml"), StandInReply{200, {}, feed});
        // Checked a moment ago: no scheduled check comes in between.
        Defaults::shared().set(QStringLiteral("updates.lastCheck"), clock.now().toUTC().toString(Qt::ISODateWithMs));
    }
    ~UpdatesAppTest() override
    {
        qunsetenv("QUILLMORE_FEED_URL");
        forget();
    }
    static void forget()
    {
        for (const char* key : ownKeys)
            Defaults::shared().remove(QString::fromLatin1(key));
    }

    // Goes the way a person would: wait for start-up, open the settings with Ctrl and comma, then
    // choose the pane with 6. Each key is sent only after the view that should take it exists.
    void openUpdatesPane()
    {
        makeApp();
        window().resize(1320, 810);
        activate();
        startAndWaitFor(Kind::ready);
        ASSERT_TRUE(waitUntil([&] { return window().findChild<MainView*>() != nullptr; }));
        press(Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
        press(Qt::Key_6);
        settle();
        ASSERT_EQ(list().pane(), SettingsPane::updates);
    }

    // Null until the settings have been opened. list() and footer() use the result unchecked, so
    // they need openUpdatesPane() to have run first.
    SettingsScreen* screen() { return window().findChild<SettingsScreen*>(); }
    SettingsList& list() { return screen()->list(); }
    UpdatesFooter* footer() { return screen()->updatesFooter(); }
    // Read from the list on every call, because opening the beta notes or going back to the
    // shipped releases changes the lines.
    QStringList ids()
    {
        QStringList found;
        for (const SettingsLine& line : list().lines())
            found.append(line.id());
        return found;
    }
    // Walks the cursor with J and K, as there is no direct jump. The target is an index taken
    // before the first key, so the lines must stay the same during the walk. With "autoinstall" at
    // 0 and "betas" at 1, the first release is at 2 and takes two presses of J from the top.
    void moveTo(const QString& id)
    {
        const int target = int(ids().indexOf(id));
        // indexOf() gives -1 for an id that isn't listed, and the walk must not start towards
        // that.
        ASSERT_GE(target, 0) << id.toStdString();
        while (list().cursor() < target)
            key(Qt::Key_J);
        while (list().cursor() > target)
            key(Qt::Key_K);
    }
    void key(Qt::Key key)
    {
        press(key);
        settle();
    }
    static void settle()
    {
        settleChanges();
        QApplication::processEvents();
        // A second turn, for work that was set off while the first was handling events.
        QApplication::processEvents();
    }
    // The widget's object name is the same text as the id of its line, "release-" and the version.
    // Null when there is no such row.
    ReleaseRow* row(const QString& version)
    {
        return window().findChild<ReleaseRow*>(QStringLiteral("release-") + version);
    }
    void snapshot(const QString& name)
    {
        settle();
        saveSnapshot(window(), QStringLiteral("settings"), QStringLiteral("screen-") + name);
    }
};

TEST_F(UpdatesAppTest, ReleaseLinesOpenWithReturnAndTheFooterFindsTheNewerVersion)
{
    openUpdatesPane();
    // The shipped releases up to this version, newest first, after the updater's rows.
    QStringList expected{QStringLiteral("autoinstall"), QStringLiteral("betas")};
    const QList<Release> shipped = Release::upTo(appVersion());
    // At most five releases are listed. mid() simply gives fewer when fewer have shipped.
    for (const Release& release : shipped.mid(0, 5))
        expected.append(QStringLiteral("release-") + release.version);
    EXPECT_EQ(ids(), expected);
    ASSERT_FALSE(shipped.isEmpty());
    // A development build has to be matched to its release without the suffix: 0.5.1-dev would be
    // looked up as 0.5.1.
    const QString running = appVersion().remove(QStringLiteral("-dev"));
    EXPECT_EQ(list().openReleases(), QSet<QString>{running});
    for (const Release& release : shipped.mid(0, 5)) {
        ReleaseRow* shown = row(release.version);
        ASSERT_NE(shown, nullptr) << release.version.toStdString();
        // Only the running version's notes start open, so the other rows must not have the notes
        // widget at all.
        EXPECT_EQ(shown->findChild<ReleaseNotesLines*>() != nullptr, release.version == running);
    }

    // Return opens the newest release's notes, and closes them again.
    const QString newest = shipped.first().version;
    // The newest shipped release may or may not be the running one, which starts open. The checks
    // are therefore relative: Return has to flip the state, and a second Return has to bring it
    // back.
    const bool wasOpen = newest == running;
    moveTo(QStringLiteral("release-") + newest);
    key(Qt::Key_Return);
    EXPECT_EQ(list().openReleases().contains(newest), !wasOpen);
    EXPECT_EQ(row(newest)->findChild<ReleaseNotesLines*>() != nullptr, !wasOpen);
    key(Qt::Key_Return);
    EXPECT_EQ(list().openReleases().contains(newest), wasOpen);

    // The footer: up to date, then "check now" reads the feed and offers 0.5.2.
    ASSERT_NE(footer(), nullptr);
    // This wording comes from the time of the last check that the constructor stored, not from a
    // request.
    EXPECT_EQ(footer()->statusLabel()->givenText(), QStringLiteral("up to date · checked just now"));
    ASSERT_NE(footer()->button(), nullptr);
    EXPECT_EQ(footer()->button()->text(), QStringLiteral("check now"));
    snapshot(QStringLiteral("updates"));
    // Drops the earlier requests, so that the count of 1 below stands for the click alone.
    apiStandIn().clearRequests();
    clickOn(footer()->button());
    ASSERT_TRUE(
        waitUntil([&] { return footer()->statusLabel()->givenText() == QStringLiteral("0.5.2 is available"); }));
    EXPECT_EQ(apiStandIn().requestsTo(QStringLiteral("/feed.xml")).size(), 1);
    EXPECT_EQ(footer()->button()->text(), QStringLiteral("update"));
    snapshot(QStringLiteral("updates-available"));

    // "update" opens where to get it.
    UrlCatcher catcher;
    // Sends https addresses to the catcher's "open" slot instead of a browser. Qt keeps only the
    // pointer, so the handler is unset right after the click, while the catcher still exists.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    clickOn(footer()->button());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/get/0.5.2"))}));
}

// The check is made in the settings and the offer is read in the inbox, so what was found has to
// outlast the screen that asked for it.
TEST_F(UpdatesAppTest, TheStatusBarOffersTheFoundVersionOnEveryScreen)
{
    openUpdatesPane();
    clickOn(footer()->button());
    ASSERT_TRUE(
        waitUntil([&] { return footer()->statusLabel()->givenText() == QStringLiteral("0.5.2 is available"); }));

    // The inbox's bar, made after the check, offers it too.
    press(Qt::Key_1, Qt::ControlModifier);
    QAbstractButton* offer = nullptr;
    // The button may exist before it is shown, so the wait asks for both. It also sets the pointer
    // that the checks below use.
    ASSERT_TRUE(waitUntil([&] {
        offer = window().findChild<QAbstractButton*>(QStringLiteral("update"));
        return offer && offer->isVisibleTo(&window());
    }));
    EXPECT_TRUE(textsOf(offer).contains(QStringLiteral("↑ v0.5.2 available")));
    // It says what a click does: this build opens the release's page and installs nothing.
    EXPECT_TRUE(textsOf(offer).contains(QStringLiteral("download")));
    auto* tip = offer->findChild<TipHover*>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(),
        QStringLiteral("Opens the download page of v0.5.2 in your browser; Quillmore doesn't install updates itself"));

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    clickOn(offer);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/get/0.5.2"))}));
}

TEST_F(UpdatesAppTest, BetaUpdatesSwitchedOnShowTheLatestBeta)
{
    openUpdatesPane();
    // The source line is listed only once there are beta notes to choose, so at first it must be
    // missing.
    EXPECT_EQ(ids().indexOf(QStringLiteral("release-source")), -1);
    moveTo(QStringLiteral("betas"));
    key(Qt::Key_Space);
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("updates.beta")));
    // The beta notes arrive from the feed and take the place of the shipped ones.
    ASSERT_TRUE(waitUntil([&] { return ids().contains(QStringLiteral("release-source")); }));
    settle();
    // Taking everything from the source line to the end proves two things: the shipped releases
    // are gone, and 0.6.0-beta.1 has no line of its own.
    EXPECT_EQ(ids().mid(ids().indexOf(QStringLiteral("release-source"))),
        (QStringList{"release-source", "release-0.6.0-beta.2"}));
    ReleaseRow* beta = row(QStringLiteral("0.6.0-beta.2"));
    ASSERT_NE(beta, nullptr);
    EXPECT_NE(beta->findChild<ReleaseNotesLines*>(), nullptr);
    EXPECT_EQ(beta->hint(), nullptr);
    const QStringList texts = textsOf(beta);
    EXPECT_TRUE(texts.contains(QStringLiteral("new in beta 2")));
    // The older beta is covered inside the newest one's row, under this heading.
    EXPECT_TRUE(texts.contains(QStringLiteral("earlier betas")));
    // The check the switch started found the beta.
    ASSERT_TRUE(
        waitUntil([&] { return footer()->statusLabel()->givenText() == QStringLiteral("0.6.0-beta.2 is available"); }));
    snapshot(QStringLiteral("updates-beta"));

    // Left on the source line brings the shipped releases back.
    moveTo(QStringLiteral("release-source"));
    // This changes which notes are listed. The beta setting itself isn't checked here, only the
    // list's own showBeta().
    key(Qt::Key_Left);
    EXPECT_FALSE(list().showBeta());
    EXPECT_EQ(ids().indexOf(QStringLiteral("release-0.6.0-beta.2")), -1);
    snapshot(QStringLiteral("updates-beta-source"));
}

} // namespace updates_app_ui_test
} // namespace
