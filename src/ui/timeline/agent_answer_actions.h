#pragma once

#include "records/conversation.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class AgentPublish;
class Mission;
class QLabel;
class StyledButton;

// The actions at the foot of the agent's newest answer in a conversation:
// push the mission's work (after its confirmation) while the finished mission
// has changes the page lets the user push, and post the answer as the user's
// comment until it was posted ("posted ✓" after). Each button is the anchor
// of its confirmation card. It follows the mission's changes. GUI thread.
class AgentAnswerActions : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString answer;
        Conversation item;
        bool canPush = false; // the page lets the user push the mission's work
        std::function<QCoro::Task<>()> reload; // after a post
    };

    AgentAnswerActions(Mission* mission, AgentPublish& publish, Inputs inputs, QWidget* parent = nullptr);

    // Whether the mission's work may be pushed from here now.
    static bool offersPush(const Mission& mission, bool canPush);
    // "push to #12", "push to its pull request" or "open pull request".
    static QString pushLabel(const Mission& mission);

    StyledButton* pushButton() const { return m_push; }
    StyledButton* postButton() const { return m_post; }

private:
    void refresh();

    QPointer<Mission> m_mission;
    AgentPublish& m_publish;
    Inputs m_inputs;
    StyledButton* m_push;
    StyledButton* m_post;
    QLabel* m_posted;
};
