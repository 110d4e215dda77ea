#pragma once

#include "records/pending_comment.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// What one mission page remembers while it is shown: open step groups, folded
// agent messages, notes on diff lines waiting for the next follow-up, runs
// opened or closed against their default, and the plan being edited. Created
// empty with each page and never stored, so another mission starts afresh.
class MissionPageState : public QObject {
    Q_OBJECT
public:
    explicit MissionPageState(QObject* parent = nullptr);

    const QSet<QUuid>& openedSteps() const { return m_openedSteps; }
    void setOpenedSteps(const QSet<QUuid>& value);
    const QSet<QString>& foldedMessages() const { return m_foldedMessages; }
    void setFoldedMessages(const QSet<QString>& value);
    const QList<PendingComment>& notes() const { return m_notes; }
    void setNotes(const QList<PendingComment>& value);
    const QSet<QString>& openRuns() const { return m_openRuns; }
    void setOpenRuns(const QSet<QString>& value);
    const std::optional<QString>& planEdit() const { return m_planEdit; }
    void setPlanEdit(const std::optional<QString>& value);

Q_SIGNALS:
    void openedStepsChanged();
    void foldedMessagesChanged();
    void notesChanged();
    void openRunsChanged();
    void planEditChanged();

private:
    QSet<QUuid> m_openedSteps;
    QSet<QString> m_foldedMessages;
    QList<PendingComment> m_notes;
    QSet<QString> m_openRuns;
    std::optional<QString> m_planEdit;
};
