#pragma once

#include "records/conversation.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class MissionFace;
class Overlays;
class PullActions;

// The confirmations before an agent's work leaves this computer from a
// conversation's page: pushing a mission's changes (pushConfirmation's card,
// or its toast when nothing can be pushed) and posting an agent's answer as
// the user's comment. Nothing is pushed or posted before the user confirms.
//
// GUI thread only; the confirmed work runs as a task that holds the mission
// weakly.
class AgentPublish final : public QObject {
    Q_OBJECT
public:
    AgentPublish(Overlays& overlays, PullActions& actions, QObject* parent = nullptr);

    // Opens the push card for `mission`, or says on the toast why there is
    // nothing to push. Confirmed, the work is pushed onto the pull request
    // (or a new one opened) and `pushed` tells the root to sync.
    void confirmPush(MissionFace* mission);

    // Opens the card that posts `answer` on `item` as the user's comment.
    // Confirmed and posted, the mission records the answer's snippet and
    // `posted` runs (the page's reload).
    void confirmPost(
        const QString& answer, MissionFace* mission, const Conversation& item, std::function<QCoro::Task<>()> posted);

    // The answer as the mission records it: trimmed of blanks and line breaks
    // at both ends, its first 160 characters.
    static QString snippet(const QString& answer);
    // The post card's anchor: "post-", the mission's id, "-" and a hash of
    // the snippet, the same for the button that asks.
    static QString postAnchor(const MissionFace& mission, const QString& answer);

Q_SIGNALS:
    // A confirmed push ended; `toTarget` when it went to the pull request the
    // mission works on, so the waiting searches run again too.
    void pushed(bool toTarget);

private:
    static QCoro::Task<> push(QPointer<AgentPublish> self, QPointer<MissionFace> mission);
    static QCoro::Task<> post(QPointer<PullActions> actions, QPointer<MissionFace> mission, Conversation item,
        QString answer, std::function<QCoro::Task<>()> posted);

    Overlays& m_overlays;
    PullActions& m_actions;
};
