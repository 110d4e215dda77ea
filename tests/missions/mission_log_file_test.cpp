/*
 * Checks that a mission's log survives saving, reloading, a cut-off write and deletion. A save
 * splits the log: the mission's record in the missions file keeps the last 400 lines, while the
 * log file of that mission grows by appends and holds them all. The tests read the two places
 * directly and also through a loaded model, where MissionWholeLog joins memory and file again. A
 * second model built on the same files plays the next run of the app.
 */
#include "missions/mission_log_file.h"

#include "missions/mission_whole_log.h"
#include "support/missions_support.h"
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/task_wait.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace missions_support;

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_log_file_test {

// Compares by text and order alone, because ids and times differ from run to run. A line that is
// lost, doubled or out of place still shows.
QStringList textsOf(const QList<MissionLine>& lines)
{
    QStringList texts;
    for (const MissionLine& line : lines)
        texts.append(line.text);
    return texts;
}

// Both ends are included, so numbered(9601, 10000) gives 400 texts.
QStringList numbered(int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts.append(QStringLiteral("line %1").arg(i));
    return texts;
}

// Reads the raw JSON rather than a loaded mission. A record without a "log" array gives an empty
// list, and an entry without a text gives an empty string.
QStringList recordTexts(const QJsonObject& record)
{
    QStringList texts;
    for (const QJsonValue& line : record.value(QLatin1String("log")).toArray())
        texts.append(line.toObject().value(QLatin1String("text")).toString());
    return texts;
}

class MissionLogFileTest : public ::testing::Test {
protected:
    // The members are built before this body runs and destroyed after the destructor's body, so
    // both calls of clear() happen while the fresh stored state is in place.
    MissionLogFileTest() { clear(); }
    ~MissionLogFileTest() override { clear(); }

    static void clear()
    {
        clearMissionsFile();
        // Takes the whole folder, since tests also plant log files under ids that no model knows.
        QDir(MissionLogFile::folder()).removeRecursively();
    }

    // The repositories are set before the load. The model keeps a pointer to the fixture's clock,
    // so it must not outlive the fixture.
    std::unique_ptr<AppModel> makeModel(const QList<GHRepo>& repos = {Records::repo(QStringLiteral("octo/site"))})
    {
        auto model = std::make_unique<AppModel>(AppModel::Setup{.clock = &clock});
        model->repositories().setRepos(repos);
        finish(model->missions().load());
        return model;
    }

    // Every line a page of the mission shows, once the log file was read.
    static QStringList wholeLog(AppModel& model, const Mission& mission)
    {
        MissionWholeLog whole(mission, model.missions().logs().storedLog(mission));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a
        // timeout the caller still compares whatever lines are there.
        EXPECT_TRUE(waitUntil([&] { return whole.isWhole(); }));
        return textsOf(whole.lines());
    }

    // Goes past the model to the disk, so lines that are still only in memory do not appear.
    static QStringList fileTexts(const Mission& mission)
    {
        return textsOf(MissionLogFile::read(MissionLogFile::path(idOf(&mission))));
    }

    FreshStoredState fresh;
    ManualClock clock;
};

TEST_F(MissionLogFileTest, AStreamedLogGoesWholeToItsFileAndTheRecordKeepsItsLast400Lines)
{
    auto first = makeModel();
    Mission* mission = addMissionTo(*first, QStringLiteral("Fix the login page"));
    // Saved while it streams, so the file grows by many appends.
    for (int i = 1; i <= 10000; ++i) {
        mission->addLine(QStringLiteral("line %1").arg(i), Mission::Line::Kind::step);
        // Saves at 1500, 3000 and so on up to 9000, and the last 1000 lines wait for the save
        // after the loop. The gaps are wider than the 400 lines of the record, so a save that
        // appended only the record's lines would leave holes in the file.
        if (i % 1500 == 0)
            saveNow(*first);
    }
    MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::done));
    saveNow(*first);

    ASSERT_EQ(missionsFileEntries().size(), 1);
    EXPECT_EQ(recordTexts(missionsFileEntries().at(0).toObject()), numbered(9601, 10000));
    EXPECT_EQ(fileTexts(*mission), numbered(1, 10000));

    auto second = makeModel();
    ASSERT_EQ(second->missions().missions().size(), 1);
    Mission* restored = second->missions().missions().first();
    EXPECT_EQ(textsOf(restored->log()), numbered(9601, 10000)) << "memory holds the record's lines";
    // The 400 lines in memory are also the last 400 of the file, so the join must show that
    // overlap once.
    EXPECT_EQ(wholeLog(*second, *restored), numbered(1, 10000));

    // A line added after the restore follows them, in the file too, with
    // nothing of the record written twice.
    restored->addLine(QStringLiteral("line 10001"), Mission::Line::Kind::step);
    EXPECT_EQ(wholeLog(*second, *restored), numbered(1, 10001));
    saveNow(*second);
    EXPECT_EQ(fileTexts(*restored), numbered(1, 10001));
}

TEST_F(MissionLogFileTest, ATornLastLineLosesOnlyThatLine)
{
    const QString path = MissionLogFile::path(newId());
    const auto line = [](const QString& text) {
        return MissionLine{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), text, MissionLine::Kind::agent, {}};
    };
    // Two appends build the file, so the second has to follow the first without replacing it.
    MissionLogFile::append(path, {line(QStringLiteral("one")), line(QStringLiteral("two"))});
    MissionLogFile::append(path, {line(QStringLiteral("three \"quoted\""))});
    {
        // ReadWrite keeps the content, where WriteOnly alone would empty the file. The block
        // closes the file before it is read again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() - 9)); // a kill in the middle of the last line
    }
    EXPECT_EQ(textsOf(MissionLogFile::read(path)), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));

    // The next append starts on a line of its own.
    MissionLogFile::append(path, {line(QStringLiteral("four"))});
    // The torn rest has no line end. Were "four" written straight after it, both would form one
    // unreadable line and "four" would be lost too.
    EXPECT_EQ(textsOf(MissionLogFile::read(path)),
        (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("four")}));
}

TEST_F(MissionLogFileTest, ARecordOfAnOlderVersionWithItsWholeLogLosesNoLine)
{
    // These entries have no id and share one time, so only text and order tell them apart.
    QJsonObject record = storedRecord(newId());
    QJsonArray log;
    for (const QString& text : numbered(1, 1000))
        log.append(QJsonObject{{QStringLiteral("at"), QStringLiteral("2025-03-01T09:41:07Z")},
            {QStringLiteral("text"), text}, {QStringLiteral("kind"), QStringLiteral("step")}});
    record.insert(QStringLiteral("log"), log);
    writeMissionsFile(QJsonArray{record});

    auto first = makeModel();
    ASSERT_EQ(first->missions().missions().size(), 1);
    const Mission* mission = first->missions().missions().first();
    // Nothing has been saved yet and the fixture emptied the log folder, so the 1000 lines have to
    // come from the record.
    EXPECT_EQ(wholeLog(*first, *mission), numbered(1, 1000));
    saveNow(*first);
    EXPECT_EQ(fileTexts(*mission), numbered(1, 1000)) << "moved into the log file at the first save";
    EXPECT_EQ(recordTexts(missionsFileEntries().at(0).toObject()), numbered(601, 1000));

    auto second = makeModel();
    ASSERT_EQ(second->missions().missions().size(), 1);
    EXPECT_EQ(wholeLog(*second, *second->missions().missions().first()), numbered(1, 1000));
}

TEST_F(MissionLogFileTest, ADeletedMissionTakesItsFileAndFilesOfNoMissionAreSwept)
{
    // Three files without a mission in the model's list, of which only this one has no record in
    // the missions file either.
    const QString stray = newId();
    const QString ofOtherRepo = newId(); // a mission this run does not list, but keeps
    const auto plant = [](const QString& id) {
        MissionLogFile::append(MissionLogFile::path(id),
            {MissionLine{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), id, MissionLine::Kind::info, {}}});
    };
    plant(stray);
    plant(ofOtherRepo);
    writeMissionsFile(QJsonArray{storedRecord(ofOtherRepo, QStringLiteral("octo/private"))});

    auto model = makeModel();
    // Another run started a mission after this one read the file.
    const QString ofLaterRun = newId();
    // The model loaded before this record existed. A sweep that went by the list read at load
    // would delete this file, so the missions file has to count as it stands now.
    plant(ofLaterRun);
    writeMissionsFile(QJsonArray{storedRecord(ofOtherRepo, QStringLiteral("octo/private")), storedRecord(ofLaterRun)});
    Mission* mission = addMissionTo(*model, QStringLiteral("Fix the login page"));
    mission->addLine(QStringLiteral("bash npm test"), Mission::Line::Kind::step);
    saveNow(*model);
    const QString own = MissionLogFile::path(idOf(mission));
    EXPECT_FALSE(QFile::exists(MissionLogFile::path(stray)));
    for (const QString& kept : {MissionLogFile::path(ofOtherRepo), MissionLogFile::path(ofLaterRun), own})
        EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();

    // The path in own was worked out earlier, so nothing below needs the mission after it is
    // deleted.
    finish(model->missions().deleteMission(mission));
    // Flushed before looking at the disk, so that work still queued in the writer cannot decide
    // the result.
    model->fileWriter().flush();
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(QFile::exists(MissionLogFile::path(ofOtherRepo)));
}

}
}
