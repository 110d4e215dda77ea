#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

class ShellEnv;

// The sign-in borrowed from the GitHub command-line tool: find `gh`, ask it for
// the token of the user's account. The token is held only by the caller; nothing
// here writes it anywhere, logs it or puts it into an error text. No state
// survives a call: each looks for `gh` again and runs it again. Await from the
// GUI thread; the `gh` run itself happens on the process runner's threads.
struct GhOptions {
    // Tried in order before the login shell's PATH.
    QStringList candidates = defaultGhCandidates();
    // Whether the login shell's PATH is searched when no candidate is there.
    bool searchShellPath = !ghOverride();
    // The web host given to `gh auth token --hostname`.
    QString host = defaultGhHost();
    double timeoutSeconds = 20;
    // Where the last-resort PATH lookup looks; none means ShellEnv::shared().
    ShellEnv* shellEnv = nullptr;

    // The usual install places of gh, the home folder's as the platform
    // reports it; only the override when there is one.
    static QStringList defaultGhCandidates();
    // The one gh to run instead of looking for one: QUILLMORE_GH when set
    // (read at each call). A demo run names its own gh here, so that the
    // user's gh, and with it the user's token, is never asked.
    static std::optional<QString> ghOverride();
    // "github.com", or QUILLMORE_GH_HOST when set (read at each call; tests only).
    static QString defaultGhHost();
};

// The first candidate that is an executable file for the current user, else
// `gh` on the login shell's PATH when that is searched, else none. Never fails.
QCoro::Task<std::optional<QString>> ghPath(GhOptions options = {});

// The token, without surrounding white space. Throws GitHubError: noCLI when no
// `gh` is found; message "gh didn't answer. …" when it passes its time limit;
// signedOut when it ends with another status than 0, prints nothing but white
// space, or cannot be started. Its standard error is not read.
QCoro::Task<QString> ghAuthToken(GhOptions options = {});
