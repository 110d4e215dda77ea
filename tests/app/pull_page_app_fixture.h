/*
 * Runs the whole application in-process against canned HTTP answers and drives it with real window
 * events. The constructor registers the routes before any application exists; openPullSeven() then
 * builds and starts it, and window(), page() and the click helpers work only after that. A test
 * that wants other answers for #7 changes `answers` before opening, because the handlers read it
 * when a request arrives. Pointer events go to the top-level window in its own coordinates, so a
 * target has to be scrolled into view first. Hover time comes from a manual clock that stands
 * still until a test advances it.
 */
#pragma once

// The pull-request page in the whole application against the stand-in, for
// the page's app tests: the application, the stand-in's answers for #7 and
// the verbs a test clicks and types with.

#include "support/app_shell_fixture.h"

#include "agenthelp/review_drafts.h"
#include "agents/mission.h"
#include "agents/repo_gate.h"
#include "app/main_view.h"
#include "app/quillmore_app.h"
#include "app/root_view.h"
#include "inbox/inbox_cache.h"
#include "missions/mission_list.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/overlays.h"
#include "model/session.h"
#include "support/test_network_monitor.h"
#include "model/tip_state.h"
#include "platform/defaults.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/page_choices.h"
#include "pulls/replies/reply_box.h"
#include "settings/settings_list.h"
#include "settings/settings_state.h"
#include "support/api_stand_in.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/manual_clock.h"
#include "support/merge_gate_replies.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "support/wait.h"
#include "ui/diff/dependency_review_card.h"
#include "ui/diff/diff_layout.h"
#include "ui/diff/diff_view.h"
#include "ui/conflicts/conflict_panel.h"
#include "ui/diff/suggested_change_view.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"
#include "ui/inbox/list_tabs.h"
#include "ui/kit/drop_panel.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/status_strip.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/page/action_box.h"
#include "ui/page/diff_section.h"
#include "ui/page/pull_page.h"
#include "ui/page/triage_row.h"
#include "compose/triage_loads.h"
#include "ui/page/review_draft_strip.h"
#include "ui/page/stack_strip.h"
#include "ui/replies/next_step_footer.h"
#include "ui/replies/reply_box_view.h"
#include "ui/settings/settings_screen.h"
#include "ui/timeline/agent_answer_actions.h"
#include "ui/timeline/agent_work_block.h"
#include "workingcopy/conflict_resolving.h"
#include "workingcopy/conflict_session.h"
#include "ui/timeline/approval_row.h"
#include "ui/timeline/send_to_agent_chip.h"
#include "ui/timeline/shell_block.h"
#include "ui/timeline/shell_block_output.h"
#include "ui/timeline/timeline_view.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace pull_page_app {

inline const QString diffText = QStringLiteral("diff --git a/package.json b/package.json\n"
                                               "--- a/package.json\n"
                                               "+++ b/package.json\n"
                                               "@@ -1,3 +1,4 @@\n"
                                               " {\n"
                                               "   \"dependencies\": {\n"
                                               "+    \"left-pad\": \"1.3.0\",\n"
                                               "     \"react\": \"18.2.0\"\n"
                                               "diff --git a/src/a.c b/src/a.c\n"
                                               "--- a/src/a.c\n"
                                               "+++ b/src/a.c\n"
                                               "@@ -1,3 +1,3 @@\n"
                                               " int main(void)\n"
                                               " {\n"
                                               "-    return 1;\n"
                                               "+    retrun 0;\n");

// One node of the GraphQL list of open pull requests. Stacking is told by branch names alone: #7
// has base step-1, which is the head of #6, and #6 has base main, where the stack ends.
inline QJsonObject pullNode(int number, const char* head, const char* base)
{
    return {{"number", number}, {"title", QStringLiteral("Step %1").arg(number)}, {"isDraft", false},
        {"headRefName", head}, {"baseRefName", base}, {"reviewDecision", QJsonValue()}, {"state", "OPEN"},
        {"isCrossRepository", false}};
}

// The whole application, signed in as mona with push rights on mona/app,
// whose open pull request #7 ("step-2") is stacked on #6 ("step-1"). #7
// adds a package with a known vulnerability, is deployed for preview, and
// cat suggested a change on line 3 of src/a.c.
class PullPageAppTest : public ::testing::Test {
protected:
    // Every route has to be registered here, ahead of openPullSeven(), because the application
    // starts sending requests as soon as it is started.
    PullPageAppTest()
    {
        forgetLastRun();
        // The path kept here is the sole gh candidate that openPullSeven() hands to the
        // application.
        ghPath = fakes.add({.name = QStringLiteral("gh"), .standardOutput = "gho_page\n"});
        QJsonObject repo = Records::repoJson(QStringLiteral("mona/app"), 1, QStringLiteral("2026-01-10T00:00:00Z"));
        // Inserted before the two routes below that serve `repo`, since route() builds its answer
        // at the call and a later insert would not reach it. The push right is what gives the
        // suggested change its commit button.
        repo.insert("permissions", QJsonObject{{"admin", false}, {"push", true}, {"pull", true}});
        route("GET", "/user", Records::userJson(QStringLiteral("mona")));
        route("GET", "/user/repos", QJsonArray{repo});
        route("GET", "/repos/mona/app", repo);
        QJsonObject seven = Records::issueJson(7, "open", "2026-01-09T00:00:00Z", "mona/app", true);
        seven.insert("title", "Keep the cache on disk");
        QJsonObject six = Records::issueJson(6, "open", "2026-01-08T00:00:00Z", "mona/app", true);
        route("GET", "/repos/mona/app/issues", QJsonArray{seven, six});
        route("GET", "/notifications", QJsonArray{});
        route("GET", "/search/issues", QJsonObject{{"items", QJsonArray{}}});
        route("GET", "/emojis", QJsonObject{});

        // Head and base name the same repository, so #7 does not come from a fork.
        const QJsonObject where{{"full_name", "mona/app"}};
        // These values are tied to the rest of the fixture. The counts match diffText: the
        // `left-pad` and `retrun` lines make 2 additions, `return 1;` is the 1 deletion, in 2
        // files. The refs and the shas h7 and b7 appear again in the paths of the compare,
        // commits, rules and dependency routes, so changing one here means changing it there.
        const QJsonObject pull{{"number", 7}, {"state", "open"}, {"title", "Keep the cache on disk"},
            {"mergeable", true}, {"merged", false}, {"draft", false}, {"node_id", "PR_7"}, {"additions", 2},
            {"deletions", 1}, {"changed_files", 2}, {"maintainer_can_modify", false},
            {"user", Records::userJson(QStringLiteral("hubot"))},
            {"head", QJsonObject{{"ref", "step-2"}, {"sha", "h7"}, {"repo", where}}},
            {"base", QJsonObject{{"ref", "step-1"}, {"sha", "b7"}, {"repo", where}}}};
        answers->pullSeven = pull;
        // The stand-in outlives this fixture, and a request of the app that
        // is going away may still arrive: the routes share what they answer.
        apiStandIn().route(
            "GET", QStringLiteral("/repos/mona/app/pulls/7"), [answers = answers](const RecordedRequest& request) {
                // One path serves two forms of the pull request: a request whose Accept header
                // mentions "diff" gets the patch text, and the others get the JSON.
                if (request.header("Accept").contains("diff"))
                    return StandIn::statusOnly(200, diffText.toUtf8());
                // Read at request time, so a field that a test inserts after the constructor has
                // run still shows up in the answer.
                return StandIn::json(200, answers->pullSeven);
            });
        route("GET", "/repos/mona/app/issues/7/comments", QJsonArray{});
        // Review 70 has no text of its own; it is there to carry comment 91 below, which points to
        // it by pull_request_review_id.
        route("GET", "/repos/mona/app/pulls/7/reviews",
            QJsonArray{QJsonObject{{"id", 70}, {"user", Records::userJson(QStringLiteral("cat"))},
                {"state", "COMMENTED"}, {"body", ""}, {"submitted_at", "2026-01-09T00:00:00Z"}}});
        route("GET", "/repos/mona/app/pulls/7/comments",
            QJsonArray{QJsonObject{{"id", 91}, {"user", Records::userJson(QStringLiteral("cat"))},
                {"body", "Typo:\n\n```suggestion\n    return 0;\n```"}, {"path", "src/a.c"}, {"line", 3},
                {"original_line", 3}, {"side", "RIGHT"}, {"created_at", "2026-01-09T00:00:00Z"},
                {"pull_request_review_id", 70}}});
        // This comparison is asked by base branch and head sha, while the dependency comparison
        // below takes two shas. With behind_by 0 the branch has all of step-1.
        route("GET", "/repos/mona/app/compare/step-1...h7", QJsonObject{{"behind_by", 0}, {"ahead_by", 1}});
        // With no check runs and no statuses, checksLoaded() still has to come true, because
        // openPullSeven() waits for it.
        route("GET", "/repos/mona/app/commits/h7/check-runs",
            QJsonObject{{"total_count", 0}, {"check_runs", QJsonArray{}}});
        route("GET", "/repos/mona/app/commits/h7/status", QJsonObject{{"statuses", QJsonArray{}}});
        route("GET", "/repos/mona/app/rules/branches/step-1", QJsonArray{});
        // Package and version agree with the line diffText adds to package.json. The one
        // vulnerability is what makes the dependency card start open.
        route("GET", "/repos/mona/app/dependency-graph/compare/b7...h7",
            QJsonArray{QJsonObject{{"change_type", "added"}, {"manifest", "package.json"}, {"ecosystem", "npm"},
                {"name", "left-pad"}, {"version", "1.3.0"}, {"license", "MIT"}, {"scope", "runtime"},
                {"vulnerabilities",
                    QJsonArray{QJsonObject{{"severity", "high"}, {"advisory_ghsa_id", "GHSA-aaaa-bbbb-cccc"},
                        {"advisory_summary", "Pads forever"},
                        {"advisory_url", "https://github.com/advisories/GHSA-aaaa-bbbb-cccc"}}}}}});
        // Id 5 leads to the statuses path of the next route, whose environment_url becomes
        // preview(). openPullSeven() waits for that preview, so each test that opens #7 needs both
        // routes.
        route("GET", "/repos/mona/app/deployments", QJsonArray{QJsonObject{{"id", 5}}});
        route("GET", "/repos/mona/app/deployments/5/statuses",
            QJsonArray{
                QJsonObject{{"state", "success"}, {"environment_url", "https://app-pr-7.preview.example.test/"}}});
        // All GraphQL traffic arrives at one path, so the handler chooses by words in the query
        // text. The first match answers, which makes the order of the branches matter.
        apiStandIn().route("POST", QStringLiteral("/graphql"), [answers = answers](const RecordedRequest& request) {
            const QString document = QJsonDocument::fromJson(request.body).object().value("query").toString();
            // Takes effect once a test has set mergeState, for instance to DIRTY. While it is
            // empty, a query for mergeStateStatus falls through to the branches below.
            if (!answers->mergeState.isEmpty() && document.contains(QLatin1String("mergeStateStatus")))
                return mergeGateReplies({{7, answers->mergeState}})(request);
            // Wraps a value as data.repository, the envelope the query branches share.
            const auto repository = [](const QJsonObject& value) {
                return StandIn::json(200, QJsonObject{{"data", QJsonObject{{"repository", value}}}});
            };
            // Stands before the keyword branches, so a mutation that also names a queried field is
            // not answered as a query. The empty data carries no result: a test that cares about a
            // mutation looks at the recorded request.
            if (document.startsWith(QLatin1String("mutation")))
                return StandIn::json(200, QJsonObject{{"data", QJsonObject{}}});
            // Matches the query by its `open:` alias, and the answer has to use the same aliases,
            // `open` and `merged`, as its keys.
            if (document.contains(QLatin1String("open: pullRequests")))
                return repository(
                    {{"open",
                         QJsonObject{
                             {"nodes", QJsonArray{pullNode(7, "step-2", "step-1"), pullNode(6, "step-1", "main")}}}},
                        {"merged", QJsonObject{{"nodes", QJsonArray{}}}}});
            // The thread holds no text; databaseId 91 joins it to the review comment served over
            // REST.
            if (document.contains(QLatin1String("reviewThreads")))
                return repository({{"pullRequest",
                    QJsonObject{{"reviewThreads",
                        QJsonObject{{"nodes",
                            QJsonArray{QJsonObject{{"id", "RT_1"}, {"isResolved", false}, {"isOutdated", false},
                                {"viewerCanResolve", true}, {"viewerCanUnresolve", true}, {"viewerCanReply", true},
                                {"resolvedBy", QJsonValue()},
                                {"comments",
                                    QJsonObject{{"nodes", QJsonArray{QJsonObject{{"databaseId", 91}}}}}}}}}}}}}});
            // Both files start unviewed, which the viewed box's test and its tip rely on.
            // hasNextPage false says that this page is the last.
            if (document.contains(QLatin1String("viewerViewedState")))
                return repository({{"pullRequest",
                    QJsonObject{{"files",
                        QJsonObject{
                            {"nodes",
                                QJsonArray{QJsonObject{{"path", "package.json"}, {"viewerViewedState", "UNVIEWED"}},
                                    QJsonObject{{"path", "src/a.c"}, {"viewerViewedState", "UNVIEWED"}}}},
                            {"pageInfo", QJsonObject{{"hasNextPage", false}, {"endCursor", QJsonValue()}}}}}}}});
            // Other queries succeed with a null repository, so the application sees an empty
            // result and not a failed request.
            return StandIn::json(200, QJsonObject{{"data", QJsonObject{{"repository", QJsonValue()}}}});
        });
    }

    // Registers a fixed 200 answer. The body has to be an array or an object: toObject() turns any
    // other kind of value into an empty object.
    static void route(const char* method, const char* path, const QJsonValue& body)
    {
        apiStandIn().route(method, QString::fromLatin1(path),
            body.isArray() ? StandIn::json(200, body.toArray()) : StandIn::json(200, body.toObject()));
    }

    // Starts the application, shows its window and clicks #7 in the list.
    void openPullSeven()
    {
        // The clock and the network are passed by address, so they have to outlive the
        // application. Their place above `app` among the members sees to that.
        app = std::make_unique<QuillmoreApp>(AppModel::Setup{.clock = &clock,
            .showcase = QStringList{},
            .ghOptions = GhOptions{.candidates = {ghPath}},
            .network = &network});
        app->start();
        // The main view and the loaded conversations are both needed before a row can be clicked.
        // A failed ASSERT returns from this helper alone, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(
            waitUntil([&] { return window().mainView() && app->model().repositories().conversationsLoaded(); }));
        // A fixed size keeps the layout, and with it the clicked points and the pictures, alike
        // from test to test.
        window().resize(1320, 810);
        window().show();
        QApplication::setActiveWindow(&window());
        // Without an active window Qt reports no focus widget, and the test that copies with the
        // keyboard depends on one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        ASSERT_NO_FATAL_FAILURE(clickPull(QStringLiteral("t7")));
        // page() is looked up anew on each poll and checked for null, since the page appears some
        // time after the click.
        ASSERT_TRUE(waitUntil(
            [&] { return page() && page()->detail().data().checksLoaded() && page()->detail().data().preview(); }));
        // The triage row grows once its fields load (where the stand-in serves
        // them): give it the time, so nothing moves under the pointer later.
        waitUntil([&] { return page()->triageRow()->loads().info().has_value(); }, 2000);
        QCoreApplication::processEvents();
    }

    // Opens #7 with a finished mission of its own whose working copy is
    // `folder`, so that commands typed in the reply box run there.
    void openPullSevenWithWorkingCopy(const QString& folder)
    {
        // Put in place before the application starts, as the wait below needs agents() to be
        // non-empty.
        fakes.add({.name = QStringLiteral("claude")});
        ASSERT_NO_FATAL_FAILURE(openPullSeven());
        MissionList& missions = app->model().missions();
        // Waiting for the restore to end lets the list set further down build on the restored
        // missions, with no restore left to come after it.
        ASSERT_TRUE(waitUntil(
            [&] { return !missions.agents().isEmpty() && missions.restored() && !app->model().overlays().busy(); }));
        // Branch step-2 and number 7 are those of the open page, which is how this mission belongs
        // to #7.
        auto* mission = new Mission(
            Mission::Options{
                .prompt = QStringLiteral("Working copy for pull request #7"),
                .agent = Records::agent(QStringLiteral("claude")),
                .repo = app->model().repositories().repos().value(0),
                .slug = QStringLiteral("pr-7"),
                .branch = QStringLiteral("step-2"),
                .target = MissionTarget{QStringLiteral("step-2"), 7, page()->detail().data().item().url, std::nullopt},
            },
            &missions);
        // Status and folder are set before the mission enters the list, so the list never shows it
        // unfinished or without its working copy.
        MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::done));
        MissionAccess(mission).setWorktree(folder);
        // Goes in front of the missions already there, which are kept.
        missions.setMissions(QList<Mission*>{mission} + missions.missions());
        // Commands run with the login shell; the fixture's fake only reports PATH.
        qputenv("SHELL", "/bin/sh");
    }

    // Types `typed` in the reply box in its shell mode and sends it.
    void runInReplyBox(const QString& typed)
    {
        ReplyBoxView* reply = page()->replyBox();
        // Clicking the field first gives it the focus, as a person would before choosing a mode.
        click(reply->field(), reply->field()->rect().center());
        // The review's chips, then the agent's: ask, shell.
        QWidget* ask = reply->modeButtons().value(reply->modeButtons().size() - 2);
        // The position is counted from the end, so chips in front of the last two do not shift it.
        // QList::value() yields null for an index out of range, so the box needs at least two mode
        // buttons here. The caller types the `$ ` in front of the command itself.
        click(ask, ask->rect().center());
        QTest::keyClicks(reply->field(), typed);
        QTest::keyClick(reply->field(), Qt::Key_Return, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }

    // Clicks the row of the list's pull requests with this key ("t7").
    void clickPull(const QString& key)
    {
        auto* screen = window().findChild<ConversationsScreen*>();
        ASSERT_NE(screen, nullptr);
        // The repository's pull requests are on their tab.
        const QRectF tab = screen->tabs()->tabFrame(ListTab::pulls);
        click(screen->tabs(), tab.center().toPoint());
        std::optional<QRectF> frame;
        ASSERT_TRUE(waitUntil([&] {
            // The entries are read again on each poll because rows may still be arriving. The kind
            // is compared as well as the key, so an entry that is not a row cannot match.
            for (const ConversationList::Entry& entry : screen->listView()->entries())
                if (entry.kind == ConversationList::Entry::Kind::row && entry.key == key)
                    frame = screen->listView()->frameOf(entry.key);
            return frame.has_value();
        }));
        // The frame is in the viewport's coordinates. Nothing here scrolls the list, so the row
        // has to be in view already.
        const QPoint at = screen->listView()->viewport()->mapTo(&window(), frame->center().toPoint());
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, at);
    }

    // Opens src/a.c from its header in the diff scrolled to the top of the column.
    DiffView* openSourceFile()
    {
        // Returns the view with src/a.c unfolded and the diff at the top. A function that returns
        // a value cannot use ASSERT, so a failed wait is recorded with EXPECT and the caller goes
        // on.
        DiffView* diff = page()->diffSection()->view();
        scrollTo(diff);
        // The header click toggles, so a file that is already open must not be clicked or it would
        // fold. The point lies in the header, 18 below the block's top.
        if (diff->layout().blocks()[1].folded)
            click(diff->viewport(), QPoint(8 + 200, int(diff->layout().blocks()[1].top + 18)));
        // Rows keep moving until the unfolding reaches 1, and points computed earlier would miss
        // them.
        EXPECT_TRUE(waitUntil([&] { return diff->layout().blocks()[1].reveal == 1; }));
        // Unfolding changed the heights, so the diff is brought to the top once more.
        scrollTo(diff);
        return diff;
    }

    // Where column `column` of the code of src/a.c's row `row` stands in the window.
    QPoint codePoint(DiffView* diff, int row, int column)
    {
        // Needs src/a.c open and in view. item.top is used directly as a viewport coordinate,
        // which holds because the page's column does the scrolling and not the diff itself.
        const DiffLayout& layout = diff->layout();
        const int index = layout.find(DiffLayoutItem::Kind::line, 1, row);
        EXPECT_GE(index, 0);
        const DiffLayoutItem& item = layout.items()[index];
        // The extra tenth of a character keeps the point just inside the column after rounding:
        // column 4 lands 4.1 widths right of the code's start, closer to the left edge of that
        // character than to its right. The height is the middle of the row's first line.
        const QPointF inView(8 + layout.codeLeft() + (column + 0.1) * layout.metrics().charWidth,
            item.top + DiffLayout::rowPadding + layout.metrics().lineHeight / 2);
        return diff->viewport()->mapTo(&window(), inView.toPoint());
    }

    // The hover tip showing once the pointer rested at `at` for the tip's wait.
    std::optional<TipState> tipAfterResting(QPoint at)
    {
        clock.advance(600); // the last click is old enough
        // The move has to be processed before the clock advances: it starts the hover, and time
        // passed before that would not count towards the tip's wait.
        QTest::mouseMove(window().windowHandle(), at);
        QCoreApplication::processEvents();
        clock.advance(TipHover::delayMs);
        // The state is copied out, so the result stays valid after the overlay drops its tip.
        const auto& tip = app->model().overlays().tip();
        return tip ? std::optional<TipState>(*tip) : std::nullopt;
    }

    // Dereferences `app`, so it may be called only once openPullSeven() has created the
    // application.
    RootView& window() { return app->window(); }
    // Searches on every call and gives null while no page is there. Asking again after a
    // navigation is better than keeping the pointer.
    PullPage* page() const { return app->window().findChild<PullPage*>(); }

    // Scrolls the page's column so that `widget` stands at its top, as the wheel would.
    void scrollTo(QWidget* widget)
    {
        // The scroll bar clamps its value, so a widget near the column's end stands lower than the
        // top.
        QScrollArea* column = page()->scrollArea();
        // Parts above may still grow for a few turns: scroll again until the widget stays put.
        QPoint last(-1, -1);
        // Stops when two rounds in a row leave the widget at the same place: at heights 300, 120,
        // 120 the third round ends it. After twenty rounds it gives up without failing the test.
        for (int round = 0; round < 20; ++round) {
            column->verticalScrollBar()->setValue(widget->mapTo(column->widget(), QPoint(0, 0)).y());
            settleChanges();
            QCoreApplication::processEvents();
            const QPoint at = widget->mapTo(&window(), QPoint(0, 0));
            if (at == last)
                break;
            last = at;
        }
    }

    // `at` is in the target's own coordinates. The event goes through the window, so it reaches
    // whichever widget lies at that point; a covered or scrolled-away target gets nothing.
    // Afterwards just the pending events are handled, so results of a request need waitUntil().
    void click(QWidget* target, QPoint at)
    {
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, target->mapTo(&window(), at));
        QCoreApplication::processEvents();
    }

    // Saves a picture for people to look at. The test checks that the file was written and
    // compares it with nothing.
    void snapshot(const QString& name)
    {
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/page"));
        folder.mkpath(QStringLiteral("."));
        QCoreApplication::processEvents();
        EXPECT_TRUE(window().grab().toImage().save(folder.filePath(name + QStringLiteral(".png"))));
    }

    // The order of the members matters: loginShell is built from `fakes`, and `app`, which uses
    // the clock and the network, is declared after them so that it is destroyed first.
    FakePrograms fakes;
    FakeLoginShell loginShell{fakes};
    QString ghPath;
    ManualClock clock;
    TestNetworkMonitor network;
    std::unique_ptr<QuillmoreApp> app;
    struct Answers {
        QJsonObject pullSeven;
        // The merge state the gate reports for #7; the fixture's own answer when empty.
        QString mergeState;
    };
    // The handlers hold copies of this pointer. Change the object it points to; assigning a new
    // one would leave the routes answering from the old.
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

} // namespace pull_page_app
