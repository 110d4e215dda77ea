#pragma once

#include "agents/mission.h"
#include "model/app_model.h"

#include <optional>

// Adds a mission on repository `fullName` to the model's list, made with the
// model as its parent, carrying `prURL` when given.
inline Mission* addMission(AppModel& model, const QString& fullName, const std::optional<QString>& prURL)
{
    GHRepo repo;
    repo.fullName = fullName;
    repo.name = fullName.section(u'/', 1);
    repo.owner.login = fullName.section(u'/', 0, 0);
    repo.defaultBranch = QStringLiteral("main");
    auto* mission = new Mission(Mission::Options {
        .prompt = QStringLiteral("Fix the login page"),
        .agent = Agent::find(QStringLiteral("claude")).value(),
        .repo = repo,
        .slug = QStringLiteral("fix-login"),
        .branch = QStringLiteral("mission/fix-login"),
    }, &model);
    mission->setPrURL(prURL);
    QList<Mission*> missions = model.missions();
    missions.append(mission);
    model.setMissions(missions);
    return mission;
}
