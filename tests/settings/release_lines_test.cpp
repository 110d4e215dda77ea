// The end of the updates pane: which releases it lists, the beta source line,
// what the keys do on them, and the updater's rows above them.

#include "support/settings_fixture.h"

#include "maker/app_release.h"
#include "maker/updates.h"
#include "settings/settings_list.h"

#include <gtest/gtest.h>

namespace {
namespace release_lines_test {

using Kind = SettingsLine::Kind;

// Builds a release from its version alone. Every one gets the same date, so in the lists below
// only the position and the version say which is newer.
Release release(const char* version, QStringList notes = {QStringLiteral("a change")})
{
    return {QString::fromUtf8(version), QStringLiteral("2026-11-01"), QStringLiteral("Release ") + version,
        std::move(notes), {}, {}};
}

// Newest first, one newer than the running 0.5.1.
const QList<Release> table = {release("0.6.0"), release("0.5.1"), release("0.5.0"), release("0.4.2"), release("0.4.1"),
    release("0.4.0"), release("0.3.0"), release("0.2.0")};

// Both betas carry the note "shared", so a combined view has a duplicate to drop: from beta.1 only
// "b1 only" is left over.
const QList<Release> betas = {
    {QStringLiteral("0.6.0-beta.2"), QStringLiteral("2026-12-10"), QStringLiteral("Beta 2"), {"b2 one", "shared"}, {},
        {}},
    {QStringLiteral("0.6.0-beta.1"), QStringLiteral("2026-12-01"), QStringLiteral("Beta 1"), {"shared", "b1 only"}, {},
        {}},
};

// Every test calls show() before anything else. The helpers below go straight through `list`,
// which is null until then.
class ReleaseLinesTest : public ::testing::Test {
protected:
    // The beta choice lives in the shared defaults, which outlast the fixture. Left in place, it
    // would turn betas on for the next test.
    void TearDown() override { Defaults::shared().remove(QStringLiteral("updates.beta")); }

    // The list on the updates pane of a build running `running`, with or
    // without an updater.
    SettingsList& show(const QString& running = QStringLiteral("0.5.1"), bool updater = true)
    {
        // A test may call show() again. The list refers to the store and the store holds a plain
        // pointer to the Updates, so they go in that order before `updates` is replaced.
        list.reset();
        store.reset();
        // The feed is what makes an updater here: with nullopt the pane loses its "autoinstall"
        // and "betas" rows. The address is on the local machine, so no test reaches a real server.
        updates = std::make_unique<Updates>(s.clock, Defaults::shared(), s.managed,
            Updates::Setup{
                .feed = updater ? std::optional(QUrl(QStringLiteral("http://127.0.0.1:9/feed.xml"))) : std::nullopt,
                .running = running});
        SettingsServices services = s.bareServices(s.loginItem);
        services.updates = updates.get();
        // A fixed table keeps the expected lines apart from the releases the app really ships
        // with.
        services.releaseTable = [] { return table; };
        store = std::make_unique<SettingsStore>(std::move(services));
        list = std::make_unique<SettingsList>(*store, SettingsPane::updates);
        // The reference holds only until the next show(), which destroys this list.
        return *list;
    }

    // Reads the lines anew on each call, so the ids follow whatever the last key or setting
    // changed.
    QStringList lineIds() const
    {
        QStringList ids;
        for (const SettingsLine& line : list->lines())
            ids.append(line.id());
        return ids;
    }

    // Gives -1 for a line that isn't shown. A row number also goes stale once lines come or go, so
    // look it up after the change.
    int lineOf(const QString& id) const { return int(lineIds().indexOf(id)); }

    // Hands over the lines as they stand at the moment of the press, since an earlier press may
    // have changed them.
    void press(ListKey key) { list->press(key, list->lines()); }

    // Members are destroyed from the bottom up: the list first, then the store, then the Updates
    // it points to, and the model last.
    SettingsModel s;
    std::unique_ptr<Updates> updates;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<SettingsList> list;
};

// The table has eight releases. 0.6.0 is newer than the running 0.5.1 and is left out, the next
// five are listed, and 0.3.0 and 0.2.0 fall past the limit of five.
TEST_F(ReleaseLinesTest, ListsFiveShippedReleasesNewestFirstWithTheInstalledOneOpen)
{
    show();
    EXPECT_EQ(lineIds(),
        (QStringList{"autoinstall", "betas", "release-0.5.1", "release-0.5.0", "release-0.4.2", "release-0.4.1",
            "release-0.4.0"}));
    EXPECT_EQ(list->releaseLines().size(), 7);
    EXPECT_EQ(list->openReleases(), QSet<QString>{QStringLiteral("0.5.1")});
    EXPECT_EQ(
        paneSubtitle(SettingsPane::updates, false, int(list->shippedReleases().size())), QStringLiteral("5 releases"));

    // A development build opens its release too.
    show(QStringLiteral("0.4.2-dev"));
    // The "-dev" ending doesn't count when matching: 0.4.2-dev is taken for 0.4.2, which is
    // table[3], and not for its neighbour 0.5.0 at table[2].
    EXPECT_EQ(list->openReleases(), QSet<QString>{QStringLiteral("0.4.2")});
    EXPECT_TRUE(list->isRunning(table[3]));
    EXPECT_FALSE(list->isRunning(table[2]));
    // From 0.3.0 only 0.3.0 and 0.2.0 remain, so the count falls below five and the subtitle has
    // to follow it.
    show(QStringLiteral("0.3.0"));
    EXPECT_EQ(
        paneSubtitle(SettingsPane::updates, false, int(list->shippedReleases().size())), QStringLiteral("2 releases"));
}

TEST_F(ReleaseLinesTest, ReturnOpensAndClosesAReleaseAndThePaneResetsThem)
{
    show();
    list->setCursor(lineOf(QStringLiteral("release-0.5.0")));
    press(ListKey::enter);
    EXPECT_EQ(list->openReleases(), (QSet<QString>{"0.5.1", "0.5.0"}));
    press(ListKey::space);
    EXPECT_EQ(list->openReleases(), (QSet<QString>{"0.5.1"}));
    // A tap does two things, moving the cursor to the line and toggling its release. table[5] is
    // the 0.4.0 that the line shows.
    list->tapRelease(lineOf(QStringLiteral("release-0.4.0")), table[5]);
    EXPECT_EQ(list->cursor(), lineOf(QStringLiteral("release-0.4.0")));
    EXPECT_EQ(list->openReleases(), (QSet<QString>{"0.5.1", "0.4.0"}));

    // Leaving the pane forgets what was opened by hand; coming back opens just the running
    // release, so 0.4.0 is closed again.
    list->setPane(SettingsPane::general);
    list->setPane(SettingsPane::updates);
    EXPECT_EQ(list->openReleases(), (QSet<QString>{"0.5.1"}));
}

TEST_F(ReleaseLinesTest, ABetaBuildShowsTheCombinedBetaOnceItsNotesArrive)
{
    show(QStringLiteral("0.6.0-beta.2"));
    EXPECT_TRUE(list->showBeta());
    // The beta side is already picked, but with no notes there is nothing to show for it. The
    // filter would also catch "release-source", so a count of 5 means that line is absent too.
    EXPECT_EQ(lineIds().filter(QStringLiteral("release")).size(), 5); // no notes yet: the shipped ones
    list->setBetaNotes(betas);
    EXPECT_EQ(lineIds(), (QStringList{"autoinstall", "betas", "release-source", "release-0.6.0-beta.2"}));
    // One line stands for both betas: the title and notes come from the newest, and `earlier`
    // holds what older betas add. "shared" is already in beta.2's notes, so only "b1 only" is kept
    // there.
    const Release shown = list->lines().last().release;
    EXPECT_EQ(shown.title, QStringLiteral("Beta 2"));
    EXPECT_EQ(shown.notes, (QStringList{"b2 one", "shared"}));
    EXPECT_EQ(shown.earlier, QStringList{QStringLiteral("b1 only")});

    // Always open: return and a click only move the cursor.
    const int line = lineOf(QStringLiteral("release-0.6.0-beta.2"));
    list->setCursor(line);
    // Taken before the key and the tap, so the comparison shows that neither of them changed the
    // set.
    const QSet<QString> open = list->openReleases();
    press(ListKey::enter);
    list->tapRelease(line, shown);
    EXPECT_EQ(list->openReleases(), open);
    EXPECT_TRUE(list->showsLatestBeta());
}

TEST_F(ReleaseLinesTest, TheSourceLinePicksWithArrowsSpaceAndChips)
{
    Defaults::shared().set(QStringLiteral("updates.beta"), true);
    show();
    list->setBetaNotes(betas);
    // With betas on and notes at hand, a shipped build still starts on the shipped releases.
    EXPECT_FALSE(list->showBeta());
    const int source = lineOf(QStringLiteral("release-source"));
    ASSERT_GE(source, 0);
    list->setCursor(source);
    // Left picks the shipped side, which is already picked, so nothing changes and the choice
    // doesn't wrap round to the beta.
    press(ListKey::left);
    EXPECT_FALSE(list->showBeta());
    press(ListKey::right);
    EXPECT_TRUE(list->showBeta());
    // The prefix "release-0" leaves out "release-source" and counts just the releases themselves.
    EXPECT_EQ(lineIds().filter(QStringLiteral("release-0")), QStringList{QStringLiteral("release-0.6.0-beta.2")});
    // Two presses end on the side they started from.
    press(ListKey::space);
    press(ListKey::space);
    EXPECT_TRUE(list->showBeta());
    list->pickReleaseSource(source, false);
    EXPECT_FALSE(list->showBeta());
    EXPECT_EQ(lineIds().filter(QStringLiteral("release-0")).size(), 5);

    // An opened release stays open across a switch to the beta and back.
    list->toggleRelease(table[2]);
    list->setShowBeta(true);
    list->setShowBeta(false);
    EXPECT_EQ(list->openReleases(), (QSet<QString>{"0.5.1", "0.5.0"}));
}

TEST_F(ReleaseLinesTest, WithoutBetasThereIsNoSourceLine)
{
    // The organisation forbids betas: even a beta build lists the shipped releases.
    s.manage({{QStringLiteral("AllowBetaUpdates"), false}});
    // The policy is set before show(), because show() hands s.managed to the Updates it builds.
    show(QStringLiteral("0.6.0-beta.2"));
    list->setBetaNotes(betas);
    EXPECT_EQ(lineIds().indexOf(QStringLiteral("release-source")), -1);
    EXPECT_FALSE(list->showsLatestBeta());
    EXPECT_EQ(lineIds().filter(QStringLiteral("release-0")).size(), 5);
    // Returns a copy of the row, so it doesn't depend on the list that items() gave. The row must
    // stay visible as information even though the choice is gone.
    const std::optional<SettingItem> row = [&]() -> std::optional<SettingItem> {
        for (const SettingItem& item : list->items())
            if (item.id == QLatin1String("betas"))
                return item;
        return std::nullopt;
    }();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->control.kind, SettingItem::Control::Kind::info);
    EXPECT_EQ(row->control.text, QStringLiteral("off · set by your organization"));

    // No beta notes came: no source line either.
    s.manage({});
    Defaults::shared().set(QStringLiteral("updates.beta"), true);
    show();
    EXPECT_EQ(lineIds().indexOf(QStringLiteral("release-source")), -1);
}

TEST_F(ReleaseLinesTest, TheUpdaterRowsWaitForAnUpdater)
{
    // The releases don't depend on an updater: all five stay while both rows above them go.
    show(QStringLiteral("0.5.1"), false);
    EXPECT_EQ(lineIds().filter(QStringLiteral("release-")).size(), 5);
    EXPECT_EQ(lineIds().indexOf(QStringLiteral("betas")), -1);
    EXPECT_EQ(lineIds().indexOf(QStringLiteral("autoinstall")), -1);

    s.manage({{QStringLiteral("AutomaticUpdates"), false}});
    show();
    const QList<SettingItem> rows = list->items();
    // The size is asserted first because rows[0] would be out of bounds in an empty list. That row
    // is "autoinstall", which comes before "betas".
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].control.kind, SettingItem::Control::Kind::info);
    EXPECT_EQ(rows[0].control.text, QStringLiteral("off · set by your organization"));

    // Switching betas on stores the choice, checks at once and shows the betas.
    list->setCursor(lineOf(QStringLiteral("betas")));
    press(ListKey::space);
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("updates.beta")), QJsonValue(true));
    EXPECT_TRUE(updates->checking());
    EXPECT_TRUE(list->showBeta());
}

} // namespace release_lines_test
} // namespace
