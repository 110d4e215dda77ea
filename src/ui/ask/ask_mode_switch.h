#pragma once

#include <QWidget>

#include <optional>

class PlainButton;
class TipHover;

// The ask box's two-way switch: "›" asks the agent, "$" runs a command.
// Pressing a segment chooses its mode (chosen() tells the box). GUI thread.
class AskModeSwitch final : public QWidget {
    Q_OBJECT
public:
    explicit AskModeSwitch(QWidget* parent = nullptr);

    bool shell() const { return m_shell; }
    void setShell(bool shell);
    // The "›" segment's tip names the agent that answers.
    void setAgent(const std::optional<QString>& agentId);
    PlainButton* segment(bool shell) const { return shell ? m_run : m_ask; }

Q_SIGNALS:
    void chosen(bool shell);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlainButton* makeSegment(bool shell, const QString& glyph);

    bool m_shell = false;
    PlainButton* m_ask;
    PlainButton* m_run;
    TipHover* m_askTip = nullptr;
};
