/*
 * Drives the card that presents a release's highlights, inside a whole AppModel. run() puts the
 * last seen version into the shared defaults and builds a model for the running version; check()
 * then decides whether the card shows, and dismiss(), openPlace() or seeEverything() closes it.
 * What happened is read from release(), the stored version, the navigation and settings, and the
 * addresses caught in place of a browser. The defaults, the URL handlers and the environment
 * belong to the whole process, so the fixture sets the stored version anew for each run and takes
 * its handlers and variable away at the end.
 */
#include "root/app_model.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/url_catcher.h"
#include "support/wait.h"

#include <QDesktopServices>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace whats_new_test {

const QString seenKey = QString::fromLatin1(WhatsNew::seenKey);

// A model running `version`, after a last run that saw `seen` (none: no
// check ever ran).
class WhatsNewTest : public ::testing::Test {
protected:
    // Both schemes are caught, because the documentation test opens a plain http address.
    WhatsNewTest()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    }
    // Qt would otherwise keep handlers that point to a destroyed browser, and the service address
    // one test sets would reach the tests after it.
    ~WhatsNewTest() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        qunsetenv("QUILLMORE_SERVICE_ROOT");
    }

    // The stored version is set or removed before the model is built, so nothing from an earlier
    // run or test shows through.
    WhatsNew& run(const QString& version, std::optional<QString> seen, QStringList showcase = {})
    {
        if (seen)
            Defaults::shared().set(seenKey, *seen);
        else
            Defaults::shared().remove(seenKey);
        // Replaces the model of an earlier run, so a WhatsNew reference taken from that one must
        // not be used any more. Take the reference that this call returns.
        model = std::make_unique<AppModel>(AppModel::Setup{.clock = &clock, .showcase = showcase, .version = version});
        return model->whatsNew();
    }

    // The card of 0.5.0, as after an update from 0.4.1.
    WhatsNew& cardShown()
    {
        WhatsNew& whatsNew = run(QStringLiteral("0.5.0"), QStringLiteral("0.4.1"));
        whatsNew.check(false);
        return whatsNew;
    }

    // Gives a missing key a text of its own, so it can't pass for a stored version.
    QString seen() const { return Defaults::shared().string(seenKey).value_or(QStringLiteral("(none)")); }

    // The clock stands above the model because the model holds a pointer to it: members are
    // destroyed in reverse order, so the model goes first.
    ManualClock clock;
    UrlCatcher browser;
    std::unique_ptr<AppModel> model;
};

TEST_F(WhatsNewTest, ShowsTheRunningReleaseOnceAfterAnUpdate)
{
    WhatsNew& whatsNew = cardShown();
    ASSERT_TRUE(whatsNew.release());
    EXPECT_EQ(whatsNew.release()->version, QStringLiteral("0.5.0"));
    EXPECT_EQ(whatsNew.release()->highlights.size(), 4);
    // Recorded as soon as the card shows, before it is dismissed, so closing the app with the card
    // open doesn't bring it back.
    EXPECT_EQ(seen(), QStringLiteral("0.5.0"));
    EXPECT_TRUE(model->overlays().formShowing()) << "the card rests the inbox keys";

    whatsNew.dismiss();
    whatsNew.check(false);
    EXPECT_FALSE(whatsNew.release()) << "starting again shows nothing";
    EXPECT_FALSE(model->overlays().formShowing());
}

TEST_F(WhatsNewTest, ChecksThatShowNothingStillRecordTheVersion)
{
    struct Case {
        const char* running;
        std::optional<const char*> seen;
        bool firstLaunch;
        bool shows;
    };
    // The card needs highlights for the running version, a plain release as the running version,
    // and a last seen version below it. 0.5.0-beta.3 is below 0.5.0, so that row shows the card.
    // With nothing stored, firstLaunch decides: a new person gets no card, one who was welcomed
    // earlier does.
    const Case cases[] = {
        {"0.5.1", "0.5.0", false, false}, // 0.5.1 has no highlights
        {"0.5.1-beta.2", "0.5.0", false, false}, // betas show nothing
        {"0.5.0-dev", "0.4.1", false, false},
        {"0.5.0", "0.6.0", false, false}, // a downgrade
        {"0.5.0", "0.5.0", false, false},
        {"0.5.0", std::nullopt, true, false}, // the first launch
        {"0.1.27", "0.1.26", false, false}, // no row
        {"0.5.0", std::nullopt, false, true}, // welcomed before, never checked
        {"0.5.0", "0.5.0-beta.3", false, true}, // the release after its beta
        {"0.4.0", "0.3.0", false, true},
    };
    for (const Case& c : cases) {
        const QString running = QString::fromUtf8(c.running);
        WhatsNew& whatsNew = run(running, c.seen ? std::optional(QString::fromUtf8(*c.seen)) : std::nullopt);
        whatsNew.check(c.firstLaunch);
        EXPECT_EQ(whatsNew.release().has_value(), c.shows) << c.running;
        if (whatsNew.release()) {
            EXPECT_EQ(whatsNew.release()->version, running);
        }
        // Holds for the rows without a card too; the downgrade row replaces 0.6.0 with 0.5.0.
        EXPECT_EQ(seen(), running) << c.running;
    }
}

TEST_F(WhatsNewTest, ShowcaseModeNeitherReadsNorRecords)
{
    // The same versions bring up the card in cardShown(), so the showcase list is the one thing
    // that holds it back. As 0.4.1 stays stored, a later normal run would still show it.
    WhatsNew& whatsNew = run(QStringLiteral("0.5.0"), QStringLiteral("0.4.1"), {QStringLiteral("octo/app")});
    whatsNew.check(false);
    EXPECT_FALSE(whatsNew.release());
    EXPECT_EQ(seen(), QStringLiteral("0.4.1"));
}

TEST_F(WhatsNewTest, ShowMeOnASettingsPlaceAndSeeEverythingOpenTheSettings)
{
    WhatsNew& whatsNew = cardShown();
    // Set beforehand so that the jump to the settings has a welcome page to clear.
    model->navigation().setShowWelcome(true);
    whatsNew.openPlace(HighlightSettings{QStringLiteral("shortcuts")});
    EXPECT_FALSE(whatsNew.release());
    EXPECT_EQ(model->settings().paneRaw(), QStringLiteral("shortcuts"));
    EXPECT_EQ(model->navigation().section(), AppSection::settings);
    EXPECT_FALSE(model->navigation().showWelcome());

    // Builds a new model, so the whatsNew reference from above is dead from here on and the checks
    // go through model again.
    cardShown().seeEverything();
    EXPECT_FALSE(model->whatsNew().release());
    EXPECT_EQ(model->settings().paneRaw(), QStringLiteral("updates"));
    EXPECT_EQ(model->navigation().section(), AppSection::settings);
}

TEST_F(WhatsNewTest, DocsOpenOnlyUnderTheServicesAddress)
{
    const HighlightPlace conflicts = HighlightDocs{QStringLiteral("merging#resolving-conflicts")};
    WhatsNew& whatsNew = cardShown();
    // An empty address counts as no service: there is nowhere to open the page, so nothing reaches
    // the browser.
    qputenv("QUILLMORE_SERVICE_ROOT", "");
    whatsNew.openPlace(conflicts);
    EXPECT_FALSE(whatsNew.release()) << "the card closes all the same";
    EXPECT_TRUE(browser.opened.isEmpty());

    qputenv("QUILLMORE_SERVICE_ROOT", "http://127.0.0.1:9/maker");
    // A new card is needed because openPlace() closed the first one.
    cardShown().openPlace(conflicts);
    ASSERT_EQ(browser.opened.size(), 1);
    // The address is the service root, then /docs/, then the page. The # has to survive as the
    // start of a fragment; escaped, it would become part of the path.
    EXPECT_EQ(
        browser.opened.first().toString(), QStringLiteral("http://127.0.0.1:9/maker/docs/merging#resolving-conflicts"));
}

TEST_F(WhatsNewTest, CodeOpensTheSelectedRepositoryElseTheFirst)
{
    const HighlightPlace actions = HighlightCode{CodeTarget::actions()};
    WhatsNew& whatsNew = cardShown();
    whatsNew.openPlace(actions);
    EXPECT_FALSE(whatsNew.release());
    EXPECT_TRUE(browser.opened.isEmpty()) << "no repositories: only the card closes";

    Repositories& repositories = model->repositories();
    repositories.setRepos({Records::repo(QStringLiteral("octo/app")), Records::repo(QStringLiteral("octo/lib"))});
    // Names a repository that isn't in the list, so the first one, octo/app, is taken instead.
    repositories.setSelectedRepo(QStringLiteral("gone/away"));
    // The card is closed already, but openPlace() still opens the address. That happens later,
    // through the event loop, hence the wait.
    whatsNew.openPlace(actions);
    ASSERT_TRUE(waitUntil([&] { return browser.opened.size() == 1; }));
    EXPECT_EQ(browser.opened.last().path(), QStringLiteral("/octo/app/actions"));

    repositories.setSelectedRepo(QStringLiteral("octo/lib"));
    whatsNew.openPlace(HighlightCode{CodeTarget::security()});
    // The catcher keeps the earlier address, so the second opening is awaited as a count of 2 and
    // read from the end of the list.
    ASSERT_TRUE(waitUntil([&] { return browser.opened.size() == 2; }));
    EXPECT_EQ(browser.opened.last().path(), QStringLiteral("/octo/lib/security/dependabot"));
}

} // namespace whats_new_test
} // namespace
