#pragma once

#include "pulls/page/conversation_detail.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>

struct AgentEntry;
class TimelineView;

// What the conversation shows of agents: the shell runs and the mission's
// entries in the timeline, the send-to-agent chips of other people's
// comments and their clicks, the actions under the mission's answers and
// the diffs the user opened under them. Kept up to date with the missions,
// the shell runs and the page's choices. GUI thread only.
class PageAgentWiring : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QCoro::Task<>()> reload; // the conversation again, after a post
        std::function<void()> fit; // the timeline's height follows what it shows
    };

    PageAgentWiring(ConversationDetail::Services services, ConversationDetail& detail, TimelineView& timeline,
        Hooks hooks, QObject* parent = nullptr);

    // The key of this conversation's typed commands.
    QString agentKey() const;
    void refreshEntries();
    void refreshChips();

private:
    void sendCommentToAgent(const QString& messageId);
    // The actions under an answer of the conversation's mission: post it,
    // and under the newest one, show its diff and push its work.
    QWidget* answerActions(const AgentEntry& answer);
    // Shows the mission's diff under each answer whose diff the user opened.
    void refreshDiffs();

    ConversationDetail::Services m_services;
    ConversationDetail& m_detail;
    ConversationData& m_data;
    PageChoices& m_choices;
    TimelineView& m_timeline;
    Hooks m_hooks;
    QMetaObject::Connection m_missionWatch; // the conversation's mission, for its agent entries
    QPointer<MissionFace> m_mission;
    QSet<QString> m_diffs; // answers whose diff the timeline shows
};
