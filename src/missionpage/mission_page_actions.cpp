/*
 * Turns the controls of one mission's page into calls on the mission list, the composer, the
 * overlays, the opener and the publisher. The mission is held weakly, so the actions that need it
 * first check that it still exists. Plan runs pass runsAllowed before they start, and the plan
 * edit and the notes live in the page state, where an action takes them out before handing them
 * on.
 */
#include "missionpage/mission_page_actions.h"

#include "agenthelp/agent_publish.h"
#include "agents/mission_face.h"
#include "core/spawn.h"
#include "missions/follow_up_notes.h"
#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "missions/mission_page_state.h"
#include "missions/mission_page_texts.h"
#include "model/confirm_request.h"
#include "model/feature_gate.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"

MissionPageActions::MissionPageActions(
    MissionPageServices services, MissionFace* mission, MissionPageState& state, QObject* parent)
    : QObject(parent)
    , m_s(services)
    , m_mission(mission)
    , m_state(state)
{
}

bool MissionPageActions::onePlace() const
{
    // The same condition by which MissionComposer::openMission picks the missions screen over the
    // side panel; the two must agree, or the page and the composer would differ on where the
    // message box is.
    return m_s.navigation.onePlaceSetting() || m_s.navigation.isComingSoon(AppSection::missions);
}

bool MissionPageActions::showsComposer() const
{
    return m_mission && MissionPageTexts::showsComposer(*m_mission, onePlace());
}

void MissionPageActions::stop()
{
    if (m_mission)
        m_mission->stop(false);
}

void MissionPageActions::askDiscard()
{
    if (!m_mission)
        return;
    ConfirmRequest request;
    request.title = QStringLiteral("Discard this mission?");
    request.warning = m_mission->deleteWarning();
    request.message = m_mission->deleteDetail();
    request.confirm = QStringLiteral("discard");
    request.destructive = true;
    request.anchor = MissionPageTexts::anchorId(QStringLiteral("discard"), *m_mission);
    // The card may be confirmed long after it was shown. The action holds its own weak pointer and
    // does nothing if the mission has gone by then.
    const QPointer<MissionFace> mission = m_mission;
    MissionList* list = &m_s.missions;
    request.action = [list, mission] {
        if (mission)
            spawn(list->deleteMission(mission), list, QStringLiteral("discarding a mission"));
    };
    m_s.overlays.setConfirm(std::make_shared<ConfirmRequest>(std::move(request)));
}

bool MissionPageActions::runsAllowed()
{
    // The order matters: if the section refuses, the missions switch isn't asked at all.
    return m_s.navigation.ensureSectionAvailable(AppSection::missions)
        && m_s.gate.allows(Feature::missions, std::nullopt);
}

void MissionPageActions::runPlan()
{
    if (m_mission && runsAllowed())
        m_s.missions.continueMission(m_mission, std::nullopt);
}

void MissionPageActions::runPlanFromCard()
{
    // The cap is checked before the edit is touched, because clearing the edit below would lose
    // the person's text on a refused run.
    if (!m_mission || !runsAllowed() || m_s.missions.capRefuses(*m_mission, m_mission->agent()))
        return;
    std::optional<QString> edit = m_state.planEdit();
    // With the plan "Step one", an edit of "Step one" plus a line break trims to the same text and
    // is dropped, so the run gets no edit. A real change is passed on untrimmed.
    if (edit && edit->trimmed() == m_mission->plan().value_or(QString()))
        edit.reset();
    m_state.setPlanEdit(std::nullopt);
    m_s.missions.continueMission(m_mission, edit);
}

void MissionPageActions::editPlan()
{
    // Editing starts from a copy of the plan; without a plan there is nothing to edit and the
    // state stays as it is.
    if (m_mission && m_mission->plan())
        m_state.setPlanEdit(m_mission->plan());
}

void MissionPageActions::cancelEdit() { m_state.setPlanEdit(std::nullopt); }

void MissionPageActions::openMission()
{
    if (m_mission)
        m_s.composer.openMission(m_mission);
}

void MissionPageActions::notesAsFollowUp()
{
    if (!m_mission || m_state.notes().isEmpty())
        return;
    // Built before the notes are emptied, since the text is made from them.
    const QString text = notesFollowUpText(m_state.notes(), m_mission->diff());
    m_state.setNotes({});
    // The mission's box takes a draft only once it is the box the composer continues.
    m_s.composer.openMission(m_mission);
    m_s.composer.setDraft(text);
}

void MissionPageActions::clearNotes() { m_state.setNotes({}); }

void MissionPageActions::askPush()
{
    if (!m_mission || m_mission->busy())
        return;
    // The same card as a conversation's: a confirmed push ends with the lists synced.
    m_s.publish.confirmPush(m_mission);
}

void MissionPageActions::openPullRequest()
{
    if (m_mission && m_mission->prURL())
        m_s.opener.openLink(*m_mission->prURL());
}
