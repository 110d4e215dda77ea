/*
 * Holds the view state of one mission page, with each setter passing its field, the new value and
 * the matching change signal to assignProperty. The five values are independent of each other, so
 * setting one leaves the others as they are and needs no particular order.
 */
#include "missions/mission_page_state.h"

#include "core/property.h"

MissionPageState::MissionPageState(QObject* parent)
    : QObject(parent)
{
}

void MissionPageState::setOpenedSteps(const QSet<QUuid>& value)
{
    assignProperty(this, m_openedSteps, value, &MissionPageState::openedStepsChanged);
}

void MissionPageState::setFoldedMessages(const QSet<QString>& value)
{
    assignProperty(this, m_foldedMessages, value, &MissionPageState::foldedMessagesChanged);
}

void MissionPageState::setNotes(const QList<PendingComment>& value)
{
    assignProperty(this, m_notes, value, &MissionPageState::notesChanged);
}

void MissionPageState::setOpenRuns(const QSet<QString>& value)
{
    assignProperty(this, m_openRuns, value, &MissionPageState::openRunsChanged);
}

void MissionPageState::setPlanEdit(const std::optional<QString>& value)
{
    assignProperty(this, m_planEdit, value, &MissionPageState::planEditChanged);
}
