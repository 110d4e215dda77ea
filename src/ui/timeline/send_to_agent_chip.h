#pragma once

#include <QWidget>

class StyledButton;

// The end of someone else's comment in a conversation: "▶ send to claude",
// a button seen and clickable only while the pointer is over the comment's
// row, or, once the comment went to the agent, the green "▶ sent to claude",
// shown all the time. It decides nothing: a click only asks.
// GUI thread only.
class SendToAgentChip final : public QWidget {
    Q_OBJECT
public:
    SendToAgentChip(const QString& agent, bool sent, QWidget* parent = nullptr);

    // The row under the pointer is the chip's: the button shows and works.
    void setRowHovered(bool hovered);
    QString agent() const { return m_agent; }
    bool sent() const { return m_sent; }
    QString text() const;
    // The button while the comment was not sent; none after.
    StyledButton* button() const { return m_button; }

    // How wide the chip is for this agent and state.
    static double widthFor(const QString& agent, bool sent);
    static constexpr double chipHeight = 22;

Q_SIGNALS:
    void sendRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_agent;
    bool m_sent;
    StyledButton* m_button = nullptr;
};
