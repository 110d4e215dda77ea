#pragma once

#include "missions/mission_run.h"
#include "ui/missions/mission_log_rows.h"

#include <QSet>
#include <QWidget>

class ChatLineRow;

// One run in a mission's history. Folded, it is one fold row: "you", what
// was asked (one line) and the run's summary; a click opens it. Open, it is
// the person's message on a card (a click on its top strip folds the run)
// followed by the run's rows and 10 points of room. The view reports clicks
// and keeps no fold state itself. GUI thread only.
class MissionRunView : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString login; // the signed-in user's; empty when nobody is
        QString when; // the time label of the run's start
        bool open = false;
        QString hiddenReply; // the row id of the reply already shown above the history
        QSet<QString> folded;
    };

    explicit MissionRunView(MissionLogRows::Words words, QWidget* parent = nullptr);

    // Shows `run`; an unchanged head is kept, and the rows of an open run
    // update in place.
    void setRun(const MissionRun& run, const Look& look);
    bool isOpen() const { return m_open; }
    // The run's rows while open, else null.
    MissionLogRows* rows() const { return m_open ? m_rows : nullptr; }
    // The folded row while folded, else null.
    ChatLineRow* foldedRow() const { return m_open ? nullptr : m_folded; }

Q_SIGNALS:
    void toggled();
    void groupToggled(QUuid firstLine);
    void replyFoldToggled(const QString& rowId);

private:
    QString m_head; // what the head shows, to keep it when nothing changed
    bool m_open = false;
    QWidget* m_card = nullptr;
    ChatLineRow* m_folded = nullptr;
    MissionLogRows* m_rows;
};
