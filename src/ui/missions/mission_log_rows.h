#pragma once

#include "missions/mission_log.h"

#include <QDateTime>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

// A mission's log as chat rows, top to bottom: the person's messages on a
// wash, step groups as one summary line (a click unfolds or folds them),
// single lines wrapped whole (MissionLineRow), and the agent's reply
// on a card under its author (MissionSaidRow). Given the rows; it keeps no log
// of its own.
//
// Updating keeps every row whose content, time label and fold are unchanged,
// so a log that grows by a line makes only its last rows anew. GUI thread only.
class MissionLogRows : public QWidget {
    Q_OBJECT
public:
    // What the rows take from their page: the time label of an entry, and
    // the author of a reply given the agent its run named.
    struct Words {
        std::function<QString(const QDateTime&)> when;
        std::function<QString(const std::optional<QString>&)> speaker;
    };

    explicit MissionLogRows(QWidget* parent = nullptr);

    void setWords(Words words);
    // Shows `rows`, replies whose row id is in `folded` folded to one line.
    void setRows(const QList<MissionLog::Row>& rows, const QSet<QString>& folded = {});
    // The shown rows' ids, in order.
    QStringList rowIds() const;
    // How many rows the last setRows made anew (the others were kept).
    int madeByLastUpdate() const { return m_made; }

Q_SIGNALS:
    // A step group was clicked: the id of its first line.
    void groupToggled(QUuid firstLine);
    // A reply was folded or unfolded: its row id.
    void replyFoldToggled(const QString& rowId);

private:
    struct Shown {
        QString id;
        MissionLog::Row row;
        QString when;
        bool folded = false;
        QWidget* widget = nullptr;

        bool sameAs(const Shown& other) const;
    };
    QWidget* make(const Shown& shown);

    Words m_words;
    QList<Shown> m_shown;
    int m_made = 0;
};
