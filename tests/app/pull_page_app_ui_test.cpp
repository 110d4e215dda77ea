// The pull-request page in the whole application against the stand-in: a
// person clicks a stacked pull request in the inbox and finds its stack, the
// suggested change, the new dependencies, the preview and the viewed boxes,
// and the page answers their clicks; a command typed in the reply box runs
// in the working copy and shows in the conversation.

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

namespace {
// Its own names, apart from the files compiled with it.
namespace pull_page_app_ui_test {

const QString diffText = QStringLiteral("diff --git a/package.json b/package.json\n"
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

QJsonObject pullNode(int number, const char* head, const char* base)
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
    PullPageAppTest()
    {
        forgetLastRun();
        ghPath = fakes.add({.name = QStringLiteral("gh"), .standardOutput = "gho_page\n"});
        QJsonObject repo = Records::repoJson(QStringLiteral("mona/app"), 1, QStringLiteral("2026-01-10T00:00:00Z"));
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

        const QJsonObject where{{"full_name", "mona/app"}};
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
                if (request.header("Accept").contains("diff"))
                    return StandIn::statusOnly(200, diffText.toUtf8());
                return StandIn::json(200, answers->pullSeven);
            });
        route("GET", "/repos/mona/app/issues/7/comments", QJsonArray{});
        route("GET", "/repos/mona/app/pulls/7/reviews",
            QJsonArray{QJsonObject{{"id", 70}, {"user", Records::userJson(QStringLiteral("cat"))},
                {"state", "COMMENTED"}, {"body", ""}, {"submitted_at", "2026-01-09T00:00:00Z"}}});
        route("GET", "/repos/mona/app/pulls/7/comments",
            QJsonArray{QJsonObject{{"id", 91}, {"user", Records::userJson(QStringLiteral("cat"))},
                {"body", "Typo:\n\n```suggestion\n    return 0;\n```"}, {"path", "src/a.c"}, {"line", 3},
                {"original_line", 3}, {"side", "RIGHT"}, {"created_at", "2026-01-09T00:00:00Z"},
                {"pull_request_review_id", 70}}});
        route("GET", "/repos/mona/app/compare/step-1...h7", QJsonObject{{"behind_by", 0}, {"ahead_by", 1}});
        route("GET", "/repos/mona/app/commits/h7/check-runs",
            QJsonObject{{"total_count", 0}, {"check_runs", QJsonArray{}}});
        route("GET", "/repos/mona/app/commits/h7/status", QJsonObject{{"statuses", QJsonArray{}}});
        route("GET", "/repos/mona/app/rules/branches/step-1", QJsonArray{});
        route("GET", "/repos/mona/app/dependency-graph/compare/b7...h7",
            QJsonArray{QJsonObject{{"change_type", "added"}, {"manifest", "package.json"}, {"ecosystem", "npm"},
                {"name", "left-pad"}, {"version", "1.3.0"}, {"license", "MIT"}, {"scope", "runtime"},
                {"vulnerabilities",
                    QJsonArray{QJsonObject{{"severity", "high"}, {"advisory_ghsa_id", "GHSA-aaaa-bbbb-cccc"},
                        {"advisory_summary", "Pads forever"},
                        {"advisory_url", "https://github.com/advisories/GHSA-aaaa-bbbb-cccc"}}}}}});
        route("GET", "/repos/mona/app/deployments", QJsonArray{QJsonObject{{"id", 5}}});
        route("GET", "/repos/mona/app/deployments/5/statuses",
            QJsonArray{
                QJsonObject{{"state", "success"}, {"environment_url", "https://app-pr-7.preview.example.test/"}}});
        apiStandIn().route("POST", QStringLiteral("/graphql"), [answers = answers](const RecordedRequest& request) {
            const QString document = QJsonDocument::fromJson(request.body).object().value("query").toString();
            if (!answers->mergeState.isEmpty() && document.contains(QLatin1String("mergeStateStatus")))
                return mergeGateReplies({{7, answers->mergeState}})(request);
            const auto repository = [](const QJsonObject& value) {
                return StandIn::json(200, QJsonObject{{"data", QJsonObject{{"repository", value}}}});
            };
            if (document.startsWith(QLatin1String("mutation")))
                return StandIn::json(200, QJsonObject{{"data", QJsonObject{}}});
            if (document.contains(QLatin1String("open: pullRequests")))
                return repository(
                    {{"open",
                         QJsonObject{
                             {"nodes", QJsonArray{pullNode(7, "step-2", "step-1"), pullNode(6, "step-1", "main")}}}},
                        {"merged", QJsonObject{{"nodes", QJsonArray{}}}}});
            if (document.contains(QLatin1String("reviewThreads")))
                return repository({{"pullRequest",
                    QJsonObject{{"reviewThreads",
                        QJsonObject{{"nodes",
                            QJsonArray{QJsonObject{{"id", "RT_1"}, {"isResolved", false}, {"isOutdated", false},
                                {"viewerCanResolve", true}, {"viewerCanUnresolve", true}, {"viewerCanReply", true},
                                {"resolvedBy", QJsonValue()},
                                {"comments",
                                    QJsonObject{{"nodes", QJsonArray{QJsonObject{{"databaseId", 91}}}}}}}}}}}}}});
            if (document.contains(QLatin1String("viewerViewedState")))
                return repository({{"pullRequest",
                    QJsonObject{{"files",
                        QJsonObject{
                            {"nodes",
                                QJsonArray{QJsonObject{{"path", "package.json"}, {"viewerViewedState", "UNVIEWED"}},
                                    QJsonObject{{"path", "src/a.c"}, {"viewerViewedState", "UNVIEWED"}}}},
                            {"pageInfo", QJsonObject{{"hasNextPage", false}, {"endCursor", QJsonValue()}}}}}}}});
            return StandIn::json(200, QJsonObject{{"data", QJsonObject{{"repository", QJsonValue()}}}});
        });
    }

    static void route(const char* method, const char* path, const QJsonValue& body)
    {
        apiStandIn().route(method, QString::fromLatin1(path),
            body.isArray() ? StandIn::json(200, body.toArray()) : StandIn::json(200, body.toObject()));
    }

    // Starts the application, shows its window and clicks #7 in the list.
    void openPullSeven()
    {
        app = std::make_unique<QuillmoreApp>(AppModel::Setup{.clock = &clock,
            .showcase = QStringList{},
            .ghOptions = GhOptions{.candidates = {ghPath}},
            .network = &network});
        app->start();
        ASSERT_TRUE(
            waitUntil([&] { return window().mainView() && app->model().repositories().conversationsLoaded(); }));
        window().resize(1320, 810);
        window().show();
        QApplication::setActiveWindow(&window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        ASSERT_NO_FATAL_FAILURE(clickPull(QStringLiteral("t7")));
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
        fakes.add({.name = QStringLiteral("claude")});
        ASSERT_NO_FATAL_FAILURE(openPullSeven());
        MissionList& missions = app->model().missions();
        ASSERT_TRUE(waitUntil(
            [&] { return !missions.agents().isEmpty() && missions.restored() && !app->model().overlays().busy(); }));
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
        MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::done));
        MissionAccess(mission).setWorktree(folder);
        missions.setMissions(QList<Mission*>{mission} + missions.missions());
        // Commands run with the login shell; the fixture's fake only reports PATH.
        qputenv("SHELL", "/bin/sh");
    }

    // Types `typed` in the reply box in its shell mode and sends it.
    void runInReplyBox(const QString& typed)
    {
        ReplyBoxView* reply = page()->replyBox();
        click(reply->field(), reply->field()->rect().center());
        // The review's chips, then the agent's: ask, shell.
        QWidget* ask = reply->modeButtons().value(reply->modeButtons().size() - 2);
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
            for (const ConversationList::Entry& entry : screen->listView()->entries())
                if (entry.kind == ConversationList::Entry::Kind::row && entry.key == key)
                    frame = screen->listView()->frameOf(entry.key);
            return frame.has_value();
        }));
        const QPoint at = screen->listView()->viewport()->mapTo(&window(), frame->center().toPoint());
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, at);
    }

    // Opens src/a.c from its header in the diff scrolled to the top of the column.
    DiffView* openSourceFile()
    {
        DiffView* diff = page()->diffSection()->view();
        scrollTo(diff);
        if (diff->layout().blocks()[1].folded)
            click(diff->viewport(), QPoint(8 + 200, int(diff->layout().blocks()[1].top + 18)));
        EXPECT_TRUE(waitUntil([&] { return diff->layout().blocks()[1].reveal == 1; }));
        scrollTo(diff);
        return diff;
    }

    // Where column `column` of the code of src/a.c's row `row` stands in the window.
    QPoint codePoint(DiffView* diff, int row, int column)
    {
        const DiffLayout& layout = diff->layout();
        const int index = layout.find(DiffLayoutItem::Kind::line, 1, row);
        EXPECT_GE(index, 0);
        const DiffLayoutItem& item = layout.items()[index];
        const QPointF inView(8 + layout.codeLeft() + (column + 0.1) * layout.metrics().charWidth,
            item.top + DiffLayout::rowPadding + layout.metrics().lineHeight / 2);
        return diff->viewport()->mapTo(&window(), inView.toPoint());
    }

    // The hover tip showing once the pointer rested at `at` for the tip's wait.
    std::optional<TipState> tipAfterResting(QPoint at)
    {
        clock.advance(600); // the last click is old enough
        QTest::mouseMove(window().windowHandle(), at);
        QCoreApplication::processEvents();
        clock.advance(TipHover::delayMs);
        const auto& tip = app->model().overlays().tip();
        return tip ? std::optional<TipState>(*tip) : std::nullopt;
    }

    RootView& window() { return app->window(); }
    PullPage* page() const { return app->window().findChild<PullPage*>(); }

    // Scrolls the page's column so that `widget` stands at its top, as the wheel would.
    void scrollTo(QWidget* widget)
    {
        QScrollArea* column = page()->scrollArea();
        // Parts above may still grow for a few turns: scroll again until the widget stays put.
        QPoint last(-1, -1);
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

    void click(QWidget* target, QPoint at)
    {
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, target->mapTo(&window(), at));
        QCoreApplication::processEvents();
    }

    void snapshot(const QString& name)
    {
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/page"));
        folder.mkpath(QStringLiteral("."));
        QCoreApplication::processEvents();
        EXPECT_TRUE(window().grab().toImage().save(folder.filePath(name + QStringLiteral(".png"))));
    }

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
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(PullPageAppTest, TheStackShowsUnderTheTitleAndItsCaptionNamesThePullUnderneath)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    StackStrip* strip = page()->stackStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    auto* caption = strip->findChild<KitLabel*>(QStringLiteral("stack-caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->givenText(), QStringLiteral("changes since #6"));
    snapshot(QStringLiteral("app-stacked-pull"));

    // The pull request underneath opens from its number.
    auto* underneath = strip->findChild<QAbstractButton*>(QStringLiteral("pull-6"));
    ASSERT_NE(underneath, nullptr);
    click(underneath, underneath->rect().center());
    EXPECT_TRUE(waitUntil([&] { return page() && page()->detail().data().item().number == 6; }));
}

TEST_F(PullPageAppTest, TheDependencyCardStandsAboveTheDiffAndFoldsFromItsHeader)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    DiffSection* section = page()->diffSection();
    DependencyReviewCard* card = section->dependencyCard();
    ASSERT_TRUE(card->isVisible());
    EXPECT_LT(card->geometry().bottom(), section->view()->geometry().top());
    ASSERT_TRUE(std::holds_alternative<DependencyReview::Changes>(card->state()));
    EXPECT_TRUE(card->isOpen()) << "a vulnerability brought in opens the list";
    scrollTo(section);
    snapshot(QStringLiteral("app-dependency-card"));

    auto* header = card->findChild<QAbstractButton*>();
    ASSERT_NE(header, nullptr);
    click(header, header->rect().center());
    EXPECT_FALSE(page()->detail().choices().depsOpen());
    EXPECT_FALSE(card->isOpen());
}

TEST_F(PullPageAppTest, ASuggestedChangeShowsAsAChangeAndItsCommitAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    DiffView* diff = page()->diffSection()->view();
    // Both files start folded: open src/a.c from its header.
    scrollTo(diff);
    ASSERT_TRUE(diff->layout().blocks()[1].folded);
    click(diff->viewport(), QPoint(8 + 200, int(diff->layout().blocks()[1].top + 18)));
    ASSERT_TRUE(waitUntil([&] {
        return diff->layout().blocks()[1].reveal == 1 && !diff->findChildren<SuggestedChangeView*>().isEmpty();
    }));
    SuggestedChangeView* suggestion = diff->findChildren<SuggestedChangeView*>().first();
    EXPECT_EQ(SuggestedChangeView::rows(
                  Suggestion::parse("```suggestion\n    return 0;\n```").value(), QStringList{"    retrun 0;"}),
        (QList<SuggestedChangeView::Row>{{true, "    retrun 0;"}, {false, "    return 0;"}}));
    scrollTo(suggestion);
    scrollTo(suggestion);
    snapshot(QStringLiteral("app-suggestion"));
    ASSERT_NE(suggestion->commitButton(), nullptr) << "mona may push to the branch";
    click(suggestion->commitButton(), suggestion->commitButton()->rect().center());
    const std::shared_ptr<const ConfirmRequest> card = app->model().overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, QStringLiteral("Commit this suggestion?"));
    EXPECT_EQ(card->subject, QStringLiteral("src/a.c:3"));
}

TEST_F(PullPageAppTest, FilesAreMarkedViewedFromTheirHeaders)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    DiffView* diff = page()->diffSection()->view();
    ASSERT_TRUE(diff->inputs().rowsFirst);
    ASSERT_TRUE(diff->header(0).viewedBox);
    scrollTo(diff);
    apiStandIn().clearRequests();
    const double top = diff->layout().blocks()[0].top;
    click(diff->viewport(), QPoint(int(8 + diff->layout().width() - 10), int(top + 18)));
    EXPECT_EQ(page()->detail().data().viewedFiles().value(QStringLiteral("package.json")), QStringLiteral("VIEWED"));
    ASSERT_TRUE(waitUntil([] { return !apiStandIn().requestsTo(QStringLiteral("/graphql")).isEmpty(); }));
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/graphql")).first().body.contains("markFileAsViewed"));
}

TEST_F(PullPageAppTest, ThePreviewShowsInTheStripAndOpensInTheBrowser)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    EXPECT_EQ(page()->detail().data().preview(), QStringLiteral("https://app-pr-7.preview.example.test/"));
    PlainButton* opener = nullptr;
    for (PlainButton* button : page()->statusStrip()->findChildren<PlainButton*>())
        if (button->isVisible())
            if (auto* tip = button->findChild<TipHover*>(); tip && tip->text() == QStringLiteral("Open the preview"))
                opener = button;
    ASSERT_NE(opener, nullptr);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    click(opener, opener->rect().center());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0].host(), QStringLiteral("app-pr-7.preview.example.test"));
}

TEST_F(PullPageAppTest, ADollarCommandInTheReplyBoxShowsItsCardWithItsOutputInTheConversation)
{
    QTemporaryDir copy;
    ASSERT_NO_FATAL_FAILURE(openPullSevenWithWorkingCopy(copy.path()));
    ReplyBoxView* reply = page()->replyBox();
    runInReplyBox(QStringLiteral("$ echo hi"));
    EXPECT_EQ(reply->field()->toPlainText(), QString());
    ShellBlock* block = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const QList<ShellBlock*> blocks = page()->findChildren<ShellBlock*>();
        block = blocks.size() == 1 ? blocks.first() : nullptr;
        return block && block->isVisible() && block->shownLines() == QStringList{QStringLiteral("hi")}
        && block->findChild<StyledButton*>() && !block->findChild<StyledButton*>()->isVisible();
    }));
    QStringList labels;
    for (const KitLabel* label : block->findChildren<KitLabel*>())
        if (label->isVisible())
            labels << label->givenText();
    EXPECT_TRUE(labels.contains(QStringLiteral("echo hi"))) << labels.join(u'|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("\u2713"))) << labels.join(u'|').toStdString();
    scrollTo(block);
    saveSnapshot(*block, QStringLiteral("agent-help"), QStringLiteral("shell-block-done"));

    // A longer, failing run folds to its newest lines and marks the error.
    runInReplyBox(QStringLiteral(
        "$ for i in 1 2 3 4 5 6 7 8 9 10; do echo \"line $i\"; done; echo 'src/a.c:3:5: error: expected ;'; exit 2"));
    ShellBlock* failing = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const QList<ShellBlock*> blocks = page()->findChildren<ShellBlock*>();
        for (ShellBlock* each : blocks)
            if (each != block && each->isVisible() && each->shownLines().size() == 9)
                failing = each;
        return failing && failing->shownLines().last().contains(QStringLiteral("error:"));
    }));
    EXPECT_EQ(failing->shownLines().first(), QStringLiteral("\u2026 3 more lines"));
    EXPECT_GT(failing->geometry().top(), block->geometry().bottom()) << "the newer run comes after the older";
    // The conversation grows with the card: what follows it moves down.
    QWidget* column = page()->scrollArea()->widget();
    const auto cardAboveDiff = [&] {
        return failing->mapTo(column, QPoint(0, failing->height())).y()
            < page()->diffSection()->mapTo(column, QPoint(0, 0)).y();
    };
    EXPECT_TRUE(waitUntil(cardAboveDiff)) << failing->mapTo(column, QPoint(0, failing->height())).y() << " "
                                          << page()->diffSection()->mapTo(column, QPoint(0, 0)).y();
    scrollTo(failing);
    saveSnapshot(*failing, QStringLiteral("agent-help"), QStringLiteral("shell-block-failed"));
    EXPECT_TRUE(cardAboveDiff());
    snapshot(QStringLiteral("app-shell-blocks"));

    // A drag over the card's lines selects them; Ctrl+C copies them.
    ShellBlockOutput* output = failing->output();
    const auto at = [&](int row, qsizetype column) {
        return output->mapTo(&window(), output->columnPoint(row, column).toPoint());
    };
    QWindow* handle = window().windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, at(7, 5));
    QTest::mouseMove(handle, at(8, 7));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(8, 7));
    QCoreApplication::processEvents();
    QGuiApplication::clipboard()->clear();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("10\nsrc/a.c"));
}

TEST_F(PullPageAppTest, TheDiffMovesBelowAnUnfoldedCardInTheTurnAfterTheCardGrows)
{
    QTemporaryDir copy;
    ASSERT_NO_FATAL_FAILURE(openPullSevenWithWorkingCopy(copy.path()));
    runInReplyBox(QStringLiteral("$ seq 40"));
    ShellBlock* block = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        block = page()->findChild<ShellBlock*>();
        return block && block->isVisible() && !block->shownLines().isEmpty()
            && block->shownLines().last() == QStringLiteral("40");
    }));
    scrollTo(block);
    StyledButton* expand = nullptr;
    for (StyledButton* button : block->findChildren<StyledButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("expand \u2197"))
            expand = button;
    ASSERT_NE(expand, nullptr);

    // Unfolded, the card shows all forty lines at once.
    TimelineView* timeline = page()->timeline();
    bool grew = false;
    const QObject watch; // ends the connection with the test's locals
    QObject::connect(timeline, &TimelineView::contentHeightChanged, &watch, [&] { grew = true; });
    const int folded = block->height();
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, expand->mapTo(&window(), expand->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return grew; }));
    EXPECT_GT(block->height(), folded + 300);

    // One turn later the diff starts below the conversation, and the column
    // scrolls far enough to show the diff's end.
    QCoreApplication::processEvents();
    QWidget* column = page()->scrollArea()->widget();
    DiffSection* diff = page()->diffSection();
    EXPECT_GE(diff->mapTo(column, QPoint(0, 0)).y(), timeline->mapTo(column, QPoint(0, timeline->height())).y());
    QScrollArea* area = page()->scrollArea();
    EXPECT_GE(area->verticalScrollBar()->maximum() + area->viewport()->height(),
        diff->mapTo(column, QPoint(0, diff->height())).y());
}

TEST_F(PullPageAppTest, CodeDraggedOverInTheDiffIsCopiedAsPlainText)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    DiffView* diff = openSourceFile();
    // src/a.c's rows: the hunk, " int main(void)", " {", "-    return 1;", "+    retrun 0;".
    ASSERT_EQ(diff->model().blocks[1].rows[3].text, QStringLiteral("    return 1;"));
    QWindow* handle = window().windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, codePoint(diff, 3, 4));
    QTest::mouseMove(handle, codePoint(diff, 4, 10));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, codePoint(diff, 4, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(diff->selectedText(), QStringLiteral("return 1;\n    retrun"));
    snapshot(QStringLiteral("app-diff-selection"));

    QGuiApplication::clipboard()->clear();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("return 1;\n    retrun"));

    // The right-click menu copies the same; a plain click ends the selection.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(handle, Qt::RightButton, {}, codePoint(diff, 4, 2));
    const auto& menu = app->model().overlays().dropdown();
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->items.isEmpty());
    EXPECT_EQ(menu->items.first().title, QStringLiteral("Copy"));
    const std::function<void()> copy = menu->items.first().action;
    app->model().overlays().setDropdown(nullptr);
    copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("return 1;\n    retrun"));
    QTest::mouseClick(handle, Qt::LeftButton, {}, codePoint(diff, 4, 2));
    EXPECT_EQ(diff->selectedText(), QString());
}

TEST_F(PullPageAppTest, PaintedPartsOfTheDiffExplainThemselvesInTips)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    DiffView* diff = openSourceFile();
    const double top = diff->layout().blocks()[1].top;
    const auto headerTip = tipAfterResting(diff->viewport()->mapTo(&window(), QPoint(8 + 120, int(top + 18))));
    ASSERT_TRUE(headerTip);
    EXPECT_EQ(headerTip->text, QStringLiteral("Hide changes"));

    const auto viewedTip = tipAfterResting(
        diff->viewport()->mapTo(&window(), QPoint(int(8 + diff->layout().width() - 10), int(top + 18))));
    ASSERT_TRUE(viewedTip);
    EXPECT_EQ(viewedTip->text, QStringLiteral("Mark as viewed"));

    // Over a line the gutter offers to comment, the plus button explains how.
    const int row = diff->layout().find(DiffLayoutItem::Kind::line, 1, 2);
    const DiffLayoutItem& item = diff->layout().items()[row];
    const QPointF gutter(8 + diff->layout().metrics().gutter - 9,
        item.top + DiffLayout::rowPadding + diff->layout().metrics().lineHeight / 2);
    QTest::mouseMove(window().windowHandle(), diff->viewport()->mapTo(&window(), gutter.toPoint() + QPoint(-30, 0)));
    const auto plusTip = tipAfterResting(diff->viewport()->mapTo(&window(), gutter.toPoint()));
    ASSERT_TRUE(plusTip);
    EXPECT_EQ(plusTip->text, QStringLiteral("Comment"));
    EXPECT_EQ(plusTip->shortcut, QStringLiteral("Shift-click: a range"));
    if (auto* fade = window().findChild<QVariantAnimation*>(QStringLiteral("tipFade")))
        fade->setCurrentTime(fade->duration());
    snapshot(QStringLiteral("app-diff-tip"));

    // Leaving the diff takes its tip away.
    QTest::mouseMove(window().windowHandle(), QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->model().overlays().tip());
}

// A mission of #7's with two runs in its log: one that fixed the cache and
// answered, and one whose command needs the person's OK.
Mission* agentMission(
    MissionList& missions, const GHRepo& repo, const QString& url, const QString& folder, const QDateTime& now)
{
    using Kind = MissionLine::Kind;
    auto* mission = new Mission(
        Mission::Options{
            .prompt = QStringLiteral("Keep the cache when the app restarts"),
            .agent = Records::agent(QStringLiteral("claude")),
            .repo = repo,
            .slug = QStringLiteral("keep-the-cache"),
            .branch = QStringLiteral("mission/keep-the-cache-1a2b"),
            .target = MissionTarget{QStringLiteral("step-2"), 7, url, std::nullopt},
        },
        &missions);
    const auto line = [&](Kind kind, const QString& text, qint64 minutesAgo, qint64 seconds = 0) {
        return MissionLine{QUuid::createUuid(), now.addSecs(-minutesAgo * 60 + seconds), text, kind};
    };
    MissionAccess access(mission);
    access.setStartedAt(now.addSecs(-50 * 60));
    access.setLog({line(Kind::info, "fetching step-2", 50),
        line(Kind::step, "working copy ready on mission/keep-the-cache-1a2b", 50),
        line(Kind::step, "claude started \u00b7 model opus", 50, 2), line(Kind::step, "read src/cache.c", 50, 5),
        line(Kind::agent, "The cache is only in memory; I'll write it next to the data.", 50, 9),
        line(Kind::step, "edit src/cache.c +24 \u22123", 50, 20), line(Kind::step, "bash make test", 50, 31),
        line(Kind::outputError, "FAIL cache_test: expected 3 entries, got 2", 50, 40),
        line(Kind::step, "edit src/cache.c +2 \u22121", 50, 52), line(Kind::step, "bash make test", 50, 60),
        line(Kind::output, "12 passed", 50, 71),
        line(Kind::agent, "The cache now lives in `cache.db` beside the data and is read back at start-up.", 50, 75),
        line(Kind::success, "finished in 01:15 \u00b7 $0.21", 50, 75),
        line(Kind::prompt, "Also run the linter and fix what it finds", 20),
        line(Kind::step, "claude started \u00b7 model opus", 20, 1),
        line(Kind::step, "bash npm run lint -- --fix", 20, 6),
        line(Kind::outputError, "This command requires approval", 20, 7),
        line(Kind::agent, "I couldn't run the linter: it needs your approval first.", 20, 9),
        line(Kind::success, "finished in 00:09 \u00b7 $0.02", 20, 9)});
    access.setStatus(Mission::Status::of(Mission::Status::Kind::done));
    access.setWorktree(folder);
    missions.setMissions(QList<Mission*>{mission} + missions.missions());
    return mission;
}

TEST_F(PullPageAppTest, TheConversationShowsTheAgentsRunsItsAnswerAndTheCommandWaitingForApproval)
{
    fakes.add({.name = QStringLiteral("claude")});
    Defaults::shared().remove(QStringLiteral("allowedCommands.mona/app"));
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    MissionList& missions = app->model().missions();
    ASSERT_TRUE(waitUntil([&] { return !missions.agents().isEmpty() && missions.restored(); }));
    QTemporaryDir copy;
    Mission* mission = agentMission(missions, app->model().repositories().repos().value(0),
        page()->detail().data().item().url, copy.path(), clock.now());
    const QString id = mission->id().toString(QUuid::WithoutBraces).toUpper();
    TimelineView* timeline = page()->findChild<TimelineView*>();
    AgentWorkBlock* first = nullptr;
    AgentWorkBlock* latest = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        first = timeline->workBlock(QStringLiteral("work-") + id + QStringLiteral("-0"));
        latest = timeline->workBlock(QStringLiteral("work-") + id + QStringLiteral("-1"));
        return first && latest && first->isVisible() && latest->isVisible();
    }));
    EXPECT_EQ(first->markText(), QStringLiteral("\u2713"));
    EXPECT_EQ(first->countText().section(u' ', 0, 1), QStringLiteral("5 steps")) << first->countText().toStdString();
    EXPECT_EQ(first->closingText(), QStringLiteral("finished in 01:15 \u00b7 $0.21"));
    EXPECT_EQ(first->shownRows().last(), QStringLiteral("12 passed")) << "folded, the newest steps show";
    ApprovalRow* approval = latest->approvalRow();
    ASSERT_NE(approval, nullptr);
    EXPECT_EQ(first->approvalRow(), nullptr) << "only the latest run asks";
    EXPECT_EQ(approval->message(), QStringLiteral("claude needs your OK to run npm run lint -- --fix"));
    EXPECT_TRUE(approval->isVisible());
    // The answer sits after its run, the second question after the answer.
    ASSERT_TRUE(timeline->frameOf(QStringLiteral("msg-answer-") + id + QStringLiteral("-0")));
    EXPECT_GT(timeline->frameOf(QStringLiteral("msg-answer-") + id + QStringLiteral("-0"))->top(),
        first->geometry().bottom());
    EXPECT_LT(
        timeline->frameOf(QStringLiteral("msg-ask-") + id + QStringLiteral("-1"))->top(), latest->geometry().top());
    // The conversation grows with the cards: the diff moves below them.
    QWidget* column = page()->scrollArea()->widget();
    EXPECT_TRUE(waitUntil([&] {
        return latest->mapTo(column, QPoint(0, latest->height())).y()
            < page()->diffSection()->mapTo(column, QPoint(0, 0)).y();
    }));
    scrollTo(first);
    scrollTo(first);
    saveSnapshot(window(), QStringLiteral("agent-help"), QStringLiteral("conversation-runs-and-approval"));

    // Opened again, the page shows the runs whole from the start.
    ASSERT_NO_FATAL_FAILURE(clickPull(QStringLiteral("t6")));
    ASSERT_TRUE(waitUntil([&] { return page() && page()->detail().data().item().number == 6; }));
    ASSERT_NO_FATAL_FAILURE(clickPull(QStringLiteral("t7")));
    ASSERT_TRUE(waitUntil([&] {
        if (!page() || page()->detail().data().item().number != 7)
            return false;
        timeline = page()->findChild<TimelineView*>();
        first = timeline->workBlock(QStringLiteral("work-") + id + QStringLiteral("-0"));
        latest = timeline->workBlock(QStringLiteral("work-") + id + QStringLiteral("-1"));
        column = page()->scrollArea()->widget();
        return first && latest && page()->diffSection()
            && latest->mapTo(column, QPoint(0, latest->height())).y()
            < page()->diffSection()->mapTo(column, QPoint(0, 0)).y();
    }));
    EXPECT_NEAR(first->height(), first->heightForWidth(first->width()), 1);
    ASSERT_NE(latest->approvalRow(), nullptr);

    // Unfolded, every step shows with what the agent said along the way.
    click(first->findChild<StyledButton*>(QStringLiteral("agent-work-fold")),
        first->findChild<StyledButton*>(QStringLiteral("agent-work-fold"))->rect().center());
    EXPECT_TRUE(first->expanded());
    EXPECT_TRUE(
        first->shownRows().contains(QStringLiteral("The cache is only in memory; I'll write it next to the data.")));

    // A third run going on: its card spins and offers to stop; the approval row goes.
    MissionAccess access(mission);
    QList<MissionLine> log = mission->log();
    const QDateTime now = clock.now();
    log << MissionLine{QUuid::createUuid(), now.addSecs(-30), QStringLiteral("Allowed npm run lint. Please try again."),
        MissionLine::Kind::prompt}
        << MissionLine{QUuid::createUuid(), now.addSecs(-29), QStringLiteral("claude started"), MissionLine::Kind::step}
        << MissionLine{QUuid::createUuid(), now.addSecs(-20), QStringLiteral("bash npm run lint -- --fix"),
               MissionLine::Kind::step}
        << MissionLine{QUuid::createUuid(), now.addSecs(-5), QStringLiteral("edit src/cache.c +1 \u22121"),
               MissionLine::Kind::step};
    access.setLog(log);
    access.setStatus(Mission::Status::of(Mission::Status::Kind::running));
    AgentWorkBlock* live = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        live = timeline->workBlock(QStringLiteral("work-") + id + QStringLiteral("-2"));
        return live && live->isVisible() && live->markText() == QStringLiteral("spinner");
    }));
    EXPECT_EQ(latest->approvalRow(), nullptr);
    auto* stop = live->findChild<StyledButton*>(QStringLiteral("agent-work-stop"));
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isVisible());
    // The cards above settle over a few turns: scroll until the live card shows whole.
    QWidget* viewport = page()->scrollArea()->viewport();
    EXPECT_TRUE(waitUntil([&] {
        scrollTo(live);
        return viewport->rect().contains(QRect(live->mapTo(viewport, QPoint(0, 0)), live->size()));
    }));
    saveSnapshot(window(), QStringLiteral("agent-help"), QStringLiteral("conversation-live-run"));
    access.setStatus(Mission::Status::of(Mission::Status::Kind::done));
}

TEST_F(PullPageAppTest, SomeoneElsesCommentGoesToTheAgentFromItsChip)
{
    route("GET", "/repos/mona/app/issues/7/comments",
        QJsonArray{QJsonObject{{"id", 501}, {"user", Records::userJson(QStringLiteral("cat"))},
            {"body", "The cache should survive a restart."}, {"created_at", "2026-01-09T01:00:00Z"},
            {"updated_at", "2026-01-09T01:00:00Z"}}});
    fakes.add({.name = QStringLiteral("claude")});
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    MissionList& missions = app->model().missions();
    ASSERT_TRUE(waitUntil([&] { return !missions.agents().isEmpty() && missions.restored(); }));
    TimelineView* timeline = page()->findChild<TimelineView*>();
    SendToAgentChip* chip = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (chip = timeline->agentChip(QStringLiteral("c0"))) != nullptr; }));
    EXPECT_FALSE(chip->sent());
    EXPECT_FALSE(chip->button()->isVisible()) << "away from the row the chip is not there";
    EXPECT_TRUE(chip->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The mission's set-up waits at its repository's gate, so that it stays
    // the conversation's mission for as long as the test looks.
    const QString gate = RepoGate::key(QStringLiteral("mona/app"));
    finish(RepoGate::shared().acquire(gate));
    const std::unique_ptr<const QString, void (*)(const QString*)> held(
        &gate, [](const QString* key) { RepoGate::shared().release(*key); });
    const QRectF row = *timeline->frameOf(QStringLiteral("msg-c0"));
    timeline->hoverAt(row.center());
    EXPECT_TRUE(chip->button()->isVisible());
    EXPECT_EQ(chip->button()->text(), QStringLiteral("\u25b6 send to claude"));
    scrollTo(timeline);
    saveSnapshot(*timeline, QStringLiteral("agent-help"), QStringLiteral("send-chip-hovered"));

    click(chip->button(), chip->button()->rect().center());
    Mission* mission = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        mission = missions.missionForPullRequest(QStringLiteral("mona/app"), 7);
        return mission != nullptr;
    }));
    EXPECT_EQ(mission->sentComments(), QStringList{QStringLiteral("cat@2026-01-09T01:00:00Z")});
    EXPECT_TRUE(mission->prompt().startsWith(QStringLiteral("Work on this comment from @cat on pull request #7:")));
    ASSERT_TRUE(waitUntil([&] {
        chip = timeline->agentChip(QStringLiteral("c0"));
        return chip && chip->sent();
    }));
    timeline->hoverAt(QPointF(-1, -1));
    EXPECT_EQ(chip->text(), QStringLiteral("\u25b6 sent to claude"));
    // The new mission's run shows under the question, however little it did yet.
    AgentWorkBlock* run = timeline->workBlock(
        QStringLiteral("work-") + mission->id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-0"));
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(waitUntil([&] { return run->isVisible() && run->height() > 0; }));
    EXPECT_EQ(run->markText(), QStringLiteral("spinner"));
    EXPECT_TRUE(chip->isVisible()) << "a sent comment shows its label away from the row too";
    saveSnapshot(*timeline, QStringLiteral("agent-help"), QStringLiteral("send-chip-sent"));
    mission->stop();
}

TEST_F(PullPageAppTest, AReviewDraftFromTheMoreMenuShowsItsStripAndFillsTheReplyBox)
{
    // The fake Codex answers at once but ends only when the test says so.
    fakes.add({.name = QStringLiteral("codex"),
        .standardOutput =
            R"({"summary": "One typo.", "comments": [{"path": "src/a.c", "line": 3, "side": "RIGHT", "body": "retrun: a typo."}]})",
        .script = R"(while [ ! -e "$FAKE_DIR/go" ]; do sleep 0.05; done)"});
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    ASSERT_TRUE(waitUntil([&] { return app->model().reviewDrafts().reviewAgent().has_value(); }));
    EXPECT_EQ(page()->reviewDraftStrip(), nullptr);

    auto* more = page()->actionBox()->findChild<Dropdown*>();
    ASSERT_NE(more, nullptr);
    click(more, more->rect().center());
    auto* panel = window().findChild<DropPanel*>();
    ASSERT_NE(panel, nullptr);
    std::optional<QUuid> row;
    for (const DropItem& item : panel->listRows())
        if (item.title == QStringLiteral("draft a review with Codex") && item.detail == QStringLiteral("read-only"))
            row = item.id;
    ASSERT_TRUE(row);
    click(panel, panel->rowFrame(*row).center().toPoint());

    ReviewDraftStrip* strip = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (strip = page()->reviewDraftStrip()) && strip->isVisible(); }));
    EXPECT_TRUE(strip->shownTexts().contains(QStringLiteral("Codex is drafting a review of #7")));
    clock.advance(61'000);
    EXPECT_TRUE(strip->shownTexts().contains(QStringLiteral("1:01"))) << strip->shownTexts().join(u'|').toStdString();
    EXPECT_FALSE(strip->shownTexts().contains(QStringLiteral("dismiss")));
    saveSnapshot(*strip, QStringLiteral("agent-help"), QStringLiteral("review-draft-running"));
    snapshot(QStringLiteral("app-review-draft-running"));
    // While it runs the menu offers no second draft.
    const QList<DropItem> items = page()->moreMenu();
    EXPECT_TRUE(std::any_of(items.begin(), items.end(),
        [](const DropItem& i) { return i.title == QStringLiteral("drafting a review…") && i.disabled; }));

    QFile go(fakes.path() + QStringLiteral("/go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    ASSERT_TRUE(waitUntil([&] { return !strip->job().isRunning(); }, 30000));
    EXPECT_EQ(strip->shownTexts(),
        (QStringList{QStringLiteral("✓"), QStringLiteral("Codex drafted 1 comment"),
            QStringLiteral("edit it, then submit"), QStringLiteral("show in diff"), QStringLiteral("dismiss")}));
    const ReplyBox& box = page()->detail().replyBox();
    EXPECT_EQ(box.reply(), QStringLiteral("One typo."));
    ASSERT_EQ(box.pending().size(), 1);
    EXPECT_EQ(box.pending()[0].body, QStringLiteral("retrun: a typo."));
    EXPECT_EQ(app->model().overlays().toast(), QStringLiteral("Codex drafted 1 comment on #7"));
    saveSnapshot(*strip, QStringLiteral("agent-help"), QStringLiteral("review-draft-done"));
    snapshot(QStringLiteral("app-review-draft-done"));

    auto* dismiss = strip->findChildren<StyledButton*>().last();
    ASSERT_EQ(dismiss->text(), QStringLiteral("dismiss"));
    click(dismiss, dismiss->rect().center());
    EXPECT_EQ(page()->reviewDraftStrip(), nullptr);
    EXPECT_FALSE(app->model().reviewDrafts().job(QStringLiteral("mona/app#7")));
}

TEST_F(PullPageAppTest, TheNewestAnswerPushesTheMissionsWorkAfterACardThatNamesWhatStaysBehind)
{
    fakes.add({.name = QStringLiteral("claude")});
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    QTemporaryDir copy;
    MissionList& missions = app->model().missions();
    ASSERT_TRUE(waitUntil([&] { return missions.restored() && !app->model().overlays().busy(); }));
    auto* mission = new Mission(
        Mission::Options{
            .prompt = QStringLiteral("Fix the typo cat found"),
            .agent = Records::agent(QStringLiteral("claude")),
            .repo = app->model().repositories().repos().value(0),
            .slug = QStringLiteral("fix-typo"),
            .branch = QStringLiteral("mission/fix-typo-3f2a"),
            .target = MissionTarget{QStringLiteral("step-2"), 7, page()->detail().data().item().url, std::nullopt},
        },
        &missions);
    // Two runs of the mission, each closed by an answer: only the latest
    // run's answer offers the mission's work; the earlier one only its post.
    const QDateTime at = clock.now().addSecs(-30 * 60);
    const auto line = [&](MissionLine::Kind kind, const QString& text, int minutes) {
        return MissionLine{QUuid::createUuid(), at.addSecs(minutes * 60), text, kind};
    };
    MissionAccess(mission).setLog({line(MissionLine::Kind::step, QStringLiteral("claude started"), 0),
        line(MissionLine::Kind::agent, QStringLiteral("Looking at it."), 1),
        line(MissionLine::Kind::prompt, QStringLiteral("Fix it as well"), 3),
        line(MissionLine::Kind::step, QStringLiteral("claude started"), 3),
        line(MissionLine::Kind::agent, QStringLiteral("Fixed `retrun` in src/a.c and kept the cache on disk."), 5)});
    MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::done));
    MissionAccess(mission).setWorktree(copy.path());
    MissionAccess(mission).setChangedFiles(
        {QStringLiteral("src/a.c"), QStringLiteral("src/cache.c"), QStringLiteral(".env")});
    missions.setMissions(QList<Mission*>{mission} + missions.missions());
    const QString latestAnswer =
        QStringLiteral("answer-") + mission->id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-1");
    const QString earlierAnswer =
        QStringLiteral("answer-") + mission->id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-0");
    const auto actionsIn = [&](const QString& answer) -> AgentAnswerActions* {
        const std::optional<QRectF> frame = page()->timeline()->frameOf(QStringLiteral("msg-") + answer);
        for (AgentAnswerActions* shown : page()->findChildren<AgentAnswerActions*>())
            if (frame && shown->isVisible() && frame->contains(QPointF(shown->geometry().center())))
                return shown;
        return nullptr;
    };
    AgentAnswerActions* actions = nullptr;
    AgentAnswerActions* earlier = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        actions = actionsIn(latestAnswer);
        earlier = actionsIn(earlierAnswer);
        return actions && earlier && actions != earlier;
    }));
    EXPECT_TRUE(earlier->postButton()->isVisible());
    EXPECT_FALSE(earlier->pushButton()->isVisible());
    EXPECT_FALSE(earlier->diffButton()->isVisible());

    // "view diff" shows the mission's diff under the latest answer's card; "hide diff" takes it away.
    ASSERT_TRUE(actions->diffButton()->isVisible());
    EXPECT_EQ(actions->diffButton()->text(), QStringLiteral("view diff"));
    MissionAccess(mission).setDiff({DiffLine{QStringLiteral("hunk"), 0, 0, QStringLiteral("@@ -1 +1 @@")},
        DiffLine{QStringLiteral("del"), 1, 0, QStringLiteral("retrun 0;")},
        DiffLine{QStringLiteral("add"), 0, 1, QStringLiteral("return 0;")}});
    actions->diffButton()->click();
    settleChanges();
    EXPECT_EQ(actions->diffButton()->text(), QStringLiteral("hide diff"));
    QWidget* diff = nullptr;
    // It opens on a spring: cut to the growing entry until it has opened.
    ASSERT_TRUE(waitUntil([&] {
        diff = page()->timeline()->answerDiff(latestAnswer);
        return diff && diff->isVisible() && diff->height() > 20 && diff->mask().isEmpty();
    }));
    const std::optional<QRectF> entry = page()->timeline()->frameOf(QStringLiteral("msg-") + latestAnswer);
    ASSERT_TRUE(entry);
    EXPECT_GE(diff->geometry().top(), actions->geometry().bottom()) << "the diff stands under the answer's card";
    EXPECT_LE(QRectF(diff->geometry()).bottom(), entry->bottom() + 1) << "the answer's entry makes room for its diff";
    actions->diffButton()->click();
    settleChanges();
    EXPECT_EQ(actions->diffButton()->text(), QStringLiteral("view diff"));
    ASSERT_TRUE(waitUntil([&] { return !page()->timeline()->answerDiff(latestAnswer); }));
    // The conversation grows with the answers: what follows moves down.
    QWidget* column = page()->scrollArea()->widget();
    ASSERT_TRUE(waitUntil([&] {
        return actions->mapTo(column, QPoint(0, actions->height())).y()
            < page()->diffSection()->mapTo(column, QPoint(0, 0)).y();
    }));
    ASSERT_TRUE(actions->pushButton()->isVisible());
    EXPECT_EQ(actions->pushButton()->text(), QStringLiteral("push to #7"));
    EXPECT_TRUE(actions->postButton()->isVisible());
    scrollTo(actions);
    click(actions->pushButton(), actions->pushButton()->rect().center());
    const std::shared_ptr<const ConfirmRequest> card = app->model().overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, QStringLiteral("Push to pull request #7?"));
    EXPECT_EQ(card->message,
        QStringLiteral("Commits 2 files: src/a.c, src/cache.c. Left out (they look like secrets, and stay on this "
                       "computer): .env. Then pushes to step-2, the branch of #7 in mona/app."));
    EXPECT_EQ(card->anchor, QStringLiteral("push-") + mission->id().toString(QUuid::WithoutBraces).toUpper());
    snapshot(QStringLiteral("app-push-card"));
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/agent-help"))
        .mkpath(QStringLiteral("."));
    EXPECT_TRUE(window().grab().toImage().save(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/agent-help/push-card.png")));
    QTest::keyClick(window().windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(app->model().overlays().confirm());

    // Nothing left to push: the toast says so and no card opens.
    MissionAccess(mission).setChangedFiles({});
    ASSERT_TRUE(waitUntil([&] {
        AgentAnswerActions* latest = actionsIn(latestAnswer);
        return latest && !latest->pushButton()->isVisible();
    }));
    app->model().agentPublish().confirmPush(mission);
    EXPECT_FALSE(app->model().overlays().confirm());
    EXPECT_EQ(app->model().overlays().toast(), QStringLiteral("No changes to push."));
}

// "resolve" on a conflicted pull request lays the conflict panel over the
// window; without a clone of the repository the session fails to prepare, the
// panel says so, and Escape closes it.
TEST_F(PullPageAppTest, ResolveOpensTheConflictPanelWhichShowsAFailedPrepareAndClosesOnEscape)
{
    answers->pullSeven.insert("mergeable", false);
    answers->mergeState = QStringLiteral("DIRTY");
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    StyledButton* resolve = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        for (StyledButton* button : page()->footer()->stepButtons())
            if (button->text() == QStringLiteral("resolve") && button->isVisible())
                resolve = button;
        return resolve != nullptr;
    }));
    click(resolve, resolve->rect().center());

    ConflictResolving& resolving = app->model().resolving();
    ASSERT_NE(resolving.session(), nullptr);
    EXPECT_EQ(resolving.session()->number(), 7);
    EXPECT_EQ(resolving.session()->branch(), "step-2");
    EXPECT_EQ(resolving.session()->base(), "step-1");
    EXPECT_TRUE(app->model().overlays().overlayShowing()) << "the card takes the keyboard";
    ConflictPanel* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        panel = window().findChild<ConflictPanel*>();
        return panel && panel->isVisible() && resolving.session()->phase().kind == ConflictSession::Phase::Kind::failed;
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->cancelLabel(), "close");
    EXPECT_EQ(panel->note(), "Nothing was pushed.");
    EXPECT_FALSE(panel->finishEnabled());
    saveSnapshot(window(), QStringLiteral("conflicts"), QStringLiteral("app-failed-prepare"));

    QTest::keyClick(panel, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return resolving.session() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return window().findChild<ConflictPanel*>() == nullptr; }));
    EXPECT_FALSE(app->model().overlays().toast()) << "closing shows no toast";
}

TEST_F(PullPageAppTest, EditSavedRepliesOpensTheSettingsOnTheirPane)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    app->model().settings().setPane(SettingsPane::notifications);
    ReplyBoxView* reply = page()->replyBox();
    click(reply->field(), reply->field()->rect().center());
    QTest::keyClick(reply->field(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return app->model().overlays().dropdown() != nullptr; }));
    const QList<DropItem> items = app->model().overlays().dropdown()->items;
    ASSERT_FALSE(items.isEmpty());
    ASSERT_EQ(items.last().title, QStringLiteral("edit saved replies…"));
    app->model().overlays().setDropdown(nullptr);
    items.last().action();
    ASSERT_TRUE(waitUntil([&] { return app->model().navigation().section() == AppSection::settings; }));
    EXPECT_EQ(app->model().settings().pane(), SettingsPane::github);
    ASSERT_TRUE(waitUntil([&] { return window().findChild<SettingsScreen*>() != nullptr; }));
    EXPECT_EQ(window().findChild<SettingsScreen*>()->list().pane(), SettingsPane::github);
}

} // namespace pull_page_app_ui_test
} // namespace
