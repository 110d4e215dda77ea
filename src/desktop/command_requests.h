#pragma once

#include "desktop/command_request.h"
#include "github/gh_repo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class ChangesRequests;
class Compose;
class Defaults;
class MissionComposer;
class ModelClock;
class Navigation;
class Opener;
class Overlays;
class Repositories;
class Session;

// What the `quillmore` command asks of the running application: it reads
// the request a "quillmore://_cli/<uuid>" link names, brings the window
// forward and carries the request out, at once when the person is signed in
// and the repositories are loaded, otherwise as soon as they are (requests
// that arrive earlier wait in `queue`, in memory only).
//
// The actions: "open" shows Changes for the clone; "review" starts the
// agent's review of its local changes, or with a number shows that pull
// request; "pr" shows the branch's pull request (the new pull-request panel
// when it has none); "ask" fills the mission composer. Each first opens the
// repository and remembers the clone's folder when its origin names it.
//
// GUI thread only; the tasks hold the object weakly.
class CommandRequests final : public QObject {
    Q_OBJECT
public:
    // The open pull request of a branch.
    struct BranchPull {
        qint64 number = 0;
        QString title;
        QString htmlUrl;

        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"number">(&BranchPull::number),
                jsonField<"title">(&BranchPull::title),
                jsonField<"htmlUrl">(&BranchPull::htmlUrl),
            };
        }
        friend bool operator==(const BranchPull&, const BranchPull&) = default;
    };

    struct Services {
        Session& session;
        Repositories& repositories;
        Navigation& navigation;
        Overlays& overlays;
        Opener& opener;
        Compose& compose;
        MissionComposer& composer;
        ChangesRequests& changes;
        Defaults& defaults;
        ModelClock& clock;
    };

    // `folder`: where requests are read from; commandRequestsFolder() unless given.
    explicit CommandRequests(Services services, QString folder = commandRequestsFolder(), QObject* parent = nullptr);

    const QList<CommandRequest>& queue() const { return m_queue; }

    // A link whose host is "_cli": its first path part names the request.
    // No request (a bad id, a file that is missing, refused or too old):
    // nothing happens at all.
    void handleCommandURL(const QUrl& url);
    // Runs every queued request, in arrival order, once the session is ready
    // and the repositories are loaded; otherwise they keep waiting.
    void drainQueue();
    // Carries out one request. Never throws.
    QCoro::Task<> run(CommandRequest request);
    // The open pull request whose head is `branch`; none without a client,
    // a branch, on the default branch, or when the lookup fails.
    QCoro::Task<std::optional<BranchPull>> findBranchPull(GHRepo repo, std::optional<QString> branch);

private:
    bool isReady() const;
    QCoro::Task<> openBranchPull(GHRepo repo, std::optional<QString> branch);
    QCoro::Task<> openNumberedPull(GHRepo repo, qint64 number);
    QCoro::Task<> ask(GHRepo repo, CommandRequest request);
    void showChanges();

    Services m_s;
    QString m_folder;
    QList<CommandRequest> m_queue;
};
