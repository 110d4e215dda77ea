#pragma once

#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "records/conversation.h"
#include "pulls/stack_pull.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Opener;
class Overlays;
class Repositories;
class Session;

// A stacked pull request's page going elsewhere in its stack: opening
// another pull request of the stack, and moving this one onto the default
// branch once the one underneath has merged. The move asks first, sends
// PATCH {"base": branch}, drops the repository's stack lists from the cache
// so that the reload asks GitHub again, says so, and awaits the page's
// reload; it runs neither the sync nor the waiting searches.
//
// Threads: GUI thread only; the tasks hold this object weakly.
class StackMove final : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;

    StackMove(Session& session, Repositories& repositories, Opener& opener, Overlays& overlays, Reload reload,
        QObject* parent = nullptr);

    // The caption beside the stack row: "changes since #N" while the pull
    // request underneath `number` in `stack` has not merged; none otherwise.
    static std::optional<QString> stackCaption(const QList<StackPull>& stack, qint64 number);

    // The page's conversation, repository and loaded pull request.
    void setPage(const Conversation& item, const GHRepo& repo, const std::optional<GHPull>& pull);

    // Opens pull request `number` of the page's repository: the listed
    // conversation when there is one, else fetched; nothing when neither.
    QCoro::Task<> openStackPull(qint64 number);
    // Asks "Move #N onto <default branch>?"; confirming starts the move.
    void confirmMove();
    // The move onto `branch`. Nothing without a client; a failure toasts
    // "Couldn't move it: " and the reason and reloads nothing.
    QCoro::Task<bool> moveOnto(QString branch);

private:
    Session& m_session;
    Repositories& m_repositories;
    Opener& m_opener;
    Overlays& m_overlays;
    Reload m_reload;
    Conversation m_item;
    GHRepo m_repo;
    std::optional<GHPull> m_pull;
};
