#pragma once

#include "github/gh_repo.h"
#include "inbox/conversation.h"
#include "workingcopy/local_app.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Overlays;

// Local checkouts of pull requests, one folder each (pullCheckoutPath): the
// pull request's head is fetched from the repository's clone address into a
// repository of its own, reused and fast-forwarded while it has no changes of
// the user's, then opened in an editor or terminal, or shown in the file
// manager. Progress and outcome go to the toast line.
//
// Outside text never steers git: every run is an argument list with the
// folder as the value of "-C", the address comes after "--" and must be an
// https or file address, the number forms the only ref names, and the
// changed files reach the app as absolute paths inside the folder.
//
// GUI thread only; the tasks hold the object weakly.
class PullCheckouts : public QObject {
    Q_OBJECT
public:
    // How a checkout leaves the application; the defaults start the program
    // detached and ask the desktop to show the folder.
    struct Launcher {
        // Starts `program` with `arguments` in `folder`; false when it could not start.
        std::function<bool(const QString& program, const QStringList& arguments, const QString& folder)> start;
        std::function<void(const QString& folder)> reveal;
        // The checkout folder of a pull request; none when there can be none.
        std::function<std::optional<QString>(const QString& fullName, qint64 number)> folderOf;
    };

    // What a checkout or removal that failed says, for the toast line.
    struct Failure {
        QString text;
    };

    explicit PullCheckouts(Overlays& overlays, Launcher launcher = {}, QObject* parent = nullptr);

    // Toasts "Checking out #N…", makes or updates the checkout, opens it in
    // `app` with the first five changed files that exist there (none: shows
    // the folder), and toasts where it is; a failure is toasted instead.
    QCoro::Task<> openCheckout(Conversation item, GHRepo repo, std::optional<LocalApp> app, QStringList files);
    // Deletes the checkout unless it holds changes; toasts the outcome.
    QCoro::Task<> removeCheckout(Conversation item, GHRepo repo);

    // The checkout of pull request `number` from `address` in `folder`:
    // made when missing, else fast-forwarded while clean (an update that
    // fails leaves it as it was). Throws Failure.
    static QCoro::Task<> checkOut(QString address, qint64 number, QString folder);
    // Throws Failure when the checkout holds changes or cannot go.
    static QCoro::Task<> remove(QString folder);
    // The changed files to hand to an app: the first five that exist inside
    // `folder`, as absolute paths.
    static QStringList filesToOpen(const QString& folder, const QStringList& files);

private:
    Overlays& m_overlays;
    Launcher m_launcher;
};
