// The page's "more" dropdown: which rows an item gets, their details and
// separators, and that an app row hands its app to the checkout.

#include "ui/page/page_menu.h"

#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace page_menu_test {

// Builds the page's menu from plain facts and compares the rows by title, order, detail, separator
// and action, without a page or a server. Each test fills a PageMenu::Facts, changes the fields it
// is about and calls PageMenu::build() again. Actions are passed separately, so a test that looks
// only at the rows passes none.
const LocalApp editor{"code", "VS Code", false, "code"};
const LocalApp terminal{"x-terminal-emulator", "Terminal", true, "x-terminal-emulator"};

// Keeps the order of the rows, so comparing the result checks their sequence as well as their
// presence.
QStringList titles(const QList<DropItem>& items)
{
    QStringList shown;
    for (const DropItem& item : items)
        shown << item.title;
    return shown;
}

// The result refers into the given list, so the list has to outlive it; the callers keep theirs in
// a variable.
const DropItem& named(const QList<DropItem>& items, const QString& title)
{
    for (const DropItem& item : items)
        if (item.title == title)
            return item;
    // ADD_FAILURE lets the function go on to return something, which FAIL can't do here. The first
    // row stands in, so the list must not be empty.
    ADD_FAILURE() << "no row " << title.toStdString();
    return items.first();
}

PageMenu::Facts openPull()
{
    GHPull pull;
    pull.head.ref = "feature";
    return {.item = Records::pull("octo/app", 5), .pull = pull, .messages = 1};
}

// Five rows without a reply. With two messages a sixth joins at index 2, right after "copy link",
// and its title depends on unfoldAll.
TEST(PageMenu, OpenIssueGetsTheFirstSixWithTheFoldRowOnlyOnceThereIsAReply)
{
    PageMenu::Facts facts{.item = Records::issue("octo/app", 3)};
    EXPECT_EQ(titles(PageMenu::build(facts, {})),
        QStringList({"open on github", "copy link", "snooze until tomorrow", "snooze until next week",
            "done until there's news"}));
    facts.messages = 2;
    EXPECT_EQ(titles(PageMenu::build(facts, {}))[2], "show every message whole");
    facts.unfoldAll = true;
    EXPECT_EQ(titles(PageMenu::build(facts, {}))[2], "fold long messages");
}

// Closing takes away the snooze, done and checkout rows, even though an app is available. Copying
// the branch name stays, and the existing checkout adds the row that removes it.
TEST(PageMenu, ClosedPullWithACheckout)
{
    PageMenu::Facts facts = openPull();
    facts.item.state = "closed";
    facts.hasCheckout = true;
    facts.apps = {editor};
    EXPECT_EQ(titles(PageMenu::build(facts, {})),
        QStringList({"open on github", "copy link", "copy branch name", "remove local checkout"}));
}

// Only the first checkout row carries the separator, which sets the group apart from the rows
// above it. The "fork" detail is on both app rows.
TEST(PageMenu, ForkWithTwoAppsMarksBothAndTheFileManagerHasNoSeparator)
{
    PageMenu::Facts facts = openPull();
    facts.fork = true;
    facts.apps = {editor, terminal};
    facts.canSetDraft = true;
    const QList<DropItem> items = PageMenu::build(facts, {});
    EXPECT_EQ(titles(items),
        QStringList({"open on github", "copy link", "snooze until tomorrow", "snooze until next week",
            "done until there's news", "copy branch name", "convert to draft", "check out in VS Code",
            "check out in Terminal", "check out in the file manager"}));
    EXPECT_EQ(named(items, "check out in VS Code").detail, "fork");
    EXPECT_TRUE(named(items, "check out in VS Code").separatorAbove);
    EXPECT_EQ(named(items, "check out in Terminal").detail, "fork");
    EXPECT_FALSE(named(items, "check out in Terminal").separatorAbove);
    EXPECT_FALSE(named(items, "check out in the file manager").separatorAbove);
    EXPECT_EQ(named(items, "snooze until tomorrow").detail, "s");
    EXPECT_EQ(named(items, "done until there's news").detail, "e");
    EXPECT_EQ(named(items, "open on github").detail, "↗");
}

// Without apps the file manager row is the first of its group and takes the separator. With two
// apps, "local" is shown on the first only, unlike "fork".
TEST(PageMenu, LocalPullWithoutAppsAndAppRowsHandOverTheirApp)
{
    PageMenu::Facts facts = openPull();
    QList<DropItem> items = PageMenu::build(facts, {});
    EXPECT_TRUE(named(items, "check out in the file manager").separatorAbove);

    facts.apps = {editor, terminal};
    QList<std::optional<LocalApp>> asked;
    PageMenu::Actions actions;
    actions.checkout = [&](const std::optional<LocalApp>& app) { asked << app; };
    items = PageMenu::build(facts, actions);
    EXPECT_EQ(named(items, "check out in VS Code").detail, "local");
    EXPECT_EQ(named(items, "check out in Terminal").detail, std::nullopt);
    named(items, "check out in Terminal").action();
    // The file manager row asks for a checkout with no app, recorded as nullopt.
    named(items, "check out in the file manager").action();
    EXPECT_EQ(asked, (QList<std::optional<LocalApp>>{terminal, std::nullopt}));
}

TEST(PageMenu, DraftIsNotOfferedToBecomeADraftAgain)
{
    PageMenu::Facts facts = openPull();
    facts.canSetDraft = true;
    // canSetDraft stays true, so the draft flag alone has to hide the row.
    facts.pull->draft = true;
    EXPECT_FALSE(titles(PageMenu::build(facts, {})).contains("convert to draft"));
}

} // namespace page_menu_test
} // namespace
