#pragma once

#include <QWidget>

class ComposerState;
class KitLabel;

// The line under the side panel's text box: agent, model and base branch
// with the key hint, in the first of three arrangements that fits the
// width: with the words "agent", "model" and "base"; without them; without
// the key hint too. GUI thread only.
class ComposerFooterLine : public QWidget {
    Q_OBJECT
public:
    explicit ComposerFooterLine(ComposerState& state, QWidget* parent = nullptr);

    // 1, 2 or 3: the arrangement shown.
    int variant() const { return m_variant; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void arrange();
    int needed(int variant) const;

    ComposerState& m_state;
    int m_variant = 1;
    KitLabel* m_agentWord;
    QWidget* m_agent;
    QWidget* m_modelGroup;
    KitLabel* m_modelWord;
    QWidget* m_model;
    KitLabel* m_baseWord;
    KitLabel* m_branch;
    KitLabel* m_keys;
};
