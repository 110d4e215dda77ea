#pragma once

#include "missions/mission_log.h"

#include <QWidget>

// A mission's log as rows, top to bottom: the person's messages on a wash,
// folded step groups with their summary (a click unfolds or folds them),
// single lines coloured by kind, and the agent's reply under its name.
// Given the rows; it keeps no log of its own. GUI thread only.
class MissionLogRows : public QWidget {
    Q_OBJECT
public:
    explicit MissionLogRows(QWidget* parent = nullptr);

    // Shows `rows`, replacing what was shown.
    void setRows(const QList<MissionLog::Row>& rows);
    // The shown rows' ids, in order.
    QStringList rowIds() const;

Q_SIGNALS:
    // A step group was clicked: the id of its first line.
    void groupToggled(QUuid firstLine);

private:
    QList<QWidget*> m_rows;
    QStringList m_ids;
};
