/*
 * Runs the demo's preparation script on temporary homes, then reads what it left there through the
 * application's own classes. One test follows the settings file to the recorded clone and its
 * uncommitted files, and another rebuilds the batch and its mission from their JSON to see which
 * item failed. A third needs no script: it clones through the demo's gh and searches for the
 * result again. That one works on the shared defaults and the home directory instead of a
 * temporary folder, so it removes the keys that would change its outcome. In the others prepare()
 * must come before any read.
 */
#include "agents/agent.h"
#include "agents/clone_finder.h"
#include "agents/mission.h"
#include "agents/mission_record.h"
#include "batches/batch_record.h"
#include "batches/batch_state.h"
#include "changes/changes_clone.h"
#include "changes/folder_chooser.h"
#include "changes/parked_copies.h"
#include "root/app_model.h"
#include "model/overlays.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/manual_clock.h"
#include "support/no_earlier_clones.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/write_file.h"
#include "workingcopy/working_copy.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_changes_integration_test {

// standin/demo-changes, beside the demo's gh, run on a demo home as ./dev run does.
int prepare(const QString& home)
{
    // The script sits one folder above the one that holds gh, and the absolute path keeps the
    // lookup independent of how the macro spells it.
    const QString script =
        QFileInfo(QStringLiteral(QUILLMORE_DEMO_GH)).absoluteDir().filePath(QStringLiteral("../demo-changes"));
    QProcess process;
    // The script's own messages go straight to the test's output, where they explain an exit code
    // other than 0.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(script, {home});
    process.waitForFinished(60000);
    // After a crash exitCode() means nothing, so -1 takes its place and fails the callers' check
    // for 0.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Reads the home's settings. A file that can't be opened or parsed fails the test here, rather
// than passing on as an empty object.
QJsonObject settings(const QString& home)
{
    QFile file(home + QStringLiteral("/config/Quillmore/defaults.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

TEST(DemoChanges, TheDemoHomeGetsARecordedCloneOfTidewaterWithStagedUnstagedAndUntrackedFiles)
{
    QTemporaryDir home;
    // The home starts with a recent repository and a saved search, so the checks below show that
    // the script adds its key to existing settings and doesn't replace the file.
    writeFile(home.filePath(QStringLiteral("config/Quillmore/defaults.json")),
        "{\n    \"recentRepos\": [\n        \"juniper-hale/tidewater\"\n    ],\n    \"search.saved\": [\n        {\n"
        "            \"name\": \"mine\"\n        }\n    ]\n}\n");
    ASSERT_EQ(prepare(home.path()), 0);
    const QString clone = home.filePath(QStringLiteral("clones/tidewater"));
    const QJsonObject stored = settings(home.path());
    EXPECT_EQ(stored.value(QStringLiteral("checkout.juniper-hale/tidewater")).toString(), clone);
    EXPECT_EQ(stored.value(QStringLiteral("recentRepos")).toArray().size(), 1);
    EXPECT_EQ(stored.value(QStringLiteral("search.saved")).toArray().first().toObject().value(QStringLiteral("name")),
        QStringLiteral("mine"));

    // The application takes it for the repository's clone and reads its work.
    GHRepo repo = Records::repo(QStringLiteral("juniper-hale/tidewater"));
    repo.defaultBranch = QStringLiteral("main");
    EXPECT_TRUE(finish(originMatches(clone, repo)));
    ManualClock clock;
    WorkingCopy copy(repo, clone, clock);
    finish(copy.refresh());
    QStringList ids;
    // Staged changes come first, then unstaged ones, and the comparison below depends on that
    // order. src/build.js is expected in both lists, as s: and as w:, because a file can have
    // staged and further unstaged changes at once.
    for (const QList<GitChange>& changes : {copy.status().staged, copy.status().unstaged}) {
        for (const GitChange& change : changes)
            ids.append(change.id());
    }
    EXPECT_EQ(ids,
        (QStringList{QStringLiteral("s:README.md"), QStringLiteral("s:src/build.js"), QStringLiteral("s:src/cache.js"),
            QStringLiteral("w:notes/rebuilds.md"), QStringLiteral("w:package.json"),
            QStringLiteral("w:src/build.js")}));
    // Its fetches reach the demo's origin.
    finish(copy.fetch());

    // A second run keeps the clone and its work, and what the settings name.
    writeFile(clone + QStringLiteral("/mine.txt"), "kept\n");
    // mine.txt would be gone if the second run made the clone afresh, and comparing the whole
    // settings object catches any key added, dropped or changed.
    ASSERT_EQ(prepare(home.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(clone + QStringLiteral("/mine.txt")));
    EXPECT_EQ(settings(home.path()), stored);
}

// ChangesClone has to be given a chooser. This one answers as if no folder was picked, so the
// clone below can't get its place from it.
struct NoFolder final : FolderChooser {
    std::optional<QString> choose(const Request&) override { return std::nullopt; }
};

// The Changes screen's "clone" through the demo's gh: the clone opens, and a
// later search takes it for the repository's clone.
TEST(DemoChanges, ACloneMadeFromTheChangesScreenIsFoundAgain)
{
    NoEarlierClones noClones;
    // The target below is in ~/Developer, which holds only while the shared defaults name no other
    // root for clones.
    Defaults::shared().remove(QStringLiteral("changes.cloneRoot"));
    FakePrograms fakes;
    // The gh on offer is a one-line script that hands over to the demo's gh; "$@" passes each
    // argument on whole, even one with spaces.
    fakes.add({.name = QStringLiteral("gh"), .script = "exec \"" QUILLMORE_DEMO_GH "\" \"$@\""});
    FakeLoginShell loginShell{fakes};
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Developer"));
    ManualClock clock;
    AppModel model({.clock = &clock, .showcase = QStringList{}});
    NoFolder chooser;
    GHRepo repo = Records::repo(QStringLiteral("juniper-hale/tidewater"));
    repo.defaultBranch = QStringLiteral("main");
    const QString target = QDir::homePath() + QStringLiteral("/Developer/tidewater");

    ChangesClone clone(
        {model.overlays(), model.session(), clock, chooser, ParkedCopies::of(model.changesRequests())}, repo);
    // The search has to end before cloneHere() is called, hence the wait on looking().
    clone.findCopy();
    ASSERT_TRUE(waitUntil([&] { return !clone.looking(); }));
    clone.cloneHere();
    // Cloning runs a program, so it gets up to a minute. If no copy appears, the toast is printed
    // with the failure.
    ASSERT_TRUE(waitUntil([&] { return clone.copy() != nullptr; }, 60000))
        << model.overlays().toast().value_or(QString()).toStdString();
    EXPECT_EQ(clone.copy()->path(), target);
    EXPECT_EQ(model.overlays().toast(), QStringLiteral("Cloned tidewater into ~/Developer/tidewater"));

    // Without the recorded path, the second object has to find the clone by searching, not by
    // reading where it was put.
    Defaults::shared().remove(QStringLiteral("checkout.juniper-hale/tidewater"));
    ChangesClone again(
        {model.overlays(), model.session(), clock, chooser, ParkedCopies::of(model.changesRequests())}, repo);
    again.findCopy();
    ASSERT_TRUE(waitUntil([&] { return !again.looking(); }));
    ASSERT_NE(again.copy(), nullptr);
    EXPECT_EQ(again.copy()->path(), target);
}

// The demo's batch holds an item whose mission failed, the person's to try
// again: the item names a mission of the missions file, on that pull
// request's branch, whose failure the batch page shows.
TEST(DemoChanges, TheDemoBatchHasAnItemWhoseMissionFailed)
{
    QTemporaryDir home;
    ASSERT_EQ(prepare(home.path()), 0);
    // A missing or malformed file gives an empty array, which the checks for exactly one batch and
    // one mission then turn into a failure.
    const auto read = [&](const QString& name) {
        QFile file(home.filePath(QStringLiteral("data/Quillmore/") + name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QJsonDocument::fromJson(file.readAll()).array();
    };
    const std::optional<QList<Batch::Setup>> batches = BatchRecord::fromJson(read(QStringLiteral("batches.json")));
    ASSERT_TRUE(batches);
    ASSERT_EQ(batches->size(), 1);
    const Batch batch(batches->first());
    const QJsonArray missions = read(QStringLiteral("missions.json"));
    ASSERT_EQ(missions.size(), 1);
    const std::optional<MissionRecord> record = MissionRecord::fromJson(missions.first().toObject());
    ASSERT_TRUE(record);
    GHRepo marginalia;
    marginalia.fullName = QStringLiteral("juniper-hale/marginalia");
    const std::unique_ptr<Mission> mission(
        Mission::restore(*record, *Agent::find(QStringLiteral("claude")), marginalia));

    // batchState() gets its missions through this lookup. An item without a mission, or with
    // another mission's id, gets null, so the failure below can come only from the restored
    // mission.
    const auto withId = [&](const std::optional<QUuid>& id) { return id == mission->id() ? mission.get() : nullptr; };
    QStringList failed;
    for (const Batch::Item& item : batch.items()) {
        const BatchState state = batchState(item, batch, withId);
        if (state.kind == BatchState::Kind::failed)
            failed.append(item.id() + QStringLiteral(": ") + state.text);
    }
    // The list holds every failed item, so a second failure would break the comparison as surely
    // as a missing one.
    EXPECT_EQ(failed,
        QStringList{QStringLiteral(
            "juniper-hale/marginalia#7: Claude Code stopped: the model was overloaded; try again in a while")});
    EXPECT_EQ(record->targetPR, 7);
    EXPECT_EQ(record->targetBranch, QStringLiteral("deps/npm/marked-12.0.2"));
    // The prompt may go on after the batch's ask, so only its beginning is compared.
    EXPECT_TRUE(record->prompt.startsWith(batch.ask()));
}

} // namespace demo_changes_integration_test
} // namespace
