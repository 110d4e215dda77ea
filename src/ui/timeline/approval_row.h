#pragma once

#include "pulls/timeline/agent_approval.h"

#include <QWidget>

class QLabel;
class StyledButton;

// The foot of an agent run's card when the agent was refused commands: "!",
// who needs the person's OK for which command, and, when the commands can be
// narrowed to something safe to allow, the button that allows them and asks
// the agent to try again. It shows what it is given; the button only asks.
// GUI thread only.
class ApprovalRow final : public QWidget {
    Q_OBJECT
public:
    ApprovalRow(
        const CommandApproval& approval, const QString& agent, const QString& repoFullName, QWidget* parent = nullptr);

    // For tests: the message as shown, and the button (none without one).
    QString message() const;
    StyledButton* button() const { return m_button; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void allowRequested(const CommandApproval& approval);

private:
    CommandApproval m_approval;
    QLabel* m_message;
    StyledButton* m_button = nullptr;
};
