// The compose views offscreen against the GitHub stand-in: the "+" menu, the
// recent-push banner and the new-thread panel, with snapshots of the panel on
// its cover and of the banner under ui-snapshots/compose/ (or
// QUILLMORE_SNAPSHOT_DIR).

#include "compose/compose.h"
#include "compose/new_thread_form.h"
#include "support/fresh_stored_state.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/task_wait.h"
#include "support/wait.h"
#include "ui/compose/label_chips.h"
#include "ui/compose/new_thread_cover.h"
#include "ui/compose/new_thread_menu.h"
#include "ui/compose/new_thread_panel.h"
#include "ui/compose/recent_push_banner.h"
#include "ui/compose/recent_push_slot.h"
#include "ui/kit/centred_sheet.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/styled_button.h"
#include "support/shell_fixture.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace compose_ui_test {

// The description key is left out when there is none, so a test can give a label with or without
// one.
QJsonObject label(const QString& name, const QString& colour, const QString& description = {})
{
    QJsonObject made{{"name", name}, {"color", colour}};
    if (!description.isEmpty())
        made.insert("description", description);
    return made;
}

// The sha sits inside a commit object, as in GitHub's branch list. It matters to the pull request
// test, where the comparison is requested by sha and not by branch name.
QJsonObject branch(const QString& name, const QString& sha)
{
    return {{"name", name}, {"commit", QJsonObject{{"sha", sha}}}};
}

// A signed-in model showing octo/app (push allowed, default branch main),
// with the cover of the new-thread panel in the window.
class ComposeViewsTest : private FreshStoredState, public ShellFixture {
protected:
    // FreshStoredState is the first base, so it is set up before the shell and its model and torn
    // down after them. Requests recorded earlier are cleared, since sentTo() would otherwise find
    // a POST from another test.
    ComposeViewsTest()
    {
        apiStandIn().clearRequests();
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model.session().setGh(gh);
        model.session().setMe(Records::user(QStringLiteral("me")));
        GHRepo app = Records::repo(QStringLiteral("octo/app"));
        // The second field is the right to push. The first is left unset, which shows that pushing
        // alone is enough for a pull request.
        app.permissions = GHRepo::Permissions{std::nullopt, true};
        model.repositories().setRepos({app});
        model.repositories().setSelectedRepo(QStringLiteral("octo/app"));
        model.repositories().setConversationsLoaded(true);
        // Both list addresses answer with an empty array. Tests add a POST route for the same
        // path, and the method keeps the two apart.
        apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues"), StandIn::json(200, QJsonArray{}));
        apiStandIn().route("GET", QStringLiteral("/repos/octo/app/pulls"), StandIn::json(200, QJsonArray{}));
        host = place(new QWidget);
        host->setMinimumSize(900, 700);
        cover = new NewThreadCover(model.compose(), model.session(), model.overlays(), host);
    }

    // Returns the body of the first POST to the path and skips other methods, because the issue
    // list is read from the same address. An empty object means nothing was posted, which the
    // blank title check relies on; a second POST would go unnoticed.
    QJsonObject sentTo(const QString& path) const
    {
        for (const RecordedRequest& r : apiStandIn().requestsTo(path)) {
            if (r.method == "POST")
                return QJsonDocument::fromJson(r.body).object();
        }
        return {};
    }

    // Opens the panel through the model, as the menu's actions do, then runs events so the cover
    // can react, and settles the sheet if there is one. The result can be null, or the panel that
    // was already open when the kind is the same.
    NewThreadPanel* openPanel(const NewThread& kind)
    {
        model.compose().openNewThread(kind);
        QApplication::processEvents();
        if (cover->sheet())
            cover->sheet()->settle();
        return cover->panel();
    }

    // The initialiser may use model because it belongs to a base class, which is complete before
    // the members of this class are set up.
    Compose& compose = model.compose();
    QWidget* host = nullptr;
    NewThreadCover* cover = nullptr;
};

TEST_F(ComposeViewsTest, TheMenuOffersAPullRequestOnlyWhereTheUserMayPush)
{
    GHRepo repo = Records::repo(QStringLiteral("octo/app"));
    // Three ways of not being allowed to push: no permissions at all, a push right that is
    // unknown, and one that is false. Unknown counts as denied.
    const QList<std::optional<GHRepo::Permissions>> denied{
        std::nullopt, GHRepo::Permissions{true, std::nullopt}, GHRepo::Permissions{true, false}};
    for (const auto& permissions : denied) {
        repo.permissions = permissions;
        const QList<DropItem> items = newThreadItems(compose, repo);
        // The pull request entry stays in the menu and is only disabled, so the positions of the
        // two items do not shift with the permissions.
        ASSERT_EQ(items.size(), 2);
        EXPECT_FALSE(items[0].disabled);
        EXPECT_TRUE(items[1].disabled);
    }
    repo.permissions = GHRepo::Permissions{std::nullopt, true};
    const QList<DropItem> items = newThreadItems(compose, repo);
    EXPECT_EQ(items[0].title, "new issue");
    EXPECT_EQ(items[0].detail, "Ctrl+N");
    EXPECT_EQ(items[1].title, "new pull request");
    EXPECT_EQ(items[1].detail, "Ctrl+Shift+N");
    EXPECT_FALSE(items[1].disabled);

    // The second action runs while a pull request is already open in the model, so it also shows
    // that a new choice replaces the earlier one.
    items[1].action();
    EXPECT_EQ(compose.newThread(), NewThread::pull());
    items[0].action();
    EXPECT_EQ(compose.newThread(), NewThread::issue());
}

TEST_F(ComposeViewsTest, TheBannerShowsOnTheRepositoryTabsWithTheCountOfTheOthers)
{
    auto* slot = new RecentPushSlot(compose, model.navigation(), clock);
    content->addWidget(slot);
    // Three pushes, newest first. The banner shows the first and counts the rest, so more() is 3 -
    // 1 = 2.
    compose.setRecentPushes(
        {{QStringLiteral("feature/login"), QStringLiteral("a1"), QStringLiteral("2026-01-01T10:00:00Z")},
            {QStringLiteral("b"), QStringLiteral("b2"), QStringLiteral("2026-01-01T09:00:00Z")},
            {QStringLiteral("c"), QStringLiteral("c3"), QStringLiteral("2026-01-01T08:00:00Z")}});
    for (const ListTab tab : {ListTab::all, ListTab::waiting, ListTab::pulls, ListTab::issues, ListTab::closed}) {
        model.navigation().setListTab(tab);
        settleChanges();
        // The tabs for all and for closed threads get no banner, even though there are pushes to
        // offer.
        const bool offered = tab == ListTab::waiting || tab == ListTab::pulls || tab == ListTab::issues;
        EXPECT_EQ(slot->banner() != nullptr, offered) << title(tab).toStdString();
    }
    model.navigation().setListTab(ListTab::pulls);
    settleChanges();
    ASSERT_TRUE(slot->banner());
    EXPECT_EQ(slot->banner()->push().branch, "feature/login");
    EXPECT_EQ(slot->banner()->more(), 2);
    EXPECT_TRUE(slot->banner()->detailText().endsWith(QStringLiteral(" · +2 more")))
        << slot->banner()->detailText().toStdString();
    // A fixed width keeps the snapshot's size independent of the layout around the slot.
    slot->setFixedWidth(420);
    QApplication::processEvents();
    saveSnapshot(*slot->banner(), QStringLiteral("compose"), QStringLiteral("recent-push-banner"));

    // Hiding the shown push reveals the next, with nothing after its age.
    click(slot->banner()->hideButton());
    // Sets the first of the pushes left after hiding as the only one, so the count becomes 1 - 1 =
    // 0 and the "+" part must drop out of the text.
    compose.setRecentPushes({compose.recentPushes().first()});
    QApplication::processEvents();
    ASSERT_TRUE(slot->banner());
    EXPECT_EQ(slot->banner()->more(), 0);
    EXPECT_FALSE(slot->banner()->detailText().contains(u'+'));

    click(slot->banner()->openButton());
    // Opening from the banner carries the branch along, so the value differs from the plain
    // NewThread::pull() of the menu.
    EXPECT_EQ(compose.newThread(), NewThread::pull(compose.recentPushes().first().branch));
    // No events are run between these two lines, so the banner must already be gone when the call
    // returns.
    compose.setRecentPushes({});
    EXPECT_EQ(slot->banner(), nullptr);
}

TEST_F(ComposeViewsTest, AnIssueIsSentWithTheTrimmedTitlePickedLabelsInOrderAndMe)
{
    QJsonArray labels;
    // Thirteen labels from area-0 to area-12, and two more below, make the 15 the test waits for.
    // With that many the filter field must be visible.
    for (int i = 0; i < 13; ++i)
        labels.append(label(QStringLiteral("area-") + QString::number(i), QStringLiteral("5319e7")));
    labels.append(label(QStringLiteral("Docs"), QStringLiteral("0075ca"), QStringLiteral("Improvements to docs")));
    labels.append(label(QStringLiteral("needs-docs"), QStringLiteral("d73a4a")));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/labels"), StandIn::json(200, labels));
    apiStandIn().route(
        "POST", QStringLiteral("/repos/octo/app/issues"), StandIn::json(201, QJsonObject{{"number", 7}}));
    NewThreadPanel* panel = openPanel(NewThread::issue());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([panel] { return panel->form().labels().size() == 15; }));
    EXPECT_EQ(panel->headLine(), "~/app $ gh issue create");
    EXPECT_EQ(panel->footText(), "in octo/app on GitHub");
    EXPECT_TRUE(panel->labelFilterField()->isVisible());

    // A blank title sends nothing and brings the focus back.
    QTest::keyClicks(panel->titleField(), QStringLiteral("  "));
    // The focus is moved to the body first, otherwise its return to the title after the refused
    // submit would prove nothing.
    panel->bodyField()->setFocus();
    QTest::keyClick(panel->bodyField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(panel->titleField()->hasFocus());
    EXPECT_TRUE(sentTo(QStringLiteral("/repos/octo/app/issues")).isEmpty());

    QApplication::processEvents();
    // Chips are counted from zero in the order the labels arrived, so chip 3 is area-3.
    click(panel->chips()->chip(3));
    EXPECT_TRUE(panel->form().isPicked(QStringLiteral("area-3")));
    // This one is picked through the form and not by a click, so the labels sent later come from
    // both ways of picking.
    panel->form().togglePicked(QStringLiteral("needs-docs"));
    // The filter ignores case, so DOC matches Docs and needs-docs. The picked area-3 stays listed
    // although it does not match, while the other twelve area labels go. The order is still that
    // of the server: positions 3, 13 and 14.
    QTest::keyClicks(panel->labelFilterField(), QStringLiteral("DOC"));
    QStringList shown;
    for (const GHLabelInfo& l : panel->form().shownLabels())
        shown.append(l.name);
    EXPECT_EQ(shown, (QStringList{"area-3", "Docs", "needs-docs"}));
    click(panel->choice(1));
    EXPECT_TRUE(panel->form().assignMe());
    // The title ends in a blank on purpose: the request must carry "Crash on start" without it.
    QTest::keyClicks(panel->titleField(), QStringLiteral("Crash on start "));
    // Return in the title only moves on to the body. Sending takes Ctrl+Return, as used below.
    QTest::keyClick(panel->titleField(), Qt::Key_Return);
    EXPECT_TRUE(panel->bodyField()->hasFocus());
    QTest::keyClicks(panel->bodyField(), QStringLiteral("It crashes."));
    saveSnapshot(*host, QStringLiteral("compose"), QStringLiteral("new-issue"));
    EXPECT_EQ(panel->form().submitTitle(), "Open issue →");
    QTest::keyClick(panel->bodyField(), Qt::Key_Return, Qt::ControlModifier);

    // The model clears the open thread once the create has succeeded, so an empty value is the
    // sign that the reply has been handled.
    ASSERT_TRUE(waitUntil([this] { return !compose.newThread(); }));
    // Docs matched the filter but was not picked, so it must not be sent. The assignee is the
    // login set on the session in the fixture. The outer parentheses protect the commas inside the
    // braces from the macro.
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/issues")),
        (QJsonObject{{"title", "Crash on start"}, {"body", "It crashes."},
            {"labels", QJsonArray{"area-3", "needs-docs"}}, {"assignees", QJsonArray{"me"}}}));
    EXPECT_EQ(model.overlays().toast(), "Opened issue #7");
    EXPECT_EQ(cover->panel(), nullptr);
}

TEST_F(ComposeViewsTest, APullRequestComparesItsBranchesFillsTheTitleAndSendsADraft)
{
    // The shas m1 and f1 return in the address of the comparison below, base first and head
    // second. If the panel asked for any other pair, this route would not answer and the wait
    // would fail.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/branches"),
        StandIn::json(200, QJsonArray{branch("main", "m1"), branch("fix/login-timeout", "f1")}));
    // The first commit has a message of several lines, of which only the first may reach the body.
    // Two commits and one file cover both the plural and the singular form of the compare line.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/compare/m1...f1"),
        StandIn::json(200,
            QJsonObject{{"total_commits", 2},
                {"commits",
                    QJsonArray{QJsonObject{{"commit", QJsonObject{{"message", "Raise the timeout\n\nbody"}}}},
                        QJsonObject{{"commit", QJsonObject{{"message", "Test it"}}}}}},
                {"files", QJsonArray{QJsonObject{{"filename", "a.cpp"}}}}}));
    apiStandIn().route("POST", QStringLiteral("/repos/octo/app/pulls"), StandIn::json(201, QJsonObject{{"number", 9}}));
    NewThreadPanel* panel = openPanel(NewThread::pull());
    ASSERT_TRUE(panel);
    // The comparison needs the branches first, so waiting for it covers both requests.
    ASSERT_TRUE(waitUntil([panel] { return panel->form().compare().has_value(); }));
    // With two branches the default one becomes the base and the other the head, without a pick by
    // the user.
    EXPECT_EQ(panel->form().head(), "fix/login-timeout");
    EXPECT_EQ(panel->form().base(), "main");
    EXPECT_EQ(panel->compareLine(), "2 commits · 1 file changed");
    // The title comes from the branch name: fix/login-timeout loses the part up to the slash, the
    // hyphen becomes a space and the first letter a capital.
    EXPECT_EQ(panel->titleField()->text(), "Login timeout");
    EXPECT_EQ(panel->bodyField()->toPlainText(), "- Raise the timeout\n- Test it");
    EXPECT_EQ(panel->footText(), "into main on GitHub");
    click(panel->choice(1));
    EXPECT_EQ(panel->form().submitTitle(), "Open draft →");
    saveSnapshot(*host, QStringLiteral("compose"), QStringLiteral("new-pull-request"));

    // The same head as base blocks it without a request.
    finish(panel->form().pickBase(QStringLiteral("fix/login-timeout")));
    EXPECT_EQ(panel->compareLine(), "✕ pick a branch other than fix/login-timeout");
    EXPECT_FALSE(panel->form().canSubmit());
    // Going back to main makes the form ready again. The request below still has the filled title
    // and body, so changing the base twice must not lose them.
    finish(panel->form().pickBase(QStringLiteral("main")));
    ASSERT_TRUE(panel->form().canSubmit());

    click(panel->submitButton());
    ASSERT_TRUE(waitUntil([this] { return !compose.newThread(); }));
    // The draft flag comes from the second choice clicked above. It also changes the button's text
    // and the toast.
    EXPECT_EQ(sentTo(QStringLiteral("/repos/octo/app/pulls")),
        (QJsonObject{{"title", "Login timeout"}, {"head", "fix/login-timeout"}, {"base", "main"},
            {"body", "- Raise the timeout\n- Test it"}, {"draft", true}}));
    EXPECT_EQ(model.overlays().toast(), "Opened draft pull request #9");
}

TEST_F(ComposeViewsTest, AFailedCreateLeavesThePanelAsTyped)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/labels"),
        StandIn::json(200, QJsonArray{label(QStringLiteral("bug"), QStringLiteral("d73a4a"))}));
    // GitHub answers 422 when it refuses the fields of a request. The reply's message has to reach
    // the toast, so the user learns the reason.
    apiStandIn().route("POST", QStringLiteral("/repos/octo/app/issues"),
        StandIn::errorReply(422, QStringLiteral("Validation Failed")));
    NewThreadPanel* panel = openPanel(NewThread::issue());
    ASSERT_TRUE(waitUntil([panel] { return panel->form().labels().size() == 1; }));
    QApplication::processEvents();
    QTest::keyClicks(panel->titleField(), QStringLiteral("Crash"));
    QTest::keyClicks(panel->bodyField(), QStringLiteral("Steps"));
    click(panel->chips()->chip(0));
    click(panel->choice(1));
    QTest::keyClick(panel->bodyField(), Qt::Key_Return, Qt::ControlModifier);

    // A failed create leaves the thread open, so the test waits for the toast and not for
    // newThread() to become empty.
    ASSERT_TRUE(waitUntil([this] { return model.overlays().toast().has_value(); }));
    EXPECT_TRUE(model.overlays().toast()->contains(QStringLiteral("Validation Failed")));
    // Busy must be off again, or the user could not try a second time with the text that is still
    // there.
    EXPECT_FALSE(model.overlays().busy());
    EXPECT_EQ(compose.newThread(), NewThread::issue());
    // Compared by address: the panel on show must be the one typed into, not a new one filled with
    // the same text.
    EXPECT_EQ(cover->panel(), panel);
    EXPECT_EQ(panel->titleField()->text(), "Crash");
    EXPECT_EQ(panel->bodyField()->toPlainText(), "Steps");
    EXPECT_TRUE(panel->form().isPicked(QStringLiteral("bug")));
    EXPECT_TRUE(panel->form().assignMe());
    EXPECT_EQ(panel->form().submitTitle(), "Open issue →");
}

TEST_F(ComposeViewsTest, WithoutASignedInLoginOnlyNobodyIsOffered)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/labels"), StandIn::json(200, QJsonArray{}));
    // The login is removed before the panel opens. The second choice still exists then and is
    // merely hidden, so choice(1) can be asked for its visibility.
    model.session().setMe(std::nullopt);
    NewThreadPanel* panel = openPanel(NewThread::issue());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->choice(0)->isVisible());
    EXPECT_FALSE(panel->choice(1)->isVisible());
}

// Reads the selected state that Qt reports to assistive tools, not the widget's own flag, so a
// pick that is only painted would fail here. The widget must exist, as neither it nor its
// interface is checked for null.
bool readerSelected(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->state().selected; }

TEST_F(ComposeViewsTest, AReaderHearsWhichChipsAndChoicesArePicked)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/labels"),
        StandIn::json(200,
            QJsonArray{label(QStringLiteral("bug"), QStringLiteral("d73a4a")),
                label(QStringLiteral("docs"), QStringLiteral("0075ca"))}));
    NewThreadPanel* panel = openPanel(NewThread::issue());
    ASSERT_TRUE(waitUntil([panel] { return panel->form().labels().size() == 2; }));
    QApplication::processEvents();
    EXPECT_FALSE(readerSelected(panel->chips()->chip(0)));
    EXPECT_TRUE(readerSelected(panel->choice(0))) << "nobody is the first choice";
    EXPECT_FALSE(readerSelected(panel->choice(1)));

    // Chips are independent switches, while the choices exclude each other: picking the second
    // choice must clear the first, and a second click on a chip takes its pick back.
    click(panel->chips()->chip(1));
    click(panel->choice(1));
    EXPECT_FALSE(readerSelected(panel->chips()->chip(0)));
    EXPECT_TRUE(readerSelected(panel->chips()->chip(1)));
    EXPECT_FALSE(readerSelected(panel->choice(0)));
    EXPECT_TRUE(readerSelected(panel->choice(1)));
    click(panel->chips()->chip(1));
    EXPECT_FALSE(readerSelected(panel->chips()->chip(1)));
}

TEST_F(ComposeViewsTest, TheDraftChoiceIsSelectedForAReader)
{
    // An empty branch list leaves nothing to compare, and the draft choice has to work all the
    // same.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/branches"), StandIn::json(200, QJsonArray{}));
    NewThreadPanel* panel = openPanel(NewThread::pull());
    ASSERT_TRUE(panel);
    click(panel->choice(1));
    EXPECT_FALSE(readerSelected(panel->choice(0)));
    EXPECT_TRUE(readerSelected(panel->choice(1)));
}

TEST_F(ComposeViewsTest, TabGoesFromFieldToControlAndPassesTheHeadLine)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/labels"), StandIn::json(200, QJsonArray{}));
    NewThreadPanel* panel = openPanel(NewThread::issue());
    ASSERT_TRUE(panel);
    // Every stop of the panel's focus chain is a control a reader can name.
    QWidget* at = panel->titleField();
    QStringList stops;
    do {
        // The focus chain is a ring that also runs through widgets outside the panel, so those are
        // passed over, as are hidden, disabled and click-only ones. The loop tests its end after
        // the first step because it begins and ends at the title field.
        if (at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus) && panel->isAncestorOf(at)) {
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(at);
            EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty()) << at->metaObject()->className();
            stops.append(reader->text(QAccessible::Name));
        }
        at = at->nextInFocusChain();
    } while (at != panel->titleField());
    EXPECT_TRUE(stops.contains(QStringLiteral("cancel")));
}

TEST_F(ComposeViewsTest, TheSameKindKeepsThePanelAnotherReplacesItAndTheCoverCloses)
{
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/labels"), StandIn::json(200, QJsonArray{}));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/branches"), StandIn::json(200, QJsonArray{}));
    NewThreadPanel* first = openPanel(NewThread::issue());
    QTest::keyClicks(first->titleField(), QStringLiteral("kept"));
    // Asking for the kind that is already open must return the same panel with its text. A rebuilt
    // one would lose what the user typed.
    EXPECT_EQ(openPanel(NewThread::issue()), first);
    EXPECT_EQ(first->titleField()->text(), "kept");
    NewThreadPanel* pull = openPanel(NewThread::pull());
    EXPECT_NE(pull, nullptr);
    // The pull request panel starts empty, so the title typed for the issue must not move across.
    // With no branches served, its compare line is empty too.
    EXPECT_TRUE(pull->titleField()->text().isEmpty());
    EXPECT_EQ(pull->compareLine(), "");

    // The click goes to the native window at a point 5 pixels inside the sheet's top left corner,
    // away from the panel in it, so Qt itself decides which widget is hit. A click there closes
    // the thread.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, cover->sheet()->mapTo(&window, QPoint(5, 5)));
    QApplication::processEvents();
    EXPECT_EQ(compose.newThread(), std::nullopt);
    EXPECT_EQ(cover->panel(), nullptr);

    // Opened again because the click above closed it. Escape is sent to the title field, so the
    // key has to work while the focus is in a text field.
    openPanel(NewThread::issue());
    QTest::keyClick(cover->panel()->titleField(), Qt::Key_Escape);
    EXPECT_EQ(compose.newThread(), std::nullopt);
}

} // namespace compose_ui_test
} // namespace
