/*
 * Opens the page of a single commit in a real window and checks it from the request for the diff
 * to the labels, the copied hash and the way back. Each page test first registers a reply for the
 * commit's address, then creates the view, which starts loading, and then waits before it reads
 * the result. The view, the commit and the window belong to the fixture, so a test may change the
 * commit until it calls open(). The last test needs no window and checks the text helpers
 * directly.
 */
#include "ui/code/commit_detail.h"

#include "code/commit_diff.h"
#include "support/qt_printers.h"
#include "ui/code/commits_window_fixture.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/text_block.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace commit_detail_ui_test {

// Two files with "+{", "+}" and "+Runs." added and "-{}" removed, so the page must count +3 and
// −1. The "+++" and "---" header lines start with the same signs and must not be counted.
const QByteArray diffText = "diff --git a/src/app.cpp b/src/app.cpp\n"
                            "--- a/src/app.cpp\n"
                            "+++ b/src/app.cpp\n"
                            "@@ -1,2 +1,3 @@\n"
                            " int main()\n"
                            "-{}\n"
                            "+{\n"
                            "+}\n"
                            "diff --git a/README.md b/README.md\n"
                            "--- a/README.md\n"
                            "+++ b/README.md\n"
                            "@@ -1 +1,2 @@\n"
                            " # App\n"
                            "+Runs.\n";

// CommitsWindowFixture is not a test class itself, so ::testing::Test is a second base.
class CommitDetailTest : public ::testing::Test, protected CommitsWindowFixture {
protected:
    CommitDetailTest()
        : CommitsWindowFixture(QStringLiteral("octo/commit-page"))
    {
        commit.sha = commitSha(7);
        // Subject, blank line, two body lines and a final line break: enough to see the headline
        // split off and the body trimmed at both ends.
        commit.commit.message = QStringLiteral("Start the app properly\n\nIt used to return at once.\nNow it runs.\n");
        commit.commit.author =
            GHCommit::Inner::Who{QStringLiteral("Ada Lovelace"), QStringLiteral("2026-03-10T09:00:00Z")};
        commit.author = Records::user(QStringLiteral("ada"));
    }

    // Built from the commit's hash at each call, so the hash must not change between registering
    // the reply and opening the view.
    QString diffPath() const { return commitsPath() + QStringLiteral("/") + commit.sha; }
    CommitDetail* open()
    {
        // Not deleted by the tests: place() puts it in a layout, whose widget becomes its parent
        // and owner.
        view = new CommitDetail(*page, commit);
        place(view);
        return view;
    }
    void waitLoaded()
    {
        // ASSERT_TRUE can only be used in a function that returns void. A failed load counts as
        // loaded too, which is why the error test can wait here as well.
        ASSERT_TRUE(waitUntil([&] { return view->diff().loaded(); }));
        QApplication::processEvents();
    }
    QString labelText(const QString& name) const
    {
        const auto* label = find<KitLabel>(name);
        // A missing label reads as empty text, so comparing it with an expected count fails
        // instead of crashing.
        return label ? label->givenText() : QString();
    }

    GHCommit commit;
    CommitDetail* view = nullptr;
};

TEST_F(CommitDetailTest, LoadsTheDiffAndCountsItsFilesAndLines)
{
    apiStandIn().route("GET", diffPath(), StandIn::statusOnly(200, diffText));
    open();
    // Has to be checked before waitLoaded(), while the reply is still pending.
    EXPECT_TRUE(showing("commitDiffLoading"));
    waitLoaded();
    const RecordedRequest asked = apiStandIn().requestsTo(diffPath()).last();
    // GitHub serves JSON and the plain diff at the same address; this header is what selects the
    // diff.
    EXPECT_EQ(asked.header("Accept"), "application/vnd.github.diff");
    EXPECT_EQ(labelText("commitFiles"), "2 files changed");
    EXPECT_EQ(labelText("commitAdded"), "+3");
    // The sign is the typographic minus, not the hyphen of the keyboard.
    EXPECT_EQ(labelText("commitDeleted"), "−1");
    EXPECT_TRUE(showing("commitDiff"));
    EXPECT_FALSE(showing("commitDiffLoading"));
    EXPECT_EQ(find<QLabel>("commitHeadline")->text(), "Start the app properly");
    EXPECT_EQ(find<QLabel>("commitMessage")->text(), "It used to return at once.\nNow it runs.");
    EXPECT_FALSE(find("commitDiffCut"));
    saveSnapshot(window, "admin", "commit-detail");
}

TEST_F(CommitDetailTest, ACutDiffSaysSoAndCountsTheWholeCommit)
{
    // A third file with 4200 added rows passes the display limit of 4000 lines. The totals still
    // cover everything: 3 + 4200 = 4203 added lines.
    QByteArray text =
        diffText + "diff --git a/data.txt b/data.txt\n--- a/data.txt\n+++ b/data.txt\n@@ -0,0 +1,4200 @@\n";
    for (int n = 0; n < 4200; ++n)
        text += "+row " + QByteArray::number(n) + "\n";
    apiStandIn().route("GET", diffPath(), StandIn::statusOnly(200, text));
    open();
    waitLoaded();
    EXPECT_EQ(labelText("commitFiles"), "3 files changed");
    EXPECT_EQ(labelText("commitAdded"), "+4203");
    EXPECT_EQ(labelText("commitDeleted"), "−1");
    EXPECT_EQ(labelText("commitDiffCut"), "· showing the first 4000 lines, the rest is on GitHub");
    saveSnapshot(window, "admin", "commit-detail-cut");
}

TEST_F(CommitDetailTest, AFailedLoadShowsOnlyTheError)
{
    apiStandIn().route("GET", diffPath(), StandIn::errorReply(500, "Server Error"));
    // With no body there is no message label to expect, whatever becomes of the diff.
    commit.commit.message = QStringLiteral("One line only");
    open();
    waitLoaded();
    EXPECT_TRUE(find<TextBlock>("commitDiffError")->text().contains("Server Error"));
    EXPECT_FALSE(find("commitFiles"));
    EXPECT_FALSE(find("commitDiff"));
    EXPECT_FALSE(find("commitMessage"));
    // The error is shown in the page itself and not a second time as a toast.
    EXPECT_FALSE(model->overlays().toast());
}

TEST_F(CommitDetailTest, CopiesTheHashAndGoesBack)
{
    // An empty reply is a successful load of a commit without changes, not an error.
    apiStandIn().route("GET", diffPath(), StandIn::statusOnly(200, QByteArray()));
    // Marks the commit as open on the page, so that going back has something to clear. Otherwise
    // the last check would hold from the start.
    page->setOpenCommit(commit);
    open();
    waitLoaded();
    EXPECT_EQ(labelText("commitFiles"), "0 files changed");

    click(find("commitCopyHash"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), commit.sha);
    EXPECT_EQ(model->overlays().toast(), "Copied " + commit.sha.left(7));

    // The trail's current level is the hash as the list writes it, not upper-cased.
    QStringList crumbs;
    for (const QLabel* label : find("commitHeader")->findChildren<QLabel*>())
        crumbs.append(label->text());
    EXPECT_TRUE(crumbs.contains(commit.sha.left(7))) << crumbs.join(QStringLiteral(" | ")).toStdString();

    auto* back = window.findChild<CrumbLink*>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), "Commits");
    click(back);
    EXPECT_FALSE(page->openCommit());
}

TEST_F(CommitDetailTest, StartsAtItsHeaderWherePlaced)
{
    apiStandIn().route("GET", diffPath(), StandIn::statusOnly(200, diffText));
    view = new CommitDetail(*page, commit);
    // The header starts more than 300 points down, so the view has to scroll to bring it to the
    // top. The 3000 points below give the scroll bar enough range to get there.
    place(view, 300, 3000); // under the page's own header, with room to scroll
    const QWidget* header = find("commitHeader");
    // Events are handled inside the condition because the scrolling may happen only after the
    // layout, some rounds later.
    ASSERT_TRUE(waitUntil([&] {
        QApplication::processEvents();
        return header->mapTo(scroll->viewport(), QPoint(0, 0)).y() == 0;
    }));
}

TEST(CommitDiffTextsTest, BodyCountsAndByline)
{
    EXPECT_EQ(CommitDiff::messageBody("One line"), "");
    // The first line is always taken as the headline, even when it is empty, so the body is the
    // rest without its trailing blank lines.
    EXPECT_EQ(CommitDiff::messageBody("\nFirst real line\nmore\n\n"), "First real line\nmore");
    EXPECT_EQ(CommitDiff::filesChanged(0), "0 files changed");
    EXPECT_EQ(CommitDiff::filesChanged(1), "1 file changed");
    EXPECT_EQ(CommitDiff::filesChanged(2), "2 files changed");

    GHCommit commit;
    commit.commit.author = GHCommit::Inner::Who{QStringLiteral("Grace Hopper"), QStringLiteral("2026-03-10T09:00:00Z")};
    // The current time is passed in, which keeps the age fixed: 12:00 less 09:00, both UTC, is "3h
    // ago".
    const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(CommitDiff::byline(commit, "ada", now), "by Grace Hopper · 3h ago");
    // The name recorded in the commit stays the same; it is the account's login matching the
    // viewer "ada" that turns the byline into "you".
    commit.author = GHUser{QStringLiteral("ada"), std::nullopt};
    EXPECT_EQ(CommitDiff::byline(commit, "ada", now), "by you · 3h ago");
}

} // namespace commit_detail_ui_test
} // namespace
