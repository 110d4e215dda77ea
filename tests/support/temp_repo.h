#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Files of a commit: path inside the repository ("src/a.txt") to its bytes.
using RepoFiles = QMap<QString, QByteArray>;

struct GitResult {
    int exitCode = -1; // -1 when git could not run or did not finish
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return exitCode == 0; }
    // Standard output as text without its final line break.
    QString output() const;
};

// Real git repositories in a private temporary folder (0700), removed with the
// object: a bare "origin" and any clones and worktrees made from it.
//
// git runs synchronously with an argument list, the test identity, branch
// "main" as the default and no global or system configuration. A git command
// that fails fails the current test with its command line and standard error
// and still returns its result. For the GUI thread (the test's thread) only.
class TempRepo {
public:
    TempRepo();

    // The private folder holding everything below.
    QString root() const;

    // Creates the bare origin with one commit on main holding the files and
    // returns that commit.
    QString createOrigin(const RepoFiles& files = {{QStringLiteral("README.md"), "# Test\n"}});
    QString originPath() const;
    // A file:// URL usable as a remote.
    QString originUrl() const;

    // Commits the files to the branch of origin (writing them over what is
    // there) and returns the new commit. A missing branch starts at main.
    QString commitToOrigin(
        const QString& branch, const RepoFiles& files, const QString& message = QStringLiteral("Change files"));
    // Creates the branch in origin at the commit "from" names; returns it.
    QString createBranch(const QString& branch, const QString& from = QStringLiteral("main"));
    // Points refs/pull/<number>/head of origin at the branch's commit; returns it.
    QString createPullRef(int number, const QString& branch);
    // The commit a ref or revision of origin names.
    QString originCommit(const QString& revision) const;

    // Clones origin into root()/folderName and returns the clone's path.
    QString cloneOrigin(const QString& folderName, const QStringList& extraArguments = {});
    // Adds a worktree of the clone at root()/folderName on a new branch that
    // starts at startPoint; returns the worktree's path.
    QString addWorktree(const QString& clonePath, const QString& folderName, const QString& newBranch,
        const QString& startPoint = QStringLiteral("HEAD"));

    // Runs git in the folder; a failure fails the current test.
    static GitResult git(const QString& folder, const QStringList& arguments);
    // Runs git in the folder; a non-zero exit is the caller's to judge.
    static GitResult tryGit(const QString& folder, const QStringList& arguments);
    // The environment git runs with here, for code under test that starts git itself.
    static QProcessEnvironment gitEnvironment();

private:
    QString scratchPath() const;

    QTemporaryDir m_dir;
};
