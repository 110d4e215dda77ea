/*
 * Checks the functions that decide which missions the panel lists, what its header and its line
 * for earlier missions say, and when the list scrolls to its end. Missions are built in memory
 * with their state forced through MissionAccess, so no agent runs. A full list goes through
 * missionsOf, which keeps one repository's missions, and then through shown, which picks those on
 * display. The last test feeds snapshots and scroll positions to one Following object whose state
 * carries over from step to step, so the order of its steps matters.
 */
#include "missions/mission_panel_state.h"

#include "support/mission_access.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace MissionPanelState;

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_panel_state_test {

using Status = Mission::Status;
using Kind = Mission::Status::Kind;
using Scroll = Following::Scroll;

// Missions of the model's list, newest first, each of a repository and status.
class Missions {
public:
    // Inserts at the front, so calls made oldest first give a list that is newest first. The
    // returned pointer stays valid as long as this object lives: the mission is on the heap, and a
    // growing vector moves just the smart pointers.
    Mission* add(const QString& prompt, Kind status, const QString& repo = QStringLiteral("octo/site"))
    {
        auto mission = std::make_unique<Mission>(Mission::Options{
            .prompt = prompt,
            .agent = Records::agent(QStringLiteral("claude")),
            .repo = Records::repo(repo),
            .slug = QStringLiteral("slug"),
            .branch = QStringLiteral("mission/slug-0000"),
        });
        MissionAccess(mission).setStatus(Status::of(status));
        m_all.insert(m_all.begin(), mission.get());
        m_owned.push_back(std::move(mission));
        return m_all.front();
    }
    QList<MissionFace*> list() const { return QList<MissionFace*>(m_all.begin(), m_all.end()); }

private:
    // Owns the missions in the order they were added; m_all points to the same ones in the
    // opposite order.
    std::vector<std::unique_ptr<Mission>> m_owned;
    std::vector<Mission*> m_all;
};

QStringList promptsOf(const QList<MissionFace*>& missions)
{
    QStringList prompts;
    for (const MissionFace* mission : missions)
        prompts.append(mission->prompt());
    return prompts;
}

TEST(MissionPanelState, ThePanelShowsTheRepositorysMissionsAtWorkAndTheNewest)
{
    const GHRepo site = Records::repo(QStringLiteral("octo/site"));
    struct Case {
        const char* what;
        QList<std::pair<const char*, Kind>> oldestFirst;
        // Oldest first, the reverse of the list given to missionsOf. With a to d added in turn and
        // b still running, the panel shows b and then d, the newest.
        QStringList shown;
        qsizetype hidden;
    } cases[] = {
        {"none", {}, {}, 0},
        {"three finished", {{"a", Kind::done}, {"b", Kind::stopped}, {"c", Kind::failed}}, {"c"}, 2},
        {"one finished before the newest", {{"a", Kind::done}, {"b", Kind::done}}, {"b"}, 1},
        {"an older one still running", {{"a", Kind::done}, {"b", Kind::running}, {"c", Kind::done}, {"d", Kind::done}},
            {"b", "d"}, 2},
        {"the newest preparing", {{"a", Kind::preparing}, {"b", Kind::published}, {"c", Kind::preparing}}, {"a", "c"},
            1},
    };
    for (const Case& c : cases) {
        Missions missions;
        for (const auto& [prompt, status] : c.oldestFirst) {
            missions.add(QLatin1String(prompt), status);
            // A running mission of another repository follows each one, so it is the newest of the
            // whole list. It would be on show if the repository were not sorted out first.
            missions.add(QStringLiteral("elsewhere"), Kind::running, QStringLiteral("octo/other"));
        }
        const QList<MissionFace*> ofRepo = missionsOf(missions.list(), site);
        EXPECT_EQ(ofRepo.size(), c.oldestFirst.size()) << c.what;
        const QList<MissionFace*> onShow = shown(ofRepo);
        EXPECT_EQ(promptsOf(onShow), c.shown) << c.what;
        EXPECT_EQ(ofRepo.size() - onShow.size(), c.hidden) << c.what;
        EXPECT_TRUE(missionsOf(missions.list(), std::nullopt).isEmpty()) << "no repository, no missions";
    }
    EXPECT_EQ(earlierText(1), QStringLiteral("1 earlier mission"));
    EXPECT_EQ(earlierText(2), QStringLiteral("2 earlier missions"));
}

TEST(MissionPanelState, TheHeaderNamesTheRepository)
{
    // The label keeps what follows the slash, the tip the full name. Without a repository the
    // label falls back to a fixed text and the tip is empty.
    EXPECT_EQ(headerLabel(Records::repo(QStringLiteral("octo/site"))), QStringLiteral("~/site"));
    EXPECT_EQ(headerTip(Records::repo(QStringLiteral("octo/site"))), QStringLiteral("Missions in octo/site"));
    EXPECT_EQ(headerLabel(std::nullopt), QStringLiteral("~/github"));
    EXPECT_EQ(headerTip(std::nullopt), QString());
}

TEST(MissionPanelState, ChangeKeysFollowTheTwoNewestShownMissions)
{
    Missions missions;
    Mission* oldest = missions.add(QStringLiteral("a"), Kind::running);
    Mission* middle = missions.add(QStringLiteral("b"), Kind::running);
    Mission* newest = missions.add(QStringLiteral("c"), Kind::running);
    // Passed oldest first, the order shown gives, so the two newest are the last two and the key
    // of middle comes before that of newest.
    const QList<MissionFace*> onShow = {oldest, middle, newest};
    const QStringList before = changeKeys(onShow);
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(before.first(), middle->id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("·0·Running·0"));

    // A new log line touches just the oldest mission, so the keys stay equal. The follow-up given
    // to the newest one then has to change them.
    MissionAccess(oldest).setLog({{QUuid::createUuid(), {}, QStringLiteral("x"), Mission::Line::Kind::step, {}}});
    EXPECT_EQ(changeKeys(onShow), before) << "the third newest does not count";
    MissionAccess(newest).setFollowUps({QStringLiteral("more")});
    EXPECT_NE(changeKeys(onShow), before);
    EXPECT_EQ(changeKeys({newest}).size(), 1);
}

TEST(MissionPanelState, FollowingStaysWithThePersonUntilTheListItselfChanges)
{
    Following follow;
    // A snapshot holds the change keys, the number of missions shown and the repository's name.
    // update compares it with the previous one and answers how to scroll.
    const Following::Snapshot first{{QStringLiteral("k1")}, 1, QStringLiteral("octo/site")};
    EXPECT_EQ(follow.update(first), Scroll::none) << "the first showing opens at the end by itself";

    Following::Snapshot logged = first;
    logged.changeKeys = {QStringLiteral("k2")};
    EXPECT_EQ(follow.update(logged), Scroll::animated);
    EXPECT_EQ(follow.update(logged), Scroll::none) << "nothing new";

    // With 300 points visible of 700, the end lies at offset 700 - 300 = 400. An offset of 400 -
    // 61 is one point past the limit of 60, so following stops.
    follow.geometryChanged(400 - 61, 300, 700);
    EXPECT_FALSE(follow.following()) << "61 points from the end";
    logged.changeKeys = {QStringLiteral("k3")};
    EXPECT_EQ(follow.update(logged), Scroll::none) << "the panel stays where the person left it";

    // The keys are known by now, so the count going from 1 to 2 is the one change. It takes up
    // following again even though the person had scrolled away.
    Following::Snapshot started = logged;
    started.shownCount = 2;
    EXPECT_EQ(follow.update(started), Scroll::animated) << "a mission starts";
    EXPECT_TRUE(follow.following());

    // Offset 0 is 400 points from the end, so following is off before the switch; the new
    // repository turns it on again and jumps without animation.
    follow.geometryChanged(0, 300, 700);
    Following::Snapshot elsewhere = started;
    elsewhere.repo = QStringLiteral("octo/other");
    EXPECT_EQ(follow.update(elsewhere), Scroll::instant) << "another repository";
    EXPECT_TRUE(follow.following());

    follow.geometryChanged(400 - 60, 300, 700);
    EXPECT_TRUE(follow.following()) << "60 points from the end still counts";
}

} // namespace mission_panel_state_test
} // namespace
