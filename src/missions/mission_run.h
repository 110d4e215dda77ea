#pragma once

#include "missions/mission_log.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One run of a mission as its page shows it: what the person sent (the brief,
// or a later message) and the display rows of the agent's work that followed,
// up to the next message. A plain value; any thread.
struct MissionRun {
    QString id; // "brief" for the first run; the message line's id (upper-case UUID text) after
    QString verb; // "asked" for the first run, "followed up" after
    QString text;
    QDateTime at;
    QList<MissionLog::Row> rows; // never a Prompt row

    // Cuts `rows` at every message: the first run holds the brief and is dated
    // `firstAt`; each Prompt row starts the next. Never empty.
    static QList<MissionRun> split(const QList<MissionLog::Row>& rows, const QString& brief, const QDateTime& firstAt);

    // "12 steps · failed", "1 step · answered", "" for the rows of one run:
    // the step lines of its groups and its own step lines, then "failed" when
    // an error line stands on its own, else "answered" when the agent replied.
    static QString summary(const QList<MissionLog::Row>& rows);
};
