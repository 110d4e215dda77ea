/*
 * Checks how a repository page answers to changes in its RepoDetail: which view the content holds,
 * how margins follow the surrounding card, where the keyboard focus lands and what the header and
 * tab bar show. A test sets state through detail(), calls settleChanges() so the page can catch
 * up, then finds widgets by type or object name and reads them. Widgets under content() belong to
 * the tab on show, so they are looked up again after a change that swaps the view. Several tests
 * replace the fixture's page or put it inside a local holder widget, and those must take it out
 * again before the holder is destroyed.
 */
#include "support/repo_page_fixture.h"

#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/ask/code_ask_box.h"
#include "ui/ask/show_commands_switch.h"
#include "ui/admin/members_tab.h"
#include "ui/admin/security_tab.h"
#include "ui/code/code_terminal.h"
#include "ui/code/empty_repo_card.h"
#include "ui/code/files_tab.h"
#include "ui/code/repo_page.h"
#include "ui/kit/card_environment.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/header_stat.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/panel_header.h"
#include "ui/workflows/repo_actions_view.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_page_ui_test {

// The search covers the whole subtree below the widget but not the widget itself, and it does not
// ask whether a label is visible, so the text of a hidden label is listed too.
QStringList labelsIn(const QWidget* widget)
{
    QStringList texts;
    for (const KitLabel* label : widget->findChildren<KitLabel*>())
        texts.append(label->givenText());
    return texts;
}

// A page without a client: nothing loads, the test sets what the loads would.
class RepoPageTest : public ::testing::Test, public RepoPageFixture {
protected:
    // release() gives up the fixture's unique_ptr and hands the bare pointer to the RepoPage
    // constructor. Settling here lets a test start from a page whose first updates have already
    // run.
    RepoPageTest()
    {
        view = std::make_unique<RepoPage>(page().release());
        view->resize(900, 600);
        settleChanges();
    }
    // Goes through view on each call, so after a test assigns a new page it reaches the new page's
    // state. A reference kept from before that assignment would dangle.
    RepoDetail& detail() { return view->detail(); }

    std::unique_ptr<RepoPage> view;
};

TEST_F(RepoPageTest, TheContentMovesFromTheLoadingLineToTheReadmeCardWithTheErrorAbove)
{
    EXPECT_TRUE(labelsIn(view->content()).contains(QStringLiteral("loading app…")));

    // No README has been set, so once the load counts as done the content has to offer the
    // GhostEmpty card in place of the loading line.
    detail().setLoaded(true);
    settleChanges();
    EXPECT_FALSE(labelsIn(view->content()).contains(QStringLiteral("loading app…")));
    EXPECT_NE(view->content()->findChild<GhostEmpty*>(), nullptr);

    // A load error does not take the tab's place: the error line and the FilesTab must both be
    // found in the same content.
    detail().setTab(QStringLiteral("files"));
    detail().setLoadError(QStringLiteral("Not Found"));
    settleChanges();
    EXPECT_TRUE(labelsIn(view->content()).contains(QStringLiteral("Not Found")));
    EXPECT_NE(view->content()->findChild<FilesTab*>(), nullptr);
    EXPECT_EQ(view->tabBar()->selection(), QStringLiteral("files"));
    saveSnapshot(*view, QStringLiteral("code"), QStringLiteral("page-error"));
}

// Actions, Security and Members load for themselves, but the page's lines
// and the empty-repository card stand above or in place of them all the same.
TEST_F(RepoPageTest, TheTabsThatLoadForThemselvesShowThePagesLinesAndTheEmptyCard)
{
    for (const char* tab : {"actions", "security", "members"}) {
        SCOPED_TRACE(tab);
        // Each tab gets a page of its own, since the loaded, error and empty states set further
        // down would otherwise carry over into the next round.
        view = std::make_unique<RepoPage>(page().release());
        view->resize(900, 600);
        detail().setTab(QLatin1String(tab));
        settleChanges();
        EXPECT_TRUE(labelsIn(view->content()).contains(QStringLiteral("loading app…")));
        // Kept to compare by address: if the page built the tab's view anew when the load ended,
        // content() would return another widget and the tab would lose what it had loaded for
        // itself.
        QWidget* before = view->content();

        // The tab's own view stays while the page's load moves on.
        detail().setLoaded(true);
        detail().setLoadError(QStringLiteral("Not Found"));
        settleChanges();
        EXPECT_EQ(view->content(), before);
        EXPECT_FALSE(labelsIn(view->content()).contains(QStringLiteral("loading app…")));
        EXPECT_TRUE(labelsIn(view->content()).contains(QStringLiteral("Not Found")));
        EXPECT_EQ(view->content()->findChild<EmptyRepoCard*>(), nullptr);

        // The load error is still set at this point, and the empty card must appear regardless.
        // Here the tab's own view does have to go, so all three tab types are looked for,
        // whichever one this round opened.
        detail().setEmpty(true);
        settleChanges();
        EXPECT_NE(view->content()->findChild<EmptyRepoCard*>(), nullptr);
        EXPECT_EQ(view->content()->findChild<RepoActionsView*>(), nullptr);
        EXPECT_EQ(view->content()->findChild<SecurityTab*>(), nullptr);
        EXPECT_EQ(view->content()->findChild<MembersTab*>(), nullptr);
    }
}

TEST_F(RepoPageTest, ThePushedAgeMovesOnWithTheClock)
{
    GHRepo repo = Records::repo(QStringLiteral("octo/app"), 1);
    // The push time is counted back from the fixture's clock, not the system's, so the age starts
    // at thirty minutes whenever the test runs.
    repo.pushedAt = clock.now().addSecs(-30 * 60).toString(Qt::ISODate);
    view = std::make_unique<RepoPage>(page(repo).release());
    view->resize(1200, 600);
    settleChanges();
    // The widest form of the stats line holds every stat.
    const auto pushed = [&] {
        // Finds the stat by the word in its label and searches afresh on each call, so it still
        // works if the header rebuilt its stats. Without a match it returns an empty string, which
        // the assertion below catches.
        for (const HeaderStat* stat : view->findChildren<HeaderStat*>()) {
            if (labelsIn(stat).contains(QStringLiteral("pushed")))
                return stat->shownValue();
        }
        return QString();
    };
    const QString before = pushed();
    ASSERT_FALSE(before.isEmpty());
    // The clock takes milliseconds: 3 * 60 * 60 * 1000 is 10,800,000, or three hours, which makes
    // the push three and a half hours old. The text for thirty minutes may hold a 3 as well, so
    // the test also asks that the text has changed.
    clock.advance(3 * 60 * 60 * 1000);
    settleChanges();
    EXPECT_NE(pushed(), before);
    EXPECT_TRUE(pushed().contains(QStringLiteral("3"))) << pushed().toStdString();
}

// Beside the missions panel the header keeps its full trailing inset; the
// tab bar and the content line up with it.
TEST_F(RepoPageTest, TheContentsSidesFollowTheHeaders)
{
    QWidget holder;
    CardEnvironment::set(&holder, false, false);
    view->setParent(&holder);
    detail().setLoaded(true);
    settleChanges();
    // findChild looks only below the widget it is called on. When the content is itself the scroll
    // area the search by name finds nothing, and the cast covers that case.
    auto* scroll = view->content()->findChild<QScrollArea*>(QStringLiteral("repoScroll"));
    if (!scroll)
        scroll = qobject_cast<QScrollArea*>(view->content());
    ASSERT_NE(scroll, nullptr);
    // The pair holds the left inset first and the right one second, for the same two flags that
    // were given to CardEnvironment::set.
    const QPair<int, int> header = PanelHeader::insets(false, false);
    EXPECT_EQ(scroll->widget()->layout()->contentsMargins().right(), header.second);
    EXPECT_EQ(view->tabBar()->parentWidget()->layout()->contentsMargins().right(), header.second);

    // The scroll area found above is kept in use, so its margins must change in place when the
    // environment does.
    CardEnvironment::set(&holder, true, true);
    settleChanges();
    const QPair<int, int> tight = PanelHeader::insets(true, true);
    EXPECT_EQ(scroll->widget()->layout()->contentsMargins().left(), tight.first);
    EXPECT_EQ(view->tabBar()->parentWidget()->layout()->contentsMargins().right(), tight.second);

    // The Actions tab, with sides of its own, follows it too.
    CardEnvironment::set(&holder, false, false);
    holder.show();
    detail().setTab(QStringLiteral("actions"));
    settleChanges();
    auto* workflows = view->content()->findChild<QScrollArea*>(QStringLiteral("workflowsPage"));
    ASSERT_NE(workflows, nullptr);
    EXPECT_EQ(workflows->widget()->layout()->contentsMargins().right(), header.second);

    // So do the Terminal's chat and ask box, and the Security tab's rows and lines.
    const auto sidesOf = [](const QLayout* layout) {
        // Only left and right are compared, since the header's insets say nothing about top and
        // bottom.
        const QMargins margins = layout->contentsMargins();
        return QPair<int, int>(margins.left(), margins.right());
    };
    detail().setTab(QStringLiteral("terminal"));
    settleChanges();
    auto* terminal = qobject_cast<CodeTerminal*>(view->content());
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(sidesOf(terminal->scrollArea()->widget()->layout()), header);
    EXPECT_EQ(sidesOf(terminal->askBox()->parentWidget()->layout()), header);
    // Just the first flag changes, which shows that the ask box follows each combination of the
    // two and not only both on or both off.
    CardEnvironment::set(&holder, true, false);
    settleChanges();
    EXPECT_EQ(sidesOf(terminal->askBox()->parentWidget()->layout()), PanelHeader::insets(true, false));

    CardEnvironment::set(&holder, false, false);
    detail().setTab(QStringLiteral("security"));
    settleChanges();
    auto* security = view->content()->findChild<SecurityTab*>();
    ASSERT_NE(security, nullptr);
    // The rows' sides are read from the list's own margins and not from a layout, so they are
    // checked apart from the header and state widgets below.
    EXPECT_EQ(security->list().margins().left, header.first);
    EXPECT_EQ(security->list().margins().right, header.second);
    auto* packageLine = security->findChild<QWidget*>(QStringLiteral("packageLine"));
    auto* state = security->findChild<QWidget*>(QStringLiteral("securityState"));
    ASSERT_TRUE(packageLine && state);
    EXPECT_EQ(sidesOf(packageLine->parentWidget()->layout()), header) << "the tab's header";
    EXPECT_EQ(sidesOf(state->layout()), header) << "the empty, loading or failure state";
    CardEnvironment::set(&holder, true, true);
    settleChanges();
    EXPECT_EQ(security->list().margins().right, PanelHeader::insets(true, true).second);
    // The holder is a local and would delete its child page on leaving the scope, after which the
    // fixture's unique_ptr would delete it a second time. Taking the page out leaves the
    // unique_ptr as its one owner.
    view->setParent(nullptr);
}

// A page is built before it is put in its card: once shown there, the header
// takes the card's sides, as the tab bar under it does.
TEST_F(RepoPageTest, TheHeaderTakesTheSidesOfTheCardItShowsIn)
{
    detail().setLoaded(true);
    for (const bool tight : {false, true}) {
        SCOPED_TRACE(tight ? "tight" : "roomy");
        // The page is built with no parent and enters the holder afterwards, the order this test
        // is about, so each round needs a new page.
        view = std::make_unique<RepoPage>(page().release());
        QWidget holder;
        CardEnvironment::set(&holder, tight, true);
        view->setParent(&holder);
        holder.resize(900, 600);
        holder.show();
        settleChanges();
        auto* header = view->findChild<PanelHeader*>();
        ASSERT_NE(header, nullptr);
        const QMargins margins = header->layout()->contentsMargins();
        // The extra parentheses keep the macro from splitting its argument at the comma inside
        // QPair<int, int>.
        EXPECT_EQ((QPair<int, int>(margins.left(), margins.right())), PanelHeader::insets(tight, true));
        EXPECT_EQ(margins.right(), view->tabBar()->parentWidget()->layout()->contentsMargins().right());
        // The holder ends with each round, so the page has to leave it here and not after the
        // loop.
        view->setParent(nullptr);
    }
}

TEST_F(RepoPageTest, TheContentStaysWhileOnlyTheTabsOwnStateChanges)
{
    detail().setLoaded(true);
    detail().setTab(QStringLiteral("files"));
    settleChanges();
    const QWidget* before = view->content();
    // Commit path, picked lines, folder and picked release are state inside a tab. Changing all
    // four must leave the same content widget in place.
    detail().setCommitPath(QStringLiteral("src"));
    detail().setPicked(LineSpan{1, 3});
    detail().setDir(QStringLiteral("src"));
    detail().setPickedRelease(4);
    settleChanges();
    EXPECT_EQ(view->content(), before);

    // The bar shows every tab and follows the release count.
    EXPECT_EQ(view->tabBar()->shownTexts().filter(QStringLiteral("security"), Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(view->tabBar()->shownTexts().filter(QStringLiteral("members"), Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(view->tabBar()->shownTexts().filter(QStringLiteral("actions"), Qt::CaseInsensitive).size(), 1);
    detail().setReleases({GHRelease{.id = 1}});
    settleChanges();
    EXPECT_FALSE(view->tabBar()->shownTexts().filter(QStringLiteral("1")).isEmpty())
        << view->tabBar()->shownTexts().join(u'|').toStdString();
}

TEST_F(RepoPageTest, AReaderHearsTheTabsAsTheRepositorysSections)
{
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(view->tabBar());
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    EXPECT_EQ(tabs->text(QAccessible::Name), QStringLiteral("Repository sections"));
}

// Return on a files row opens the file in place of the list: the keys go with it.
TEST_F(RepoPageTest, TheKeysGoToWhatOpensInPlaceOfTheContentTheyWereIn)
{
    view->show();
    // A widget reports focus only in the active window, so the test waits for activation before it
    // relies on hasFocus().
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    detail().setLoaded(true);
    detail().setTab(QStringLiteral("files"));
    detail().setEntries({GHContent{
        .name = QStringLiteral("a.txt"), .path = QStringLiteral("a.txt"), .type = QStringLiteral("file"), .size = 1}});
    settleChanges();
    auto* listing = view->content()->findChild<PaintedList*>(QStringLiteral("listing"));
    ASSERT_NE(listing, nullptr);
    listing->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(listing->hasFocus());

    // Opening the file replaces the list that holds the focus. Unless the page passes the focus
    // on, key presses would have no widget to go to.
    detail().setFile(FileText{.path = QStringLiteral("a.txt"), .content = QStringLiteral("a")});
    settleChanges();
    const QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "the keys went nowhere";
    EXPECT_TRUE(view->content()->isAncestorOf(focus));
}

TEST_F(RepoPageTest, AnotherOpenFileDropsThePickedLines)
{
    detail().setFile(FileText{.path = QStringLiteral("a.txt"), .content = QStringLiteral("a")});
    settleChanges();
    detail().setPicked(LineSpan{2, 2});
    // Same path with other content, as after a reload: the picked lines stay. The path decides, so
    // only the move to b.txt below clears them.
    detail().setFile(FileText{.path = QStringLiteral("a.txt"), .content = QStringLiteral("changed")});
    settleChanges();
    EXPECT_TRUE(detail().picked());
    detail().setFile(FileText{.path = QStringLiteral("b.txt"), .content = QStringLiteral("b")});
    settleChanges();
    EXPECT_FALSE(detail().picked());
}

TEST_F(RepoPageTest, TheCommandsSwitchShowsOnlyOnTheTerminalTab)
{
    auto* commands = view->findChild<ShowCommandsSwitch*>();
    ASSERT_NE(commands, nullptr);
    // The page is not shown in this test, so isVisible() would be false throughout. isVisibleTo()
    // tells whether the switch would be visible if the page were.
    EXPECT_FALSE(commands->isVisibleTo(view.get()));
    detail().setTab(QStringLiteral("terminal"));
    settleChanges();
    EXPECT_TRUE(commands->isVisibleTo(view.get()));

    detail().setTab(QStringLiteral("commits"));
    settleChanges();
    // Leaving the tab fades the switch out. Moving each fade to its full duration ends it at once,
    // so the check does not depend on real time.
    for (QVariantAnimation* fade : commands->findChildren<QVariantAnimation*>(QStringLiteral("commandsSwitchFade")))
        fade->setCurrentTime(fade->duration());
    EXPECT_FALSE(commands->isVisibleTo(view.get()));
}

} // namespace repo_page_ui_test
} // namespace
