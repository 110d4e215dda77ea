/*
 * Sets up real git repositories and a fake gh so that tests can drive the publishing of a finished
 * mission and then look at what came of it. SetUp builds the origin and the clone; a test then
 * makes a mission with its own worktree, writes changes into it and runs the code under test.
 * Results are read from four places: the mission's log, the worktree's last commit, the origin's
 * branches and objects, and the folder gh ran in. The clone, its worktrees and the fakes are
 * shared by all missions of one test, so each mission needs its own folder and branch.
 */
#pragma once

#include "agents/mission.h"

#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/case_name.h"
#include "support/task_wait.h"
#include "support/temp_repo.h"
#include "support/write_file.h"
#include "support/mission_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// What the fake gh prints unless a test gives it other output or a failing exit code.
inline const QString prAddress = QStringLiteral("https://github.com/octo/site/pull/12");
inline const QString trailer = QStringLiteral("Made with Quillmore using Claude Code.");

// Each entry becomes "kind: text", as standard strings, so a whole log can be compared with the
// result of lines() in one assertion.
inline std::vector<std::string> logOf(const Mission& mission)
{
    std::vector<std::string> lines;
    for (const Mission::Line& line : mission.log())
        lines.push_back((MissionLine::word(line.kind) + QStringLiteral(": ") + line.text).toStdString());
    return lines;
}

// The expected side of such a comparison, in the same element type as logOf().
inline std::vector<std::string> lines(std::initializer_list<QString> texts)
{
    std::vector<std::string> out;
    for (const QString& text : texts)
        out.push_back(text.toStdString());
    return out;
}

// A clone of origin whose repository hooks would refuse every commit and push,
// mission worktrees made from it, a fake gh that prints a pull request's
// address, and the login-shell probe pointed at the fakes.
class MissionPublishTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty program takes all its defaults from addGh(), so gh succeeds; a test that needs
        // another outcome calls addGh() again.
        addGh({});
        repo.createOrigin({{QStringLiteral("README.md"), "# Site\n"}, {QStringLiteral("app.txt"), "one\n"}});
        repo.commitToOrigin(QStringLiteral("feature"), {{QStringLiteral("feature.txt"), "f\n"}});
        // The branch has to exist on origin before the pull request can refer to it, and the clone
        // comes after both.
        repo.createPullRef(7, QStringLiteral("feature"));
        clone = repo.cloneOrigin(QStringLiteral("clone"));
        // Git refuses to commit without an identity. Worktrees share the clone's configuration, so
        // setting it once here covers every mission.
        TempRepo::git(clone, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Mission Test")});
        TempRepo::git(clone, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("m@example.com")});
        // Worktrees also run the hooks of the clone they belong to. As each hook exits with 1, a
        // commit or push from a mission gets through only if it bypasses them.
        for (const QString& hook :
            {QStringLiteral("pre-commit"), QStringLiteral("commit-msg"), QStringLiteral("pre-push")}) {
            const QString path = clone + QStringLiteral("/.git/hooks/") + hook;
            writeFile(path, "#!/bin/sh\nexit 1\n");
            // Git skips a hook that isn't executable, so without this the hooks would refuse
            // nothing.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    // Name, argument recording and script are overwritten whatever the caller passes; output and
    // exit code are the caller's to choose.
    void addGh(FakeProgram gh)
    {
        gh.name = QStringLiteral("gh");
        gh.recordArguments = true;
        // A gh with a non-zero exit code and no output stays silent, so a failure test sees no
        // address by accident.
        if (gh.standardOutput.isEmpty() && gh.exitCode == 0)
            gh.standardOutput = prAddress.toUtf8() + '\n';
        // Saves the folder gh was started in for ghFolder(); -P resolves symbolic links, so
        // compare it with a canonical path.
        gh.script = R"(pwd -P | save_file "$FAKE_DIR/gh-folder")";
        fakes.add(gh);
    }

    // A mission whose agent has run in a fresh worktree on `branch`.
    std::unique_ptr<Mission> mission(const QString& folder, const QString& branch, const QString& start,
        std::optional<MissionTarget> target = std::nullopt,
        const QString& prompt = QStringLiteral("Fix the login redirect"))
    {
        Agent agent;
        agent.id = QStringLiteral("claude");
        agent.name = QStringLiteral("Claude Code");
        GHRepo site;
        site.name = QStringLiteral("site");
        site.fullName = QStringLiteral("octo/site");
        site.defaultBranch = QStringLiteral("main");
        auto made = std::make_unique<Mission>(Mission::Options{
            .prompt = prompt, .agent = agent, .repo = site, .branch = branch, .target = std::move(target)});
        // No agent is started: these calls leave the mission as a completed run would, with a
        // checkout, a worktree made from `start` and the status done.
        MissionAccess(made).setCheckout(clone);
        MissionAccess(made).setWorktree(repo.addWorktree(clone, folder, branch, start));
        MissionAccess(made).setStatus(Mission::Status::of(Mission::Status::Kind::done));
        return made;
    }

    // Keys are paths relative to the worktree, which the mission must have. Nothing is staged or
    // committed.
    static void write(const Mission& m, const RepoFiles& files)
    {
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(*m.worktree() + QLatin1Char('/') + it.key(), it.value());
    }

    static QString head(const Mission& m)
    {
        return TempRepo::git(*m.worktree(), {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).output();
    }

    // %B gives subject and body together; trimming drops the newlines git puts at the end.
    static QString lastMessage(const Mission& m)
    {
        return TempRepo::git(
            *m.worktree(), {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B")})
            .output()
            .trimmed();
    }

    // The commit origin's branch points at, or empty when it has no such branch.
    QString originBranch(const QString& branch) const
    {
        // A missing branch makes rev-parse fail, which is an expected answer here, hence tryGit.
        // The full refs/heads/ name keeps a tag of the same name from matching.
        return TempRepo::tryGit(repo.originPath(),
            {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"),
                QStringLiteral("refs/heads/") + branch})
            .output();
    }

    // Paths of all files in the branch's last commit, those in subfolders included.
    QStringList originFiles(const QString& branch) const
    {
        return TempRepo::git(
            repo.originPath(), {QStringLiteral("ls-tree"), QStringLiteral("-r"), QStringLiteral("--name-only"), branch})
            .output()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Everything origin holds, reachable or not: every object's content.
    QByteArray originObjects() const
    {
        // Reading every object also finds content that was pushed and later dropped from a branch.
        // Tree objects are binary, so the raw bytes are returned.
        return TempRepo::git(repo.originPath(),
            {QStringLiteral("cat-file"), QStringLiteral("--batch-all-objects"), QStringLiteral("--batch")})
            .standardOutput;
    }

    // Empty when gh has not run.
    QString ghFolder() const
    {
        QFile file(fakes.path() + QStringLiteral("/gh-folder"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    // Declared before `login`, which is built from it.
    FakePrograms fakes;
    FakeLoginShell login{fakes};
    TempRepo repo;
    QString clone;
};
