// The pull-request page's agents in the whole application against the
// stand-in: a command typed in the reply box runs in the working copy and
// shows in the conversation, a mission's runs and answers show there with
// their actions, a comment goes to the agent from its chip, and a review
// draft fills the reply box.

#include "pull_page_app_fixture.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace pull_page_agents_app_ui_test {

using pull_page_app::PullPageAppTest;

// Runs two commands, one short and successful, one long and failing, and compares their cards. The
// first card stays in block for the whole test, because the second is found as the one that is not
// block.
TEST_F(PullPageAppTest, ADollarCommandInTheReplyBoxShowsItsCardWithItsOutputInTheConversation)
{
    QTemporaryDir copy;
    // A failed ASSERT inside a helper returns from that helper alone. The wrapper makes the test
    // stop as well, so it does not go on with a page that was not opened.
    ASSERT_NO_FATAL_FAILURE(openPullSevenWithWorkingCopy(copy.path()));
    ReplyBoxView* reply = page()->replyBox();
    runInReplyBox(QStringLiteral("$ echo hi"));
    EXPECT_EQ(reply->field()->toPlainText(), QString());
    ShellBlock* block = nullptr;
    // Output alone does not end the wait: the card's button must be hidden too, because the tick
    // checked below belongs to a run that has ended. With no card or more than one, block goes
    // back to null and the wait goes on.
    ASSERT_TRUE(waitUntil([&] {
        const QList<ShellBlock*> blocks = page()->findChildren<ShellBlock*>();
        block = blocks.size() == 1 ? blocks.first() : nullptr;
        return block && block->isVisible() && block->shownLines() == QStringList{QStringLiteral("hi")}
        && block->findChild<StyledButton*>() && !block->findChild<StyledButton*>()->isVisible();
    }));
    // Only visible labels are gathered, so a mark that exists but is hidden can't satisfy the
    // checks. The joined list is printed when one of them fails.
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
    // The command prints eleven lines, ten from the loop and one error. The folded card shows nine
    // rows: a first row for the fold and the newest eight lines, which leaves 11 - 8 = 3 for "3
    // more lines".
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
    // The card and the diff section are both mapped to the scrolled column, since positions can be
    // compared only in the same coordinates. Being measured in the column, the result does not
    // depend on how far the page is scrolled.
    const auto cardAboveDiff = [&] {
        return failing->mapTo(column, QPoint(0, failing->height())).y()
            < page()->diffSection()->mapTo(column, QPoint(0, 0)).y();
    };
    EXPECT_TRUE(waitUntil(cardAboveDiff)) << failing->mapTo(column, QPoint(0, failing->height())).y() << " "
                                          << page()->diffSection()->mapTo(column, QPoint(0, 0)).y();
    scrollTo(failing);
    saveSnapshot(*failing, QStringLiteral("agent-help"), QStringLiteral("shell-block-failed"));
    // Asked once more after scrolling and the snapshot, so a layout that falls back to the old
    // height is caught.
    EXPECT_TRUE(cardAboveDiff());
    snapshot(QStringLiteral("app-shell-blocks"));

    // A drag over the card's lines selects them; Ctrl+C copies them.
    ShellBlockOutput* output = failing->output();
    // Here column is a character position in a row and hides the widget of the same name above.
    // The result is in window coordinates, because the mouse events below are sent to the window.
    const auto at = [&](int row, qsizetype column) {
        return output->mapTo(&window(), output->columnPoint(row, column).toPoint());
    };
    QWindow* handle = window().windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, at(7, 5));
    QTest::mouseMove(handle, at(8, 7));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(8, 7));
    QCoreApplication::processEvents();
    // Cleared after the drag and before the key, so the text found afterwards can only come from
    // the copy and not from something left on the clipboard.
    QGuiApplication::clipboard()->clear();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The key goes to whatever widget has the focus, as it would for a person, and not straight to
    // the output. Copying must therefore work from where the drag left the focus.
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("10\nsrc/a.c"));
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
    // The state is written directly through MissionAccess, so the log, its times and the status
    // are fixed and do not hang on an agent's run.
    MissionAccess access(mission);
    access.setStartedAt(now.addSecs(-50 * 60));
    // The prompt line at 20 minutes divides the log: what comes before is run 0, what follows is
    // run 1. In run 0 the five lines from "read src/cache.c" to the second "bash make test" make
    // up the "5 steps" the test expects; preparing the copy and starting claude are not counted.
    // In run 1 the refused command follows its bash step, which supplies the command named in the
    // approval row.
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
    // setMissions takes the whole list, so the missions already there are handed back behind the
    // new one, or they would be dropped.
    missions.setMissions(QList<Mission*>{mission} + missions.missions());
    return mission;
}

TEST_F(PullPageAppTest, TheConversationShowsTheAgentsRunsItsAnswerAndTheCommandWaitingForApproval)
{
    fakes.add({.name = QStringLiteral("claude")});
    // A command allowed earlier for this repository would be remembered in the defaults, and the
    // approval row might then not be asked for.
    Defaults::shared().remove(QStringLiteral("allowedCommands.mona/app"));
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    MissionList& missions = app->model().missions();
    // The mission is added only after the stored ones are restored and the agents are known, so
    // that start-up does not change the list under the test.
    ASSERT_TRUE(waitUntil([&] { return !missions.agents().isEmpty() && missions.restored(); }));
    QTemporaryDir copy;
    // The mission carries the address of the very pull request on the page, along with number 7,
    // so that it belongs to this conversation.
    Mission* mission = agentMission(missions, app->model().repositories().repos().value(0),
        page()->detail().data().item().url, copy.path(), clock.now());
    // The timeline's entry names use the id in upper case without braces, while QUuid writes lower
    // case. Without the conversion, no lookup below would match.
    const QString id = mission->id().toString(QUuid::WithoutBraces).toUpper();
    TimelineView* timeline = page()->findChild<TimelineView*>();
    AgentWorkBlock* first = nullptr;
    AgentWorkBlock* latest = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Runs are numbered from 0 in the order of the log, so "-0" is the run that fixed the
        // cache and "-1" the one that was refused.
        first = timeline->workBlock(QStringLiteral("work-") + id + QStringLiteral("-0"));
        latest = timeline->workBlock(QStringLiteral("work-") + id + QStringLiteral("-1"));
        return first && latest && first->isVisible() && latest->isVisible();
    }));
    EXPECT_EQ(first->markText(), QStringLiteral("\u2713"));
    // Compares the first two words only, which leaves anything the card adds after the count free
    // to change.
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
    // Both are positions in the timeline: the entry's frame and the geometry of the card placed on
    // it. Numbers go with the runs, so "msg-ask-…-1" is the question that started run 1.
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
    // The other pull request must really be on show before going back, or the second click would
    // find #7 still open and test nothing.
    ASSERT_TRUE(waitUntil([&] { return page() && page()->detail().data().item().number == 6; }));
    ASSERT_NO_FATAL_FAILURE(clickPull(QStringLiteral("t7")));
    ASSERT_TRUE(waitUntil([&] {
        if (!page() || page()->detail().data().item().number != 7)
            return false;
        // Another page has been built, so the timeline, the cards and the column are all fetched
        // again on each pass. The pointers from before the switch belong to the earlier page and
        // must not be used.
        timeline = page()->findChild<TimelineView*>();
        first = timeline->workBlock(QStringLiteral("work-") + id + QStringLiteral("-0"));
        latest = timeline->workBlock(QStringLiteral("work-") + id + QStringLiteral("-1"));
        column = page()->scrollArea()->widget();
        return first && latest && page()->diffSection()
            && latest->mapTo(column, QPoint(0, latest->height())).y()
            < page()->diffSection()->mapTo(column, QPoint(0, 0)).y();
    }));
    // The card must have the full height its width calls for, not one cut short by the first
    // layout. One pixel is allowed for rounding.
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
    // Works on a copy of the log and sets it back whole. The new prompt line opens run 2, which
    // has no closing line.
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
    // The log is in place before the status changes, so the running state applies to the third run
    // and its card shows the spinner.
    access.setStatus(Mission::Status::of(Mission::Status::Kind::running));
    AgentWorkBlock* live = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        live = timeline->workBlock(QStringLiteral("work-") + id + QStringLiteral("-2"));
        return live && live->isVisible() && live->markText() == QStringLiteral("spinner");
    }));
    // latest still points to run 1, which is no longer the newest. Its request is settled by the
    // "Allowed" prompt that follows, so the row has to go.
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
    // Set back to done so that the test does not end with a mission marked as running that no
    // process stands behind.
    access.setStatus(Mission::Status::of(Mission::Status::Kind::done));
}

TEST_F(PullPageAppTest, SomeoneElsesCommentGoesToTheAgentFromItsChip)
{
    // Registered before the page opens, so the comment is there on the first load. Its time
    // returns below in the mission's record of sent comments, as "cat@" and that time.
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
    // The chip is found by "c0" and not by the comment's id 501. The assignment inside the
    // condition keeps the chip for the lines that follow.
    ASSERT_TRUE(waitUntil([&] { return (chip = timeline->agentChip(QStringLiteral("c0"))) != nullptr; }));
    EXPECT_FALSE(chip->sent());
    EXPECT_FALSE(chip->button()->isVisible()) << "away from the row the chip is not there";
    // The chip exists although its button is hidden. Letting the mouse through keeps it from
    // catching clicks meant for the conversation beneath.
    EXPECT_TRUE(chip->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The mission's set-up waits at its repository's gate, so that it stays
    // the conversation's mission for as long as the test looks.
    const QString gate = RepoGate::key(QStringLiteral("mona/app"));
    // finish waits until the gate is really held. Only then may the chip be clicked, or the
    // mission's set-up could pass first.
    finish(RepoGate::shared().acquire(gate));
    // Used as a guard, not as an owner: its deleter frees no memory and only releases the gate.
    // That also happens when an ASSERT leaves the test early. gate is declared first and so
    // outlives the guard that points to it.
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
    // The mission is created as a result of the click, so it is looked up by repository and number
    // until it appears.
    ASSERT_TRUE(waitUntil([&] {
        mission = missions.missionForPullRequest(QStringLiteral("mona/app"), 7);
        return mission != nullptr;
    }));
    EXPECT_EQ(mission->sentComments(), QStringList{QStringLiteral("cat@2026-01-09T01:00:00Z")});
    EXPECT_TRUE(mission->prompt().startsWith(QStringLiteral("Work on this comment from @cat on pull request #7:")));
    // The chip is asked for again, since the timeline may show another one once the comment counts
    // as sent.
    ASSERT_TRUE(waitUntil([&] {
        chip = timeline->agentChip(QStringLiteral("c0"));
        return chip && chip->sent();
    }));
    // A point outside the timeline ends the hover, so the label and its visibility are checked for
    // a row the mouse is not on.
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
    // Stops the mission while the guard still holds the gate. Leaving the test releases it, and a
    // mission still waiting there could then go on with its set-up.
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
    // The menu can offer a draft only when an agent for reviews has been found, so the test waits
    // for that before opening it.
    ASSERT_TRUE(waitUntil([&] { return app->model().reviewDrafts().reviewAgent().has_value(); }));
    EXPECT_EQ(page()->reviewDraftStrip(), nullptr);

    auto* more = page()->actionBox()->findChild<Dropdown*>();
    ASSERT_NE(more, nullptr);
    click(more, more->rect().center());
    auto* panel = window().findChild<DropPanel*>();
    ASSERT_NE(panel, nullptr);
    std::optional<QUuid> row;
    // The row is known by title and detail together. If none fits, row stays empty and the
    // assertion stops the test before anything is clicked.
    for (const DropItem& item : panel->listRows())
        if (item.title == QStringLiteral("draft a review with Codex") && item.detail == QStringLiteral("read-only"))
            row = item.id;
    ASSERT_TRUE(row);
    // The rows are drawn by the panel and are no widgets of their own, so the click goes to the
    // middle of the row's frame.
    click(panel, panel->rowFrame(*row).center().toPoint());

    ReviewDraftStrip* strip = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (strip = page()->reviewDraftStrip()) && strip->isVisible(); }));
    EXPECT_TRUE(strip->shownTexts().contains(QStringLiteral("Codex is drafting a review of #7")));
    // The test's clock is moved instead of waiting: 61,000 milliseconds are 61 seconds, shown as
    // 1:01. The draft can't end meanwhile, because its script is still looking for the file.
    clock.advance(61'000);
    EXPECT_TRUE(strip->shownTexts().contains(QStringLiteral("1:01"))) << strip->shownTexts().join(u'|').toStdString();
    EXPECT_FALSE(strip->shownTexts().contains(QStringLiteral("dismiss")));
    saveSnapshot(*strip, QStringLiteral("agent-help"), QStringLiteral("review-draft-running"));
    snapshot(QStringLiteral("app-review-draft-running"));
    // While it runs the menu offers no second draft.
    const QList<DropItem> items = page()->moreMenu();
    EXPECT_TRUE(std::any_of(items.begin(), items.end(),
        [](const DropItem& i) { return i.title == QStringLiteral("drafting a review…") && i.disabled; }));

    // The fake agent's loop looks only for the file's existence, so an empty one is enough to let
    // it end. Until here the running state has held still for the checks and snapshots.
    QFile go(fakes.path() + QStringLiteral("/go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    ASSERT_TRUE(waitUntil([&] { return !strip->job().isRunning(); }, 30000));
    // Compares the full list in order, so a leftover from the running state, such as the elapsed
    // time, would fail here.
    EXPECT_EQ(strip->shownTexts(),
        (QStringList{QStringLiteral("✓"), QStringLiteral("Codex drafted 1 comment"),
            QStringLiteral("edit it, then submit"), QStringLiteral("show in diff"), QStringLiteral("dismiss")}));
    // The two parts of the agent's JSON go to different places: the summary becomes the reply's
    // text, and its one comment becomes a pending comment on the diff.
    const ReplyBox& box = page()->detail().replyBox();
    EXPECT_EQ(box.reply(), QStringLiteral("One typo."));
    ASSERT_EQ(box.pending().size(), 1);
    EXPECT_EQ(box.pending()[0].body, QStringLiteral("retrun: a typo."));
    EXPECT_EQ(app->model().overlays().toast(), QStringLiteral("Codex drafted 1 comment on #7"));
    saveSnapshot(*strip, QStringLiteral("agent-help"), QStringLiteral("review-draft-done"));
    snapshot(QStringLiteral("app-review-draft-done"));

    // Taking the last button relies on the order in which the strip creates them. The text is
    // asserted before the click, so a changed order stops the test and does not press another
    // button.
    auto* dismiss = strip->findChildren<StyledButton*>().last();
    ASSERT_EQ(dismiss->text(), QStringLiteral("dismiss"));
    click(dismiss, dismiss->rect().center());
    EXPECT_EQ(page()->reviewDraftStrip(), nullptr);
    // Dismissing must drop the job from the model too, not just hide the strip. Jobs are kept
    // under repository and number, here "mona/app#7".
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
    // Unlike the helper for the other mission, this one counts forward: minute 0 is half an hour
    // ago and minute 5 is 25 minutes ago.
    const auto line = [&](MissionLine::Kind kind, const QString& text, int minutes) {
        return MissionLine{QUuid::createUuid(), at.addSecs(minutes * 60), text, kind};
    };
    // The prompt at minute 3 ends run 0 and begins run 1, so the answers are numbered 0 and 1 in
    // the names built below.
    MissionAccess(mission).setLog({line(MissionLine::Kind::step, QStringLiteral("claude started"), 0),
        line(MissionLine::Kind::agent, QStringLiteral("Looking at it."), 1),
        line(MissionLine::Kind::prompt, QStringLiteral("Fix it as well"), 3),
        line(MissionLine::Kind::step, QStringLiteral("claude started"), 3),
        line(MissionLine::Kind::agent, QStringLiteral("Fixed `retrun` in src/a.c and kept the cache on disk."), 5)});
    MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::done));
    MissionAccess(mission).setWorktree(copy.path());
    // Three files have changed, but the push card is expected to commit two and to name .env as
    // the one left out.
    MissionAccess(mission).setChangedFiles(
        {QStringLiteral("src/a.c"), QStringLiteral("src/cache.c"), QStringLiteral(".env")});
    missions.setMissions(QList<Mission*>{mission} + missions.missions());
    const QString latestAnswer =
        QStringLiteral("answer-") + mission->id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-1");
    const QString earlierAnswer =
        QStringLiteral("answer-") + mission->id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-0");
    // The action cards are matched to answers by position: the visible one whose centre lies in
    // the answer's frame is taken. An answer not laid out yet has no frame and gives null, so
    // callers ask again until it does.
    const auto actionsIn = [&](const QString& answer) -> AgentAnswerActions* {
        const std::optional<QRectF> frame = page()->timeline()->frameOf(QStringLiteral("msg-") + answer);
        for (AgentAnswerActions* shown : page()->findChildren<AgentAnswerActions*>())
            if (frame && shown->isVisible() && frame->contains(QPointF(shown->geometry().center())))
                return shown;
        return nullptr;
    };
    AgentAnswerActions* actions = nullptr;
    AgentAnswerActions* earlier = nullptr;
    // Both cards must be found and be different. While the layout is still moving, one card might
    // lie in the wrong frame.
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
    // The diff is set before the button is pressed, so what opens has known lines and does not
    // depend on the empty folder used as the worktree.
    MissionAccess(mission).setDiff({DiffLine{QStringLiteral("hunk"), 0, 0, QStringLiteral("@@ -1 +1 @@")},
        DiffLine{QStringLiteral("del"), 1, 0, QStringLiteral("retrun 0;")},
        DiffLine{QStringLiteral("add"), 0, 1, QStringLiteral("return 0;")}});
    actions->diffButton()->click();
    settleChanges();
    EXPECT_EQ(actions->diffButton()->text(), QStringLiteral("hide diff"));
    QWidget* diff = nullptr;
    // It opens on a spring: cut to the growing entry until it has opened.
    ASSERT_TRUE(waitUntil([&] {
        // An empty mask means that nothing is cut off any more. The height is checked as well,
        // because a diff that has barely begun to open could have no mask either.
        diff = page()->timeline()->answerDiff(latestAnswer);
        return diff && diff->isVisible() && diff->height() > 20 && diff->mask().isEmpty();
    }));
    const std::optional<QRectF> entry = page()->timeline()->frameOf(QStringLiteral("msg-") + latestAnswer);
    ASSERT_TRUE(entry);
    // The diff must lie between the card's lower edge and the end of the answer's entry. One pixel
    // of rounding is allowed at the bottom.
    EXPECT_GE(diff->geometry().top(), actions->geometry().bottom()) << "the diff stands under the answer's card";
    EXPECT_LE(QRectF(diff->geometry()).bottom(), entry->bottom() + 1) << "the answer's entry makes room for its diff";
    actions->diffButton()->click();
    settleChanges();
    EXPECT_EQ(actions->diffButton()->text(), QStringLiteral("view diff"));
    // Closing takes time as well. Only when the timeline no longer has the diff are the positions
    // below measured without it.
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
    // Read straight after the click, so the request has to be raised within it. The shared pointer
    // keeps the request alive for the checks even if the overlay lets it go.
    const std::shared_ptr<const ConfirmRequest> card = app->model().overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, QStringLiteral("Push to pull request #7?"));
    EXPECT_EQ(card->message,
        QStringLiteral("Commits 2 files: src/a.c, src/cache.c. Left out (they look like secrets, and stay on this "
                       "computer): .env. Then pushes to step-2, the branch of #7 in mona/app."));
    // The anchor carries the mission's id, which ties the card to this mission's push button and
    // not to that of another one.
    EXPECT_EQ(card->anchor, QStringLiteral("push-") + mission->id().toString(QUuid::WithoutBraces).toUpper());
    snapshot(QStringLiteral("app-push-card"));
    // Saving an image does not create folders, so the folder is made first. mkpath also succeeds
    // when it is already there.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/agent-help"))
        .mkpath(QStringLiteral("."));
    EXPECT_TRUE(window().grab().toImage().save(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/agent-help/push-card.png")));
    // Escape goes to the window and must take the card away. Nothing is confirmed, so no commit or
    // push follows from this test.
    QTest::keyClick(window().windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(app->model().overlays().confirm());

    // Nothing left to push: the toast says so and no card opens.
    MissionAccess(mission).setChangedFiles({});
    // With no changed files the push button goes, while the answer's card itself stays. The card
    // is looked up afresh, as it may have been replaced.
    ASSERT_TRUE(waitUntil([&] {
        AgentAnswerActions* latest = actionsIn(latestAnswer);
        return latest && !latest->pushButton()->isVisible();
    }));
    // There is no button left to click, so confirmPush is called directly to reach the case with
    // nothing to push.
    app->model().agentPublish().confirmPush(mission);
    EXPECT_FALSE(app->model().overlays().confirm());
    EXPECT_EQ(app->model().overlays().toast(), QStringLiteral("No changes to push."));
}

} // namespace pull_page_agents_app_ui_test
} // namespace
