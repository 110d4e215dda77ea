#include "github/gh_auth.h"

#include "process/shell_env.h"
#include "github/github_error.h"

#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QTemporaryDir>

#include <csignal>

namespace {
// Its own names, apart from the files compiled with it.
namespace gh_auth_integration_test {

// ghAuthToken runs gh through the shared login-shell environment; its shell here
// is a fake that reports the test's PATH, so no start-up file of the machine runs.
class GhAuthTest : public ::testing::Test {
protected:
    // Options that find exactly this fake gh.
    GhOptions onlyFake(const FakeProgram& gh)
    {
        // Works on a copy: the name has to be gh for invocations() to find the calls, and
        // recording is off unless asked for. The path add() returns becomes the sole candidate.
        FakeProgram recorded = gh;
        recorded.name = QStringLiteral("gh");
        recorded.recordArguments = true;
        return {.candidates = {fakes.add(recorded)}, .host = QStringLiteral("github.example.test")};
    }

    // The error ghAuthToken threw, or none.
    static std::optional<GitHubError> failure(const GhOptions& options)
    {
        // Returning a token counts as a test failure. The message gives its length and not its
        // text, so a real token would not end up in the test output. Errors of other types are not
        // caught here and fail the test by themselves.
        try {
            const QString token = finish(ghAuthToken(options));
            ADD_FAILURE() << "expected an error, got a token of " << token.size() << " characters";
        } catch (const GitHubError& error) {
            return error;
        }
        return std::nullopt;
    }

    // The order of these two members matters. The login shell is built from fakes, so fakes has to
    // be constructed first, and it is destroyed last.
    FakePrograms fakes;
    FakeLoginShell loginShell{fakes};
};

TEST_F(GhAuthTest, ReturnsTheTokenWithoutItsLineBreak)
{
    GhOptions options = onlyFake({.standardOutput = "gho_abc123\n"});
    EXPECT_EQ(finish(ghAuthToken(options)), QStringLiteral("gho_abc123"));
    // Compares the whole list of calls, so it also shows that gh ran exactly once and was given
    // the host from the options.
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")),
        (QList<QStringList>{{QStringLiteral("auth"), QStringLiteral("token"), QStringLiteral("--hostname"),
            QStringLiteral("github.example.test")}}));
}

TEST_F(GhAuthTest, SignedOutWhenGhFailsOrPrintsOnlyWhiteSpace)
{
    // Two of the cases print something like a token and then fail. The exit status decides before
    // the output does, so "gho_partial" must not be returned. The other two succeed with nothing
    // left once white space is trimmed, which counts as signed out too.
    const struct {
        const char* label;
        FakeProgram gh;
    } cases[] = {
        {"status 1 with a complaint",
            {.standardOutput = "gho_partial",
                .standardError = "You are not logged into any GitHub hosts.\n",
                .exitCode = 1}},
        {"status 0 with white space only", {.standardOutput = " \n\t\n"}},
        {"status 0 with nothing", {}},
        {"killed by a signal", {.standardOutput = "gho_partial", .killWithSignal = SIGKILL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<GitHubError> error = failure(onlyFake(c.gh));
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->as<GitHubError::SignedOut>());
        // Neither gh's complaint nor anything it printed reaches the text shown.
        EXPECT_FALSE(error->description().contains(QStringLiteral("logged into")));
        EXPECT_FALSE(error->description().contains(QStringLiteral("gho_partial")));
    }
}

TEST_F(GhAuthTest, SignedOutWhenGhCannotBeStarted)
{
    // An executable file the kernel refuses to run: the runner reports -1.
    const QString broken = fakes.path() + QStringLiteral("/broken-gh");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/no/such/interpreter\n");
    file.close();
    // The execute bit lets the file pass as a candidate. The failure then comes from starting it,
    // since the interpreter on its first line does not exist, and the result is SignedOut and not
    // NoCLI.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const std::optional<GitHubError> error = failure({.candidates = {broken}});
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->as<GitHubError::SignedOut>());
}

TEST_F(GhAuthTest, GhThatHangsGivesTheKeychainMessage)
{
    // The fake would answer after 600 seconds and the limit is 0.3, so the time-out decides the
    // outcome. The late token is never waited for.
    GhOptions options = onlyFake({.standardOutput = "gho_late\n", .sleepBeforeOutputSeconds = 600});
    options.timeoutSeconds = 0.3;
    const std::optional<GitHubError> error = failure(options);
    ASSERT_TRUE(error);
    const auto* message = error->as<GitHubError::Message>();
    ASSERT_TRUE(message);
    EXPECT_EQ(
        message->text, QStringLiteral("gh didn't answer. Unlock your keychain, or run gh auth status in Terminal."));
}

TEST_F(GhAuthTest, NoCLIWhenNoGhIsAnywhere)
{
    // A login PATH of one empty folder and no fallback folders: the machine's own gh is out of sight.
    QTemporaryDir empty;
    // The fake shell prints its PATH between two markers, as the lookup expects. Here that PATH is
    // a single empty folder.
    const QString shell = fakes.add({.name = QStringLiteral("empty-login-shell"),
        .standardOutput = "__QUILLMORE_PATH__" + QFile::encodeName(empty.path()) + "__END__\n"});
    ShellEnv shellEnv({.shell = shell, .fallbackFolders = {}});

    // The one candidate names a file that was never created, so both the candidate list and the
    // PATH come up empty. ghPath reports that as no value, and ghAuthToken turns it into NoCLI.
    GhOptions options{.candidates = {empty.filePath(QStringLiteral("gh"))}, .shellEnv = &shellEnv};
    EXPECT_EQ(finish(ghPath(options)), std::nullopt);
    const std::optional<GitHubError> error = failure(options);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->as<GitHubError::NoCLI>());
}

TEST_F(GhAuthTest, TakesTheFirstExecutableCandidateThenTheLoginPath)
{
    QTemporaryDir first;
    QTemporaryDir second;
    QTemporaryDir onPath;
    // The fatal assertion works here because the lambda returns nothing; it leaves the lambda and
    // not the test. The permissions are set after writing, so a file can be made that exists but
    // cannot be run.
    const auto writeGh = [](const QTemporaryDir& dir, QFileDevice::Permissions permissions) {
        QFile file(dir.filePath(QStringLiteral("gh")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(permissions);
    };
    constexpr auto executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString firstGh = first.filePath(QStringLiteral("gh"));
    const QString secondGh = second.filePath(QStringLiteral("gh"));
    const QString onPathGh = onPath.filePath(QStringLiteral("gh"));
    writeGh(onPath, executable);
    const QString shell = fakes.add({.name = QStringLiteral("path-login-shell"),
        .standardOutput = "__QUILLMORE_PATH__" + QFile::encodeName(onPath.path()) + "__END__\n"});
    ShellEnv shellEnv({.shell = shell, .fallbackFolders = {}});
    const auto lookup = [&](QStringList candidates) {
        return finish(ghPath({.candidates = std::move(candidates), .shellEnv = &shellEnv}));
    };

    // Neither candidate exists yet: the login shell's PATH has one.
    EXPECT_EQ(lookup({firstGh, secondGh}), onPathGh);

    // With a candidate in place the PATH is no longer used, although the gh on it is still there.
    writeGh(second, executable);
    EXPECT_EQ(lookup({firstGh, secondGh}), secondGh);

    // A file that cannot be run and a folder named gh do not count.
    writeGh(first, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir(onPath.path()).mkpath(QStringLiteral("folder/gh"));
    // The list runs through a plain file, a folder and a real script. The first two are passed
    // over, so the third wins, and existing at the right path is not enough.
    EXPECT_EQ(lookup({firstGh, onPath.filePath(QStringLiteral("folder/gh")), secondGh}), secondGh);

    // Rewriting the file makes it executable, and the earlier candidate now wins over the second
    // one.
    writeGh(first, executable);
    EXPECT_EQ(lookup({firstGh, secondGh}), firstGh);
}

TEST_F(GhAuthTest, AnOverrideIsTheOnlyGhAskedNeverTheOneOnTheLoginPath)
{
    // The user's own gh, signed in, on the login shell's PATH.
    const QString usersGh =
        fakes.add({.name = QStringLiteral("gh"), .standardOutput = "gho_users_own\n", .recordArguments = true});
    const QString shell = fakes.add({.name = QStringLiteral("users-login-shell"),
        .standardOutput = "__QUILLMORE_PATH__" + QFile::encodeName(QFileInfo(usersGh).path()) + "__END__\n"});
    ShellEnv shellEnv({.shell = shell, .fallbackFolders = {}});
    QTemporaryDir demo;
    const QString demoGh = demo.filePath(QStringLiteral("gh"));
    // The variable is set before GhOptions is built and removed before returning, because the
    // environment belongs to the whole process and would reach later tests. Turning a GitHubError
    // into text inside the lambda makes sure the removal is also reached when the lookup fails.
    const auto tokenOrFailure = [&]() -> QString {
        qputenv("QUILLMORE_GH", demoGh.toLocal8Bit());
        GhOptions options;
        options.shellEnv = &shellEnv;
        QString outcome;
        try {
            outcome = finish(ghAuthToken(options));
        } catch (const GitHubError& error) {
            outcome = error.as<GitHubError::NoCLI>() ? QStringLiteral("no gh") : error.description();
        }
        qunsetenv("QUILLMORE_GH");
        return outcome;
    };

    // Named but missing: no gh at all, rather than the user's.
    EXPECT_EQ(tokenOrFailure(), QStringLiteral("no gh"));

    QFile script(demoGh);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho demo-token\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Same variable and same path as before; the difference is that the file now exists and can be
    // run.
    EXPECT_EQ(tokenOrFailure(), QStringLiteral("demo-token"));

    // Covers both calls above: the user's gh records its arguments, so an empty list means it was
    // not started in either case.
    EXPECT_TRUE(fakes.invocations(QStringLiteral("gh")).isEmpty());
}

TEST(GhOptionsTest, DefaultsAreGitHubAndTheUsualInstallPlacesInOrder)
{
    // The variable can change the default host, so the check is made just where the variable is
    // unset or empty. A machine that sets it does not fail the test.
    if (qEnvironmentVariableIsEmpty("QUILLMORE_GH_HOST")) {
        EXPECT_EQ(GhOptions{}.host, QStringLiteral("github.com"));
    }
    const QString home = QDir::homePath();
    // Compares the full list in order, since the first executable candidate wins. Moving an entry
    // changes which gh is used on a machine that has several.
    EXPECT_EQ(GhOptions::defaultGhCandidates(),
        (QStringList{QStringLiteral("/opt/homebrew/bin/gh"), QStringLiteral("/usr/local/bin/gh"),
            QStringLiteral("/opt/local/bin/gh"), QStringLiteral("/usr/bin/gh"), home + QStringLiteral("/.local/bin/gh"),
            home + QStringLiteral("/.nix-profile/bin/gh"), QStringLiteral("/run/current-system/sw/bin/gh")}));
}

} // namespace gh_auth_integration_test
} // namespace
