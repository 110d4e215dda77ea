#pragma once

#include "agents/clone_finder.h"
#include "agents/mission.h"
#include "agents/mission_record.h"
#include "github/diff_line.h"
#include "github/gh_repo.h"
#include "root/app_model.h"
#include "support/records.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>

// The missions file of the test home and the records that go into it.
namespace missions_support {

inline QString missionsPath() { return AppFolders::applicationSupportPath() + QStringLiteral("/missions.json"); }

// Removes the missions file and its copies an earlier test of the program
// left behind.
inline void clearMissionsFile()
{
    QDir folder(AppFolders::applicationSupportPath());
    for (const QString& name : folder.entryList({QStringLiteral("missions*.json")}, QDir::Files))
        folder.remove(name);
}

inline void writeMissionsFile(const QByteArray& bytes)
{
    QDir().mkpath(AppFolders::applicationSupportPath());
    QFile file(missionsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline void writeMissionsFile(const QJsonArray& entries) { writeMissionsFile(QJsonDocument(entries).toJson()); }

inline QByteArray missionsFileBytes()
{
    QFile file(missionsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's array; empty when there is no file or it holds something else.
inline QJsonArray missionsFileEntries() { return QJsonDocument::fromJson(missionsFileBytes()).array(); }

inline QStringList idsOf(const QJsonArray& entries)
{
    QStringList ids;
    for (const QJsonValue& entry : entries)
        ids.append(entry.toObject().value(QLatin1String("id")).toString());
    return ids;
}

inline QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// A stored record of a finished mission, as another run would have written it.
inline QJsonObject storedRecord(const QString& id, const QString& repo = QStringLiteral("octo/site"),
    const QString& agent = QStringLiteral("claude"))
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("prompt"), QStringLiteral("Fix the login page")},
        {QStringLiteral("agent"), agent},
        {QStringLiteral("repo"), repo},
        {QStringLiteral("slug"), QStringLiteral("fix-the-login-page")},
        {QStringLiteral("branch"), QStringLiteral("mission/fix-the-login-page-3f9a")},
        {QStringLiteral("status"), QStringLiteral("done")},
        {QStringLiteral("startedAt"), QStringLiteral("2025-03-01T09:30:00Z")},
        {QStringLiteral("endedAt"), QStringLiteral("2025-03-01T09:41:07Z")},
        {QStringLiteral("log"),
            QJsonArray{QJsonObject{{QStringLiteral("at"), QStringLiteral("2025-03-01T09:41:07Z")},
                {QStringLiteral("text"), QStringLiteral("finished · 1 file changed")},
                {QStringLiteral("kind"), QStringLiteral("success")}}}},
        {QStringLiteral("cost"), 0.42},
        {QStringLiteral("reportedCost"), 0.42},
    };
}

// A mission of this run in the model's list (at the end), made with the list
// as its parent.
inline Mission* addMissionTo(AppModel& model, const QString& prompt, const QString& agent = QStringLiteral("claude"),
    const QString& fullName = QStringLiteral("octo/site"))
{
    auto* mission = new Mission(
        Mission::Options{
            .prompt = prompt,
            .agent = Agent::find(agent).value(),
            .repo = Records::repo(fullName),
            .slug = QStringLiteral("slug"),
            .branch = QStringLiteral("mission/slug-0000"),
        },
        &model.missions());
    model.missions().setMissions(model.missions().missions() + QList<Mission*>{mission});
    return mission;
}

// Saves the missions file and waits for the writer to have written it.
inline void saveNow(AppModel& model)
{
    model.missions().save();
    model.fileWriter().flush();
}

// A diff of `added` added and `removed` deleted lines, as a mission's diff.
inline QList<DiffLine> diffLines(int added, int removed)
{
    QList<DiffLine> diff;
    for (int i = 0; i < added; ++i)
        diff.append(DiffLine{QString(DiffKind::add), 0, i + 1, QStringLiteral("+x")});
    for (int i = 0; i < removed; ++i)
        diff.append(DiffLine{QString(DiffKind::del), i + 1, 0, QStringLiteral("-x")});
    return diff;
}

inline QString idOf(const Mission* mission) { return mission->id().toString(QUuid::WithoutBraces).toUpper(); }

}
