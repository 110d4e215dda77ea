// A pull request's checks in the whole application against the stand-in: a
// person opens a pull request whose build failed, goes to its checks, reads
// the failed step and the end of the log, hands the failure to a mission, and
// unfolds a passed check to see its steps.

#include "support/app_shell_fixture.h"

#include "ui/kit/centred_sheet.h"
#include "missioncomposer/mission_composer.h"
#include "pulls/page/conversation_data.h"
#include "support/ui_snapshot.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"
#include "ui/inbox/list_tabs.h"
#include "ui/kit/row_box.h"
#include "ui/kit/text_block.h"
#include "ui/missions/composer_field.h"
#include "ui/page/pull_page.h"
#include "ui/workflows/check_detail_view.h"
#include "ui/workflows/checks_tab_view.h"
#include "ui/workflows/step_row.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QVariantAnimation>

namespace {
namespace checks_app_ui_test {

QJsonObject checkRun(qint64 id, const char* name, const char* conclusion, const char* title)
{
    return {{"id", id}, {"name", name}, {"status", "completed"}, {"conclusion", conclusion},
        {"html_url", QStringLiteral("https://github.com/mona/app/runs/%1").arg(id)},
        {"app", QJsonObject{{"slug", "github-actions"}}}, {"output", QJsonObject{{"title", title}}}};
}

// One finished step of a job. The name and conclusion are what the test later looks for, on the
// failure card and in the unfolded list.
QJsonObject step(int number, const char* name, const char* conclusion)
{
    return {{"number", number}, {"name", name}, {"status", "completed"}, {"conclusion", conclusion}};
}

// The whole application signed in as mona, who may push to mona/app, whose
// open pull request #7 ("keep-cache") failed its build and passed its tests.
class ChecksAppTest : public AppShellTest {
protected:
    // The replies are registered while the fixture is built, so they are in place before
    // openPullSeven() makes and starts the application. They are tied together by shared values:
    // pull request 7, head commit h7, branch keep-cache, and the job ids 11 and 21.
    ChecksAppTest()
    {
        QJsonObject repo = Records::repoJson(QStringLiteral("mona/app"), 1, QStringLiteral("2026-01-10T00:00:00Z"));
        repo.insert("permissions", QJsonObject{{"admin", false}, {"push", true}, {"pull", true}});
        route("GET", "/user", Records::userJson(QStringLiteral("mona")));
        route("GET", "/user/repos", QJsonArray{repo});
        route("GET", "/repos/mona/app", repo);
        // The row in the list comes from the issues route, the page from pulls/7. The title stands
        // in both, and the brief expected by the test quotes it, so change all three together.
        QJsonObject seven = Records::issueJson(7, "open", "2026-01-09T00:00:00Z", "mona/app", true);
        seven.insert("title", "Keep the cache on disk");
        route("GET", "/repos/mona/app/issues", QJsonArray{seven});
        const QJsonObject where{{"full_name", "mona/app"}};
        // The head's sha h7 is the one in the compare, check-runs and status routes below; its ref
        // keep-cache is the branch the mission has to be aimed at.
        route("GET", "/repos/mona/app/pulls/7",
            QJsonObject{{"number", 7}, {"state", "open"}, {"title", "Keep the cache on disk"}, {"mergeable", true},
                {"merged", false}, {"draft", false}, {"node_id", "PR_7"}, {"additions", 2}, {"deletions", 1},
                {"changed_files", 1}, {"user", Records::userJson(QStringLiteral("mona"))},
                {"head", QJsonObject{{"ref", "keep-cache"}, {"sha", "h7"}, {"repo", where}}},
                {"base", QJsonObject{{"ref", "main"}, {"sha", "b7"}, {"repo", where}}}});
        route("GET", "/repos/mona/app/issues/7/comments", QJsonArray{});
        route("GET", "/repos/mona/app/pulls/7/reviews", QJsonArray{});
        route("GET", "/repos/mona/app/pulls/7/comments", QJsonArray{});
        route("GET", "/repos/mona/app/compare/main...h7", QJsonObject{{"behind_by", 0}, {"ahead_by", 1}});
        // One failed and one passed check, so that a single run covers both the failure card and
        // the folded row. The total_count has to match the length of the array.
        route("GET", "/repos/mona/app/commits/h7/check-runs",
            QJsonObject{{"total_count", 2},
                {"check_runs",
                    QJsonArray{checkRun(11, "build", "failure", "1 test failed"),
                        checkRun(21, "test (ubuntu)", "success", "212 passed")}}});
        route("GET", "/repos/mona/app/commits/h7/status", QJsonObject{{"statuses", QJsonArray{}}});
        route("GET", "/repos/mona/app/rules/branches/main", QJsonArray{});
        // The test expects path and start_line joined on the card, as src/cache.rs:42.
        route("GET", "/repos/mona/app/check-runs/11/annotations",
            QJsonArray{QJsonObject{{"path", "src/cache.rs"}, {"start_line", 42}, {"annotation_level", "failure"},
                {"message", "expected 3, got 4"}}});
        // The job carries the id of the check run. Only its second step failed, so "Run tests" is
        // the step that both the card and the mission's brief have to name.
        route("GET", "/repos/mona/app/actions/jobs/11",
            QJsonObject{{"id", 11}, {"name", "build"}, {"status", "completed"}, {"conclusion", "failure"},
                {"steps", QJsonArray{step(1, "Set up job", "success"), step(2, "Run tests", "failure")}}});
        apiStandIn().route("GET", QStringLiteral("/repos/mona/app/actions/jobs/11/logs"),
            StandInReply{200, {},
                "2026-01-09T10:00:00.0000000Z running 212 tests\n"
                "2026-01-09T10:00:01.0000000Z ##[error]cache::keeps_on_disk: expected 3, got 4\n"});
        // Two steps, both passed: the unfolded row is checked for exactly these two names in this
        // order.
        route("GET", "/repos/mona/app/actions/jobs/21",
            QJsonObject{{"id", 21}, {"name", "test (ubuntu)"}, {"status", "completed"}, {"conclusion", "success"},
                {"steps", QJsonArray{step(1, "Set up job", "success"), step(2, "Run tests", "success")}}});
        // A default QJsonValue is null, so GraphQL queries get a successful answer whose
        // repository is null, and the page has to load its checks from the REST routes above.
        apiStandIn().route("POST", QStringLiteral("/graphql"),
            StandIn::json(200, QJsonObject{{"data", QJsonObject{{"repository", QJsonValue()}}}}));
    }

    // Answers with status 200 and the body as JSON. A value that is not an array is taken as an
    // object, so a bare string or number would be sent as an empty object.
    static void route(const char* method, const char* path, const QJsonValue& body)
    {
        apiStandIn().route(method, QString::fromLatin1(path),
            body.isArray() ? StandIn::json(200, body.toArray()) : StandIn::json(200, body.toObject()));
    }

    // Starts the application and clicks #7 among the repository's pull requests.
    void openPullSeven()
    {
        makeApp();
        app->start();
        // The conversation list can only be looked up once the main view exists, and its rows need
        // the loaded conversations, so both are awaited together.
        ASSERT_TRUE(
            waitUntil([&] { return window().mainView() && app->model().repositories().conversationsLoaded(); }));
        // Resized before any frame is read, because the points clicked below are worked out from
        // the layout at this size.
        window().resize(1320, 900);
        // A fatal assertion inside a helper only leaves that helper; this wrapper makes the
        // failure stop this function as well.
        ASSERT_NO_FATAL_FAILURE(activate());
        auto* screen = window().findChild<ConversationsScreen*>();
        ASSERT_NE(screen, nullptr);
        click(screen->tabs(), screen->tabs()->tabFrame(ListTab::pulls).center().toPoint());
        std::optional<QRectF> frame;
        // The pull request rows may come after the tab is pressed, so the entries are searched
        // anew on each pass. Entries of other kinds are skipped, and the frame stays empty until
        // the row keyed t7 is there.
        ASSERT_TRUE(waitUntil([&] {
            for (const ConversationList::Entry& entry : screen->listView()->entries())
                if (entry.kind == ConversationList::Entry::Kind::row && entry.key == QStringLiteral("t7"))
                    frame = screen->listView()->frameOf(entry.key);
            return frame.has_value();
        }));
        click(screen->listView()->viewport(), frame->center().toPoint());
        // The page has to exist before its data can be asked, and the tests start from checks that
        // have already been read.
        ASSERT_TRUE(waitUntil([&] { return page() && page()->detail().data().checksLoaded(); }));
        QCoreApplication::processEvents();
    }

    // Presses through the window rather than on the widget, so Qt picks the receiver as it does
    // for a real mouse. A target at (100, 50) in the window clicked at (10, 5) is pressed at (110,
    // 55); whatever lies on top there gets the press.
    void click(QWidget* target, QPoint at)
    {
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, target->mapTo(&window(), at));
        QCoreApplication::processEvents();
    }
    void click(QWidget* target) { click(target, target->rect().center()); }

    // Waits for a visible View, by object name if one is given; the default null name matches any.
    // The last visible match wins. On a timeout the result is null, so callers check it first.
    template <class View>
    View* shown(const QString& name = {})
    {
        View* found = nullptr;
        waitUntil([&] {
            for (View* each : window().findChildren<View*>(name))
                if (each->isVisible())
                    found = each;
            return found != nullptr;
        });
        return found;
    }

    // Gathers the text of QLabel descendants at any depth. Text drawn by other widgets is not
    // included, which is why the test reads the log's TextBlock lines separately.
    static QStringList labelTexts(const QWidget* in)
    {
        QStringList texts;
        for (const QLabel* label : in->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }

    // Looked up afresh on each call and null until a pull request has been opened, so waits test
    // it before using it.
    PullPage* page() const { return app->window().findChild<PullPage*>(); }
};

TEST_F(ChecksAppTest, AFailedCheckIsExplainedHandedToAMissionAndAPassedOneUnfoldsItsSteps)
{
    ASSERT_NO_FATAL_FAILURE(openPullSeven());
    // The page's key for its checks.
    QTest::keyClick(window().windowHandle(), Qt::Key_C);
    ChecksTabView* checks = shown<ChecksTabView>();
    ASSERT_NE(checks, nullptr);
    ASSERT_TRUE(page()->showsChecks());

    QWidget* card = nullptr;
    // The card can be there before its log, which is a request of its own, so the wait also asks
    // for the log box inside it.
    ASSERT_TRUE(waitUntil([&] {
        card = checks->findChild<QWidget*>(QStringLiteral("failure:build"));
        return card && card->findChild<QWidget*>(QStringLiteral("logBox"));
    }));
    const QStringList texts = labelTexts(card);
    EXPECT_TRUE(texts.contains("Run tests")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("src/cache.rs:42"));
    QStringList logLines;
    for (const TextBlock* line : card->findChildren<TextBlock*>(QStringLiteral("logLine")))
        logLines.append(line->text());
    EXPECT_TRUE(logLines.contains("✕ cache::keeps_on_disk: expected 3, got 4")) << logLines.join(" | ").toStdString();
    saveSnapshot(window(), QStringLiteral("actions"), QStringLiteral("checks-app"));

    // The fix-it button opens the composer with the brief on the branch.
    QWidget* fix = card->findChild<QWidget*>(QStringLiteral("fixIt"));
    ASSERT_NE(fix, nullptr);
    click(fix);
    MissionComposer& composer = app->model().composer();
    // Read without waiting: click() handles pending events before it returns, and the target has
    // to be set by then.
    ASSERT_TRUE(composer.target());
    EXPECT_EQ(composer.target()->target.branch, QStringLiteral("keep-cache"));
    ComposerField* field = nullptr;
    // The window may hold several composer fields, so the right one is found by being visible and
    // by the opening words of the brief.
    ASSERT_TRUE(waitUntil([&] {
        for (ComposerField* each : window().findChildren<ComposerField*>())
            if (each->isVisible()
                && each->toPlainText().startsWith(
                    QStringLiteral("Fix the failing check \"build\" on pull request #7 (Keep the cache on disk).")))
                field = each;
        return field != nullptr;
    }));
    EXPECT_TRUE(field->toPlainText().contains(QStringLiteral("It failed at the step \"Run tests\".")));
    // Escape closes the mission sheet; it is gone once its way out is over.
    QTest::keyClick(field, Qt::Key_Escape);
    // Settling the sheet saves waiting for its animation. Deferred deletes are sent by hand
    // because processing events alone need not carry them out. The sheet is looked up on each
    // pass, as an earlier pointer may be gone. It has to leave before the next click, which it
    // would otherwise catch.
    ASSERT_TRUE(waitUntil([&] {
        if (auto* sheet = window().findChild<CentredSheet*>())
            sheet->settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window().findChild<CentredSheet*>();
    }));

    // A passed Actions check unfolds its steps under its row.
    auto* row =
        checks->findChild<QWidget*>(QStringLiteral("check:test (ubuntu)"))->findChild<BoxRow*>(QStringLiteral("row"));
    ASSERT_NE(row, nullptr);
    // On its name, as a person would.
    QLabel* name = nullptr;
    for (QLabel* label : row->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("test (ubuntu)"))
            name = label;
    ASSERT_NE(name, nullptr);
    click(name);
    // The detail may appear before its job has been read, so the wait is for both step rows.
    ASSERT_TRUE(waitUntil([&] {
        CheckDetailView* detail = checks->detailView(QStringLiteral("test (ubuntu)"));
        return detail && detail->findChildren<StepRow*>().size() == 2;
    }));
    QList<QString> steps;
    for (const StepRow* shownStep : checks->detailView(QStringLiteral("test (ubuntu)"))->findChildren<StepRow*>())
        steps.append(shownStep->face().name);
    EXPECT_EQ(steps, QList<QString>({"Set up job", "Run tests"}));

    // Back on the conversation the tab and what it read are gone.
    auto* back = page()->findChild<QWidget*>(QStringLiteral("checks"))->findChild<QAbstractButton*>();
    ASSERT_NE(back, nullptr);
    click(back);
    // Both are checked because hiding the tab would not be enough: it has to be let go. The checks
    // pointer must not be used after this point.
    EXPECT_TRUE(waitUntil([&] { return !page()->showsChecks() && page()->checksTab() == nullptr; }));
}

}
}
