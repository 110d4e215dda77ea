#include "ui/code/repo_commits.h"

#include "code/commits_loader.h"
#include "support/qt_printers.h"
#include "support/task_wait.h"
#include "ui/code/commits_window_fixture.h"

#include "support/url_catcher.h"
#include "code/commit_pages.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/text_block.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
namespace repo_commits_ui_test {

class RepoCommitsTest : public ::testing::Test, protected CommitsWindowFixture {
protected:
    // The branch and contributor lists get replies before a view exists, so the pickers have
    // something to offer in tests that aren't about them.
    RepoCommitsTest()
        : CommitsWindowFixture(QStringLiteral("octo/commits-tab"))
    {
        apiStandIn().route("GET", QStringLiteral("/repos/octo/commits-tab/branches"),
            StandIn::json(200, QJsonArray{QJsonObject{{"name", "main"}, {"commit", QJsonObject{{"sha", "1"}}}}}));
        apiStandIn().route("GET", QStringLiteral("/repos/octo/commits-tab/contributors"),
            StandIn::json(200, QJsonArray{QJsonObject{{"login", "ada"}, {"type", "User"}}}));
    }

    // Each call builds a new view over the same page, so what the page and its history remember
    // carries over.
    RepoCommits* open()
    {
        view = new RepoCommits(*page);
        place(view);
        return view;
    }
    void waitForBody(const QString& name)
    {
        // Changes are settled on each turn of the wait, because the body switches only once
        // they've been delivered. A failure ends this helper, not the calling test.
        ASSERT_TRUE(waitUntil([&] {
            settleChanges();
            return showing(name);
        })) << name.toStdString();
    }
    static QString sha(int n) { return commitSha(n); }
    // Clicks the row of `key` where it shows.
    void clickRow(const QString& key)
    {
        // A key without a row gives no frame, and the click is then not tried.
        const std::optional<QRect> frame = view->rowFrame(key);
        ASSERT_TRUE(frame) << key.toStdString();
        click(view, frame->center());
    }
    qsizetype dayLabels() const
    {
        qsizetype labels = 0;
        // Day labels are rows of the same list as the commits, told apart by their heading role.
        for (qsizetype row = 0; row < view->list()->count(); ++row)
            labels += view->list()->rows()->access(row, {}).role == RowAccess::Role::heading ? 1 : 0;
        return labels;
    }
    QLineEdit* pathField() const { return find<QLineEdit>(QStringLiteral("commitPath")); }

    RepoCommits* view = nullptr;
};

TEST_F(RepoCommitsTest, ShowsDaysAndLoadsOlderCommitsWhenTheEndScrollsIntoView)
{
    serve(commits(0, 80));
    open();
    EXPECT_TRUE(showing("commitsLoading"));
    waitForBody("commitsList");
    // The end is out of view: however long the list stands, nothing more is asked for.
    for (int turn = 0; turn < 5; ++turn) {
        settleChanges();
        QApplication::processEvents();
    }
    EXPECT_FALSE(view->loader().loading());
    ASSERT_TRUE(view->rowFrame(sha(0)));
    ASSERT_TRUE(view->rowFrame(QStringLiteral("commitsOlder")));
    EXPECT_EQ(view->rowFrame(sha(0))->height(), 36);
    EXPECT_EQ(commitRequests().size(), 1);
    saveSnapshot(window, "code", "history");

    // A QPointer turns null if the list is deleted, so the later comparison can't match a new list
    // that happens to sit at the old address.
    const QPointer<BoxedList> list = view->list();
    const std::optional<qsizetype> firstRow = list->rowOfKey(sha(0));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int reached = scroll->verticalScrollBar()->value();
    // The count shows that the older commits arrived, the missing row that nothing further is
    // offered.
    ASSERT_TRUE(waitUntil([&] {
        settleChanges();
        return history().commits().size() == 80 && !view->rowFrame(QStringLiteral("commitsOlder"));
    }));
    QApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), reached); // the list grew below what was read
    EXPECT_EQ(commitRequests().last().queryItem("page"), "2");
    EXPECT_TRUE(view->rowFrame(sha(79)));
    EXPECT_FALSE(history().more());
    // The page went in below the rows held, and a day it shares with the end
    // of the first page stays one group.
    EXPECT_EQ(view->list(), list.data());
    EXPECT_EQ(list->rowOfKey(sha(0)), firstRow);
    // If the day that spans both pages were split in two, there would be one label more than there
    // are groups.
    EXPECT_EQ(dayLabels(), CommitPages::dayGroups(history().commits()).size());
}

TEST_F(RepoCommitsTest, AScreenReaderHearsEachRowsPaintedTextsAndTheFiltersByTheirWords)
{
    serve(commits(0, 3));
    open();
    waitForBody("commitsList");
    settleChanges();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view->list());
    // Children are numbered like the list's rows, day labels included, so the commit's place is
    // looked up by its key.
    QAccessibleInterface* row = list->child(int(*view->list()->rowOfKey(sha(0))));
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(0)->role(), QAccessible::Heading) << "the day's label";
    const QString name = row->text(QAccessible::Name);
    // The name joins the painted texts with commas, beginning with the first seven characters of
    // the sha and the commit's message.
    EXPECT_TRUE(name.startsWith(sha(0).left(7) + QStringLiteral(", Change number 0, "))) << name.toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find("commitsBranch"))->text(QAccessible::Name), "branch main");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find("commitsAuthor"))->text(QAccessible::Name), "author anyone");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(pathField())->text(QAccessible::Name), "path");
}

TEST_F(RepoCommitsTest, OpeningARowAndComingBackScrollsToIt)
{
    serve(commits(0, 50));
    open();
    waitForBody("commitsList");
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    const std::optional<QRect> row = view->rowFrame(sha(30));
    ASSERT_TRUE(row);
    // The frame is in the view's coordinates, and the view is larger than the viewport, so the
    // point is mapped before checking that it can be clicked.
    const QPoint inView = view->mapTo(scroll->viewport(), row->center());
    ASSERT_TRUE(scroll->viewport()->rect().contains(inView));
    clickRow(sha(30));
    ASSERT_TRUE(page->openCommit());
    EXPECT_EQ(page->openCommit()->sha, sha(30));
    EXPECT_EQ(history().opened(), sha(30));

    // The page shows the commit, then the tab again, built afresh.
    scroll->verticalScrollBar()->setValue(0);
    const qsizetype asked = commitRequests().size();
    open();
    waitForBody("commitsList");
    ASSERT_TRUE(waitUntil([&] {
        QApplication::processEvents();
        const std::optional<QRect> again = view->rowFrame(sha(30));
        // Without a frame the distance comes out far above the 2 pixels allowed, so the wait goes
        // on.
        const int middle = again ? view->mapTo(scroll->viewport(), again->center()).y() : -1000;
        return std::abs(middle - scroll->viewport()->height() / 2) <= 2;
    }));
    // The remembered commit is used up by the return, and the list comes from what the history
    // held, without another request.
    EXPECT_FALSE(history().opened());
    EXPECT_EQ(commitRequests().size(), asked);
}

TEST_F(RepoCommitsTest, ThePathFieldFiltersOnReturnAndClearsOnEscape)
{
    serve(commits(0, 3));
    open();
    waitForBody("commitsList");
    click(pathField());
    // The blanks and the outer slashes are there to be dropped: Return turns this into src/app.
    type(QStringLiteral(" /src/app/ "));
    EXPECT_FALSE(page->commitPath()); // typing alone changes nothing
    press(Qt::Key_Return);
    EXPECT_EQ(page->commitPath(), "src/app");
    ASSERT_TRUE(waitUntil([&] { return commitRequests().last().queryItem("path") == "src/app"; }));
    EXPECT_EQ(pathField()->text(), "src/app"); // refilled from the new path

    // Set from elsewhere on the page: the field follows.
    page->setCommitPath(QStringLiteral("docs"));
    settleChanges();
    EXPECT_EQ(pathField()->text(), "docs");

    // Escape drops the filter; on an empty field it is someone else's.
    struct EscapeSpy : QObject {
        int seen = 0;
        // Counts Escape presses and returns false, so the event goes on as usual.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                ++seen;
            return false;
        }
    } spy;
    // A key the field leaves unaccepted travels up to its parents, so watching the view shows
    // which presses the field let through.
    view->installEventFilter(&spy);
    press(Qt::Key_Escape);
    EXPECT_FALSE(page->commitPath());
    EXPECT_TRUE(pathField()->text().isEmpty());
    EXPECT_EQ(spy.seen, 0);
    // The field is empty now, so this press has no filter to drop and must reach the view.
    press(Qt::Key_Escape);
    EXPECT_EQ(spy.seen, 1);
}

TEST_F(RepoCommitsTest, ErrorEmptyAndNoMatchStates)
{
    // With a branch chosen, a 404 is shown as a missing branch, by its name.
    apiStandIn().route("GET", commitsPath(), StandIn::errorReply(404, "Not Found"));
    history().setBranch(QStringLiteral("gone"));
    open();
    waitForBody("commitsProblem");
    EXPECT_EQ(find<TextBlock>("commitsProblem")->text(), "No branch called gone.");

    // The reply is replaced before the branch changes, since that change is what starts the next
    // request. A 409 then counts as an empty repository, not as a problem.
    apiStandIn().route("GET", commitsPath(), StandIn::errorReply(409, "Git Repository is empty."));
    history().setBranch(std::nullopt);
    waitForBody("commitsEmpty");
    EXPECT_FALSE(showing("commitsProblem"));

    // The reply is still the 409, but with an author chosen the list says that nothing matches.
    history().setAuthor(QStringLiteral("ada"));
    waitForBody("commitsNoMatch");
    EXPECT_FALSE(showing("commitsEmpty"));
}

TEST_F(RepoCommitsTest, PickersOfferTheChoicesAndTheWebLinkFollowsThem)
{
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    // For 8 the reply has nine entries: a bot, person-1 to person-7, and ada. The loader is
    // expected to hold eight people.
    auto people = [](int count) {
        QJsonArray list{QJsonObject{{"login", "dependabot[bot]"}, {"type", "Bot"}}};
        for (int n = 1; n < count; ++n)
            list.append(QJsonObject{{"login", QStringLiteral("person-%1").arg(n)}, {"type", "User"}});
        list.append(QJsonObject{{"login", "ada"}, {"type", "User"}});
        return list;
    };
    const QString contributors = QStringLiteral("/repos/octo/commits-tab/contributors");
    serve(commits(0, 3));

    // Eight people: no search field; nine: one.
    apiStandIn().route("GET", contributors, StandIn::json(200, people(8)));
    open();
    waitForBody("commitsList");
    ASSERT_TRUE(waitUntil([&] { return view->loader().people().size() == 8; }));
    settleChanges();
    click(find("commitsAuthor"));
    ASSERT_TRUE(model->overlays().dropdown());
    EXPECT_FALSE(model->overlays().dropdown()->filter);
    click(find("commitsAuthor")); // closes it again

    apiStandIn().route("GET", contributors, StandIn::json(200, people(9)));
    // A new view is opened so that its loader asks for the contributors again and gets the longer
    // reply.
    open();
    waitForBody("commitsList");
    ASSERT_TRUE(waitUntil([&] { return view->loader().people().size() == 9; }));
    settleChanges();
    click(find("commitsAuthor"));
    ASSERT_TRUE(model->overlays().dropdown());
    // Copied, because the panel is closed below before the row's action runs.
    const DropState picker = *model->overlays().dropdown();
    EXPECT_EQ(picker.filter, "find someone…");
    // Nine people give ten rows. The one at index 1 is titled "you" and sets the author to ada,
    // though the reply lists that login last.
    ASSERT_EQ(picker.items.size(), 10);
    EXPECT_EQ(picker.items[1].title, "you");
    model->overlays().setDropdown(nullptr); // a chosen row closes the panel first
    picker.items[1].action();
    ASSERT_TRUE(waitUntil([&] { return commitRequests().last().queryItem("author") == "ada"; }));

    // The slash stays a path separator, while the hash and the space become %23 and %20; a bare
    // hash would cut the address off there. The author picked above follows as the query.
    history().setBranch(QStringLiteral("fix/#12 tidy"));
    click(find("commitsOnGithub"));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].toString(QUrl::FullyEncoded),
        "https://github.com/octo/commits-tab/commits/fix/%2312%20tidy?author=ada");
    // The catcher is a local object, while the handler would stay registered after it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

} // namespace repo_commits_ui_test
} // namespace
