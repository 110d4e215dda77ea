// The Releases tab drawn from a page's state: the count, the cards in the
// page's order with their badges and notes, the picked outline, the empty
// card, and the new-release link for those who may push.

#include "support/code_page_fixture.h"

#include "github/gh_release.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "ui/code/releases_tab.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/row_box.h"
#include "ui/kit/text_block.h"

#include <QAbstractButton>
#include <QDesktopServices>

namespace {
namespace releases_tab_ui_test {

// Only the push permission is given; the other one stays unset.
GHRepo repoWithPush(bool push)
{
    GHRepo made = Records::repo(QStringLiteral("octo/editing"));
    made.permissions = GHRepo::Permissions{std::nullopt, push};
    return made;
}

// Every release has the same creation date, so the dates can't decide the order of the cards.
GHRelease release(qint64 id, const QString& tag, bool prerelease = false, bool draft = false)
{
    GHRelease made;
    made.id = id;
    made.tagName = tag;
    made.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
    made.prerelease = prerelease;
    made.draft = draft;
    made.htmlUrl = QStringLiteral("https://github.com/octo/editing/releases/tag/") + tag;
    return made;
}

// Puts the tab into a shown window over a page whose repository the person may push to. Tests fill
// the page through load and then read the tab's widgets back by type and object name.
class ReleasesTabTest : public CodePageFixture {
protected:
    explicit ReleasesTabTest(bool push = true)
        : CodePageFixture(repoWithPush(push))
    {
        // Web links go to the catcher instead of a real browser, so a test can tell whether one
        // was opened.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        tab = new ReleasesTab(*page, &window);
        column->addWidget(tab);
        column->addStretch(1);
        showWindow();
    }
    // The handler is registered for the whole process and points at a member, so it must be gone
    // before that member is destroyed.
    ~ReleasesTabTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // Releases and pick are in place before the page counts as loaded, so the tab doesn't show a
    // loaded page without them. The changes are then settled and pending events run before a test
    // reads the widgets.
    void load(const QList<GHRelease>& releases, std::optional<qint64> picked = std::nullopt)
    {
        page->setReleases(releases);
        page->setPickedRelease(picked);
        page->setLoaded(true);
        settleChanges();
        QApplication::processEvents();
    }

    // Every text the tab shows, top to bottom as laid out.
    QStringList texts() const
    {
        QStringList shown;
        // Hidden labels are skipped. Visibility is asked relative to the tab, so it doesn't depend
        // on the window being shown.
        for (const KitLabel* label : tab->findChildren<KitLabel*>())
            if (label->isVisibleTo(tab))
                shown.append(label->givenText());
        for (const TextBlock* block : tab->findChildren<TextBlock*>())
            if (block->isVisibleTo(tab))
                shown.append(block->text());
        return shown;
    }
    // The texts of the card of release `id` named `objectName`.
    QStringList cardTexts(qint64 id, const QString& objectName) const
    {
        QStringList shown;
        // A missing card gives an empty list, the same as a card without such a label, so the
        // tests check cardIds before they rely on emptiness.
        if (const auto* card = tab->findChild<RowBox*>(QStringLiteral("release-") + QString::number(id)))
            for (const KitLabel* label : card->findChildren<KitLabel*>(objectName))
                shown.append(label->givenText());
        return shown;
    }
    // Null when the tab offers no such link.
    QAbstractButton* newRelease() const { return tab->findChild<QAbstractButton*>(QStringLiteral("newRelease")); }

    UrlCatcher browser;
    ReleasesTab* tab = nullptr;
};

// The test framework builds a fixture without arguments, so the case without push needs a class of
// its own to pass false on.
class ReleasesTabWithoutPush : public ReleasesTabTest {
protected:
    ReleasesTabWithoutPush()
        : ReleasesTabTest(false)
    {
    }
};

TEST_F(ReleasesTabTest, CardsFollowThePagesOrderWithOneLatestBadge)
{
    // Before anything is loaded the tab must not claim that there are no releases.
    EXPECT_TRUE(tab->cardIds().isEmpty());
    EXPECT_FALSE(texts().contains(QStringLiteral("none yet")));

    GHRelease named = release(3, QStringLiteral("v2.0.0"));
    named.name = QStringLiteral("Spring cleaning");
    named.body = QStringLiteral("## Changes\n\n- faster\n\n![shot](docs/shot.png)");
    // A name equal to the tag would only repeat it, so this card gets no title, and its null body
    // gives the line for missing notes.
    GHRelease sameName = release(4, QStringLiteral("v1.9.0"));
    sameName.name = QStringLiteral("v1.9.0");
    sameName.body = QString();
    load({release(1, QStringLiteral("v2.1.0-rc.1"), true), release(2, QStringLiteral("v2.1.0"), false, true), named,
             sameName},
        2);

    EXPECT_EQ(tab->cardIds(), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_TRUE(texts().contains(QStringLiteral("4")));
    EXPECT_EQ(cardTexts(1, QStringLiteral("releaseBadge")), QStringList{"pre-release"});
    EXPECT_EQ(cardTexts(2, QStringLiteral("releaseBadge")), QStringList{"draft"});
    // The pre-release and the draft come first but can't be the latest, so the badge goes to the
    // third card, the first ordinary release, and the fourth gets none.
    EXPECT_EQ(cardTexts(3, QStringLiteral("releaseBadge")), QStringList{"latest"});
    EXPECT_TRUE(cardTexts(4, QStringLiteral("releaseBadge")).isEmpty());
    EXPECT_EQ(cardTexts(3, QStringLiteral("releaseTitle")), QStringList{"Spring cleaning"});
    EXPECT_TRUE(cardTexts(4, QStringLiteral("releaseTitle")).isEmpty());
    EXPECT_EQ(cardTexts(4, QStringLiteral("noNotes")), QStringList{"No notes."});
    EXPECT_TRUE(cardTexts(3, QStringLiteral("noNotes")).isEmpty());
    EXPECT_EQ(tab->outlinedId(), 2);
    saveSnapshot(window, QStringLiteral("code"), QStringLiteral("releases"));

    // A later code request picks another release: the outline moves.
    page->setPickedRelease(4);
    settleChanges();
    EXPECT_EQ(tab->outlinedId(), 4);
}

TEST_F(ReleasesTabTest, APickedReleaseWithoutACardOutlinesNothing)
{
    // Id 99 isn't in the list, so the pick has no card to outline.
    load({release(1, QStringLiteral("v1"))}, 99);
    EXPECT_EQ(tab->outlinedId(), std::nullopt);
}

TEST_F(ReleasesTabTest, NoReleasesAskThoseWhoMayPushToPublishOne)
{
    load({});
    EXPECT_TRUE(texts().contains(QStringLiteral("none yet")));
    EXPECT_TRUE(texts().contains(QStringLiteral("No releases yet.")));
    EXPECT_TRUE(texts().contains(QStringLiteral("Publish one with new release, or tag a version on GitHub.")));
    ASSERT_NE(newRelease(), nullptr);
    newRelease()->click();
    // The click starts a new release inside the app, for this page's repository, and opens nothing
    // in the browser.
    ASSERT_TRUE(model.newRelease().repo().has_value());
    EXPECT_EQ(model.newRelease().repo()->fullName, QStringLiteral("octo/editing"));
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(ReleasesTabWithoutPush, NoReleasesAndNoLinkForOthers)
{
    load({});
    EXPECT_EQ(newRelease(), nullptr);
    EXPECT_TRUE(texts().contains(QStringLiteral("Tagged versions show up here.")));
}

} // namespace releases_tab_ui_test
} // namespace
