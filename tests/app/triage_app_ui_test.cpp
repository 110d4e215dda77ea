// Triage in the whole application against the stand-in: a person opens an
// issue from the inbox, puts a label on it through the labels card, sees the
// toast and the coloured chip, and takes it off again from the toast's undo;
// then assigns themself through the add menu.

#include "support/app_shell_fixture.h"

#include "app/toast_view.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/overlays.h"
#include "pulls/page/conversation_data.h"
#include "support/ui_snapshot.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"
#include "ui/inbox/list_tabs.h"
#include "ui/kit/confirm_layer.h"
#include "ui/kit/drop_panel.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/label_dot.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/styled_button.h"
#include "ui/page/pull_page.h"
#include "ui/page/triage_picker.h"
#include "ui/page/triage_row.h"

#include <QJsonDocument>

namespace {
// Its own names, apart from the files compiled with it.
namespace triage_app_ui_test {

// What GitHub holds of issue #2 as the test goes on.
struct IssueTwo {
    int edits = 0; // each edit moves the update time on, as GitHub does
    // Label objects as GitHub returns them, with name and colour. The PUT route replaces the whole
    // array, while the POST route below only appends to the assignees.
    QJsonArray labels;
    QJsonArray assignees;
    // The parsed bodies of the label requests in order of arrival, so a test can check both how
    // many were sent and what each one held.
    QList<QJsonObject> labelPuts;
    QList<QJsonObject> assigneePosts;

    // Built anew from the current state on each call. The issue list and the single issue both
    // answer with it, so they agree on the labels and the update time. The edit count becomes the
    // two-digit minute: 0 edits gives 00:00:00 and 1 edit gives 00:01:00. The time stays valid
    // only below 60 edits.
    QJsonObject json() const
    {
        QJsonObject body = Records::issueJson(2, QStringLiteral("open"),
            QStringLiteral("2026-01-09T00:%1:00Z").arg(edits, 2, 10, QLatin1Char('0')), QStringLiteral("mona/app"));
        body.insert("title", "The footer overlaps the list");
        body.insert("labels", labels);
        body.insert("assignees", assignees);
        // A default QJsonValue is JSON null, so the key is present and says that there is no
        // milestone, rather than being left out.
        body.insert("milestone", QJsonValue());
        return body;
    }
};

// The application signed in as mona, with push rights on mona/app, whose one
// open issue #2 has no labels, assignees or milestone.
class TriageAppTest : public AppShellTest {
protected:
    TriageAppTest()
    {
        QJsonObject repo = Records::repoJson(QStringLiteral("mona/app"), 1, QStringLiteral("2026-01-10T00:00:00Z"));
        repo.insert("permissions", QJsonObject{{"admin", false}, {"push", true}, {"pull", true}});
        apiStandIn().route("GET", QStringLiteral("/user/repos"), StandIn::json(200, QJsonArray{repo}));
        apiStandIn().route("GET", QStringLiteral("/repos/mona/app"), StandIn::json(200, repo));
        apiStandIn().route(
            "GET", QStringLiteral("/repos/mona/app/issues/2/comments"), StandIn::json(200, QJsonArray{}));
        apiStandIn().route("GET", QStringLiteral("/repos/mona/app/labels"),
            StandIn::json(200,
                QJsonArray{
                    QJsonObject{{"name", "bug"}, {"color", "d73a4a"}, {"description", "Something isn't working"}},
                    QJsonObject{{"name", "docs"}, {"color", "0075ca"}, {"description", QJsonValue()}}}));
        apiStandIn().route("GET", QStringLiteral("/repos/mona/app/assignees"),
            StandIn::json(
                200, QJsonArray{Records::userJson(QStringLiteral("ann")), Records::userJson(QStringLiteral("mona"))}));
        // The stand-in outlives the fixture: the routes share what they answer.
        apiStandIn().route("GET", QStringLiteral("/repos/mona/app/issues"),
            [issue = issue](const RecordedRequest&) { return StandIn::json(200, QJsonArray{issue->json()}); });
        apiStandIn().route("GET", QStringLiteral("/repos/mona/app/issues/2"),
            [issue = issue](const RecordedRequest&) { return StandIn::json(200, issue->json()); });
        apiStandIn().route(
            "PUT", QStringLiteral("/repos/mona/app/issues/2/labels"), [issue = issue](const RecordedRequest& request) {
                // A body that isn't a JSON object parses to an empty one. It would then be
                // recorded as such and clear the labels.
                const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
                issue->labelPuts.append(sent);
                ++issue->edits;
                // The request names the complete set, so the old labels go first. An empty array
                // therefore leaves the issue with none, which is what the undo relies on.
                issue->labels = {};
                // The request carries names only. The colours are filled in here and have to match
                // those of the labels route above: d73a4a for bug and 0075ca for docs, or for
                // whatever other name is sent.
                for (const QJsonValue& name : sent.value("labels").toArray())
                    issue->labels.append(
                        QJsonObject{{"name", name}, {"color", name == QJsonValue("bug") ? "d73a4a" : "0075ca"}});
                return StandIn::json(200, issue->labels);
            });
        apiStandIn().route("POST", QStringLiteral("/repos/mona/app/issues/2/assignees"),
            [issue = issue](const RecordedRequest& request) {
                const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
                issue->assigneePosts.append(sent);
                ++issue->edits;
                // Logins are added to those already there, without a check for duplicates: posting
                // mona twice would list mona twice.
                for (const QJsonValue& login : sent.value("assignees").toArray())
                    issue->assignees.append(Records::userJson(login.toString()));
                // The reply holds just the number, without assignees. The new assignee can be read
                // from the two GET routes.
                return StandIn::json(201, QJsonObject{{"number", 2}});
            });
    }

    // Starts the application and opens #2 from the repository's issues.
    void openIssueTwo()
    {
        // A fatal assertion in a helper returns from that helper alone, so the wrapper is needed
        // to stop here as well. The tests wrap their calls to these helpers for the same reason.
        ASSERT_NO_FATAL_FAILURE(openFromIssues(QStringLiteral("t2"), QSize(1320, 810)));
        // The add control is part of the wait because pickFromAddMenu() clicks it without a null
        // check.
        ASSERT_TRUE(waitUntil([&] { return page() && row() && row()->isVisible() && row()->addControl(); }));
    }

    // Looked up on each call instead of kept, so that it gives null until the page exists and no
    // test holds on to a page that has been replaced.
    PullPage* page() { return window().findChild<PullPage*>(); }
    TriageRow* row() { return page() ? page()->triageRow() : nullptr; }
    // Needs a window that already holds an overlay layer, so call it only once the application is
    // up.
    ConfirmLayer* cards() { return window().findChild<OverlayLayer*>()->confirmLayer(); }

    void click(QWidget* target) { clickAt(target, target->rect().center()); }

    // Picks `entry` in the add menu as the pointer would.
    void pickFromAddMenu(const QString& entry)
    {
        click(row()->addControl());
        DropPanel* panel = nullptr;
        // The wait itself sets the panel. It asks for visibility too, because finding the widget
        // doesn't prove that the menu is open.
        ASSERT_TRUE(waitUntil([&] { return (panel = window().findChild<DropPanel*>()) && panel->isVisible(); }));
        std::optional<QUuid> id;
        // Rows are known by id, so the title is translated to one first. If two rows had the same
        // title, the last would win. A title that isn't in the menu leaves the id empty and stops
        // at the assertion, before it is dereferenced.
        for (const DropItem& item : panel->listRows())
            if (item.title == entry)
                id = item.id;
        ASSERT_TRUE(id) << entry.toStdString();
        clickAt(panel, panel->rowFrame(*id).center().toPoint());
    }

    // Ticks the card's option `id` as the pointer would, once it has loaded.
    void tick(const QString& id)
    {
        TriagePicker* picker = nullptr;
        // The card, its picker and the option's row can each be missing at first, so every round
        // looks them up again. The picker is usable below only because the wait succeeded.
        ASSERT_TRUE(waitUntil([&] {
            picker = cards()->card() ? cards()->card()->findChild<TriagePicker*>() : nullptr;
            return picker && picker->list()->rowOfKey(id).has_value();
        }));
        // The click goes to the viewport, since that is the widget that receives the mouse in a Qt
        // scroll area and the one that the row's rectangle is measured in.
        clickAt(picker->list()->viewport(), picker->list()->rowRect(*picker->list()->rowOfKey(id)).center().toPoint());
    }

    // Its initializer runs before the constructor's body, so the routes registered there copy a
    // pointer that is already set. Each copy keeps the state alive for as long as its route
    // exists.
    std::shared_ptr<IssueTwo> issue = std::make_shared<IssueTwo>();
};

TEST_F(TriageAppTest, APersonLabelsAnIssueFromItsPageAndTakesTheLabelOffWithTheUndo)
{
    ASSERT_NO_FATAL_FAILURE(openIssueTwo());
    ASSERT_NO_FATAL_FAILURE(pickFromAddMenu(QStringLiteral("labels")));
    ASSERT_TRUE(overlays().confirm());
    EXPECT_EQ(overlays().confirm()->title, QStringLiteral("Labels on #2"));
    ASSERT_NO_FATAL_FAILURE(tick(QStringLiteral("bug")));
    // The button has to read "save" before it is clicked, which shows that the tick has reached
    // the card.
    ASSERT_TRUE(waitUntil([&] { return cards()->confirmButton()->text() == QStringLiteral("save"); }));
    click(cards()->confirmButton());

    ASSERT_TRUE(waitUntil([&] { return overlays().toast() == QStringLiteral("Labels updated on #2"); }));
    ASSERT_EQ(issue->labelPuts.size(), 1);
    // The body is the full set that the issue should end up with, not just the label that was
    // added.
    EXPECT_EQ(issue->labelPuts[0], (QJsonObject{{"labels", QJsonArray{"bug"}}}));
    ASSERT_TRUE(waitUntil([&] { return row()->chipTexts(QStringLiteral("labels")) == QStringList{"bug"}; }));
    const QList<LabelDot*> dots = row()->group(QStringLiteral("labels"))->findChildren<LabelDot*>();
    ASSERT_EQ(dots.size(), 1);
    EXPECT_EQ(dots[0]->colour(), QColor(0xd7, 0x3a, 0x4a));
    saveSnapshot(window(), QStringLiteral("compose"), QStringLiteral("triage-app-labelled"));

    ToastView& toast = *window().toast();
    ASSERT_FALSE(toast.undoRect().isEmpty());
    QTest::mouseClick(&toast, Qt::LeftButton, {}, toast.undoRect().center());
    ASSERT_TRUE(waitUntil([&] { return issue->labelPuts.size() == 2; }));
    // Undo sends the earlier set again. The issue had no labels before, so that is an empty array.
    EXPECT_EQ(issue->labelPuts[1], (QJsonObject{{"labels", QJsonArray{}}}));
    // The refresh after the undo brings the item's new update time, and the row loads again.
    ASSERT_TRUE(waitUntil([&] { return !row()->group(QStringLiteral("labels")); }));
    // With the last label gone, "labels" is offered again next to the two other empty groups.
    EXPECT_EQ(row()->addEntries(), (QStringList{"labels", "assignees", "milestone"}));
}

TEST_F(TriageAppTest, APersonAssignsThemselfThroughTheAddMenu)
{
    ASSERT_NO_FATAL_FAILURE(openIssueTwo());
    ASSERT_NO_FATAL_FAILURE(pickFromAddMenu(QStringLiteral("assignees")));
    ASSERT_TRUE(overlays().confirm());
    EXPECT_EQ(overlays().confirm()->title, QStringLiteral("Assignees on #2"));
    ASSERT_NO_FATAL_FAILURE(tick(QStringLiteral("mona")));
    // Return confirms this card, where the labels test clicks the button.
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return overlays().toast() == QStringLiteral("Assigned mona to #2"); }));
    ASSERT_EQ(issue->assigneePosts.size(), 1);
    // Only the added login is sent, unlike the full set in a label request.
    EXPECT_EQ(issue->assigneePosts[0], (QJsonObject{{"assignees", QJsonArray{"mona"}}}));
    ASSERT_TRUE(waitUntil([&] { return row()->chipTexts(QStringLiteral("assignees")) == QStringList{"mona"}; }));
    // Now that the issue has an assignee, the add menu lists only the groups that are still empty.
    EXPECT_EQ(row()->addEntries(), (QStringList{"labels", "milestone"}));
}

} // namespace triage_app_ui_test
} // namespace
