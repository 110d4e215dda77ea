/*
 * Finds the gh executable and runs it to obtain a token. ghAuthToken awaits ghPath, then runs the
 * path it got with the host and time limit of the same GhOptions, whose defaults come from the
 * environment or from fixed values. Both coroutines take the options by value, so the copy lives
 * in the coroutine frame across each suspension; a ShellEnv given by pointer has to outlive the
 * call.
 */
#include "github/gh_auth.h"

#include "process/shell.h"
#include "process/shell_env.h"
#include "github/github_error.h"

#include <QDir>

QStringList GhOptions::defaultGhCandidates()
{
    // An override stands alone in the list and also turns off searchShellPath's default, so a path
    // that doesn't exist ends in noCLI rather than in another gh.
    if (const std::optional<QString> override = ghOverride())
        return {*override};
    const QString home = QDir::homePath();
    return {
        QStringLiteral("/opt/homebrew/bin/gh"),
        QStringLiteral("/usr/local/bin/gh"),
        QStringLiteral("/opt/local/bin/gh"),
        QStringLiteral("/usr/bin/gh"),
        home + QStringLiteral("/.local/bin/gh"),
        home + QStringLiteral("/.nix-profile/bin/gh"),
        QStringLiteral("/run/current-system/sw/bin/gh"),
    };
}

std::optional<QString> GhOptions::ghOverride()
{
    // Tests for presence, not content: a variable set to the empty text is still an override.
    if (!qEnvironmentVariableIsSet("QUILLMORE_GH"))
        return std::nullopt;
    return qEnvironmentVariable("QUILLMORE_GH");
}

QString GhOptions::defaultGhHost()
{
    const QString override = qEnvironmentVariable("QUILLMORE_GH_HOST");
    // Here, unlike with QUILLMORE_GH, an empty value counts as unset.
    return override.isEmpty() ? QStringLiteral("github.com") : override;
}

namespace {

// Kept out of the coroutines below: GCC 12 rejects some QStringLiteral uses inside
// coroutines ("array used as initializer") and may destroy temporaries inside a
// co_await twice, so they await calls with named values only.
QStringList tokenCommand(const QString& gh, const QString& host)
{
    return {gh, QStringLiteral("auth"), QStringLiteral("token"), QStringLiteral("--hostname"), host};
}

GitHubError noAnswer()
{
    return GitHubError::message(
        QStringLiteral("gh didn't answer. Unlock your keychain, or run gh auth status in Terminal."));
}

}

QCoro::Task<std::optional<QString>> ghPath(GhOptions options)
{
    for (const QString& candidate : std::as_const(options.candidates)) {
        if (ShellEnv::isExecutableFile(candidate))
            co_return candidate;
    }
    if (!options.searchShellPath)
        co_return std::nullopt;
    ShellEnv& shellEnv = options.shellEnv ? *options.shellEnv : ShellEnv::shared();
    const QString name = QStringLiteral("gh");
    co_return co_await shellEnv.which(name);
}

QCoro::Task<QString> ghAuthToken(GhOptions options)
{
    const std::optional<QString> gh = co_await ghPath(options);
    if (!gh)
        throw GitHubError::noCLI();
    const QStringList command = tokenCommand(*gh, options.host);
    const Shell::Result result = co_await Shell::exec(command, std::nullopt, options.timeoutSeconds);
    // Checked before the status, so that a timeout gets its own message and not signedOut.
    if (result.timedOut)
        throw noAnswer();
    const QString token = result.out.trimmed();
    if (result.status != 0 || token.isEmpty())
        throw GitHubError::signedOut();
    co_return token;
}
