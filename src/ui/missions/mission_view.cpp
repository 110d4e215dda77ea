/*
 * Puts together the page of one mission and keeps the parts that come and go in step with it. The
 * page state and the actions are made first, because the header, footer, column and plan card work
 * on them; the widgets are then stacked in one vertical layout. A change of the mission or of the
 * one-place setting leads to refresh(), which updates the plan card, the footer and the message
 * box in turn. Showing and hiding the page switches the diff task. Without a mission there is no
 * column, and the text getters return empty strings.
 */
#include "ui/missions/mission_view.h"

#include "agents/mission_face.h"
#include "missions/live_diff_task.h"
#include "missions/mission_list.h"
#include "missions/mission_page_state.h"
#include "missions/mission_page_texts.h"
#include "model/navigation.h"
#include "ui/kit/bind.h"
#include "ui/kit/fade_edges.h"
#include "ui/missions/composer_view.h"
#include "ui/missions/mission_column.h"
#include "ui/missions/mission_footer.h"
#include "ui/missions/mission_header.h"
#include "ui/missions/mission_upper_sections.h"
#include "ui/missions/plan_review_card.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace {

// The braces fill the result by position, so the order here has to follow that of
// MissionPageServices.
MissionPageServices pageServices(const ComposerServices& services, Opener& opener, AgentPublish& publish)
{
    return {
        services.missions, services.composer, services.navigation, services.overlays, opener, services.gate, publish};
}

}

// Members are initialised in the order the header declares them: m_state has to stay declared
// before m_actions, and both before the header and footer that are handed *m_actions.
MissionView::MissionView(ComposerServices services, Opener& opener, AgentPublish& publish, ModelClock& clock,
    MissionFace* mission, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_mission(mission)
    , m_state(new MissionPageState(this))
    , m_actions(new MissionPageActions(pageServices(services, opener, publish), mission, *m_state, this))
    , m_diffTask(new LiveDiffTask(mission, {}, this))
    , m_header(new MissionHeader(*m_actions))
    , m_scroll(new QScrollArea)
    , m_upper(new MissionUpperSections(mission))
    , m_planSlot(new QWidget)
    , m_footer(new MissionFooter(*m_actions))
    , m_page(new QVBoxLayout(this))
{
    m_page->setContentsMargins(0, 0, 0, 0);
    m_page->setSpacing(0);
    m_page->addWidget(m_header);

    // 22 points here and the column's own 14 put the content 36 points in, like the footer.
    auto* scrollBox = new QWidget;
    auto* scrollSides = new QHBoxLayout(scrollBox);
    scrollSides->setContentsMargins(22, 0, 22, 0);
    scrollSides->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column takes the viewport's width, so its content wraps instead of running off to the
    // side, where no scroll bar would show it.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* planSides = new QVBoxLayout(m_planSlot);
    planSides->setContentsMargins(0, 0, 0, 0);
    // The column needs a mission to refer to. It is handed m_upper and m_planSlot as well, so
    // updatePlanCard() just fills or hides the slot and leaves the column alone.
    if (mission) {
        m_columnView = new MissionColumn({.mission = *mission,
            .state = *m_state,
            .session = services.session,
            .clock = clock,
            .timeLabel = [this](const QDateTime& at) { return timeLabel(at); },
            .upper = m_upper,
            .planReview = m_planSlot,
            .storedLog = services.missions.logs().storedLog(*mission)});
        m_scroll->setWidget(m_columnView);
        // setWidget turns the fill on; the page's own background shows through.
        m_columnView->setAutoFillBackground(false);
    }
    fadeEdges(m_scroll, 22, 24);
    m_page->addWidget(scrollBox, 1);
    m_page->addWidget(m_footer);

    // The inverted zero sets every flag, so no kind of mission change is passed over.
    if (mission)
        watch(this, mission->changes(), ~ChangeCoalescer::Flags(0), [this] { refresh(); });
    bind(this, services.navigation.changes(), Navigation::Change::onePlaceSetting, [this] { refresh(); });
}

QString MissionView::timeLabel(const QDateTime& at) const
{
    return m_mission ? MissionPageTexts::timeLabel(*m_mission, at) : QString();
}

QString MissionView::diffStat() const { return m_mission ? MissionPageTexts::diffStat(*m_mission) : QString(); }

void MissionView::toggleFolded(const QString& id)
{
    // Edits a copy and hands it back whole. With a and b folded, toggling a leaves b; toggling a
    // again finds nothing to remove and puts it back.
    QSet<QString> folded = m_state->foldedMessages();
    if (!folded.remove(id))
        folded.insert(id);
    m_state->setFoldedMessages(folded);
}

void MissionView::showEvent(QShowEvent* event)
{
    m_diffTask->setShown(true);
    QWidget::showEvent(event);
}

void MissionView::hideEvent(QHideEvent* event)
{
    m_diffTask->setShown(false);
    QWidget::hideEvent(event);
}

void MissionView::refresh()
{
    updatePlanCard();
    m_footer->refresh();
    updateComposer();
}

void MissionView::updatePlanCard()
{
    // plan() is tested along with planReady() because it is dereferenced below.
    const bool waiting = m_mission && m_mission->planReady() && m_mission->plan();
    if (!waiting) {
        // Deleted later: its own button may be what ran the plan.
        if (m_planCard) {
            m_planCard->hide();
            m_planCard->deleteLater();
        }
        // Cleared at once, so a plan that arrives before the deferred delete gets a new card and
        // not the one on its way out.
        m_planCard = nullptr;
        m_planSlot->hide();
        return;
    }
    // A card already in place takes the new plan, so it keeps its spot and is not rebuilt with
    // each mission change.
    if (m_planCard) {
        m_planCard->setPlan(*m_mission->plan());
    } else {
        m_planCard = new PlanReviewCard(*m_actions, *m_mission->plan());
        m_planSlot->layout()->addWidget(m_planCard);
    }
    m_planSlot->show();
}

void MissionView::updateComposer()
{
    const bool wanted = m_mission && m_actions->showsComposer();
    // refresh() runs on every mission change; a message box already there is left alone, so what
    // is being typed in it survives.
    if (wanted == (m_composer != nullptr))
        return;
    if (!wanted) {
        // The box exists here: the test above lets through only a difference between wanted and
        // present.
        m_composer->hide();
        m_composer->deleteLater();
        m_composer = nullptr;
        return;
    }
    // wanted implies a live mission, so it can be dereferenced.
    m_composer = new ComposerView(m_services, ComposerState::Place::mission, m_mission->repo(), m_mission);
    m_page->addWidget(m_composer);
}
