#include "support/app_shell_fixture.h"

#include "ui/kit/centred_sheet.h"
#include "app/main_view.h"
#include "bulk/bulk_merge.h"
#include "inbox/inbox.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "support/merge_gate_replies.h"
#include "support/ui_snapshot.h"
#include "ui/bulk/bulk_merge_panel.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace bulk_merge_app_ui_test {

const QString repo = QStringLiteral("mona/app");

// The inbox waits on four dependency updates of mona/app: #11 and #12 are
// ready, #13 conflicts with its base, and GitHub never settles the state of
// #14. Between the check and the merge someone pushes to #12.
class BulkMergeAppTest : public AppShellTest {
protected:
    // The replies have to be registered before the app starts, because the waits further down
    // depend on the inbox loading from them. A failed ASSERT in SetUp keeps the test body from
    // running, so the body can rely on screen being set.
    void SetUp() override
    {
        QJsonObject pushable = Records::repoJson(repo, 1, QStringLiteral("2026-01-10T00:00:00Z"));
        pushable.insert("permissions", QJsonObject{{"admin", false}, {"push", true}});
        apiStandIn().route("GET", "/user/repos", StandIn::json(200, QJsonArray{pushable}));
        QJsonObject settings = pushable;
        // With merge commits switched off for the repository, the merge request checked at the end
        // is expected to say "squash".
        settings.insert("allow_merge_commit", false);
        apiStandIn().route("GET", "/repos/" + repo, StandIn::json(200, settings));
        routeNoRules(apiStandIn(), repo, QStringLiteral("main"));
        apiStandIn().route("POST", "/graphql", mergeGateReplies({{13, "DIRTY"}, {14, "UNKNOWN"}}));

        QJsonArray waiting;
        const QStringList titles{"Bump lodash from 4.17.20 to 4.17.21", "Bump vite from 5.2.8 to 5.2.11",
            "Bump serde from 1.0.1 to 1.0.2", "Bump marked from 12.0.1 to 12.0.2"};
        // The number drives the rest of the record: 11 takes titles[0] and the date 2026-01-11, 14
        // takes titles[3] and 2026-01-14. It must have two digits to give a valid date, and titles
        // needs one entry for each number. #14 is thus the newest, and the panel is expected to
        // list it first.
        for (qint64 number = 11; number <= 14; ++number) {
            QJsonObject item =
                Records::issueJson(number, "open", QStringLiteral("2026-01-%1T00:00:00Z").arg(number), repo, true);
            item.insert("title", titles[number - 11]);
            item.insert("user", Records::userJson("deps[bot]"));
            waiting.append(item);
            const QString pull = QStringLiteral("/repos/%1/pulls/%2").arg(repo).arg(number);
            apiStandIn().route("GET", pull,
                StandIn::json(200,
                    QJsonObject{{"number", number}, {"merged", false}, {"additions", 1}, {"deletions", 1},
                        {"changed_files", 1}, {"draft", QJsonValue()},
                        {"head", QJsonObject{{"ref", "deps"}, {"sha", QStringLiteral("seen%1").arg(number)}}},
                        {"base", QJsonObject{{"ref", "main"}}}}));
            apiStandIn().route("POST", pull + "/reviews", StandIn::json(200, QJsonObject{{"id", number}}));
            // GitHub merges only at the branch's current head.
            const QString head = number == 12 ? QStringLiteral("pushed12") : QStringLiteral("seen%1").arg(number);
            // The handler runs long after this pass of the loop, so it holds its own copy of head.
            // The pull reply above reports "seen12" while the branch is at "pushed12", so merging
            // #12 with the checked commit gets the 409; for #11 both are "seen11" and the merge
            // goes through.
            apiStandIn().route("PUT", pull + "/merge", [head](const RecordedRequest& request) {
                if (QJsonDocument::fromJson(request.body).object().value("sha").toString() != head)
                    return StandIn::errorReply(409, "Head branch was modified. Review and try the merge again.");
                return StandIn::json(200, QJsonObject{{"merged", true}});
            });
        }
        // Registered after the loop, since the reply takes the list as it stands here.
        apiStandIn().route("GET", "/search/issues", StandIn::json(200, QJsonObject{{"items", waiting}}));

        makeApp();
        startAndWaitFor(Kind::ready);
        ASSERT_TRUE(waitUntil([&] { return window().mainView() && app->model().inbox().everywhereLoaded(); }));
        window().resize(1320, 810);
        activate();
        navigation().setListTab(ListTab::all);
        settleChanges();
        screen = window().findChild<ConversationsScreen*>();
        ASSERT_NE(screen, nullptr);
    }

    // Clicks the "merge…" button at the right end of the bots header.
    void clickMergeButton()
    {
        ConversationList* list = screen->listView();
        const QList<ConversationList::Entry>& entries = list->entries();
        // The list paints its own rows, so the button is no widget to look up: the header is found
        // among the entries and its index gives the row's rectangle.
        const auto header = std::find_if(entries.cbegin(), entries.cend(), [](const ConversationList::Entry& entry) {
            return entry.kind == ConversationList::Entry::Kind::groupHeader && entry.merge;
        });
        // A failed ASSERT leaves this helper but not the test calling it, so the test checks for
        // itself that the panel opened.
        ASSERT_NE(header, entries.cend());
        EXPECT_EQ(header->updates, 4);
        const QRectF row = list->rowRect(header - entries.cbegin());
        // The point lies 24 px in from the right edge and, from the row's top, 2 + 10 = 12 px down
        // for the first header or 14 + 10 = 24 px for a later one. It has to follow the header's
        // layout if that changes.
        const QPointF button(row.right() - 12 - 12, row.top() + (header->first ? 2 : 14) + 10);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.toPoint());
        settleChanges();
    }

    // Null while no sheet is open, or when the sheet holds another kind of panel.
    BulkMergePanel* panel()
    {
        CentredSheet* sheet = window().mainView()->bulkMergeSheet();
        return sheet ? qobject_cast<BulkMergePanel*>(sheet->panel()) : nullptr;
    }

    // One line per row in panel order, such as "#13 ☐ conflicts". A checked row without a reason
    // reads "ready", and the tick is written whatever the status, so a failed row can still show
    // ☑.
    QStringList rowTexts()
    {
        QStringList texts;
        for (const BulkMergeRun::Row& row : panel()->run().rows()) {
            QString text = QStringLiteral("#%1 ").arg(row.item.number) + (row.picked ? "☑ " : "☐ ");
            switch (row.status) {
            case BulkMergeRun::Row::Status::checked:
                text += row.verdict.reason.value_or("ready");
                break;
            case BulkMergeRun::Row::Status::merged:
                text += "merged";
                break;
            case BulkMergeRun::Row::Status::failed:
                text += "✕ " + row.failure;
                break;
            default:
                text += "busy";
            }
            texts << text;
        }
        return texts;
    }

    // The index counts from 0 at the top, so 0 is #14 and 3 is #11.
    void clickRow(qsizetype index)
    {
        QTest::mouseClick(panel(), Qt::LeftButton, {}, panel()->rowFrame(index).center().toPoint());
    }

    ConversationsScreen* screen = nullptr;
};

TEST_F(BulkMergeAppTest, TheInboxsDependencyUpdatesAreCheckedThenApprovedAndMergedOneAtATime)
{
    clickMergeButton();
    ASSERT_TRUE(app->model().bulkMerge().items());
    ASSERT_NE(panel(), nullptr);
    window().mainView()->bulkMergeSheet()->settle();
    // The state GitHub has not worked out is asked for again, 2 s apart.
    ASSERT_TRUE(waitUntil(
        [&] {
            // The clock moves inside the polled condition, so one repeat after another comes due
            // without real waiting and the test needn't know how many there are.
            clock.advance(2'000);
            return !panel()->run().isChecking();
        },
        30000));
    settleChanges();
    EXPECT_EQ(panel()->summary(), "2 of 4 ready to merge");
    EXPECT_EQ(rowTexts(),
        (QStringList{"#14 ☐ GitHub is still checking it", "#13 ☐ conflicts", "#12 ☑ ready", "#11 ☑ ready"}));
    EXPECT_EQ(panel()->approveLabel(), "Approve and merge 2 →");
    saveSnapshot(window(), QStringLiteral("batches"), QStringLiteral("bulk-merge-panel"));

    // Only ready rows take a tick.
    clickRow(1);
    // The click before this one hit #13, which conflicts and stays unticked. This one unticks #11,
    // so only #12 is left to merge.
    clickRow(3);
    EXPECT_EQ(panel()->approveLabel(), "Approve and merge 1 →");
    // Unticks #12 as well: with nothing picked, the button is disabled and its label loses the
    // count.
    clickRow(2);
    EXPECT_FALSE(panel()->approveEnabled());
    EXPECT_EQ(panel()->approveLabel(), "Approve and merge");
    clickRow(2);
    clickRow(3);
    EXPECT_EQ(panel()->approveLabel(), "Approve and merge 2 →");

    // Startup has already asked for the search and sent its own requests. Without clearing them,
    // the check for a refreshed inbox would pass before the run had caused one.
    apiStandIn().clearRequests();
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return panel()->run().done(); }));
    settleChanges();
    // #12 is refused and the run still goes on to #11. The two rows that were never ready keep the
    // text they had.
    EXPECT_EQ(rowTexts(),
        (QStringList{"#14 ☐ GitHub is still checking it", "#13 ☐ conflicts", "#12 ☑ ✕ new commits since it was checked",
            "#11 ☑ merged"}));
    EXPECT_EQ(panel()->summary(), "merged 1 · 1 didn't");
    EXPECT_EQ(panel()->note(), "the inbox is refreshing");
    EXPECT_EQ(app->model().overlays().toast(), QStringLiteral("Merged 1 dependency update"));

    QStringList writes;
    for (const RecordedRequest& request : apiStandIn().requests())
        if (request.method == "POST" || request.method == "PUT")
            if (request.path != "/graphql")
                writes << QString::fromLatin1(request.method) + u' ' + request.path;
    // The approval comes before the merge, and one pull request is finished before the next
    // begins. #12 has its approval posted although its merge is then refused.
    EXPECT_EQ(writes,
        (QStringList{"POST /repos/mona/app/pulls/12/reviews", "PUT /repos/mona/app/pulls/12/merge",
            "POST /repos/mona/app/pulls/11/reviews", "PUT /repos/mona/app/pulls/11/merge"}));
    // value(0) yields an empty record if no such request was made, so the comparison below fails
    // instead of the test crashing. The sha is the commit seen during the check, which lets GitHub
    // refuse a branch that has moved since.
    const QJsonObject merge =
        QJsonDocument::fromJson(apiStandIn().requestsTo("/repos/mona/app/pulls/11/merge").value(0).body).object();
    EXPECT_EQ(merge, (QJsonObject{{"merge_method", "squash"}, {"sha", "seen11"}}));
    // The run ends with the inbox asked again.
    EXPECT_TRUE(waitUntil([&] { return !apiStandIn().requestsTo("/search/issues").isEmpty(); }));
    saveSnapshot(window(), QStringLiteral("batches"), QStringLiteral("bulk-merge-panel-done"));

    press(Qt::Key_Escape);
    EXPECT_FALSE(app->model().bulkMerge().items());
}

}
}
