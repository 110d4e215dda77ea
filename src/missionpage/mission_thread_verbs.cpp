/*
 * Carries out the button presses of a mission's card. run sends each kind of action to its verb:
 * messages and plan runs go through maySteer first, while a removal goes through deleteRequest,
 * which decides whether a card must ask before the deletion is spawned.
 */
#include "missionpage/mission_thread_verbs.h"

#include "core/spawn.h"
#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "model/confirm_request.h"
#include "model/feature_gate.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"

#include <QPointer>

MissionThreadVerbs::MissionThreadVerbs(Services services)
    : m_services(services)
{
}

bool MissionThreadVerbs::maySteer()
{
    // The missions switch is asked only once the section's gate has let the action through.
    return m_services.navigation.ensureSectionAvailable(AppSection::missions)
        && m_services.gate.allows(Feature::missions, std::nullopt);
}

void MissionThreadVerbs::run(MissionThreadTexts::Action::Kind kind, MissionFace* mission)
{
    using Kind = MissionThreadTexts::Action::Kind;
    switch (kind) {
    case Kind::open:
        open(mission);
        return;
    case Kind::stop:
        mission->stop(false);
        return;
    case Kind::message:
    case Kind::continueMission:
        // Both kinds only bring up the message box. Whether the text joins a running mission or
        // starts a follow-up is decided by MissionComposer::send, from the mission's state at that
        // moment.
        if (maySteer())
            m_services.composer.openMission(mission);
        return;
    case Kind::runPlan:
        if (maySteer())
            m_services.missions.continueMission(mission, std::nullopt);
        return;
    case Kind::pullRequest:
        if (mission->prURL())
            m_services.opener.openLink(*mission->prURL());
        return;
    case Kind::remove:
        remove(mission);
        return;
    }
}

void MissionThreadVerbs::open(MissionFace* mission)
{
    // Selected before the section changes, so the screen comes up with this mission already
    // chosen.
    m_services.missions.setSelectedMission(mission->id());
    m_services.navigation.setSection(AppSection::missions);
    m_services.navigation.setShowWelcome(false);
}

std::shared_ptr<const ConfirmRequest> MissionThreadVerbs::deleteRequest(MissionFace* mission)
{
    // The warning doubles as the test for lost work: no warning means no card, and remove then
    // deletes at once.
    const std::optional<QString> warning = mission->deleteWarning();
    if (!warning)
        return nullptr;
    // Weak pointers, because the card can stay open while the mission or the list goes away;
    // confirming it then does nothing.
    QPointer<MissionList> missions = &m_services.missions;
    QPointer<MissionFace> held = mission;
    auto request = std::make_shared<ConfirmRequest>();
    request->title = QStringLiteral("Delete this mission?");
    request->warning = warning;
    request->message = mission->deleteDetail();
    request->confirm = QStringLiteral("delete");
    request->destructive = true;
    request->anchor = MissionThreadTexts::deleteAnchor(*mission);
    request->action = [missions, held] {
        if (missions && held)
            spawn(missions->deleteMission(held), missions, QStringLiteral("deleting a mission"));
    };
    return request;
}

void MissionThreadVerbs::remove(MissionFace* mission)
{
    if (std::shared_ptr<const ConfirmRequest> request = deleteRequest(mission)) {
        m_services.overlays.setConfirm(request);
        return;
    }
    // Reached only when deleteRequest returned null.
    spawn(m_services.missions.deleteMission(mission), &m_services.missions, QStringLiteral("deleting a mission"));
}
