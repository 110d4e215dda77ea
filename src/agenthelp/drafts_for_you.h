#pragma once

#include "inbox/inbox_item.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class Defaults;
class FeatureGate;
class Inbox;
class ModelClock;
class ReviewDrafts;
class Session;

// Review drafts for the pull requests that wait on the user's review, made in
// the background while the setting "reviews.draftForYou" is on: after every
// stored refresh of the waiting items the qualifying pull requests are queued
// and one worker drafts them one at a time, at most ten a calendar day. A
// pull request is recorded as done ("reviews.draftForYou.done", kept 30
// days) before its draft starts, so a failed draft is not tried again soon.
// Nothing here shows a message: every unmet condition skips silently.
//
// GUI thread only.
class DraftsForYou final : public QObject {
    Q_OBJECT
public:
    DraftsForYou(ReviewDrafts& drafts, Inbox& inbox, Session& session, const FeatureGate& gate, ModelClock& clock,
        Defaults& defaults, QObject* parent = nullptr);

    bool isOn() const;
    // Turning it on moves "since" to now; turning it off keeps the record.
    void setOn(bool on);
    // When it was last turned on, as ISO 8601; none before that.
    std::optional<QString> since() const;
    // The pull requests drafted within 30 days, by key.
    QHash<QString, QDateTime> done() const;
    void markDone(const QString& key);
    int doneToday() const;
    // The pull requests that qualify now, in waiting order.
    QList<InboxItem> candidates() const;
    // The keys waiting for the worker, oldest first.
    const QStringList& queue() const { return m_queue; }
    bool isWorking() const { return m_working; }

    // Queues the candidates and starts the worker unless it runs.
    void draftReviews();

private:
    // Whether the drafts may go on: on, not showcase, not switched off, an
    // agent that can review read-only.
    bool allowed() const;
    static QCoro::Task<> drain(QPointer<DraftsForYou> self);

    ReviewDrafts& m_drafts;
    Inbox& m_inbox;
    Session& m_session;
    const FeatureGate& m_gate;
    ModelClock& m_clock;
    Defaults& m_defaults;
    QStringList m_queue;
    bool m_working = false;
};
