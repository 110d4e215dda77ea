// The new issue and pull request panel in the whole application against the
// stand-in: a person opens it from the inbox with the keyboard or the "+"
// menu, picks what it needs, sends it with Ctrl+Return, and finds the new
// conversation open on its page.

#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "compose/compose.h"
#include "compose/new_thread_form.h"
#include "root/app_model.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/conversation_detail.h"
#include "ui/compose/label_chips.h"
#include "ui/compose/new_thread_cover.h"
#include "ui/compose/new_thread_menu.h"
#include "ui/compose/new_thread_panel.h"
#include "ui/kit/centred_sheet.h"
#include "ui/kit/drop_panel.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/dropdown_layer.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/plain_button.h"
#include "ui/page/pull_page.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace compose_app_ui_test {

// Prefix of the repository's routes. The constructor appends paths such as /branches or
// /compare/m1...f1 to it.
const QString base = QStringLiteral("/repos/mona/app");

// The sha matters as much as the name: the compare routes below are keyed by shas, so main at m1
// and next at n1 meet in /compare/m1...n1. Change one here and its compare route has to change
// with it.
QJsonObject branchJson(const char* name, const char* sha)
{
    return {{"name", name}, {"commit", QJsonObject{{"sha", sha}}}};
}

// What GitHub holds beyond the fixture's: the items created so far, shared
// with the routes, which outlive the fixture.
struct Created {
    // Newest first, because the POST handlers prepend. Its size also decides the next number.
    QJsonArray items;
    // The body of the latest POST, replaced by the next one. The tests compare it as a whole
    // object, so an extra or a missing key fails them.
    QJsonObject lastPost;
};

// The whole application, signed in as mona with push rights on mona/app,
// whose branches are main, next (nothing main lacks) and
// feature/search-filters (two commits, three files). New issues and pull
// requests get the numbers 12, 13, … and are listed by the next sync.
class ComposeAppTest : public AppShellTest {
protected:
    // Registers the routes before start() makes the application, so its first sync already finds
    // them. The member created has its initialiser run before this body, which lets the handlers
    // copy it.
    ComposeAppTest()
    {
        QJsonObject app = Records::repoJson(QStringLiteral("mona/app"), 1, QStringLiteral("2026-01-10T00:00:00Z"));
        app.insert(QStringLiteral("permissions"), QJsonObject{{"admin", false}, {"push", true}});
        apiStandIn().route("GET", QStringLiteral("/user/repos"), StandIn::json(200, QJsonArray{app}));
        apiStandIn().route("GET", base + QStringLiteral("/branches"),
            StandIn::json(200,
                QJsonArray{
                    branchJson("main", "m1"), branchJson("next", "n1"), branchJson("feature/search-filters", "f1")}));
        // The three dots are part of the path, between base sha and head sha. Zero commits is what
        // makes the panel say there is nothing to merge.
        apiStandIn().route("GET", base + QStringLiteral("/compare/m1...n1"),
            StandIn::json(200, QJsonObject{{"total_commits", 0}, {"commits", QJsonArray{}}, {"files", QJsonArray{}}}));
        // The first message has a subject, a blank line and a body. The keyboard test expects just
        // the subjects as bullets, so "And by author." must not reach the description.
        const QJsonArray commits{
            QJsonObject{{"commit", QJsonObject{{"message", "Filter the results by label\n\nAnd by author."}}}},
            QJsonObject{{"commit", QJsonObject{{"message", "Test the filters"}}}}};
        const QJsonArray files{QJsonObject{{"filename", "src/search.c"}}, QJsonObject{{"filename", "src/filter.c"}},
            QJsonObject{{"filename", "tests/filter_test.c"}}};
        apiStandIn().route("GET", base + QStringLiteral("/compare/m1...f1"),
            StandIn::json(200, QJsonObject{{"total_commits", 2}, {"commits", commits}, {"files", files}}));
        apiStandIn().route("GET", base + QStringLiteral("/labels"),
            StandIn::json(200,
                QJsonArray{QJsonObject{{"name", "bug"}, {"color", "d73a4a"}, {"description", "Something is wrong"}},
                    QJsonObject{{"name", "docs"}, {"color", "0075ca"}}}));

        // Answers from the shared list at request time, so an item posted later turns up in the
        // next listing. Issue 2 is appended last and is there from the start, which gives the
        // first sync something to load.
        apiStandIn().route("GET", base + QStringLiteral("/issues"), [created = created](const RecordedRequest&) {
            QJsonArray listed = created->items;
            listed.append(Records::issueJson(
                2, QStringLiteral("open"), QStringLiteral("2026-01-09T00:00:00Z"), QStringLiteral("mona/app")));
            return StandIn::json(200, listed);
        });
        for (const QString& kind : {QStringLiteral("issues"), QStringLiteral("pulls")}) {
            // The kind is captured by copy, since the loop variable refers to a temporary list
            // that is gone when a request arrives.
            apiStandIn().route("POST", base + u'/' + kind, [created = created, kind](const RecordedRequest& request) {
                const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
                // Counted before the item is prepended: an empty list gives 12, and one item gives
                // 13. Issues and pull requests share the count, as they share numbers on GitHub.
                const qint64 number = 12 + created->items.size();
                QJsonObject item =
                    Records::issueJson(number, QStringLiteral("open"), QStringLiteral("2026-01-10T00:00:00Z"),
                        QStringLiteral("mona/app"), kind == QStringLiteral("pulls"));
                // The sent title and mona as the author replace the record's own, so the listing
                // shows what was typed in the panel.
                item.insert(QStringLiteral("title"), sent.value(QStringLiteral("title")));
                item.insert(QStringLiteral("user"), Records::userJson(QStringLiteral("mona")));
                created->items.prepend(item);
                created->lastPost = sent;
                return StandIn::json(201, item);
            });
        }
        // The new pull request's page.
        const QJsonObject where{{"full_name", "mona/app"}};
        // Fixed to number 12, so it matches just the first item a test creates. Its head f1 and
        // base m1 are the shas of the branches listed above.
        const QJsonObject pull{{"number", 12}, {"state", "open"}, {"title", "Search filters"}, {"draft", false},
            {"merged", false}, {"mergeable", true}, {"node_id", "PR_12"}, {"additions", 3}, {"deletions", 1},
            {"changed_files", 3}, {"maintainer_can_modify", false}, {"user", Records::userJson(QStringLiteral("mona"))},
            {"head", QJsonObject{{"ref", "feature/search-filters"}, {"sha", "f1"}, {"repo", where}}},
            {"base", QJsonObject{{"ref", "main"}, {"sha", "m1"}, {"repo", where}}}};
        // One path serves two kinds of request, told apart by the Accept header: a request for the
        // diff gets an empty body, and others get the JSON record.
        apiStandIn().route("GET", base + QStringLiteral("/pulls/12"), [pull](const RecordedRequest& request) {
            if (request.header("Accept").contains("diff"))
                return StandIn::statusOnly(200, QByteArray());
            return StandIn::json(200, pull);
        });
        // Empty lists let the page of number 12 load without a conversation. The first path serves
        // the issue test's page as well.
        for (const QString& path : {QStringLiteral("/issues/12/comments"), QStringLiteral("/pulls/12/reviews"),
                 QStringLiteral("/pulls/12/comments")})
            apiStandIn().route("GET", base + path, StandIn::json(200, QJsonArray{}));
    }

    // Its assertion returns from this function alone, so the tests call it inside
    // ASSERT_NO_FATAL_FAILURE to stop as well when loading fails.
    void start()
    {
        makeApp();
        startAndWaitFor(Kind::ready);
        window().resize(1320, 810);
        activate();
        ASSERT_TRUE(waitUntil([&] { return app->model().repositories().conversationsLoaded(); }));
        settleChanges();
    }

    Compose& compose() { return app->model().compose(); }

    // The panel once it has come in on its sheet.
    NewThreadPanel* panel()
    {
        // The sheet is settled and pending events are run before the panel is read, so callers get
        // it in its final place. The result can be null, which the tests check first.
        NewThreadCover* cover = window().mainView()->newThreadCover();
        if (cover->sheet())
            cover->sheet()->settle();
        QApplication::processEvents();
        return cover->panel();
    }

    // The click goes to the window at the widget's centre, not straight to the widget, so whatever
    // lies on top at that point receives it, as with a real mouse.
    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(
            window().windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window(), widget->rect().center()));
        QApplication::processEvents();
        settleChanges();
    }

    // Null when no dropdown is open or when the open one is of another kind.
    DropPanel* dropPanel() { return qobject_cast<DropPanel*>(window().overlayLayer()->dropdownLayer()->panel()); }

    // Clicks the open dropdown's row titled `title`.
    void chooseRow(const QString& title)
    {
        DropPanel* drop = dropPanel();
        ASSERT_NE(drop, nullptr);
        const auto row = std::find_if(drop->listRows().cbegin(), drop->listRows().cend(),
            [&](const DropItem& item) { return item.title == title; });
        ASSERT_NE(row, drop->listRows().cend()) << title.toStdString();
        // Rows are found by title but placed by id. The row's frame is in the panel's coordinates
        // and has to be mapped to the window's for the click.
        const QPoint at = drop->mapTo(&window(), drop->rowFrame(row->id).center().toPoint());
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        settleChanges();
    }

    PullPage* page() const { return app->window().findChild<PullPage*>(); }
    // False while there is no page yet, so it can be polled from the moment the panel closes.
    bool pageShows(qint64 number) const { return page() && page()->detail().data().item().number == number; }

    // Shared with the route handlers, each of which holds its own reference, so the record lives
    // as long as the last of them.
    std::shared_ptr<Created> created = std::make_shared<Created>();
};

TEST_F(ComposeAppTest, APullRequestFromTheKeyboardComparesItsPickedHeadAndOpensOnItsPage)
{
    ASSERT_NO_FATAL_FAILURE(start());
    press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    NewThreadPanel* shown = panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->headLine(), "~/app $ gh pr create");

    // The first branch besides the base has nothing to merge.
    ASSERT_TRUE(waitUntil([&] { return shown->form().compare().has_value(); }));
    // Of main, next and feature/search-filters, main is the base, which leaves next as the first
    // candidate.
    EXPECT_EQ(shown->form().head(), "next");
    EXPECT_EQ(shown->compareLine(), "✕ nothing to merge: next has no commits that main doesn't");

    // The head picker finds the feature branch by a typed part of its name.
    // The head picker is the first of the two.
    click(shown->findChildren<Dropdown*>().value(0));
    ASSERT_NE(dropPanel(), nullptr);
    QStringList offered;
    for (const DropItem& item : dropPanel()->listRows())
        offered.append(item.title);
    // The base branch main is not offered as a head.
    EXPECT_EQ(offered, (QStringList{"next", "feature/search-filters"}));
    // The typed text sits in the middle of feature/search-filters, so this also shows that the
    // match is not tied to the start of the name.
    QTest::keyClicks(dropPanel()->searchField(), QStringLiteral("search"));
    QTest::keyClick(dropPanel()->searchField(), Qt::Key_Return);
    settleChanges();
    // Both conditions are needed: the head changes before its comparison has come back, and the
    // compare line is read right after.
    ASSERT_TRUE(waitUntil([&] {
        return shown->form().head() == QStringLiteral("feature/search-filters") && !shown->form().comparing();
    }));
    EXPECT_EQ(shown->compareLine(), "2 commits · 3 files changed");
    // Neither commit message contains this title. It matches the branch name without its prefix,
    // with the hyphen as a space and a capital first letter.
    EXPECT_EQ(shown->titleField()->text(), "Search filters");
    EXPECT_EQ(shown->bodyField()->toPlainText(), "- Filter the results by label\n- Test the filters");

    press(Qt::Key_Return, Qt::ControlModifier);
    // The panel's state is cleared once the item is created, so the sent body and the toast are
    // read after this wait.
    ASSERT_TRUE(waitUntil([&] { return !compose().newThread(); }));
    EXPECT_EQ(created->lastPost,
        (QJsonObject{{"title", "Search filters"}, {"head", "feature/search-filters"}, {"base", "main"},
            {"body", "- Filter the results by label\n- Test the filters"}, {"draft", false}}));
    EXPECT_EQ(app->model().overlays().toast(), "Opened pull request #12");
    ASSERT_TRUE(waitUntil([&] { return pageShows(12); }));
}

TEST_F(ComposeAppTest, AnIssueFromThePlusMenuGoesOutWithItsLabelAndMe)
{
    ASSERT_NO_FATAL_FAILURE(start());
    click(window().findChild<NewThreadMenu*>());
    ASSERT_NO_FATAL_FAILURE(chooseRow(QStringLiteral("new issue")));
    NewThreadPanel* shown = panel();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(waitUntil([&] { return shown->form().labels().size() == 2; }));
    settleChanges();
    EXPECT_TRUE(shown->titleField()->hasFocus());

    QTest::keyClicks(shown->titleField(), QStringLiteral("Search forgets the filter"));
    // Chip 0 is bug, the first label of the route, and choice 1 is what puts mona among the
    // assignees in the body checked below.
    click(shown->chips()->chip(0));
    click(shown->choice(1));
    EXPECT_EQ(shown->form().submitTitle(), "Open issue →");
    QTest::keyClick(shown->titleField(), Qt::Key_Return, Qt::ControlModifier);

    ASSERT_TRUE(waitUntil([&] { return !compose().newThread(); }));
    // With nothing typed in the description, the body has no such key, and an issue carries no
    // head, base or draft.
    EXPECT_EQ(created->lastPost,
        (QJsonObject{
            {"title", "Search forgets the filter"}, {"labels", QJsonArray{"bug"}}, {"assignees", QJsonArray{"mona"}}}));
    EXPECT_EQ(app->model().overlays().toast(), "Opened issue #12");
    ASSERT_TRUE(waitUntil([&] { return pageShows(12); }));
}

} // namespace compose_app_ui_test
} // namespace
