// The shell's pure arithmetic and texts: the top bar's layout, the split
// screen's widths, the picker's rows, the time texts, the rate-limit warning.

#include "support/case_name.h"
#include "ui/kit/panel_header.h"
#include "ui/shell/idle_view.h"
#include "ui/shell/repo_picker_rows.h"
#include "ui/shell/split_screen.h"
#include "ui/shell/status_bar.h"
#include "ui/shell/time_texts.h"
#include "ui/shell/top_bar_layout.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_values_test {

// One row of the table: the first four numbers go into TopBarLayout::of, and the last three are
// what must come out. The name becomes part of the test's name, so a failure points at its row.
struct LayoutCase {
    const char* name;
    double w, l, n, t;
    double searchLeft, searchWidth, navCenter;
};

class TopBarLayoutTable : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(TopBarLayoutTable, PlacesTheFieldAndTheTabs)
{
    const LayoutCase& c = GetParam();
    const TopBarLayout layout = TopBarLayout::of(c.w, c.l, c.n, c.t);
    EXPECT_DOUBLE_EQ(layout.searchWidth, c.searchWidth);
    EXPECT_DOUBLE_EQ(layout.searchLeft(c.w), c.searchLeft);
    EXPECT_DOUBLE_EQ(layout.navCenter, c.navCenter);
}

// A centred field starts at half of what the width leaves over: (1320 - 340) / 2 = 490. A field
// placed after the left cluster starts 24 beyond it: 400 + 24 = 424. The switch is a sharp one: at
// a room of 300 the field is 300 wide at 374, and half a pixel less makes it 340 wide at 224,
// because there it may use space that centring had to leave empty.
INSTANTIATE_TEST_SUITE_P(TopBar, TopBarLayoutTable,
    ::testing::Values(
        // The start widths: centred at its widest.
        LayoutCase{"wide window", 1320, 200, 240, 110, 490, 340, 1011},
        // Room 316: still centred, narrower.
        LayoutCase{"minimum window", 1140, 200, 240, 110, 412, 316, 870},
        // Room 196: after the left cluster.
        LayoutCase{"wide left cluster", 1140, 400, 300, 110, 424, 244, 840},
        // 160 at least; the tabs' upper limit wins over the lower one.
        LayoutCase{"crowded", 1140, 500, 320, 150, 524, 160, 792},
        // Room exactly 300 centres; just under uses the leading placement.
        LayoutCase{"room of 300", 1048, 200, 202, 110, 374, 300, 797},
        LayoutCase{"room of 299.5", 1047.5, 200, 202, 110, 224, 340, 741.75}),
    [](const auto& info) { return caseName(info.param.name); });

// The list takes a share of the width, kept within limits. Not slim, that is 0.3 of it: 1400 gives
// 420, while 1000 would give 300 and is raised to 340, and 2000 would give 600 and is held at 440.
// Slim, 1400 gives 364, with 312 and 400 as the values at either end. Tight fixes the list at 300,
// but slim wins when both are set.
TEST(SplitScreenWidths, FollowSlimTightAndTheScreenWidth)
{
    struct Case {
        double w;
        bool slim, tight;
        double list;
        int inset;
    };
    for (const Case& c : {Case{1000, true, false, 312, 10}, Case{1400, true, false, 364, 10},
             Case{2000, true, false, 400, 10}, Case{1000, false, false, 340, 30}, Case{1400, false, false, 420, 30},
             Case{2000, false, false, 440, 30}, Case{2000, false, true, 300, 18}, Case{1400, true, true, 364, 10}}) {
        EXPECT_DOUBLE_EQ(SplitScreen::listWidth(c.w, c.slim, c.tight), c.list) << c.w << c.slim << c.tight;
        EXPECT_EQ(SplitScreen::listInset(c.slim, c.tight), c.inset) << c.slim << c.tight;
    }
}

// The first flag brings both insets from 36 down to 24. The second sets the second inset to 10,
// whatever the first flag says.
TEST(PanelHeaderInsets, AreSmallerWhenTightAndAtTheWindowsEdge)
{
    EXPECT_EQ(PanelHeader::insets(false, false), qMakePair(36, 36));
    EXPECT_EQ(PanelHeader::insets(true, true), qMakePair(24, 10));
    EXPECT_EQ(PanelHeader::insets(false, true), qMakePair(36, 10));
    EXPECT_EQ(PanelHeader::insets(true, false), qMakePair(24, 24));
}

// Makes a repository from its full name; the short name is the part after the last slash. Without
// a count it has no open issues.
GHRepo repo(const QString& fullName, qint64 open = 0)
{
    GHRepo r;
    r.fullName = fullName;
    r.name = fullName.section(u'/', -1);
    r.openIssuesCount = open;
    r.htmlUrl = QStringLiteral("https://github.com/") + fullName;
    return r;
}

// The owner text prefers a pending name, then the repository, then the login, and is empty without
// any of them. An owner may have 14 characters; a longer one keeps 13 and an ellipsis. A name may
// have 24; one of 25 keeps its first 13 and last 10 around the ellipsis, which makes 24 again.
TEST(RepoPickerTexts, ShortenOwnerAndNameAndFallBack)
{
    EXPECT_EQ(RepoPicker::ownerText(std::nullopt, std::nullopt, std::nullopt), QString());
    EXPECT_EQ(RepoPicker::nameText(std::nullopt, std::nullopt), QStringLiteral("github"));
    EXPECT_EQ(RepoPicker::tipText(std::nullopt, std::nullopt), QString());
    EXPECT_EQ(RepoPicker::ownerText(std::nullopt, std::nullopt, QStringLiteral("octocat")), QStringLiteral("octocat"));

    EXPECT_EQ(RepoPicker::ownerText(std::nullopt, repo(QStringLiteral("abcdefghijklmn/x")), std::nullopt),
        QStringLiteral("abcdefghijklmn"));
    EXPECT_EQ(RepoPicker::ownerText(std::nullopt, repo(QStringLiteral("abcdefghijklmno/x")), std::nullopt),
        QStringLiteral("abcdefghijklm…"));
    const QString name24 = QStringLiteral("abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(RepoPicker::nameText(std::nullopt, repo(QStringLiteral("o/") + name24)), name24);
    EXPECT_EQ(RepoPicker::nameText(std::nullopt, repo(QStringLiteral("o/") + name24 + u'y')),
        QStringLiteral("abcdefghijklm…pqrstuvwxy"));

    // A pending name wins over the repository still selected, so the picker shows the new choice
    // at once. It is split at the slash into owner and name, and the tip keeps it whole.
    const std::optional<QString> pending = QStringLiteral("team/next");
    EXPECT_EQ(RepoPicker::ownerText(pending, repo(QStringLiteral("me/app")), std::nullopt), QStringLiteral("team"));
    EXPECT_EQ(RepoPicker::nameText(pending, repo(QStringLiteral("me/app"))), QStringLiteral("next"));
    EXPECT_EQ(RepoPicker::tipText(pending, repo(QStringLiteral("me/app"))), QStringLiteral("team/next"));
}

// Turns each row into one string so that a whole menu can be compared at once: a leading dash
// stands for a separator above, a tick for the checked row, and brackets hold the detail.
QStringList titles(const QList<DropItem>& items)
{
    QStringList list;
    for (const DropItem& item : items)
        list.append((item.separatorAbove ? QStringLiteral("— ") : QString()) + item.title
            + (item.checked ? QStringLiteral(" ✓") : QString())
            + (item.detail ? QStringLiteral(" [") + *item.detail + u']' : QString()));
    return list;
}

// The selected "c" comes first although "h" is more recent, and "gone" is skipped because no such
// repository exists. The first group stops at five (c, h, b, g, f), so "e" falls to the rest
// despite being recent. The rest keeps the order of the repositories and has the separator on its
// first row. A count of zero shows no detail.
TEST(RepoPickerRows, NewRepositoryThenFiveRecentThenTheRest)
{
    QList<GHRepo> repos;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"})
        repos.append(repo(QStringLiteral("me/") + QLatin1String(name), name[0] == 'c' ? 3 : 0));
    const QStringList recent{QStringLiteral("me/gone"), QStringLiteral("me/h"), QStringLiteral("me/c"),
        QStringLiteral("me/b"), QStringLiteral("me/g"), QStringLiteral("me/f"), QStringLiteral("me/e")};
    int created = 0;
    QStringList opened;
    const QList<DropItem> items = RepoPicker::rows(
        repos, QStringLiteral("me/c"), recent, QStringLiteral("Ctrl+Alt+N"), [&] { ++created; },
        [&](const QString& name) { opened.append(name); });
    EXPECT_EQ(titles(items),
        (QStringList{QStringLiteral("+ new repository [Ctrl+Alt+N]"), QStringLiteral("c ✓ [3]"), QStringLiteral("h"),
            QStringLiteral("b"), QStringLiteral("g"), QStringLiteral("f"), QStringLiteral("— a"), QStringLiteral("d"),
            QStringLiteral("e")}));
    EXPECT_TRUE(items[0].pinned);
    // The keywords hold the full name, so the owner is kept for searching even though the title
    // leaves it out.
    EXPECT_EQ(items[1].keywords, QStringLiteral("me/c"));
    items[0].action();
    // Row 7 is "d", in the second group. Its action must pass on the full name, not the title.
    items[7].action();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("me/d")});
}

// The selected name is not among the repositories and nothing is recent, so the first group is
// empty. A separator would then divide nothing, and none is set.
TEST(RepoPickerRows, WithoutAnyKnownNameEveryRepositoryFollowsWithoutAHairline)
{
    const QList<DropItem> items = RepoPicker::rows(
        {repo(QStringLiteral("me/a")), repo(QStringLiteral("me/b"))}, QStringLiteral("team/new"), {},
        QStringLiteral("Ctrl+Alt+N"), [] {}, [](const QString&) {});
    EXPECT_EQ(titles(items),
        (QStringList{QStringLiteral("+ new repository [Ctrl+Alt+N]"), QStringLiteral("a"), QStringLiteral("b")}));
}

// Elapsed time is cut down, not rounded: 3599 seconds is 59m, and 2h 5m 9s loses its seconds. The
// ago text starts at 10 seconds, goes in steps of five below a minute (59 gives 55s), and then
// stays in minutes, so 7200 seconds is 120m. A start in the future, as after a clock change,
// counts as no time at all.
TEST(TimeTexts, ElapsedAndAgo)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    const auto elapsed = [&](qint64 s) { return elapsedText(now.addSecs(-s), now); };
    EXPECT_EQ(elapsed(59), QStringLiteral("59s"));
    EXPECT_EQ(elapsed(60), QStringLiteral("1m"));
    EXPECT_EQ(elapsed(3599), QStringLiteral("59m"));
    EXPECT_EQ(elapsed(3600), QStringLiteral("1h 0m"));
    EXPECT_EQ(elapsed(2 * 3600 + 5 * 60 + 9), QStringLiteral("2h 5m"));
    EXPECT_EQ(elapsed(-30), QStringLiteral("0s"));

    const auto ago = [&](qint64 s) { return agoText(now.addSecs(-s), now); };
    EXPECT_EQ(ago(9), QStringLiteral("just now"));
    EXPECT_EQ(ago(10), QStringLiteral("10s ago"));
    EXPECT_EQ(ago(37), QStringLiteral("35s ago"));
    EXPECT_EQ(ago(59), QStringLiteral("55s ago"));
    EXPECT_EQ(ago(60), QStringLiteral("1m ago"));
    EXPECT_EQ(ago(7200), QStringLiteral("120m ago"));
    EXPECT_EQ(ago(-100), QStringLiteral("just now"));
}

TEST(TimeTexts, ClockHasTwoDigitsAndNoDayPeriod)
{
    const QString text = clockText(QDateTime(QDate(2026, 3, 1), QTime(9, 5), Qt::LocalTime));
    EXPECT_EQ(text, QStringLiteral("09:05"));
}

// Either limit is enough to warn, and both are strict. For 5000 the tenth is 500 too, so 499 warns
// and 500 does not. For 15000 the tenth is 1500, so 1499 warns though it is far above 500. A limit
// of 60 is under 500 from the start, so even 59 left warns.
TEST(RateLimitWarning, WarnsBelowATenthOrBelow500)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    const auto warned = [&](qint64 remaining, qint64 limit, qint64 resetIn = 600) {
        return StatusBar::lowRateLimit(RateLimit::Snapshot{remaining, limit, now.addSecs(resetIn)}, now).has_value();
    };
    EXPECT_TRUE(warned(499, 5000));
    EXPECT_FALSE(warned(500, 5000));
    EXPECT_TRUE(warned(59, 60));
    EXPECT_FALSE(warned(500, 1000));
    EXPECT_TRUE(warned(1499, 15000));
    EXPECT_FALSE(warned(1, 5000, 0)) << "a reset that has come is never warned about";
    EXPECT_FALSE(StatusBar::lowRateLimit(std::nullopt, now).has_value());
}

// A selected name that is no longer in the list falls back to the first repository, and an empty
// list gives none. A name of 28 characters stays whole; one of 29 keeps its first 16 and last 11
// around the ellipsis, which makes 28 again.
TEST(IdleViewLabel, ShowsTheSelectedOrFirstRepositoryShortenedFrom29Characters)
{
    const QList<GHRepo> repos{repo(QStringLiteral("me/first")), repo(QStringLiteral("me/second"))};
    EXPECT_EQ(IdleView::shownRepo(repos, QStringLiteral("me/second"))->fullName, QStringLiteral("me/second"));
    EXPECT_EQ(IdleView::shownRepo(repos, QStringLiteral("me/gone"))->fullName, QStringLiteral("me/first"));
    EXPECT_EQ(IdleView::shownRepo(repos, std::nullopt)->fullName, QStringLiteral("me/first"));
    EXPECT_FALSE(IdleView::shownRepo({}, QStringLiteral("me/first")).has_value());
    EXPECT_EQ(IdleView::repoLabel(std::nullopt), QStringLiteral("github"));
    const QString name28(28, u'n');
    EXPECT_EQ(IdleView::repoLabel(repo(QStringLiteral("me/") + name28)), name28);
    EXPECT_EQ(IdleView::repoLabel(repo(QStringLiteral("me/abcdefghijklmnopqrstuvwxyz012"))),
        QStringLiteral("abcdefghijklmnop…stuvwxyz012"));
}

} // namespace shell_values_test
} // namespace
