/*
 * Checks how a model's missions are saved to and restored from the missions file on disk. Most
 * tests put a file in place or start without one, build a model on a hand-driven clock, wait for
 * load(), change missions, save, and compare the JSON entries on disk with the missions in memory.
 * load() has to finish before a save writes anything, and saves set off by the clock are flushed
 * through the model's file writer before the disk is read. The tests share one file path, so each
 * clears it at its start and end. The last test repeats the autosave check on real timers.
 */
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "support/missions_support.h"
#include "agents/mission_record.h"
#include "root/app_model.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/mission_access.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace missions_support;

namespace {
// Its own names, apart from the files compiled with it.
namespace missions_file_test {

class MissionsFileTest : public ::testing::Test {
protected:
    // Members are built before this body and destroyed after the destructor's, so both clears run
    // while `fresh` is in place. Clearing at the start as well guards against a file left by a run
    // that broke off.
    MissionsFileTest() { clearMissionsFile(); }
    ~MissionsFileTest() override { clearMissionsFile(); }

    // A model of a run that knows the repository octo/site.
    std::unique_ptr<AppModel> makeModel(QStringList showcase = {})
    {
        // The model gets the address of the fixture's clock: advancing `clock` moves time for
        // every model of the test, and no model may outlive the fixture.
        auto model = std::make_unique<AppModel>(AppModel::Setup{.clock = &clock, .showcase = showcase});
        // Has to come before load(), since a record whose repository is not listed is kept aside
        // instead of becoming a mission.
        model->repositories().setRepos({Records::repo(QStringLiteral("octo/site"))});
        return model;
    }

    // Keeps the list order, so comparing two models this way also compares the order of their
    // missions.
    static QJsonArray recordsOf(AppModel& model)
    {
        QJsonArray records;
        for (const Mission* mission : model.missions().missions())
            records.append(mission->record().toJson());
        return records;
    }

    FreshStoredState fresh;
    ManualClock clock;
};

TEST_F(MissionsFileTest, MissionsComeBackAsTheyWereSaved)
{
    auto first = makeModel();
    finish(first->missions().load());
    ASSERT_TRUE(first->missions().restored());

    // Fills in many optional fields, so one that is written but not read back shows up when the
    // records of the two models are compared.
    Mission* fix = addMissionTo(*first, QStringLiteral("Fix the login page"));
    fix->addLine(QStringLiteral("bash npm test"), Mission::Line::Kind::step, QStringLiteral("Ran the tests"));
    fix->addLine(QStringLiteral("finished · 2 files changed"), Mission::Line::Kind::success);
    MissionAccess(fix).setFollowUps({QStringLiteral("Also the sign-up page")});
    MissionAccess(fix).setSessionID(QStringLiteral("0b7e6c1a-5d2f-4e8b-9a3c-1f2e3d4c5b6a"));
    MissionAccess(fix).setSessionAgent(QStringLiteral("claude"));
    MissionAccess(fix).setCost(1.25);
    // Differs from the cost set above, so mixing up the two amounts on reading would show.
    MissionAccess(fix).reportedCost() = 0.75;
    MissionAccess(fix).setPrURL(QStringLiteral("https://github.com/octo/site/pull/7"));
    MissionAccess(fix).setEndedAt(clock.now());
    MissionAccess(fix).setStatus(Mission::Status::of(Mission::Status::Kind::done));

    // Built by hand to fill the options too: an issue, a target with another head repository, an
    // untrusted author and planning. Passing the missions object as parent makes it the owner by
    // Qt's rules, but the mission still has to be put in the list with setMissions below.
    auto* quoted = new Mission(
        Mission::Options{
            .prompt = QStringLiteral("Look at the report"),
            .agent = Agent::find(QStringLiteral("aider")).value(),
            .model = QStringLiteral("sonnet"),
            .repo = Records::repo(QStringLiteral("octo/site")),
            .issue = 12,
            .slug = QStringLiteral("look-at-the-report"),
            .branch = QStringLiteral("mission/look-at-the-report-0a1b"),
            .target = MissionTarget{.branch = QStringLiteral("fix-12"),
                .pr = 13,
                .url = QStringLiteral("https://github.com/octo/site/pull/13"),
                .headRepo = QStringLiteral("someone/site")},
            .untrusted = QStringLiteral("@someone"),
            .planning = true,
        },
        &first->missions());
    MissionAccess(quoted).setPlan(QStringLiteral("1. Read the report"));
    quoted->fail(QStringLiteral("Aider exited with code 2"));
    first->missions().setMissions(first->missions().missions() + QList<Mission*>{quoted});
    saveNow(*first);

    const QByteArray written = missionsFileBytes();
    // QJsonDocument's indented form starts an entry of a top-level array with a newline and four
    // spaces; its compact form has neither.
    EXPECT_TRUE(written.contains("\n    {")) << "the file is indented";
    EXPECT_EQ(idsOf(missionsFileEntries()), (QStringList{idOf(fix), idOf(quoted)}));

    auto second = makeModel();
    finish(second->missions().load());
    ASSERT_EQ(second->missions().missions().size(), 2);
    EXPECT_EQ(recordsOf(*second), recordsOf(*first));
    EXPECT_TRUE(second->missions().keptRecords().isEmpty());
    // The parent link is what deletes restored missions together with their model.
    for (const Mission* mission : second->missions().missions())
        EXPECT_EQ(mission->parent(), &second->missions());
    EXPECT_TRUE(second->missions().missions().at(1)->status().is(Mission::Status::Kind::failed));
}

TEST_F(MissionsFileTest, EntriesThatDoNotBecomeMissionsAreWrittenBackAsTheyWere)
{
    // Complete apart from its start time, so that alone keeps it from becoming a mission.
    QJsonObject noStart = storedRecord(newId());
    noStart.remove(QStringLiteral("startedAt"));
    const QJsonArray others{
        42, QStringLiteral("a note"), QJsonValue(),
        QJsonObject{{QStringLiteral("id"), QStringLiteral("not a mission")}, {QStringLiteral("from"), 2}}, noStart,
        storedRecord(newId(), QStringLiteral("octo/private")), // a repository this run doesn't list
        storedRecord(newId(), QStringLiteral("octo/site"), QStringLiteral("robot")), // no such agent
    };
    const QString known = newId();
    QJsonArray file{storedRecord(known, QStringLiteral("Octo/SITE"))}; // letter case of the name doesn't matter
    for (const QJsonValue& other : others)
        file.append(other);
    writeMissionsFile(file);

    auto model = makeModel();
    // Added before load(), to show that restoring adds to the missions already in memory and does
    // not replace them.
    Mission* startedMeanwhile = addMissionTo(*model, QStringLiteral("Started while the file was read"));
    finish(model->missions().load());

    // Of the eight entries in the file only the known one becomes a mission. With the one started
    // here that makes two, and the seven in `others` are kept.
    ASSERT_EQ(model->missions().missions().size(), 2);
    EXPECT_EQ(idOf(model->missions().missions().at(0)), known) << "restored missions come first";
    EXPECT_EQ(model->missions().missions().at(1), startedMeanwhile);
    QJsonArray kept;
    for (const QJsonValue& value : model->missions().keptRecords())
        kept.append(value);
    EXPECT_EQ(kept, others);

    saveNow(*model);
    const QJsonArray saved = missionsFileEntries();
    // Two missions and seven kept entries make nine, missions first and the kept ones in their old
    // order.
    ASSERT_EQ(saved.size(), 2 + others.size());
    EXPECT_EQ(idsOf(saved).mid(0, 2), (QStringList{known, idOf(startedMeanwhile)}));
    EXPECT_EQ(saved.at(0).toObject(), model->missions().missions().at(0)->record().toJson());
    for (qsizetype i = 0; i < others.size(); ++i)
        EXPECT_EQ(saved.at(2 + i), others.at(i)) << "entry " << i;

    // They come back at the next start, and once the repository is listed again
    // its record becomes a mission.
    auto later = makeModel();
    later->repositories().setRepos(
        {Records::repo(QStringLiteral("octo/site")), Records::repo(QStringLiteral("octo/private"))});
    finish(later->missions().load());
    // The nine entries now give three missions: the known one, the one started in the earlier run
    // and the one in octo/private. Six stay kept, as listing a repository helps neither the
    // unknown agent nor the malformed entries.
    EXPECT_EQ(later->missions().missions().size(), 3);
    EXPECT_EQ(later->missions().keptRecords().size(), others.size() - 1);
}

TEST_F(MissionsFileTest, SavingMergesWithWhatTheFileHoldsNow)
{
    const QString mine = newId();
    writeMissionsFile(QJsonArray{storedRecord(mine)});
    auto model = makeModel();
    finish(model->missions().load());
    ASSERT_EQ(model->missions().missions().size(), 1);
    // Makes the record in memory differ from the stored one, so the check at the end can tell
    // which of them was saved.
    model->missions().missions().first()->addLine(QStringLiteral("a line of this run"), Mission::Line::Kind::info);
    Mission* gone = addMissionTo(*model, QStringLiteral("Deleted during this run"));
    // Read before the deletion, after which `gone` must not be used.
    const QString deleted = idOf(gone);
    finish(model->missions().deleteMission(gone));
    model->fileWriter().flush();
    // The id is remembered so that a later save can drop an entry with that id if the file holds
    // one again.
    EXPECT_TRUE(model->missions().removedMissions().contains(deleted));

    // Another run wrote the file meanwhile: an older state of this run's
    // mission (its id in lower case), a mission of its own and one this run
    // deleted.
    QJsonObject stale = storedRecord(mine.toLower());
    stale.insert(QStringLiteral("prompt"), QStringLiteral("stale"));
    const QString theirs = newId();
    // Without an id it can't be matched to a mission of this run, so the merge has to leave it in.
    const QJsonObject noId{{QStringLiteral("prompt"), QStringLiteral("no id")}};
    writeMissionsFile(
        QJsonArray{stale, storedRecord(theirs, QStringLiteral("octo/private")), storedRecord(deleted), noId});

    saveNow(*model);
    const QJsonArray saved = missionsFileEntries();
    // Four entries come down to three: the stale one gives way to this run's record, the deleted
    // one is dropped, and the other run's mission and the entry without an id stay. The empty
    // string stands for the missing id.
    EXPECT_EQ(idsOf(saved), (QStringList{mine, theirs, QString()}));
    EXPECT_EQ(saved.at(0).toObject(), model->missions().missions().first()->record().toJson());
    EXPECT_EQ(saved.at(2).toObject(), noId);
}

TEST_F(MissionsFileTest, ADamagedFileIsCopiedAsideAndReplacedAtTheFirstSave)
{
    for (const QByteArray& damaged :
        {QByteArray("{\"id\": 1}"), QByteArray(), QByteArray("[1, 2"), QByteArray("missions")}) {
        SCOPED_TRACE(damaged.toStdString());
        clearMissionsFile();
        writeMissionsFile(damaged);
        clock.advance(1500); // the copy's name counts whole seconds of the model's clock
        // Each round moves the clock 1500 ms and so into a new second. The four copies get
        // different names, and one from an earlier round can't pass for this round's.
        const QString copy = AppFolders::applicationSupportPath() + QStringLiteral("/missions.unreadable-")
            + QString::number(clock.now().toSecsSinceEpoch()) + QStringLiteral(".json");

        auto model = makeModel();
        finish(model->missions().load());
        // A damaged file still counts as read, with an empty list. If it did not, the save below
        // would write nothing.
        EXPECT_TRUE(model->missions().restored());
        EXPECT_TRUE(model->missions().missions().isEmpty());
        EXPECT_TRUE(model->missions().keptRecords().isEmpty());
        QFile copied(copy);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), damaged);

        Mission* mission = addMissionTo(*model, QStringLiteral("Fix the login page"));
        saveNow(*model);
        EXPECT_EQ(idsOf(missionsFileEntries()), QStringList{idOf(mission)});
    }
}

TEST_F(MissionsFileTest, WithoutAFileNothingLoadsAndTheFirstSaveMakesTheFolderAndTheFile)
{
    // Takes away the whole folder, so the first save has to create it along with the file.
    QDir(AppFolders::applicationSupportPath()).removeRecursively();
    auto model = makeModel();
    addMissionTo(*model, QStringLiteral("Before the file was read"));
    saveNow(*model);
    EXPECT_FALSE(QFileInfo::exists(missionsPath())) << "nothing is written before the file was read";

    finish(model->missions().load());
    EXPECT_TRUE(model->missions().restored());
    EXPECT_EQ(model->missions().missions().size(), 1);
    // Loading creates no empty file; that is left to the save.
    EXPECT_FALSE(QFileInfo::exists(missionsPath()));

    saveNow(*model);
    EXPECT_EQ(idsOf(missionsFileEntries()), QStringList{idOf(model->missions().missions().first())});
    // Masks out all but the read bits for group and others, so zero means that neither is set.
    EXPECT_EQ((QFileInfo(AppFolders::applicationSupportPath()).permissions()
                  & (QFileDevice::ReadOther | QFileDevice::ReadGroup))
                  .toInt(),
        0)
        << "the data folder is the owner's";
}

TEST_F(MissionsFileTest, TheFileIsReplacedWholeNeverWrittenInPlace)
{
    writeMissionsFile(QJsonArray{storedRecord(newId())});
    const QByteArray before = missionsFileBytes();
    // A second name for the same bytes on disk: writing into the file would
    // change what it shows; replacing the file leaves it alone.
    const QString otherName = AppFolders::applicationSupportPath() + QStringLiteral("/missions.seen-by-a-reader.json");
    // link() makes a hard link, not a copy, and returns 0 on success. Without it the comparison
    // with `before` would prove nothing.
    ASSERT_EQ(::link(QFile::encodeName(missionsPath()).constData(), QFile::encodeName(otherName).constData()), 0);

    auto model = makeModel();
    finish(model->missions().load());
    addMissionTo(*model, QStringLiteral("Fix the login page"));
    saveNow(*model);

    EXPECT_EQ(missionsFileEntries().size(), 2);
    QFile reader(otherName);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    // The old bytes live on under the second name because the save put a new file in place of the
    // first.
    EXPECT_EQ(reader.readAll(), before);
    // Hidden files are listed too, in case a temporary name starts with a dot. The two expected
    // names are the missions file and the link made above.
    EXPECT_EQ(QDir(AppFolders::applicationSupportPath())
                  .entryList(QDir::Files | QDir::Hidden)
                  .filter(QStringLiteral("missions"))
                  .size(),
        2)
        << "no temporary file is left behind";
}

TEST_F(MissionsFileTest, ShowcaseModeNeitherReadsNorWrites)
{
    // Damaged on purpose: loading it would leave a copy aside and saving would replace it, so
    // either would be noticed.
    writeMissionsFile(QByteArray("not a missions file"));
    auto model = makeModel({QStringLiteral("octo/site")});
    finish(model->missions().load());
    EXPECT_TRUE(model->missions().restored());
    EXPECT_TRUE(model->missions().missions().isEmpty());

    Mission* mission = addMissionTo(*model, QStringLiteral("Fix the login page"));
    // Tries more than one way to a write: a direct save, then a change followed by five seconds,
    // longer than both the quiet second and the three-second limit of the autosave.
    saveNow(*model);
    mission->addLine(QStringLiteral("a change"), Mission::Line::Kind::info);
    clock.advance(5000);
    model->fileWriter().flush();

    EXPECT_EQ(missionsFileBytes(), QByteArray("not a missions file"));
    EXPECT_EQ(QDir(AppFolders::applicationSupportPath()).entryList({QStringLiteral("missions*")}).size(), 1)
        << "no copy aside either";
}

TEST_F(MissionsFileTest, AMissionThatWasRunningWhenTheAppClosedIsSavedBackStopped)
{
    // A word a later version may write is listed the same way, never left unread.
    for (const char* word : {"running", "exploded", "Done"}) {
        clearMissionsFile();
        QJsonObject running = storedRecord(newId());
        // "Done" with a capital shows that letter case counts in status words: it is treated like
        // an unknown word and not as done.
        running.insert(QStringLiteral("status"), QLatin1String(word));
        writeMissionsFile(QJsonArray{running});
        auto model = makeModel();
        finish(model->missions().load());
        ASSERT_EQ(model->missions().missions().size(), 1) << word;
        const Mission* listed = model->missions().missions().first();
        EXPECT_TRUE(listed->status().is(Mission::Status::Kind::stopped)) << word;
        EXPECT_EQ(listed->log().last().text, QStringLiteral("stopped: Quillmore was closed while it ran")) << word;

        // No save is asked for here. Turning the mission to stopped while loading counts as a
        // change, which is saved after the usual quiet second.
        clock.advance(1000);
        model->fileWriter().flush();
        const QJsonArray saved = missionsFileEntries();
        ASSERT_EQ(saved.size(), 1) << word;
        EXPECT_EQ(saved.at(0).toObject().value(QLatin1String("status")).toString(), QStringLiteral("stopped")) << word;
    }
}

TEST_F(MissionsFileTest, ABurstOfChangesEndsInOneSaveOneSecondAfterTheLast)
{
    auto model = makeModel();
    finish(model->missions().load());
    Mission* mission = addMissionTo(*model, QStringLiteral("Fix the login page"));

    // The first line comes without a wait, so the ten lines fall at 0, 50 and so on up to 450 ms.
    // The save is due one second after the last: not yet there at 1449 ms, there at 1450.
    for (int i = 0; i < 10; ++i) {
        if (i > 0)
            clock.advance(50);
        mission->addLine(QStringLiteral("step %1").arg(i), Mission::Line::Kind::step);
    }
    clock.advance(999); // one second after the first changes is long past
    // With the writer flushed, a missing file means that no save was due, not that one is still on
    // its way.
    model->fileWriter().flush();
    EXPECT_FALSE(QFileInfo::exists(missionsPath()));
    clock.advance(1);
    model->fileWriter().flush();
    ASSERT_TRUE(QFileInfo::exists(missionsPath()));
    const QJsonArray saved = missionsFileEntries();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.at(0).toObject().value(QLatin1String("log")).toArray().size(), 10);

    // Once the file is gone, a second save would be seen by its coming back.
    QFile::remove(missionsPath());
    clock.advance(10000);
    model->fileWriter().flush();
    EXPECT_FALSE(QFileInfo::exists(missionsPath())) << "one save for the burst";

    // A mission that outlives its model saves nothing.
    mission->setParent(nullptr);
    // Without a parent the mission is no longer deleted with the model, so this pointer takes over
    // as its owner.
    const std::unique_ptr<Mission> survivor(mission);
    model.reset();
    survivor->addLine(QStringLiteral("after the model"), Mission::Line::Kind::info);
    clock.advance(5000);
    EXPECT_FALSE(QFileInfo::exists(missionsPath()));
}

TEST_F(MissionsFileTest, LinesThatNeverPauseAreSavedEveryFewSeconds)
{
    auto model = makeModel();
    finish(model->missions().load());
    Mission* mission = addMissionTo(*model, QStringLiteral("Fix the login page"));

    // A line every 100 ms: the quiet second never comes.
    for (int i = 0; i < 29; ++i) {
        // Each line comes before its step of the clock: the 29 lines fall at 0 to 2800 ms and the
        // clock ends at 2900, just short of the limit.
        mission->addLine(QStringLiteral("step %1").arg(i), Mission::Line::Kind::step);
        clock.advance(100);
    }
    model->fileWriter().flush();
    EXPECT_FALSE(QFileInfo::exists(missionsPath()));
    // Added at 2900 ms, so the save due at 3000 ms includes it as the thirtieth line.
    mission->addLine(QStringLiteral("step 29"), Mission::Line::Kind::step);
    clock.advance(100);
    model->fileWriter().flush();
    EXPECT_EQ(missionsFileEntries().at(0).toObject().value(QLatin1String("log")).toArray().size(), 30)
        << "saved three seconds after the first unsaved line";

    for (int i = 30; i < 60; ++i) {
        mission->addLine(QStringLiteral("step %1").arg(i), Mission::Line::Kind::step);
        clock.advance(100);
    }
    model->fileWriter().flush();
    EXPECT_EQ(missionsFileEntries().at(0).toObject().value(QLatin1String("log")).toArray().size(), 60);
}

// The same on the real clock, with an agent's pace and generous bounds.
TEST(MissionsFileRealTime, AMissionStreamingWithoutPauseIsSavedWhileItStreams)
{
    FreshStoredState fresh;
    clearMissionsFile();
    AppModel model;
    model.repositories().setRepos({Records::repo(QStringLiteral("octo/site"))});
    finish(model.missions().load());
    Mission* mission = addMissionTo(model, QStringLiteral("Fix the login page"));

    int sent = 0;
    QTimer stream;
    // With `mission` as context object, Qt drops the connection when the mission is destroyed. The
    // lambda holds references to `sent` and `mission`, which are declared before the timer and so
    // outlive it.
    QObject::connect(&stream, &QTimer::timeout, mission,
        [&] { mission->addLine(QStringLiteral("step %1").arg(sent++), Mission::Line::Kind::step); });
    stream.start(100);
    // Counts the log lines on disk, not in memory, and gives 0 while there is no entry, so it can
    // be polled before the first save.
    const auto savedLines = [] {
        const QJsonArray entries = missionsFileEntries();
        return entries.isEmpty() ? 0 : entries.at(0).toObject().value(QLatin1String("log")).toArray().size();
    };
    // qWaitFor runs the event loop while it polls, which lets the timers fire, and returns as soon
    // as the condition holds. The 20 seconds are only the upper bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return savedLines() > 0; }, 20000));
    EXPECT_TRUE(stream.isActive());
    // Later lines reach the file too while the stream goes on.
    const int first = savedLines();
    EXPECT_TRUE(QTest::qWaitFor([&] { return savedLines() > first; }, 20000));
    // The stream stops first so that no new line sets off another save; the flush then deals with
    // pending writes before the file is cleared.
    stream.stop();
    model.fileWriter().flush();
    clearMissionsFile();
}

} // namespace missions_file_test
} // namespace
