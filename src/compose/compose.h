#pragma once

#include "compose/new_thread.h"
#include "compose/gh_created.h"
#include "compose/recent_push.h"
#include "github/github.h"
#include "github/gh_repo.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class Defaults;
class ModelClock;
class Opener;
class Overlays;
class Repositories;
class Session;

// The compose feature's state and verbs: which new-thread panel is open, the
// branches the user pushed lately without a pull request (newest first, one
// per branch, at most 30; emptied when another repository is selected), and
// the requests that open a new issue or pull request on the current
// repository (the selected one, else the first).
//
// Every write to GitHub ends in a toast and keeps `busy` on the overlays
// while it runs; a create then syncs and selects the new conversation.
// Dismissed pushes are stored in `defaults` under "dismissedPushes".
//
// GUI thread only. Tasks check that the object still lives after each await.
class Compose : public QObject {
    Q_OBJECT
public:
    Compose(Session& session, Repositories& repositories, Overlays& overlays, Opener& opener, ModelClock& clock,
        Defaults& defaults, QObject* parent = nullptr);

    // The kind of the open panel; none while it is closed.
    const std::optional<NewThread>& newThread() const { return m_newThread; }
    void setNewThread(const std::optional<NewThread>& value);
    const QList<RecentPush>& recentPushes() const { return m_recentPushes; }
    void setRecentPushes(const QList<RecentPush>& value);

    // The repository the panel and the creates work on.
    std::optional<GHRepo> targetRepo() const;
    // Opens the panel for `kind` (closing any dropdown); nothing without a
    // repository.
    void openNewThread(const NewThread& kind);

    // POSTs the issue ("body", "labels" and "assignees" only when not empty)
    // and answers whether GitHub made it. False at once, sending nothing,
    // without a client or a repository.
    QCoro::Task<bool> createIssue(QString title, QString body, QStringList labels, QStringList assignees);
    // POSTs the pull request with all five members; on success the head's
    // recent push goes away.
    QCoro::Task<bool> createPullRequest(QString head, QString base, QString title, QString body, bool draft);

    // Hides the push of `branch` at `sha` until the branch moves on.
    void dismissPush(const QString& branch, const QString& sha);
    // Asks GitHub for the current repository's newest branches and keeps
    // those worth a pull request. Without a client, a repository, push
    // permission or a signed-in login the list empties; a failed query or a
    // reply for a repository no longer current leaves it as it was.
    QCoro::Task<> loadRecentPushes();

Q_SIGNALS:
    void newThreadChanged();
    void recentPushesChanged();

private:
    // Posts `request` to `path` with the busy line on; a failure's sentence
    // goes to the toast. The created item, or none on failure or when this
    // went away meanwhile.
    QCoro::Task<std::optional<GHCreated>> postCreation(GitHub gh, QString path, QJsonObject request);
    // Syncs, then selects the new item, fetching it to the front of the
    // list when the sync did not bring it.
    QCoro::Task<> openCreatedThread(qint64 number, QString fullName);

    Session& m_session;
    Repositories& m_repositories;
    Overlays& m_overlays;
    Opener& m_opener;
    ModelClock& m_clock;
    Defaults& m_defaults;
    std::optional<NewThread> m_newThread;
    QList<RecentPush> m_recentPushes;
};
