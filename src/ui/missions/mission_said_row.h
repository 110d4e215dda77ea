#pragma once

#include "missions/mission_log.h"
#include "ui/kit/chat_row_look.h"

#include <QWidget>

// An agent's reply on a message card: the author and time of a chat entry,
// then each of its lines as Markdown, 8 points apart. Folded, it is one muted
// line of its words, and a click anywhere on it unfolds it; unfolded, a click
// on the card's top strip ("Fold to one line") folds it. The row only reports
// the click; whoever keeps the folded set redraws it. GUI thread only.
class MissionSaidRow : public QWidget {
    Q_OBJECT
public:
    MissionSaidRow(const MissionLog::Said& said, ChatRowLook look, bool folded, QWidget* parent = nullptr);

    bool folded() const { return m_folded; }
    // The folded line's words (empty while unfolded).
    QString foldedText() const { return m_foldedText; }

Q_SIGNALS:
    void foldToggled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ChatRowLook m_look;
    bool m_folded;
    QString m_foldedText;
    QWidget* m_fold = nullptr;
};
