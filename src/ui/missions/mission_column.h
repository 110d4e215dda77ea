#pragma once

#include "missions/mission_log.h"
#include "missions/mission_log_store.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>

#include <functional>

class MissionFace;
class MissionChanges;
class MissionLogRows;
class MissionPageState;
class MissionQueuedRows;
class MissionRunView;
class MissionSectionHeader;
class MissionStateLine;
class MissionWholeLog;
class ModelClock;
class QVBoxLayout;
class Session;

// The content of a mission page's scroll view: the page's upper sections
// (given), the state line, the agent's latest reply, the plan review (given;
// shown while a plan waits to run), the queued messages, the changes with
// notes on diff lines, and the history of runs with their steps and replies.
//
// It follows the mission's changes at most once a second (on the model
// clock), folding only the log's lines since the last prompt it saw (the
// whole log, older lines from the log file included), and each
// redraw keeps every section and row that did not change; a click on a fold
// redraws at once. Folded runs make no rows at all. The
// fold state and the notes live in the page's MissionPageState. GUI thread.
class MissionColumn : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        MissionFace& mission;
        MissionPageState& state;
        Session& session;
        ModelClock& clock;
        // The time label of an entry of the log; none labels nothing.
        std::function<QString(const QDateTime&)> timeLabel;
        QWidget* upper = nullptr; // the title and facts, made by the page
        QWidget* planReview = nullptr; // the plan review card, made by the page
        // Where the beginning of a restored mission's log is kept; the
        // column reads it as it opens and redraws once it is in.
        std::optional<MissionStoredLog> storedLog;
    };

    explicit MissionColumn(Setup setup, QWidget* parent = nullptr);

    // Redraws from the mission now, whatever the last redraw's time.
    void refresh();

    MissionStateLine* stateLine() const { return m_stateLine; }
    MissionLogRows* latestReply() const { return m_latest; }
    MissionChanges* changes() const { return m_changes; }
    MissionSectionHeader* historyHeader() const { return m_historyHeader; }
    // The runs' views, first to last.
    QList<MissionRunView*> runViews() const;

private:
    void scheduleRefresh();
    void toggleRun(const QString& id);
    void toggleGroup(QUuid firstLine);
    void toggleReply(const QString& rowId);
    QString login() const;

    MissionFace& m_mission;
    MissionPageState& m_state;
    Session& m_session;
    ModelClock& m_clock;
    std::function<QString(const QDateTime&)> m_timeLabel;
    QWidget* m_planReview;
    MissionWholeLog* m_log;
    MissionStateLine* m_stateLine;
    MissionLogRows* m_latest;
    MissionQueuedRows* m_queued;
    MissionChanges* m_changes;
    MissionSectionHeader* m_historyHeader;
    QVBoxLayout* m_runsColumn;
    MissionLog::Fold m_fold;
    QList<MissionRunView*> m_runs;
    QHash<QString, MissionRunView*> m_runsById;
    bool m_refreshDue = false;
    quint64 m_refreshes = 0;
    QDateTime m_lastRefresh;
};
