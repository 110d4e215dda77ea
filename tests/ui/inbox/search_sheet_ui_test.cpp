#include "ui/inbox/search_sheet.h"

#include "inbox/inbox.h"
#include "palette/search_palette.h"
#include "model/drop_state.h"
#include "support/fresh_stored_state.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/inbox/search_hit_list.h"
#include "support/shell_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace search_sheet_ui_test {

using Records::site;

// Builds one search result in the shape of GitHub's REST answer. It has no pull_request member,
// which is how that API marks an issue, and the repository is told by the URLs.
QJsonObject issueJson(qint64 number, const QString& title, const QString& repo)
{
    return QJsonObject{
        {QStringLiteral("number"), number},
        {QStringLiteral("title"), title},
        {QStringLiteral("user"), QJsonObject{{QStringLiteral("login"), QStringLiteral("mona")}}},
        {QStringLiteral("state"), QStringLiteral("open")},
        {QStringLiteral("comments"), 0},
        {QStringLiteral("created_at"), QStringLiteral("2026-01-01T09:00:00Z")},
        {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T10:00:00Z")},
        {QStringLiteral("html_url"),
            QStringLiteral("https://github.com/") + repo + QStringLiteral("/issues/") + QString::number(number)},
        {QStringLiteral("labels"), QJsonArray{}},
        {QStringLiteral("repository_url"), QStringLiteral("https://api.github.com/repos/") + repo},
    };
}

// A signed-in model showing octo/site with a pull request and an issue about
// the login; GitHub's issue search answers with an issue of another
// repository.
// Stored hides, senders and searches are cleared before the model reads them.
class SearchSheetTest : private FreshStoredState, public ShellFixture {
protected:
    // FreshStoredState is listed as the first base, so it is constructed before ShellFixture;
    // swapping the two would change when the stored state is cleared. The overlay is marked as
    // shown before the sheet is made, so a test can later read a choice or Esc from showSearch
    // turning false.
    SearchSheetTest()
    {
        apiStandIn().clearRequests();
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model.session().setGh(gh);
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.repositories().setRepos({Records::repo(site)});
        model.repositories().setSelectedRepo(site);
        Conversation pull = Records::pull(site, 1);
        pull.title = QStringLiteral("Fix the login form");
        pull.author = QStringLiteral("ann");
        Conversation issue = Records::issue(site, 2);
        issue.title = QStringLiteral("Login page is blank");
        issue.author = QStringLiteral("ann");
        model.repositories().setConversations({pull, issue});
        model.repositories().setConversationsLoaded(true);
        // The route goes by method and path, so whatever a test types gets this same issue back
        // unless the test sets another route.
        apiStandIn().route("GET", QStringLiteral("/search/issues"),
            StandIn::json(200,
                QJsonObject{
                    {"items", QJsonArray{issueJson(9, QStringLiteral("Login crash"), QStringLiteral("other/lib"))}}}));
        model.overlays().setShowSearch(true);
        sheet = place(new SearchSheet(model.searchPalette(), model.inbox(), model.overlays(), clock));
    }

    // A derived destructor runs before those of its bases, so the sheet goes while the model parts
    // handed to it in the constructor still exist.
    ~SearchSheetTest() override { delete sheet; }

    // Adds to what the input already holds, so a second query needs the input cleared first. The
    // clock has to move before the wait: until the remote search has started the state is not
    // "searching", and the wait would end at once. A failed assertion here leaves this helper but
    // not the calling test.
    void type(const QString& text)
    {
        QTest::keyClicks(sheet->input(), text);
        clock.advance(350);
        ASSERT_TRUE(
            waitUntil([this] { return model.searchPalette().remoteState() != SearchPalette::RemoteState::searching; }));
        QApplication::processEvents();
    }

    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(sheet->input(), Qt::Key(key), modifiers);
        QApplication::processEvents();
    }

    // Gives -1 when no hit has the number, so callers assert on the result before they index the
    // hits with it.
    int indexOf(qint64 number) const
    {
        for (int i = 0; i < sheet->hits().size(); ++i)
            if (sheet->hits()[i].number == number)
                return i;
        return -1;
    }

    SearchSheet* sheet = nullptr;
};

TEST_F(SearchSheetTest, TypedWordsListLocalHitsThenGitHubsAndTheKeysChooseOne)
{
    type(QStringLiteral("login"));
    ASSERT_GE(indexOf(1), 0);
    ASSERT_GE(indexOf(2), 0);
    ASSERT_GE(indexOf(9), 0);
    EXPECT_EQ(sheet->hits()[indexOf(9)].section, "on GitHub");
    // Local hits lead without a section line.
    EXPECT_EQ(sheet->list()->shownTexts(), QStringList{"ON GITHUB"});
    EXPECT_EQ(sheet->hintText(), "Ctrl+S save this search");

    // The selection stops at both ends and does not wrap: Up on the first row leaves 0, and ten
    // Downs, more than there are hits, end on the last one.
    key(Qt::Key_Up);
    EXPECT_EQ(model.searchPalette().sel(), 0);
    for (int i = 0; i < 10; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(model.searchPalette().sel(), sheet->hits().size() - 1);
    // The walk starts on the last hit, so Up alone is enough to reach issue 2.
    while (model.searchPalette().sel() > indexOf(2))
        key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_FALSE(model.overlays().showSearch());
    EXPECT_TRUE(model.navigation().selection().values().contains(2));
}

TEST_F(SearchSheetTest, CtrlSSavesTheQueryOnceAndOtherModifiersLeaveIt)
{
    type(QStringLiteral("pr @ann"));
    EXPECT_EQ(sheet->chips(), (QStringList{"pr", "@ann"}));
    EXPECT_EQ(sheet->list()->height(), 350);
    // The shortcut needs Ctrl alone; with Shift added nothing is saved.
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(model.inbox().savedSearches().isEmpty());
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(model.inbox().savedSearches().size(), 1);
    EXPECT_EQ(model.inbox().savedSearches().first().query, "pr @ann");
    EXPECT_EQ(sheet->hintText(), "a saved search");
    // A query that is already saved is not added a second time, so the count stays at 1.
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(model.inbox().savedSearches().size(), 1);
}

TEST_F(SearchSheetTest, EmptyListsSayWhy)
{
    apiStandIn().route(
        "GET", QStringLiteral("/search/issues"), StandIn::json(200, QJsonObject{{"items", QJsonArray{}}}));
    type(QStringLiteral("zebra"));
    EXPECT_TRUE(sheet->hits().isEmpty());
    EXPECT_EQ(sheet->list()->shownTexts(),
        (QStringList{"No matches for “zebra”", "Try a number like 142, or part of a title."}));
    // With no hits the keys have nothing to move to or choose: the selection stays 0 and Return
    // leaves the palette open.
    key(Qt::Key_Down);
    EXPECT_EQ(model.searchPalette().sel(), 0);
    key(Qt::Key_Return);
    EXPECT_TRUE(model.overlays().showSearch());

    sheet->input()->clear();
    // A query made of filters alone has no word to quote, so the list shows a different pair of
    // lines than for "zebra".
    type(QStringLiteral("issue is:closed"));
    EXPECT_EQ(sheet->list()->shownTexts(),
        (QStringList{"Nothing matches right now", "GitHub has nothing open for these filters."}));
}

TEST_F(SearchSheetTest, ThePointerSelectsTheHitUnderItAndAClickChoosesIt)
{
    type(QStringLiteral("login"));
    // Row frames are in viewport coordinates but the events go to the window, hence the mapping. A
    // lambda that returns a value cannot use a fatal assertion, so a missing frame is reported and
    // an empty rectangle stands in for it.
    const auto pointOf = [this](int hit) {
        const std::optional<QRectF> frame = sheet->list()->rowFrame(hit);
        EXPECT_TRUE(frame) << hit;
        return sheet->list()->viewport()->mapTo(&window, frame.value_or(QRectF()).center().toPoint());
    };
    QTest::mouseMove(window.windowHandle(), pointOf(indexOf(9)));
    EXPECT_EQ(model.searchPalette().sel(), indexOf(9));
    // The keys move on from there; the pointer, moved again, takes it back.
    key(Qt::Key_Up);
    ASSERT_NE(model.searchPalette().sel(), indexOf(9));
    // Four pixels to the side is a new position within the same row, so the pointer really moves
    // and takes the selection back from the keys.
    QTest::mouseMove(window.windowHandle(), pointOf(indexOf(9)) + QPoint(4, 0));
    EXPECT_EQ(model.searchPalette().sel(), indexOf(9));

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, pointOf(indexOf(2)));
    EXPECT_FALSE(model.overlays().showSearch());
    EXPECT_TRUE(model.navigation().selection().values().contains(2));
}

TEST_F(SearchSheetTest, ARightClickOnASavedSearchOpensItsMenu)
{
    model.inbox().setSavedSearches({SavedSearch{QStringLiteral("mine"), QStringLiteral("is:open author:@me")}});
    settleChanges();
    const QList<SearchHit>& hits = sheet->hits();
    const auto saved =
        std::find_if(hits.cbegin(), hits.cend(), [](const SearchHit& hit) { return hit.saved.has_value(); });
    ASSERT_NE(saved, hits.cend());
    const auto pointOf = [this](qsizetype hit) {
        return sheet->list()->viewport()->mapTo(&window, sheet->list()->rowFrame(int(hit))->center().toPoint());
    };
    const auto other = std::find_if(hits.cbegin(), hits.cend(), [](const SearchHit& hit) { return !hit.saved; });
    ASSERT_NE(other, hits.cend());
    // The ordinary hit is clicked first, because once the saved search has opened its menu a set
    // dropdown would prove nothing about other rows.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, pointOf(std::distance(hits.cbegin(), other)));
    EXPECT_FALSE(model.overlays().dropdown()) << "only saved searches have a menu";

    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, pointOf(std::distance(hits.cbegin(), saved)));
    const auto menu = model.overlays().dropdown();
    ASSERT_TRUE(menu);
    // The menu's id is made from the query and not from the name "mine".
    EXPECT_EQ(menu->id, QStringLiteral("saved:is:open author:@me"));
    QStringList titles;
    for (const DropItem& item : menu->items)
        titles << item.title;
    EXPECT_EQ(titles, (QStringList{"Run search", "Remove saved search"}));
    EXPECT_TRUE(model.overlays().showSearch());
}

TEST_F(SearchSheetTest, TheSpinnerOfGitHubsSearchTurnsOnTheListsOneTick)
{
    // The state is set by hand with no request behind it, so it stays "searching" until the test
    // changes it.
    model.searchPalette().setRemoteState(SearchPalette::RemoteState::searching);
    QApplication::processEvents();
    EXPECT_TRUE(sheet->list()->shownTexts().contains(QStringLiteral("searching GitHub…")));
    clock.advance(80);
    EXPECT_EQ(sheet->list()->now(), clock.now());
    clock.advance(80);
    EXPECT_EQ(sheet->list()->now(), clock.now());

    model.searchPalette().setRemoteState(SearchPalette::RemoteState::done);
    // Taken after the search is done; the clock then moves by two more steps of 80, and the list's
    // time must not follow.
    const QDateTime settled = sheet->list()->now();
    clock.advance(160);
    EXPECT_EQ(sheet->list()->now(), settled) << "no tick without a spinner";
}

TEST_F(SearchSheetTest, EscClosesTheMenuFirstAndThenThePalette)
{
    DropState menu;
    menu.id = QStringLiteral("saved:pr");
    model.overlays().setDropdown(std::make_shared<const DropState>(menu));
    // The first Esc goes to the sheet itself and the second to its input, so both places are
    // covered.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(model.overlays().dropdown());
    EXPECT_TRUE(model.overlays().showSearch());
    QTest::keyClick(sheet->input(), Qt::Key_Escape);
    EXPECT_FALSE(model.overlays().showSearch());
}

TEST(SearchRepoCell, ElevenCharactersShowWholeAndTwelveAreShortened)
{
    EXPECT_EQ(shortSearchRepo(QStringLiteral("abcdefghijk")), "abcdefghijk");
    // Twelve characters become the first six, an ellipsis and the last four, which makes eleven.
    EXPECT_EQ(shortSearchRepo(QStringLiteral("abcdefghijkl")), "abcdef…ijkl");
    // Six letters, each with a combining accent, take twelve UTF-16 units. They stay whole, so the
    // limit counts characters as a reader sees them and not code units.
    EXPECT_EQ(shortSearchRepo(QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301")),
        "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301");
}

} // namespace search_sheet_ui_test
} // namespace
