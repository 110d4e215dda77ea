/*
 * Checks the two texts shown before a mission is deleted: what the deletion does, and a warning
 * when work could be lost. Each row of the table is turned into a Mission by missionFor(), with
 * its state set directly, so no agent, git or folder is involved.
 */
#include "agents/mission.h"
#include "support/mission_access.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_delete_test {

using Kind = Mission::Status::Kind;

// One mission's state and the two texts it must give. The name only labels a failure.
struct DeleteCase {
    const char* name;
    bool worktree;
    const char* prURL; // none when null
    int changedFiles;
    Kind status;
    // Matters only beside a pull request: without one, the file count alone decides the warning.
    bool uncommitted;
    const char* detail;
    const char* warning; // none when null
};

// The worktree path needn't exist, as the texts depend on its being recorded and not on the disk.
std::unique_ptr<Mission> missionFor(const DeleteCase& c)
{
    GHRepo repo;
    repo.fullName = QStringLiteral("octo/site");
    repo.name = QStringLiteral("site");
    repo.defaultBranch = QStringLiteral("main");
    auto mission = std::make_unique<Mission>(Mission::Options{
        .prompt = QStringLiteral("Add a dark mode"),
        .agent = Agent::find(QStringLiteral("claude")).value(),
        .repo = repo,
        .slug = QStringLiteral("add-dark-mode"),
        .branch = QStringLiteral("mission/add-dark-mode-3f9a"),
    });
    if (c.worktree)
        MissionAccess(mission).setWorktree(QStringLiteral("/data/missions/octo/site/mission-add-dark-mode-3f9a"));
    if (c.prURL)
        MissionAccess(mission).setPrURL(QString::fromUtf8(c.prURL));
    QStringList files;
    // Only the number of files shows in the warning, so made-up names will do.
    for (int i = 0; i < c.changedFiles; ++i)
        files.append(QStringLiteral("file%1.txt").arg(i));
    MissionAccess(mission).setChangedFiles(files);
    MissionAccess(mission).setStatus(Mission::Status::of(c.status));
    MissionAccess(mission).setUncommitted(c.uncommitted);
    return mission;
}

TEST(MissionDeleteTexts, SayWhatGoesAndWarnWhenWorkWouldBeLost)
{
    const char* pr = "https://github.com/octo/site/pull/7";
    // Without a worktree or without changed files there is no warning. Without a pull request the
    // changed files are counted, one file taking the singular. With one, the warning appears
    // unless the status is published and nothing is uncommitted: the row that is done with nothing
    // uncommitted still warns, because the agent ran again after publishing.
    const DeleteCase cases[] = {
        {"no pull request, three files", true, nullptr, 3, Kind::done, true,
            "Deletes its working copy and the mission/add-dark-mode-3f9a branch on this computer.",
            "3 changed files aren't on GitHub"},
        {"no pull request, one file", true, nullptr, 1, Kind::stopped, false,
            "Deletes its working copy and the mission/add-dark-mode-3f9a branch on this computer.",
            "1 changed file isn't on GitHub"},
        {"published, nothing since", true, pr, 2, Kind::published, false,
            "Deletes its working copy on this computer. Its pull request stays on GitHub.", nullptr},
        {"published, changed since", true, pr, 2, Kind::published, true,
            "Deletes its working copy on this computer. Its pull request stays on GitHub.",
            "its latest changes may not be on GitHub"},
        {"pull request, run again since", true, pr, 2, Kind::done, false,
            "Deletes its working copy on this computer. Its pull request stays on GitHub.",
            "its latest changes may not be on GitHub"},
        {"no worktree", false, nullptr, 3, Kind::done, true, "Removes it from the list.", nullptr},
        {"no worktree, pull request", false, pr, 3, Kind::done, true,
            "Removes it from the list. Its pull request stays on GitHub.", nullptr},
        {"no changed files", true, nullptr, 0, Kind::failed, true,
            "Deletes its working copy and the mission/add-dark-mode-3f9a branch on this computer.", nullptr},
    };
    for (const DeleteCase& c : cases) {
        const auto mission = missionFor(c);
        EXPECT_EQ(mission->deleteDetail(), QString::fromUtf8(c.detail)) << c.name;
        // A null warning becomes an empty optional, which differs from an empty text.
        const std::optional<QString> expected =
            c.warning ? std::optional<QString>(QString::fromUtf8(c.warning)) : std::nullopt;
        EXPECT_EQ(mission->deleteWarning(), expected) << c.name;
    }
}

} // namespace mission_delete_test
} // namespace
