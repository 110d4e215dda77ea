#pragma once

#include "github/gh_repo.h"
#include "records/conversation.h"
#include "workingcopy/local_app.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Overlays;

// Local checkouts of pull requests, one folder each (pullCheckoutPath): a
// worktree of the user's clone of the repository (or of the managed clone,
// made when the user has none), checked out with `gh pr checkout`, reused and
// fast-forwarded while it holds no work of the user's, then opened in an
// editor or terminal or shown in the file manager. Progress and outcome go to
// the toast line.
//
// Outside text never steers git or gh: every run is an argument list, git
// names its folder with "-C", the folder and the fallback branch "pr-<number>"
// are formed from the number, and files reach an app as absolute paths inside
// the folder.
//
// A checkout is removed only once git has confirmed it holds no uncommitted
// work, and it goes to the Trash rather than being deleted; when git can't
// answer, nothing is touched and the failure is reported.
//
// GUI thread only; the tasks hold the object weakly. Failures are thrown as
// GitHubError messages, or std::system_error for the file system's.
class PullCheckouts : public QObject {
    Q_OBJECT
public:
    // How a checkout leaves the application; the defaults open the app
    // (LocalApp::open) and ask the desktop's file manager to show the folder.
    struct Launcher {
        std::function<void(const LocalApp& app, const QString& folder, const QStringList& files)> open;
        std::function<void(const QString& folder)> reveal;
    };

    explicit PullCheckouts(Overlays& overlays, Launcher launcher = {}, QObject* parent = nullptr);

    // Toasts "Checking out #N…", makes or updates the checkout, opens it in
    // `app` with the first five of `files` (none: shows the folder), and
    // toasts where it is; a failure is toasted instead. The overlays are busy
    // meanwhile.
    QCoro::Task<> openCheckout(Conversation item, GHRepo repo, std::optional<LocalApp> app, QStringList files);
    // Removes the checkout; toasts the outcome.
    QCoro::Task<> removeCheckout(Conversation item, GHRepo repo);

    // The checkout of pull request `number`, made when missing (worktree,
    // then `gh pr checkout`, then again on the branch "pr-<number>"), else
    // fast-forwarded while clean; returns its folder. Holds the repository's
    // RepoGate throughout.
    static QCoro::Task<QString> checkOutPull(GHRepo repo, qint64 number);
    // Moves the checkout to the Trash once git confirms it is clean, prunes
    // its worktree from the clone and deletes the branch "pr-<number>"
    // unless it holds commits its upstream lacks.
    static QCoro::Task<> removePullCheckout(QString fullName, qint64 number);

private:
    Overlays& m_overlays;
    Launcher m_launcher;
};
