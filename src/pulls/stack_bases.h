#pragma once

#include "records/conversation.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class Inbox;
class ModelClock;
class Repositories;
class Session;

// Keeps Repositories::stackBases: for every open pull request the lists show
// (the waiting items, then the shown repository's conversations, the first
// 80), the number of the open pull request whose head branch is its base.
// One GraphQL query asks for all of them, with an alias per repository and
// per pull request; a burst of list changes leads to one query a second
// after the last (one wait at a time, its end moved by every change), and the
// same pull requests are not asked about again within 120 seconds of a good
// answer.
//
// A reply to a refresh older than one whose outcome was already stored is
// dropped, so an answer that arrives late never overwrites newer bases.
// Failures leave the map as it was and are not shown. Nothing is asked
// without a client or in showcase mode.
//
// GUI thread only; time comes from the ModelClock. The pending wait holds
// the object weakly.
class StackBases final : public QObject {
    Q_OBJECT
public:
    StackBases(
        Session& session, Repositories& repositories, const Inbox& inbox, ModelClock& clock, QObject* parent = nullptr);
    ~StackBases() override;

    // The lists changed: (re)starts the one-second wait, then refreshes.
    void schedule();
    // Asks GitHub now, under the 120-second rule. Never throws.
    QCoro::Task<> refresh();

    // The query for these pull-request numbers by repository full name:
    // aliases "r" + the repository's place in name order and "p" + the
    // number; a name that is not owner/name is left out, its place used up.
    static QString query(const QMap<QString, QList<qint64>>& numbers);

private:
    Session& m_session;
    Repositories& m_repositories;
    const Inbox& m_inbox;
    ModelClock& m_clock;
    // One wait at a time: a change while it runs moves its end.
    void waitUntilDue(qint64 ms);
    bool m_waiting = false;
    QDateTime m_due;
    QStringList m_lastKeys;
    std::optional<QDateTime> m_lastRefresh;
    // Refreshes started, and the newest whose outcome is stored.
    quint64 m_started = 0;
    quint64 m_stored = 0;
};
