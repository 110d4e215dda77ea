/*
 * Makes throwaway git repositories for tests by running the real git program. A bare origin holds
 * the shared history, and a scratch clone beside it is where commits are made before they are
 * pushed there. createOrigin() has to come first, since the other methods work on the origin or
 * the scratch clone it makes. Commands go through git(), which reports a failure to the test, or
 * tryGit(), which leaves it to the caller; both run in an environment cut off from the user's own
 * git settings.
 */
#include "temp_repo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

constexpr int gitTimeoutMs = 120000;

// Text for failure messages only; the process gets its arguments as a list and needs no quoting.
// An argument with a space or an empty one is quoted so that its bounds show.
QString commandLine(const QString& folder, const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted.append(argument.contains(QLatin1Char(' ')) || argument.isEmpty()
                ? QLatin1Char('"') + argument + QLatin1Char('"')
                : argument);
    return QStringLiteral("git -C %1 %2").arg(folder, quoted.join(QLatin1Char(' ')));
}

void writeFiles(const QString& folder, const RepoFiles& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        // Keys may name nested files: "src/app.cpp" needs the folder src before the file can be
        // opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(it.value()) != it.value().size())
            ADD_FAILURE() << "Could not write " << path.toStdString();
    }
}

} // namespace

QString GitResult::output() const
{
    // Drops just the one newline git ends its output with, so "abc\n" becomes "abc" and can be
    // compared or passed on as a revision.
    QByteArray text = standardOutput;
    if (text.endsWith('\n'))
        text.chop(1);
    return QString::fromUtf8(text);
}

TempRepo::TempRepo()
    : m_dir(QDir::tempPath() + QStringLiteral("/quillmore-repo-XXXXXX"))
{
    if (!m_dir.isValid())
        ADD_FAILURE() << "Could not make a temporary folder: " << m_dir.errorString().toStdString();
}

QString TempRepo::root() const { return m_dir.path(); }

QString TempRepo::originPath() const { return root() + QStringLiteral("/origin.git"); }

QString TempRepo::originUrl() const { return QUrl::fromLocalFile(originPath()).toString(); }

QString TempRepo::scratchPath() const { return root() + QStringLiteral("/.scratch"); }

QString TempRepo::createOrigin(const RepoFiles& files)
{
    git(root(), {QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--bare"), originPath()});
    git(root(), {QStringLiteral("clone"), QStringLiteral("--quiet"), originUrl(), scratchPath()});
    writeFiles(scratchPath(), files);
    git(scratchPath(), {QStringLiteral("add"), QStringLiteral("--all")});
    git(scratchPath(),
        {QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("Initial commit")});
    // Names the target branch in full, so the push gives main whatever the scratch clone's own
    // branch is called.
    git(scratchPath(),
        {QStringLiteral("push"), QStringLiteral("--quiet"), QStringLiteral("origin"),
            QStringLiteral("HEAD:refs/heads/main")});
    return originCommit(QStringLiteral("main"));
}

QString TempRepo::commitToOrigin(const QString& branch, const RepoFiles& files, const QString& message)
{
    // The checkout below starts from origin/<branch>, which is only as fresh as the last fetch;
    // createBranch() changes the origin directly, without the scratch clone knowing.
    git(scratchPath(), {QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("origin")});
    // Uses tryGit() because a missing branch is an ordinary answer here, not a test failure.
    const bool exists = tryGit(originPath(),
        {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
            QStringLiteral("refs/heads/") + branch})
                            .succeeded();
    // -B creates the local branch or resets it to the origin's state, and --force drops leftover
    // changes to tracked files. For a new branch "feature" the start is origin/main; once it has
    // been pushed, the next call starts from origin/feature.
    git(scratchPath(),
        {QStringLiteral("checkout"), QStringLiteral("--quiet"), QStringLiteral("--force"), QStringLiteral("-B"), branch,
            QStringLiteral("origin/") + (exists ? branch : QStringLiteral("main"))});
    writeFiles(scratchPath(), files);
    git(scratchPath(), {QStringLiteral("add"), QStringLiteral("--all")});
    // --allow-empty still makes a commit when `files` is empty or matches what is there, so each
    // call can move the branch.
    git(scratchPath(),
        {QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
            message});
    git(scratchPath(),
        {QStringLiteral("push"), QStringLiteral("--quiet"), QStringLiteral("origin"),
            QStringLiteral("HEAD:refs/heads/") + branch});
    return originCommit(QStringLiteral("refs/heads/") + branch);
}

QString TempRepo::createBranch(const QString& branch, const QString& from)
{
    git(originPath(), {QStringLiteral("branch"), branch, from});
    return originCommit(QStringLiteral("refs/heads/") + branch);
}

QString TempRepo::createPullRef(int number, const QString& branch)
{
    const QString commit = originCommit(QStringLiteral("refs/heads/") + branch);
    // The ref is set to the commit the branch has now, in the form refs/pull/7/head for number 7.
    // Later commits to the branch don't move it; call this again for that.
    git(originPath(), {QStringLiteral("update-ref"), QStringLiteral("refs/pull/%1/head").arg(number), commit});
    return commit;
}

QString TempRepo::originCommit(const QString& revision) const
{
    // ^{commit} follows an annotated tag to the commit it points at, and --verify insists on a
    // single valid object.
    return git(
        originPath(), {QStringLiteral("rev-parse"), QStringLiteral("--verify"), revision + QStringLiteral("^{commit}")})
        .output();
}

QString TempRepo::cloneOrigin(const QString& folderName, const QStringList& extraArguments)
{
    const QString path = root() + QLatin1Char('/') + folderName;
    // The extra arguments stand before the URL and path, where clone expects its options.
    git(root(),
        QStringList{QStringLiteral("clone"), QStringLiteral("--quiet")} + extraArguments
            + QStringList{originUrl(), path});
    return path;
}

QString TempRepo::addWorktree(
    const QString& clonePath, const QString& folderName, const QString& newBranch, const QString& startPoint)
{
    const QString path = root() + QLatin1Char('/') + folderName;
    // Creates `newBranch` at `startPoint`, so the call fails when the clone already has a branch
    // of that name.
    git(clonePath,
        {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--quiet"), QStringLiteral("-b"), newBranch,
            path, startPoint});
    return path;
}

GitResult TempRepo::git(const QString& folder, const QStringList& arguments)
{
    GitResult result = tryGit(folder, arguments);
    // Adds a failure without ending the test, so callers go on with whatever output there was.
    if (!result.succeeded())
        ADD_FAILURE() << commandLine(folder, arguments).toStdString() << " exited with " << result.exitCode << ":\n"
                      << result.standardError.toStdString();
    return result;
}

GitResult TempRepo::tryGit(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(gitEnvironment());
    process.setProgram(QStringLiteral("git"));
    process.setArguments(
        QStringList{QStringLiteral("-c"), QStringLiteral("init.defaultBranch=main"), QStringLiteral("-c"),
            QStringLiteral("protocol.file.allow=always"), QStringLiteral("-C"), folder}
        + arguments);
    process.start();
    GitResult result;
    if (!process.waitForStarted(gitTimeoutMs)) {
        // git never ran, so the process error takes the place of its standard error and exitCode
        // keeps its initial value.
        result.standardError = process.errorString().toUtf8();
        return result;
    }
    // A git command that reads standard input sees its end at once instead of waiting until the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(gitTimeoutMs)) {
        process.kill();
        // Waits for the killed process to go, as a QProcess shouldn't be destroyed while its
        // program still runs.
        process.waitForFinished();
        result.standardError = "git did not finish in time";
        return result;
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    // After a crash the exit code means nothing, so the initial value stays.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

QProcessEnvironment TempRepo::gitEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A GIT_DIR or GIT_INDEX_FILE inherited from a hook would point git at another repository.
    for (const QString& name : environment.keys()) {
        // Has to run before the inserts below, which set GIT_ variables of their own.
        if (name.startsWith(QLatin1String("GIT_")))
            environment.remove(name);
    }
    // With the user's configuration shut out below, commits need a name and address from here.
    environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Test Author"));
    environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("author@example.com"));
    environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Test Committer"));
    environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("committer@example.com"));
    // Keeps personal settings such as commit signing or hooks from changing what the tests see.
    environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    // A request for credentials fails instead of waiting for someone to type.
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    // Keeps git's messages untranslated on every machine.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return environment;
}
