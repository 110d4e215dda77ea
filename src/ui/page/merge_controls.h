#pragma once

#include "inbox/conversation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ConversationDetail;
class FeatureGate;
class ModelClock;
class Opener;
class Overlays;
class PullActions;
class Repositories;

// The page's write actions on a pull request's merge state: merge (method,
// automatic merge, branch deletion), add to and remove from the merge queue,
// switch auto-merge off, update the branch, revert and the draft switch.
// Those that need consent put a card on the overlays, anchored at the header
// action ("action-merge", "action-update", "action-revert"), holding what
// the page showed when it opened; a later refresh does not change an open
// card. The confirmed work runs as a task that holds copies of what it needs
// and the page weakly: it runs to its end when the page goes, and reloads
// the page only while it is there.
//
// GUI thread only; the services outlive every task.
class MergeControls final : public QObject {
    Q_OBJECT
public:
    struct Services {
        PullActions& actions;
        Overlays& overlays;
        const FeatureGate& features;
        Repositories& repositories;
        Opener& opener;
        ModelClock& clock;
    };

    MergeControls(Services services, ConversationDetail& page, QObject* parent = nullptr);

    // The merge button and key: remembers the head commit seen, then asks.
    void merge();
    // The merge card, or the merge-queue card when the base uses a queue.
    void mergeAction();
    void queueAction();
    void updateAction();
    // Without asking.
    void dequeueAction();
    void autoMergeOffAction();

private:
    // The tasks outlive this object: they take the services and the page
    // weakly, never `this`.
    struct Merge;
    static QCoro::Task<> runMerge(Services services, Merge merge);
    static QCoro::Task<> runQueue(Services services, QPointer<ConversationDetail> page, Conversation item,
                                  QString nodeId, QString base, std::optional<QString> expectedHead);
    static QCoro::Task<> runUpdate(Services services, QPointer<ConversationDetail> page, Conversation item,
                                   QString base, std::optional<QString> head);
    static QCoro::Task<> runDequeue(Services services, QPointer<ConversationDetail> page, Conversation item,
                                    QString nodeId, QString base);
    static QCoro::Task<> runAutoMergeOff(Services services, QPointer<ConversationDetail> page, Conversation item,
                                         QString nodeId, std::optional<QString> method);

    Services m_services;
    QPointer<ConversationDetail> m_page;
};
