/*
 * Feeds a mission's diff into a DiffView and keeps the view's height fitted to it. A diff change
 * runs refresh, which hands over fresh inputs and then fits. Height changes that start in the view
 * itself are caught by the event filter on the view and its viewport.
 */
#include "ui/page/agent_answer_diff.h"

#include "agents/mission_face.h"
#include "ui/diff/diff_height.h"
#include "ui/diff/diff_view.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

const LineNoteWords noteWords{
    QStringLiteral("for the agent's follow-up"), QStringLiteral("add note"), QStringLiteral("note"), false};

}

AgentAnswerDiff::AgentAnswerDiff(MissionFace& mission, ModelClock& clock, QWidget* parent)
    : QWidget(parent)
    , m_mission(&mission)
    , m_view(new DiffView(clock))
{
    setObjectName(QStringLiteral("agent-answer-diff"));
    m_view->setAccessibleName(QStringLiteral("The agent's changes"));
    bareColumn(this, 0)->addWidget(m_view);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    bind(this, mission.changes(), MissionFace::Change::diff, [this] { refresh(); });
    refresh();
}

void AgentAnswerDiff::refresh()
{
    // Once the mission is gone, the view keeps the last diff it was given.
    if (!m_mission)
        return;
    DiffView::Inputs in;
    in.lines = m_mission->diff();
    in.rowsFirst = true;
    in.notes.words = noteWords;
    m_view->setInputs(in);
    fit();
}

void AgentAnswerDiff::fit() { fitDiffHeight(*m_view, DiffFit::CappedToWindow); }

bool AgentAnswerDiff::eventFilter(QObject* watched, QEvent* event)
{
    // A fold or a new width changes the diff's height, fitted once the paint is over.
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fit();
    // Paint events of a scroll area arrive at its viewport, hence the second filter. The queued
    // call runs after the paint returns, so the view isn't resized in the middle of painting, and
    // Qt drops it if this widget is destroyed first.
    if (watched == m_view->viewport() && event->type() == QEvent::Paint)
        QMetaObject::invokeMethod(this, &AgentAnswerDiff::fit, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}
