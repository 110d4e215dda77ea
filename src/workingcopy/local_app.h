#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An editor or terminal that can open a local folder: `id` names it for the
// `openWith` setting, `cli` is the program started on the PATH, and
// `desktopEntry` the desktop entry ("code.desktop") through which it opens
// when that program is not on the PATH. A plain value.
//
// Programs always start from argument lists, never through a shell. GUI thread.
struct LocalApp {
    QString id;
    QString name;
    bool terminal = false;
    std::optional<QString> cli;
    std::optional<QString> desktopEntry{};

    // Every program the application knows, editors before terminals.
    static const QList<LocalApp>& known();
    // The known programs found on the PATH or as desktop entries, in table
    // order; asked anew on every call.
    static QList<LocalApp> installed();
    // Of `apps`, the one whose id is `saved`, else the first; none when empty.
    static std::optional<LocalApp> preferred(const QList<LocalApp>& apps, const std::optional<QString>& saved);
    // The installed program last opened with (`openWith`), else the first installed.
    static std::optional<LocalApp> preferred();

    // Whether the program can be started here.
    bool isInstalled() const;
    // Opens `folder` in the program, with those of `files` (relative to the
    // folder) that exist inside it when it is an editor whose program is on
    // the PATH; a terminal opens in the folder. Remembers the program under
    // `openWith`. A program that is not installed opens nothing and is not
    // remembered; false then, or when it could not start.
    bool open(const QString& folder, const QStringList& files) const;

    friend bool operator==(const LocalApp&, const LocalApp&) = default;
};

// The folder of a pull request's local checkout: "reviews/<owner>/<name>/
// pr-<number>" in the application's data folder, the name's case kept; none
// for a name that is not owner/name or a number below 1.
std::optional<QString> pullCheckoutPath(const QString& fullName, qint64 number);
