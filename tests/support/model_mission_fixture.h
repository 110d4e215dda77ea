#pragma once

#include "mission_fixture.h"
#include "fresh_stored_state.h"
#include "support/manual_clock.h"
#include "missions_support.h"
#include "root/app_model.h"
#include "support/records.h"
#include "support/task_wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

// Missions the application model starts and runs for real: the repository
// octo/site, the user's clone and fake agents of MissionFixture, and a model
// that knows the repository and has read its (empty) missions file, so that
// its mission hooks are installed.
class ModelMissionFixture : public MissionFixture {
protected:
    ModelMissionFixture()
    {
        missions_support::clearMissionsFile();
        model.repositories().setRepos({Records::repo(QStringLiteral("octo/site"))});
        model.composer().setRepo(Records::repo(QStringLiteral("octo/site")));
        Defaults::shared().remove(QStringLiteral("missionCap"));
        Defaults::shared().remove(QStringLiteral("missionPlanFirst.octo/site"));
        finish(model.missions().load());
    }
    ~ModelMissionFixture() override
    {
        // Runs still closing, and set-ups still writing into the user's clone
        // (which the next test removes and makes again), finish before the
        // model and its missions go.
        for (Mission* mission : model.missions().missions()) {
            if (mission->process() || mission->status().is(Status::preparing))
                mission->stop(true);
        }
        waitUntil([this] {
            if (RepoGate::shared().busy(RepoGate::key(QStringLiteral("octo/site"))))
                return false;
            for (const Mission* mission : model.missions().missions()) {
                if (mission->process())
                    return false;
            }
            return true;
        });
        missions_support::clearMissionsFile();
    }

    // A fake agent that says it started, then waits for ten minutes, deaf to
    // SIGTERM, with a sleeping grandchild in its process group.
    void addStubbornAgent(const QString& name)
    {
        addAgent({.name = name,
            .standardOutput = name == QStringLiteral("claude")
                ? QByteArray(R"({"type":"system","subtype":"init","model":"opus"})"
                             "\n")
                : QByteArray("working\n"),
            .sleepAfterOutputSeconds = 600,
            .ignoreSigterm = true,
            .startSleepingGrandchild = true,
            .script = "true"});
    }

    Mission* start(const QString& prompt, const QString& agent = QStringLiteral("claude"))
    {
        model.composer().send(prompt, Agent::find(agent).value(), false);
        // The new mission's save has reached the file.
        model.fileWriter().flush();
        return model.missions().missions().first();
    }

    static bool runIsOver(const Mission* mission) { return !mission->process() && !isActive(mission); }

    // Processes of the group that still run; zombies waiting to be reaped by
    // their parent don't count.
    static QList<qint64> processesInGroup(qint64 group)
    {
        QList<qint64> found;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            bool isPid = false;
            const qint64 pid = entry.toLongLong(&isPid);
            QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
            if (!isPid || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // "pid (name) state ppid pgrp ...": the name may hold anything but
            // ends at the last parenthesis.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 2 && fields[2].toLongLong() == group && fields[0] != "Z")
                found.append(pid);
        }
        return found;
    }

    // Whether every process of the groups ends within ten seconds while the
    // event loop does not run: then no timer can have signalled them, only
    // what ran before this was called.
    static bool groupsEndWithoutEventLoop(const QList<qint64>& groups)
    {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (std::all_of(
                    groups.cbegin(), groups.cend(), [](qint64 group) { return processesInGroup(group).isEmpty(); }))
                return true;
            std::this_thread::yield();
        }
        return false;
    }

    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};
