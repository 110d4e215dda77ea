#include "workingcopy/pull_checkouts.h"

#include "model/overlays.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/temp_repo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace pull_checkouts_integration_test {

struct Started {
    QString program;
    QStringList arguments;
    QString folder;
};

// A pull request #7 in a real origin, checked out into a temporary folder;
// what would leave the application (a program started, a folder shown) is
// recorded instead.
class PullCheckoutsTest : public ::testing::Test {
protected:
    PullCheckoutsTest()
    {
        repos.createOrigin({{QStringLiteral("README.md"), "# Site\n"}});
        head = repos.commitToOrigin(QStringLiteral("feature"),
            {{QStringLiteral("src/a.txt"), "a\n"}, {QStringLiteral("src/b.txt"), "b\n"}});
        repos.createPullRef(7, QStringLiteral("feature"));
        repo.cloneUrl = repos.originUrl();
    }

    PullCheckouts::Launcher launcher()
    {
        return {.start =
                    [this](const QString& program, const QStringList& arguments, const QString& folder) {
                        started.append({program, arguments, folder});
                        return true;
                    },
            .reveal = [this](const QString& folder) { revealed.append(folder); },
            .folderOf = [this](const QString&, qint64 number) {
                return std::optional(repos.root() + QStringLiteral("/checkouts/pr-") + QString::number(number));
            }};
    }

    QString folder(qint64 number = 7) const { return repos.root() + QStringLiteral("/checkouts/pr-") + QString::number(number); }
    QString headOf(const QString& path) const { return TempRepo::git(path, {"rev-parse", "HEAD"}).output(); }

    void open(qint64 number, std::optional<LocalApp> app, QStringList files = {})
    {
        finish(checkouts.openCheckout(Records::pull(repo.fullName, number), repo, std::move(app), std::move(files)));
    }

    TempRepo repos;
    QString head;
    GHRepo repo = Records::repo(QStringLiteral("octo/site"));
    ManualClock clock;
    Overlays overlays {clock};
    QList<Started> started;
    QStringList revealed;
    PullCheckouts checkouts {overlays, launcher()};
};

const LocalApp editor {QStringLiteral("code"), QStringLiteral("Code"), false, QStringLiteral("code")};
const LocalApp terminal {QStringLiteral("term"), QStringLiteral("Terminal"), true, QStringLiteral("term")};

TEST_F(PullCheckoutsTest, ANewCheckoutHoldsThePullRequestsHeadAndOpensInTheAppWithTheChangedFilesInside)
{
    open(7, editor, {"src/a.txt", "missing.txt", "../../outside.txt", "src/b.txt"});

    EXPECT_EQ(headOf(folder()), head);
    EXPECT_EQ(overlays.toast(), QStringLiteral("#7 is checked out in ") + folder());
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].program, QStringLiteral("code"));
    // Absolute paths inside the folder only: nothing an app could read as an option.
    EXPECT_EQ(started[0].arguments,
        QStringList({folder(), folder() + QStringLiteral("/src/a.txt"), folder() + QStringLiteral("/src/b.txt")}));
    EXPECT_EQ(started[0].folder, folder());
    EXPECT_TRUE(revealed.isEmpty());
}

TEST_F(PullCheckoutsTest, AReusedCheckoutFollowsNewPushesWhileCleanAndIsLeftAloneWithTheUsersChanges)
{
    open(7, std::nullopt);
    EXPECT_EQ(revealed, QStringList {folder()});

    const QString pushed = repos.commitToOrigin(QStringLiteral("feature"), {{QStringLiteral("src/a.txt"), "a2\n"}});
    repos.createPullRef(7, QStringLiteral("feature"));
    open(7, terminal, {"src/a.txt"});
    EXPECT_EQ(headOf(folder()), pushed);
    ASSERT_EQ(started.size(), 1);
    EXPECT_TRUE(started[0].arguments.isEmpty()); // a terminal opens in the folder
    EXPECT_EQ(started[0].folder, folder());

    QFile edited(folder() + QStringLiteral("/src/a.txt"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("mine\n");
    edited.close();
    repos.commitToOrigin(QStringLiteral("feature"), {{QStringLiteral("src/b.txt"), "b2\n"}});
    repos.createPullRef(7, QStringLiteral("feature"));
    open(7, std::nullopt);
    EXPECT_EQ(headOf(folder()), pushed);
    EXPECT_EQ(overlays.toast(), QStringLiteral("#7 is checked out in ") + folder());
}

TEST_F(PullCheckoutsTest, FailuresAreToastedAndLeaveNoFolderBehind)
{
    // No such pull request: git's last line, and the half-made folder is gone.
    open(99, editor);
    EXPECT_TRUE(overlays.toast()->startsWith(QStringLiteral("Couldn't check out #99: "))) << overlays.toast()->toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder(99)));
    EXPECT_TRUE(started.isEmpty());

    // An address that would have git run a program, or read as an option, is never fetched.
    const QString marker = repos.root() + QStringLiteral("/ran");
    for (const QString& address : {QStringLiteral("ext::sh -c touch% ") + marker, QStringLiteral("--upload-pack=touch ") + marker}) {
        repo.cloneUrl = address;
        open(7, editor);
        EXPECT_EQ(overlays.toast(), QStringLiteral("Couldn't check out #7: the repository's address isn't one to fetch from"));
        EXPECT_FALSE(QFileInfo::exists(folder()));
    }
    EXPECT_FALSE(QFileInfo::exists(marker));

    // A folder that is not a checkout is not taken over.
    repo.cloneUrl = repos.originUrl();
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/notes")));
    open(7, editor);
    EXPECT_EQ(overlays.toast(), QStringLiteral("Couldn't check out #7: ") + folder() + QStringLiteral(" is in the way"));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/notes")));
}

TEST_F(PullCheckoutsTest, RemovalDeletesACleanCheckoutAndKeepsOneWithChanges)
{
    open(7, std::nullopt);
    QFile added(folder() + QStringLiteral("/new.txt"));
    ASSERT_TRUE(added.open(QIODevice::WriteOnly));
    added.close();
    finish(checkouts.removeCheckout(Records::pull(repo.fullName, 7), repo));
    EXPECT_EQ(overlays.toast(), QStringLiteral("It has changes that aren't committed. Commit or discard them first."));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/.git")));

    QFile::remove(folder() + QStringLiteral("/new.txt"));
    finish(checkouts.removeCheckout(Records::pull(repo.fullName, 7), repo));
    EXPECT_EQ(overlays.toast(), QStringLiteral("Removed the local checkout of #7"));
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

} // namespace pull_checkouts_integration_test
} // namespace
