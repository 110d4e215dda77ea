#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Puts the `quillmore` command on the person's PATH: a symbolic link to this
// executable in the first folder that is on the PATH of their shell and
// writable by them (~/.local/bin first), else in /usr/local/bin through
// pkexec. Nothing is stored: whether it is installed is read from the file
// system each time. Every result is the sentence to show, or none when it
// went through.
//
// The privileged step is one fixed script of the system's sh, given the paths
// as arguments (never spliced into it), which acts from inside the folder
// checked before the password prompt or not at all. GUI thread; the awaits
// are the shell's PATH and pkexec.
class CommandInstall {
public:
    struct Options {
        QString helperPath; // what the link points at
        QString commandName; // the link's name
        QStringList candidates; // folders, in order of preference
        QString fallbackFolder; // where an administrator installs it
        std::function<QCoro::Task<QString>()> searchPath; // the PATH of the person's shell
        // Runs one command as the administrator: an absolute path, or a name
        // looked up in the system's own folders, never on PATH.
        QString privilegedProgram;
    };

    explicit CommandInstall(Options options);

    // This executable, named after this build, with the person's folders
    // and pkexec.
    static CommandInstall& system();

    // "quillmore-dev" for a development build (an identifier ending in
    // ".dev"), "quillmore" otherwise. Pure.
    static QString commandName(const QString& identifier);

    const QString& name() const { return m_options.commandName; }

    // Where a link of this build's name into the helper is, among the
    // candidate folders and the fallback; none when there is none. A link
    // under another build's name does not count: uninstalling would leave it.
    std::optional<QString> installedPath() const;
    // Whether `path` is a symbolic link that resolves to the helper
    // (relative destinations and further links followed).
    bool isOurLink(const QString& path) const;
    // The first candidate folder that is on the shell's PATH (exact text)
    // and writable.
    QCoro::Task<std::optional<QString>> writableFolderOnPath() const;

    // Makes the link, or refreshes it in a folder the person may write; in
    // the administrator's folder a link already ours is left as it is.
    // Something else at its place is left alone and named.
    QCoro::Task<std::optional<QString>> install() const;
    // Removes the link of this build's name, as the administrator when the
    // person can't.
    QCoro::Task<std::optional<QString>> uninstall() const;

private:
    // Why the administrator may not make `link` in `folder`: the folder is a
    // link, or something not ours is at the link's place. None when it may.
    std::optional<QString> administratorPlaceRefused(const QString& folder, const QString& link) const;
    // Runs the program named first, looked up in the system's own folders
    // (never on PATH), through the privileged program; none when it went
    // through, else what to show.
    QCoro::Task<std::optional<QString>> runPrivileged(QStringList arguments) const;

    Options m_options;
};
