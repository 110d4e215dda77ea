#pragma once

#include "records/conversation.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class AgentPublish;
class MissionFace;
class QLabel;
class StyledButton;
class TipHover;

// The actions at the foot of an agent's answer in a conversation. Under the
// answer of the mission's latest run, once the mission stopped with changes:
// show or hide its diff, and push its work (after its confirmation) when the
// page lets the user. Under every answer: post it as the user's comment until
// it was posted ("posted ✓" after). Each button that asks first is the anchor
// of its confirmation card. It follows the mission's changes. GUI thread.
class AgentAnswerActions : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString answer;
        Conversation item;
        bool last = false; // the answer of the mission's latest run
        bool canPush = false; // the page lets the user push the mission's work
        std::function<QCoro::Task<>()> reload; // after a post
        std::function<void()> toggleDiff;
    };

    AgentAnswerActions(MissionFace* mission, AgentPublish& publish, Inputs inputs, QWidget* parent = nullptr);

    // Whether the mission's work may be pushed from here now.
    static bool offersPush(const MissionFace& mission, bool canPush);
    // "push to #12", "push to its pull request" or "open pull request".
    static QString pushLabel(const MissionFace& mission);
    // "1 file changed on this computer", "3 files changed on this computer".
    static QString diffTip(qsizetype files);

    // Whether the mission's diff shows under the answer: the diff button reads "hide diff".
    void setDiffShown(bool shown);

    StyledButton* diffButton() const { return m_diff; }
    StyledButton* pushButton() const { return m_push; }
    StyledButton* postButton() const { return m_post; }

private:
    void refresh();

    QPointer<MissionFace> m_mission;
    AgentPublish& m_publish;
    Inputs m_inputs;
    bool m_diffShown = false;
    StyledButton* m_diff;
    TipHover* m_diffTip = nullptr;
    StyledButton* m_push;
    StyledButton* m_post;
    QLabel* m_posted;
};
