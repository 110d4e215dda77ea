/*
 * Drives the attention strip, its rows and the panels they open with made-up repository entries,
 * and compares the texts, accessible names and open states that result. Entries go in through
 * setAttention, which replaces the whole set; the strip then shows a single problem as a line and
 * folds two or more under a header. Some tests place a strip by itself, others reach it through
 * the conversations screen, where the selected tab decides which entries it gets. Tab changes need
 * settleChanges before the screen is read again, since the strip can be gone or a different object
 * afterwards.
 */
#include "ui/attention/attention_strip.h"

#include "attention/attention.h"
#include "inbox/inbox.h"
#include "model/drop_state.h"
#include "support/fresh_stored_state.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "ui/attention/attention_panel.h"
#include "ui/attention/attention_row.h"
#include "ui/attention/panel_row.h"
#include "ui/kit/tip_hover.h"
#include "ui/inbox/conversations_screen.h"
#include "support/screen_for_repo.h"
#include "support/shell_fixture.h"
#include "support/wait.h"

#include <QAccessible>
#include <QPointer>

namespace {

using Records::site;
const QString api = QStringLiteral("octo/api");

// Just the first check gets a number (500) beside its link. Tests rely on that difference: the
// numbered check's row leads to a run inside the application and can offer a re-run, the others
// lead to the web.
RepoAttention failingBranch(const QString& repo, int checks)
{
    RepoAttention entry{.repo = repo, .branch = QStringLiteral("main")};
    for (int i = 0; i < checks; ++i)
        entry.failing << FailingCheck{QStringLiteral("build %1").arg(i), QStringLiteral("https://ci/%1").arg(i),
            i == 0 ? std::optional<qint64>(500 + i) : std::nullopt};
    return entry;
}

// The listed alerts stay the same three whatever the total is, so a total of 120 stands for more
// alerts than are listed. The entry comes in by value, which lets a call to failingBranch be
// passed straight in.
RepoAttention withAlerts(RepoAttention entry, qint64 total)
{
    entry.alerts = {{1, "CRITICAL", "lodash", "Prototype pollution"}, {2, "HIGH", "lodash", "ReDoS"},
        {3, "MODERATE", "minimist", "Prototype pollution"}};
    entry.alertTotal = total;
    return entry;
}

// Index 0 is the mark and index 1 the title; the parts follow from index 2. Tests that pick out
// one text count on this order.
QStringList texts(const AttentionRow* row)
{
    QStringList out{row->content().mark, row->content().title};
    for (const AttentionRow::Part& part : row->content().parts)
        out << part.text;
    return out;
}

// FreshStoredState stands first among the bases, so it is constructed before ShellFixture and
// destroyed after it.
class AttentionStripTest : private FreshStoredState, public ShellFixture {
protected:
    void SetUp() override { showOnlyRepository(model, site); }

    ConversationsScreen* showScreen() { return place(screenFor(model, clock, site)); }

    AttentionViews views()
    {
        return {model.attention(), model.overlays(), model.opener(), model.navigation(), model.repositories(),
            model.inbox()};
    }

    // Without a repository the strip covers them all. It is given a fixed width and a stretch
    // below it, and the events are processed so that the layout is done before a test clicks on
    // it.
    AttentionStrip* showStrip(std::optional<QString> only = std::nullopt)
    {
        auto* strip = new AttentionStrip(views(), std::move(only));
        strip->setFixedWidth(420);
        place(strip);
        content->addStretch(1);
        QApplication::processEvents();
        return strip;
    }
};

TEST_F(AttentionStripTest, TheTabAllShowsEveryRepositoryTheTabWaitingItsOwnAndTheOtherTabsNone)
{
    // The header counts failing branches while a line counts failing checks. Three checks on two
    // branches therefore read "2 failing" in the header, and site's own line later reads "2
    // failing" for its two checks.
    model.attention().setAttention({failingBranch(api, 1), failingBranch(site, 2)});
    ConversationsScreen* screen = showScreen();

    model.navigation().setListTab(ListTab::all);

    settleChanges();
    ASSERT_NE(screen->attentionStrip(), nullptr);
    ASSERT_NE(screen->attentionStrip()->header(), nullptr);
    EXPECT_EQ(texts(screen->attentionStrip()->header()), (QStringList{"!", "needs attention", "2 failing"}));
    EXPECT_TRUE(screen->attentionStrip()->lines().isEmpty());

    // The waiting tab narrows the entries to the shown repository. That leaves one line, which
    // needs no header and shows without being opened.
    model.navigation().setListTab(ListTab::waiting);

    settleChanges();
    ASSERT_NE(screen->attentionStrip(), nullptr);
    EXPECT_EQ(screen->attentionStrip()->header(), nullptr);
    ASSERT_EQ(screen->attentionStrip()->lines().size(), 1);
    EXPECT_EQ(texts(screen->attentionStrip()->lines()[0]), (QStringList{"✕", "main is failing", "site", "2 failing"}));

    for (ListTab tab : {ListTab::pulls, ListTab::issues, ListTab::closed}) {
        model.navigation().setListTab(tab);
        settleChanges();
        EXPECT_EQ(screen->attentionStrip(), nullptr);
    }

    // From here on the test only fills the screen for the snapshot. The time is taken from the
    // fixture's clock, ten minutes back, so that the age doesn't depend on the day the test runs.
    Conversation waiting = Records::pull(api, 12);
    waiting.title = QStringLiteral("Fix flaky login test on CI");
    waiting.author = QStringLiteral("ann");
    waiting.updated = clock.now().addSecs(-600).toUTC().toString(Qt::ISODate);
    model.inbox().setAllWaiting({InboxItem{waiting, InboxReason::reviewRequested}});
    model.navigation().setListTab(ListTab::all);
    settleChanges();
    screen->attentionStrip()->toggleOpen();
    saveSnapshot(window, QStringLiteral("attention"), QStringLiteral("screen-tab-all"));
}

TEST_F(AttentionStripTest, TwoLinesFoldUnderAHeaderThatOpensThemAndAStripMadeAfreshStartsFolded)
{
    // One branch with three failing checks and one alert make two lines, the fewest that fold
    // under a header.
    model.attention().setAttention({withAlerts(failingBranch(site, 3), 1)});
    ConversationsScreen* screen = showScreen();
    model.navigation().setListTab(ListTab::waiting);
    settleChanges();
    AttentionStrip* strip = screen->attentionStrip();
    ASSERT_NE(strip->header(), nullptr);
    EXPECT_EQ(texts(strip->header()), (QStringList{"!", "needs attention", "1 failing", "1 alert"}));
    EXPECT_FALSE(strip->header()->isDown());

    click(strip->header());
    QApplication::processEvents();
    EXPECT_TRUE(strip->isOpen());
    EXPECT_TRUE(strip->header()->isDown());
    ASSERT_EQ(strip->lines().size(), 2);
    EXPECT_EQ(texts(strip->lines()[0]), (QStringList{"✕", "main is failing", "site", "3 failing"}));
    // The title takes its count from the total, here 1, and the last part counts the critical ones
    // among the three listed alerts.
    EXPECT_EQ(texts(strip->lines()[1]), (QStringList{"!", "1 security alert", "site", "1 critical"}));

    // A reload keeps the strip open; another tab and back makes it afresh.
    model.attention().setAttention({withAlerts(failingBranch(site, 3), 2)});
    EXPECT_TRUE(screen->attentionStrip()->isOpen());
    EXPECT_EQ(texts(screen->attentionStrip()->lines()[1])[1], "2 security alerts");
    model.navigation().setListTab(ListTab::all);
    settleChanges();
    model.navigation().setListTab(ListTab::waiting);
    settleChanges();
    // The strip is asked from the screen again because the pointer kept above belongs to the strip
    // from before the tab change.
    EXPECT_FALSE(screen->attentionStrip()->isOpen());
}

TEST_F(AttentionStripTest, ALineOpensItsPanelAsTheDropdownAndClosesItAgain)
{
    model.attention().setAttention({failingBranch(site, 2)});
    AttentionStrip* strip = showStrip();
    ASSERT_EQ(strip->lines().size(), 1);
    click(strip->lines()[0]);
    ASSERT_TRUE(model.overlays().dropdown());
    // The dropdown's id is made of the panel's kind and the repository, which is how a second
    // click on the line recognises its own panel and closes it.
    EXPECT_EQ(model.overlays().dropdown()->id, "ci:octo/site");
    auto* panel = window.findChild<AttentionPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->rows().size(), 2);
    // The first check has a number and opens inside the application, the second has nothing but
    // its link and opens on the web; the arrows tell the two apart.
    EXPECT_EQ(panel->rows()[0]->trailing().text, "→");
    EXPECT_EQ(panel->rows()[1]->trailing().text, "↗");
    saveSnapshot(window, QStringLiteral("attention"), QStringLiteral("checks-panel"));

    click(strip->lines()[0]);
    EXPECT_FALSE(model.overlays().dropdown());
}

// An open panel shows what it opened with, whatever reloads bring meanwhile.
TEST_F(AttentionStripTest, AnOpenPanelKeepsWhatItShowedThroughReloads)
{
    model.attention().setAttention({failingBranch(site, 2)});
    AttentionStrip* strip = showStrip();
    click(strip->lines()[0]);
    auto* panel = window.findChild<AttentionPanel*>();
    ASSERT_NE(panel, nullptr);
    // A QPointer turns null when its object is deleted, so testing it later shows whether the same
    // panel is still alive. A new search for a panel would also find one that had been made again.
    const QPointer<AttentionPanel> opened(panel);

    model.attention().setAttention({failingBranch(site, 3)});
    settleChanges();
    ASSERT_TRUE(model.overlays().dropdown());
    EXPECT_TRUE(opened) << "not made again";
    // The model now has three failing checks, yet the panel keeps its first two rows.
    EXPECT_EQ(opened->rows().size(), 2);

    model.attention().setAttention({});
    settleChanges();
    EXPECT_TRUE(model.overlays().dropdown()) << "its line went, the panel stays until closed";
    EXPECT_TRUE(opened);

    model.attention().setAttention({failingBranch(site, 1)});
    settleChanges();
    // The line clicked here came with the latest entries, after the set had been empty. Since the
    // open dropdown is matched by id and not by widget, this click closes the panel instead of
    // opening a second one.
    click(strip->lines()[0]);
    EXPECT_FALSE(model.overlays().dropdown()) << "the new line of the same id closes it";
}

TEST_F(AttentionStripTest, AScreenReaderFindsTheHeaderTheLinesAndThePanelRowsAsNamedButtons)
{
    // Gives the role and name that a screen reader would get from Qt's accessibility interface for
    // the widget.
    const auto told = [](QWidget* widget) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(widget);
        return std::pair{access->role(), access->text(QAccessible::Name)};
    };
    model.attention().setAttention({withAlerts(failingBranch(site, 2), 3)});
    AttentionStrip* strip = showStrip();
    ASSERT_NE(strip->header(), nullptr);
    EXPECT_EQ(
        told(strip->header()), std::pair(QAccessible::Button, QStringLiteral("needs attention, 1 failing, 3 alerts")));

    strip->toggleOpen();
    QApplication::processEvents();
    ASSERT_EQ(strip->lines().size(), 2);
    QStringList lines;
    for (AttentionRow* line : strip->lines()) {
        // The accessible button is the widget around the line, not the line itself. Its name joins
        // the title and the parts with commas and leaves out the mark, which would say nothing
        // when read aloud.
        auto* anchor = line->parentWidget();
        EXPECT_EQ(told(anchor).first, QAccessible::ButtonMenu);
        lines << told(anchor).second;
    }
    EXPECT_EQ(lines, (QStringList{"main is failing, site, 2 failing", "3 security alerts, site, 1 critical"}));

    click(strip->lines()[0]);
    auto* panel = window.findChild<AttentionPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(told(panel).second, QStringLiteral("checks, failing on main in site"));
    QStringList rows;
    for (PanelRow* row : panel->rows()) {
        EXPECT_EQ(told(row).first, QAccessible::Button);
        // Unlike a strip line, a panel row does keep its mark and arrow in the name.
        rows << told(row).second;
    }
    EXPECT_EQ(rows, (QStringList{"✕ build 0 →", "✕ build 1 ↗"}));
}

TEST_F(AttentionStripTest, ReRunShowsWhereTheUserMayPushOrTheRepositoryIsNotTheirs)
{
    // The user has octo/site without push rights and doesn't have octo/api.
    const struct {
        QString repo;
        qsizetype reruns;
    } cases[] = {{site, 0}, {api, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repo.toStdString());
        // The panel is made directly and not through a strip, so the test holds it and deletes it
        // at the end of each round. Of the two checks just the numbered one can be run again,
        // which is why octo/api expects one button and not two.
        std::unique_ptr<AttentionPanel> panel(checksPanel(failingBranch(c.repo, 2), views()));
        EXPECT_EQ(panel->rerunButtons().size(), c.reruns);
        QStringList tips;
        for (const PanelRow* row : panel->rows())
            tips << row->findChild<TipHover*>()->text();
        EXPECT_EQ(tips, (QStringList{"Open the run in Code › Actions", "Open on GitHub"}));
    }
}

TEST_F(AttentionStripTest, ARepositoryWithoutAnEntryTakesNoRoom)
{
    // The strip is limited to octo/site while the one entry belongs to octo/api, so it has nothing
    // to show and hides itself.
    model.attention().setAttention({failingBranch(api, 1)});
    AttentionStrip* strip = showStrip(site);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(strip->lines().isEmpty());
}

TEST_F(AttentionStripTest, ARepositoryThatCouldNotBeReadHasALineWithGitHubsMessage)
{
    const QString saml = QStringLiteral("Resource protected by organization SAML enforcement.");
    model.attention().setAttention({RepoAttention{.repo = QStringLiteral("corp/vault"), .unreadable = saml}});
    AttentionStrip* strip = showStrip();
    ASSERT_TRUE(strip->isVisible());
    ASSERT_EQ(strip->lines().size(), 1);
    // The line names the repository without its owner, and the message from GitHub follows
    // unchanged as the last part.
    EXPECT_EQ(texts(strip->lines()[0]), (QStringList{"!", "couldn't be read", "vault", saml}));

    // Beside a failing branch the header counts it.
    model.attention().setAttention(
        {failingBranch(site, 1), RepoAttention{.repo = QStringLiteral("corp/vault"), .unreadable = saml}});
    // With a second problem the strip gains a header, which counts the unreadable repository apart
    // from the failing branch.
    QApplication::processEvents();
    ASSERT_NE(strip->header(), nullptr);
    EXPECT_EQ(texts(strip->header()), (QStringList{"!", "needs attention", "1 failing", "1 unread"}));
}

TEST(AttentionRowName, LongShortNamesAreCutInTheMiddle)
{
    // Eighteen characters still fit. With nineteen the first ten and the last seven stay around
    // the ellipsis, which makes eighteen again and drops "k" and "l".
    EXPECT_EQ(stripName(QStringLiteral("abcdefghijklmnopqr")), "abcdefghijklmnopqr");
    EXPECT_EQ(stripName(QStringLiteral("abcdefghijklmnopqrs")), "abcdefghij…mnopqrs");
}

TEST_F(AttentionStripTest, Snapshots)
{
    // The third entry has a branch without failing checks, so it adds an alert line and no failing
    // line. Its long name also shows how a cut name looks in the pictures.
    model.attention().setAttention({withAlerts(failingBranch(site, 3), 120), failingBranch(api, 1),
        withAlerts(RepoAttention{.repo = QStringLiteral("acme/infrastructure-configuration"), .branch = "main"}, 1)});
    AttentionStrip strip(views(), std::nullopt);
    // This strip stands outside any layout, so it has to be sized by hand before each picture; its
    // height changes when it is opened or its entries change.
    const auto snap = [&](const QString& name) {
        strip.setFixedWidth(420);
        strip.adjustSize();
        strip.show();
        saveSnapshot(strip, QStringLiteral("attention"), name);
    };
    snap(QStringLiteral("strip-folded"));
    strip.toggleOpen();
    snap(QStringLiteral("strip-open"));
    model.attention().setAttention({failingBranch(site, 1)});
    snap(QStringLiteral("strip-one-line"));

    std::unique_ptr<AttentionPanel> alerts(alertsPanel(withAlerts(failingBranch(site, 1), 120), views()));
    alerts->show();
    saveSnapshot(*alerts, QStringLiteral("attention"), QStringLiteral("alerts-panel"));
}

}
