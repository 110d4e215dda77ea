#pragma once

#include "agents/agent.h"
#include "agents/clone_finder.h"
#include "support/fake_login_shell.h"
#include "agents/mission.h"
#include "agents/repo_gate.h"
#include "no_earlier_clones.h"
#include "platform/defaults.h"
#include "support/fake_programs.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/temp_repo.h"
#include "support/wait.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// What a test mission is made of; the rest is the same for all.
struct MissionSetup {
    QString fullName = QStringLiteral("octo/site");
    QString agent = QStringLiteral("claude");
    QString branch = QStringLiteral("mission/fix-login-3f2a");
    std::optional<MissionTarget> target{};
    std::optional<QString> untrusted{};
    bool planning = false;
};

// Missions run for real with no screen: the repository octo/site lives in a
// bare origin that git reaches through the GitHub address (the test home's git
// configuration rewrites https://github.com/octo/site.git to the origin), the
// user's clone sits in ~/Projects/site, and the agents are fake programs
// first on the PATH that the login-shell probe reports. Clones and worktrees
// of earlier tests are removed first.
class MissionFixture : public ::testing::Test, private NoEarlierClones {
protected:
    using Kind = Mission::Line::Kind;
    using Status = Mission::Status::Kind;

    static inline const QString gitHubUrl = QStringLiteral("https://github.com/octo/site.git");

    MissionFixture()
    {
        // A trusted run of octo/site gets the commands a test allowed it.
        Defaults::shared().remove(QStringLiteral("allowedCommands.octo/site"));
        repo.createOrigin({{QStringLiteral("README.md"), "# Test\n"}});
        QFile config(QDir::homePath() + QStringLiteral("/.gitconfig"));
        EXPECT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream(&config) << "[url \"" << repo.originUrl() << "\"]\n\tinsteadOf = " << gitHubUrl << "\n";
        config.close();
        userClone = addUserClone(QDir::homePath() + QStringLiteral("/Projects/site"));
    }

    ~MissionFixture() override
    {
        for (const auto& mission : missions) {
            if (mission->process())
                mission->stop(true);
        }
    }

    // A clone of origin at the path whose origin is the GitHub address.
    QString addUserClone(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        TempRepo::git(repo.root(), {QStringLiteral("clone"), QStringLiteral("--quiet"), repo.originUrl(), path});
        TempRepo::git(path, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"), gitHubUrl});
        return path;
    }

    static QByteArray recordedSession()
    {
        QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/agents/fixtures/claude_session.jsonl"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "the recorded session is missing";
        return file.readAll();
    }

    // A fake agent (claude unless named) that replays the recorded session,
    // then keeps what it read on standard input until the mission closed it
    // (stdinOf) and changes two files of its working folder. Records its arguments.
    void addAgent(FakeProgram program = {})
    {
        if (program.name.isEmpty())
            program.name = QStringLiteral("claude");
        if (program.standardOutput.isEmpty())
            program.standardOutput = recordedSession();
        program.recordArguments = true;
        if (program.script.isEmpty())
            program.script = "save_file \"$FAKE_DIR/" + program.name.toUtf8()
                + ".stdin\"\nprintf 'hello\\n' > notes.txt\nprintf 'See notes.txt.\\n' >> README.md";
        fakes.add(program);
    }

    QByteArray stdinOf(const QString& agent = QStringLiteral("claude")) const
    {
        QFile file(fakes.path() + QLatin1Char('/') + agent + QStringLiteral(".stdin"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Mission* makeMission() { return makeMission(MissionSetup{}); }
    Mission* makeMission(const MissionSetup& setup)
    {
        missions.push_back(std::make_unique<Mission>(Mission::Options{
            .prompt = QStringLiteral("Fix the login page"),
            .agent = Agent::find(setup.agent).value(),
            .repo = Records::repo(setup.fullName),
            .slug = QStringLiteral("fix-login"),
            .branch = setup.branch,
            .target = setup.target,
            .untrusted = setup.untrusted,
            .planning = setup.planning,
        }));
        Mission* made = missions.back().get();
        QObject::connect(made, &Mission::runEnded, [this, made] { ended.append(made); });
        return made;
    }

    // Holds the gate of octo/site, as another mission's set-up would.
    static void holdGate() { finish(RepoGate::shared().acquire(QStringLiteral("octo/site"))); }
    static void releaseGate() { RepoGate::shared().release(QStringLiteral("octo/site")); }

    static bool isActive(const Mission* mission)
    {
        return mission->status().is(Status::preparing) || mission->status().is(Status::running);
    }

    // Until the run has closed: handed to the application model (done or
    // failed), or stopped with its process gone.
    bool waitForEnd(Mission* mission, int timeoutMs = 30000)
    {
        return waitUntil(
            [&] {
                return ended.contains(mission)
                    || (mission->status().is(Status::stopped) && !mission->process() && !isActive(mission));
            },
            timeoutMs);
    }

    static QStringList textsOf(const Mission* mission, std::optional<Kind> kind = std::nullopt)
    {
        QStringList texts;
        for (const Mission::Line& line : mission->log()) {
            if (!kind || line.kind == *kind)
                texts.append(line.text);
        }
        return texts;
    }

    // The whole log, one line each, for failure messages.
    static std::string logOf(const Mission* mission)
    {
        QStringList lines;
        for (const Mission::Line& line : mission->log())
            lines.append(Mission::Line::word(line.kind) + QStringLiteral(": ") + line.text);
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    QString expectedWorktree(const QString& fullName = QStringLiteral("octo/site"),
        const QString& folder = QStringLiteral("mission-fix-login-3f2a")) const
    {
        return AppFolders::applicationSupportPath() + QStringLiteral("/missions/") + fullName + QLatin1Char('/')
            + folder;
    }

    TempRepo repo;
    FakePrograms fakes;
    FakeLoginShell shell{fakes};
    QString userClone;
    QList<Mission*> ended;
    std::vector<std::unique_ptr<Mission>> missions;
};
