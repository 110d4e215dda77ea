/*
 * Pins how missions are sorted, grouped, counted and worded for the list, using missions whose
 * state is set by hand and a fixed current time. One half follows the path of the list: a mission
 * gets a section, the sections and start times give the order, and the ordered list gives headers,
 * the shown mission and the pane. The other half checks the texts of a single row: glyph, time,
 * meta line and line counts. No agent runs, and the results depend on the values a test passes in.
 */
#include "missions/mission_listing.h"
#include "missions/mission_row_texts.h"
#include "missions/mission_section.h"

#include "agents/mission.h"
#include "support/missions_support.h"
#include "support/mission_access.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_listing_test {

using Kind = Mission::Status::Kind;
using MissionListing::Pane;

// A fixed moment in UTC that starts and ends are counted back from, so the expected ages hold on
// whatever day the tests run.
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);

const QStringList oneFile{QStringLiteral("src/login.ts")};
const QString pull = QStringLiteral("https://github.com/octo/site/pull/12");

// A mission in the state a row or the order reads; starts are minutes before `now`.
struct Shape {
    // The defaults give a mission that is done, started ten minutes ago and changed nothing, so a
    // case names just what differs. The cases use designated initializers, which must follow the
    // order of these members: moving one stops them from compiling.
    QString prompt = QStringLiteral("Fix the login page");
    Kind status = Kind::done;
    int startedMinutesAgo = 10;
    QStringList changedFiles;
    std::optional<QString> prURL;
    bool uncommitted = false;
    std::optional<QString> plan; // with a plan, a planning run that brought it back
    QString repo = QStringLiteral("octo/site");
};

class MissionListingTest : public ::testing::Test {
protected:
    // Builds a mission and sets its state through MissionAccess, without a run. The fixture owns
    // it, and the returned pointer stays valid for the whole test: when the vector grows it moves
    // the owning pointers, not the missions.
    Mission* make(const Shape& shape)
    {
        auto mission = std::make_unique<Mission>(Mission::Options{
            .prompt = shape.prompt,
            .agent = Records::agent(QStringLiteral("claude")),
            .repo = Records::repo(shape.repo),
            .slug = QStringLiteral("slug"),
            .branch = QStringLiteral("mission/slug-0000"),
        });
        const MissionAccess access(mission);
        access.setStatus(Mission::Status::of(shape.status));
        access.setStartedAt(now.addSecs(-60 * shape.startedMinutesAgo));
        access.setChangedFiles(shape.changedFiles);
        access.setPrURL(shape.prURL);
        access.setUncommitted(shape.uncommitted);
        // The planning flag is set together with a plan, so a Shape cannot describe a planning run
        // that brought none back.
        if (shape.plan) {
            access.setPlanning(true);
            access.setPlan(shape.plan);
        }
        made.push_back(std::move(mission));
        return made.back().get();
    }

    static QStringList prompts(const QList<MissionFace*>& missions)
    {
        QStringList texts;
        for (const MissionFace* mission : missions)
            texts.append(mission->prompt());
        return texts;
    }

    // Owns what make() hands out; the lists in the tests hold bare pointers into it.
    std::vector<std::unique_ptr<Mission>> made;
};

TEST_F(MissionListingTest, SectionOfEachKindOfMission)
{
    struct Case {
        const char* name;
        Shape shape;
        int section;
    };
    // A plan that came back goes first, then work in progress. Section 2 takes failures and
    // finished changes that still need a step: the same done mission with a pull request is in 2
    // while something is uncommitted and in 3 once nothing is. That flag does not matter for a
    // published mission, nor do changed files for a stopped one.
    const QList<Case> cases{
        {"plan came back", {.status = Kind::done, .changedFiles = oneFile, .plan = QStringLiteral("1. Move")}, 0},
        {"preparing", {.status = Kind::preparing}, 1},
        {"running", {.status = Kind::running, .changedFiles = oneFile}, 1},
        {"failed", {.status = Kind::failed}, 2},
        {"done with changes, no pull request", {.changedFiles = oneFile}, 2},
        {"done with changes not yet pushed", {.changedFiles = oneFile, .prURL = pull, .uncommitted = true}, 2},
        {"done, pull request up to date", {.changedFiles = oneFile, .prURL = pull}, 3},
        {"done without changes", {}, 3},
        {"stopped", {.status = Kind::stopped, .changedFiles = oneFile}, 3},
        {"published", {.status = Kind::published, .changedFiles = oneFile, .uncommitted = true}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(missionSection(*make(c.shape)), c.section) << c.name;
}

TEST_F(MissionListingTest, SectionedListGroupsBySectionNewestFirstWithOneHeaderEach)
{
    // The start times work against the sections on purpose. The plan is the oldest at 400 minutes
    // and must still come first, and "done new" began 2 minutes ago but must follow "review old"
    // from 50 minutes ago. Time decides only inside a section, as with the two at work, 1 and 300
    // minutes old.
    const QList<MissionFace*> missions{
        make({.prompt = QStringLiteral("done old"), .status = Kind::stopped, .startedMinutesAgo = 90}),
        make({.prompt = QStringLiteral("review new"), .status = Kind::failed, .startedMinutesAgo = 5}),
        make({.prompt = QStringLiteral("running old"), .status = Kind::running, .startedMinutesAgo = 300}),
        make({.prompt = QStringLiteral("plan"),
            .status = Kind::done,
            .startedMinutesAgo = 400,
            .plan = QStringLiteral("1. Move")}),
        make({.prompt = QStringLiteral("review old"),
            .status = Kind::done,
            .startedMinutesAgo = 50,
            .changedFiles = oneFile}),
        make({.prompt = QStringLiteral("running new"), .status = Kind::preparing, .startedMinutesAgo = 1}),
        make({.prompt = QStringLiteral("done new"),
            .status = Kind::done,
            .startedMinutesAgo = 2,
            .changedFiles = oneFile,
            .prURL = pull}),
    };
    // The empty second argument leaves no mission out, and true asks for the order by section.
    const QList<MissionFace*> listed = MissionListing::listed(missions, {}, true);
    EXPECT_EQ(prompts(listed),
        (QStringList{"plan", "running new", "running old", "review new", "review old", "done new", "done old"}));

    // The header is set on the first mission of a section and absent on the rest, so seven
    // missions give four headers. This relies on the list being sorted already: a section split in
    // two could not have a single header.
    QStringList headers;
    for (const MissionListing::Entry& entry : MissionListing::entries(listed, true)) {
        if (entry.header)
            headers.append(MissionListing::sectionWord(*entry.header) + QLatin1Char(':') + entry.mission->prompt());
    }
    EXPECT_EQ(
        headers, (QStringList{"waiting on you:plan", "running:running new", "to review:review new", "done:done new"}));
}

TEST_F(MissionListingTest, FlatListPutsMissionsAtWorkFirstAndHasNoHeaders)
{
    const QList<MissionFace*> missions{
        make({.prompt = QStringLiteral("finished a minute ago"), .status = Kind::done, .startedMinutesAgo = 1}),
        make({.prompt = QStringLiteral("plan"),
            .status = Kind::done,
            .startedMinutesAgo = 30,
            .plan = QStringLiteral("1. Move")}),
        make({.prompt = QStringLiteral("running for hours"), .status = Kind::running, .startedMinutesAgo = 600}),
    };
    // Without sections just being at work counts, then the newer start. The mission running for
    // 600 minutes leads, and the plan gets no special place: at 30 minutes it comes after the one
    // from a minute ago.
    const QList<MissionFace*> listed = MissionListing::listed(missions, {}, false);
    EXPECT_EQ(prompts(listed), (QStringList{"running for hours", "finished a minute ago", "plan"}));
    for (const MissionListing::Entry& entry : MissionListing::entries(listed, false))
        EXPECT_FALSE(entry.header);
    // Either flag alone is enough for sections; with both false the list is flat.
    EXPECT_TRUE(MissionListing::sectioned(true, false));
    EXPECT_TRUE(MissionListing::sectioned(false, true));
    EXPECT_FALSE(MissionListing::sectioned(false, false));
}

TEST_F(MissionListingTest, MissionsOfABatchAreLeftOutAndTheSelectionFallsBackToTheFirst)
{
    // The newest of the three, so it would head the list if it were not left out.
    Mission* inBatch = make({.prompt = QStringLiteral("batch item"), .startedMinutesAgo = 1});
    Mission* older = make({.prompt = QStringLiteral("older"), .startedMinutesAgo = 20});
    Mission* newer = make({.prompt = QStringLiteral("newer"), .startedMinutesAgo = 10});
    const QList<MissionFace*> listed = MissionListing::listed({inBatch, older, newer}, {inBatch->id()}, true);
    EXPECT_EQ(prompts(listed), (QStringList{"newer", "older"}));

    // A selection counts only if it is among the listed missions. Any other id, or none, gives the
    // first one listed, and an empty list gives a null pointer that callers have to expect.
    EXPECT_EQ(MissionListing::shownMission(listed, older->id()), older);
    EXPECT_EQ(MissionListing::shownMission(listed, inBatch->id()), newer) << "selected, but on its batch's page";
    EXPECT_EQ(MissionListing::shownMission(listed, QUuid::createUuid()), newer) << "deleted";
    EXPECT_EQ(MissionListing::shownMission(listed, std::nullopt), newer);
    EXPECT_EQ(MissionListing::shownMission({}, older->id()), nullptr);
}

TEST_F(MissionListingTest, HeaderCountsRunningThingsElseTheTotal)
{
    using HC = MissionListing::HeaderCount;
    // Three missions with none at work, so they count towards a total but not towards "running".
    const QList<MissionFace*> finished{make({}), make({.status = Kind::failed}), make({.status = Kind::stopped})};
    const QList<MissionFace*> five = finished + QList<MissionFace*>{make({}), make({.status = Kind::published})};
    Mission* running = make({.status = Kind::running});
    Mission* preparing = make({.status = Kind::preparing});

    // With nothing to count the number is absent, not 0, and the words stand alone.
    EXPECT_EQ(MissionListing::headerCount({}, 0, 0), (HC{std::nullopt, QStringLiteral("none yet"), false}));
    EXPECT_EQ(MissionListing::headerCount(five, 0, 0), (HC{5, QStringLiteral("total"), false}));
    EXPECT_EQ(MissionListing::headerCount({}, 2, 0), (HC{2, QStringLiteral("total"), false})) << "batches count";
    // One thing at work is enough to change what is counted: the three finished missions no longer
    // matter and the header says 1, not 4.
    EXPECT_EQ(MissionListing::headerCount(finished, 1, 1), (HC{1, QStringLiteral("running"), true}))
        << "a batch with an item at work";
    // Preparing counts as running, so two of these five missions make the number.
    EXPECT_EQ(MissionListing::headerCount(finished + QList<MissionFace*>{running, preparing}, 0, 0),
        (HC{2, QStringLiteral("running"), true}));
}

TEST_F(MissionListingTest, PaneFollowsTheOffSwitchTheFormThePreferenceAndWhatIsListed)
{
    using MP = MissionsPane;
    struct Case {
        MissionListing::PaneInputs inputs;
        Pane pane;
    };
    // The off switch beats an open form and listed missions. Next comes the form, which is also
    // shown when there is nothing else, unless comingSoon rules it out: then an empty list gives
    // the empty pane, and a requested form gives way to the three missions. After that the
    // preference decides, but a side with nothing in it falls back to the other.
    const QList<Case> cases{
        {{.missionsOff = true, .newBatch = true, .listed = 3}, Pane::off},
        {{.listed = 0, .batches = 0}, Pane::newBatch},
        {{.comingSoon = true, .listed = 0, .batches = 0}, Pane::empty},
        {{.newBatch = true, .listed = 3}, Pane::newBatch},
        {{.comingSoon = true, .newBatch = true, .listed = 3}, Pane::mission},
        {{.preferred = MP::missions, .listed = 3, .batches = 2}, Pane::mission},
        {{.preferred = MP::batches, .listed = 3, .batches = 2}, Pane::batch},
        {{.preferred = MP::missions, .listed = 0, .batches = 2}, Pane::batch},
        {{.preferred = MP::batches, .listed = 3, .batches = 0}, Pane::mission},
        {{.comingSoon = true, .preferred = MP::batches, .listed = 1}, Pane::mission},
    };
    // The rows have no names, so the message gives the index, counted from 0.
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(MissionListing::pane(cases[i].inputs), cases[i].pane) << "case " << i;
}

TEST_F(MissionListingTest, GlyphByStatus)
{
    using MissionRowTexts::Glyph;
    using MissionRowTexts::Tone;
    // The two kinds at work have no glyph, which is an absent value and not an empty text. Done
    // and published share theirs.
    const QList<std::pair<Kind, std::optional<Glyph>>> cases{
        {Kind::preparing, std::nullopt},
        {Kind::running, std::nullopt},
        {Kind::done, Glyph{QStringLiteral("✓"), Tone::success}},
        {Kind::published, Glyph{QStringLiteral("✓"), Tone::success}},
        {Kind::stopped, Glyph{QStringLiteral("■"), Tone::muted}},
        {Kind::failed, Glyph{QStringLiteral("✕"), Tone::failure}},
    };
    for (const auto& [status, glyph] : cases)
        EXPECT_EQ(MissionRowTexts::glyph(*make({.status = status})), glyph) << int(status);
}

TEST_F(MissionListingTest, TimeTextIsTheClockWhileAtWorkAndTheAgeAfterwards)
{
    Mission* running = make({.status = Kind::running});
    const MissionAccess access(running);
    // 3725 seconds are 62 minutes and 5 seconds. Minutes run on past 60 and are not turned into
    // hours.
    access.setStartedAt(now.addSecs(-3725));
    EXPECT_EQ(MissionRowTexts::timeText(*running, now), QStringLiteral("62:05"));
    // From 100 minutes on the text gets wider instead of starting over.
    access.setStartedAt(now.addSecs(-6000));
    EXPECT_EQ(MissionRowTexts::timeText(*running, now), QStringLiteral("100:00"));
    // Part of a second is cut off, not rounded up: 999 milliseconds still show as zero.
    access.setStartedAt(now.addMSecs(-999));
    EXPECT_EQ(MissionRowTexts::timeText(*running, now), QStringLiteral("00:00"));
    // A negative duration is held at zero, so a clock that was set back shows no minus sign.
    access.setStartedAt(now.addSecs(90));
    EXPECT_EQ(MissionRowTexts::timeText(*running, now), QStringLiteral("00:00")) << "a start in the future";

    Mission* finished = make({.status = Kind::done, .startedMinutesAgo = 120});
    EXPECT_EQ(MissionRowTexts::timeText(*finished, now), QStringLiteral("2h ago")) << "no end: the start";
    // The end is put at 3 hours ago and the start stays at 2, so the answer tells which of them
    // was read: the end is used once there is one. The extra 250 milliseconds do not change the
    // whole hours.
    MissionAccess(finished).setEndedAt(now.addSecs(-3 * 3600).addMSecs(-250));
    EXPECT_EQ(MissionRowTexts::timeText(*finished, now), QStringLiteral("3h ago"));
}

TEST_F(MissionListingTest, MetaShortensLongNamesAndLeavesReadyToReviewToTheHeader)
{
    // Twenty characters still fit. With 21 the first 11 and the last 8 are kept around an
    // ellipsis, which makes 20 again; here "l" and "m" drop out.
    EXPECT_EQ(
        MissionRowTexts::shortRepoName(QStringLiteral("abcdefghijklmnopqrst")), QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(MissionRowTexts::shortRepoName(QStringLiteral("abcdefghijklmnopqrstu")),
        QStringLiteral("abcdefghijk…nopqrstu"));

    // The owner is left out before the name is measured: "a-rather-long-repository" has 24
    // characters and is cut to 20.
    Mission* review = make({.changedFiles = oneFile, .repo = QStringLiteral("octo/a-rather-long-repository")});
    // The next checks are about these words, so the test stops here if the mission does not have
    // this status.
    ASSERT_EQ(review->statusTitle(), QStringLiteral("Ready to review"));
    EXPECT_EQ(MissionRowTexts::meta(*review, true), QStringLiteral("a-rather-lo…pository · claude"));
    EXPECT_EQ(MissionRowTexts::meta(*review, false), QStringLiteral("a-rather-lo…pository · claude · ready to review"));
    // A failed mission stands under the same header, so its status is still written out: the
    // header's words alone would not tell that it failed.
    Mission* failed = make({.status = Kind::failed});
    EXPECT_EQ(MissionRowTexts::meta(*failed, true), QStringLiteral("site · claude · failed"));
}

TEST_F(MissionListingTest, LineCountsShowOnlyWhenNotAtWorkAndSomethingChanged)
{
    // A mission that was stopped still shows what it changed. The counts come from the lines of
    // the diff, and a 0 on one side does not hide the other.
    Mission* stopped = make({.status = Kind::stopped});
    MissionAccess(stopped).setDiff(missions_support::diffLines(12, 0));
    EXPECT_EQ(MissionRowTexts::counts(*stopped), (MissionRowTexts::Counts{12, 0}));
    // This one has changed lines as well, so the missing counts are due to its being at work.
    Mission* running = make({.status = Kind::running});
    MissionAccess(running).setDiff(missions_support::diffLines(3, 2));
    EXPECT_FALSE(MissionRowTexts::counts(*running));
    EXPECT_FALSE(MissionRowTexts::counts(*make({}))) << "no lines";
}

} // namespace mission_listing_test
} // namespace
