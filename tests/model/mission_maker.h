#pragma once

#include "agents/mission.h"
#include "model/app_model.h"

#include <optional>

// A mission on repository `fullName` made with `parent`, carrying `prURL`
// when given.
inline Mission* makeMission(QObject* parent, const QString& fullName, const std::optional<QString>& prURL)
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
    }, parent);
    mission->setPrURL(prURL);
    return mission;
}

// Adds such a mission to the end of the model's list, made with the list as
// its parent.
inline Mission* addMission(AppModel& model, const QString& fullName, const std::optional<QString>& prURL)
{
    MissionList& list = model.missions();
    Mission* mission = makeMission(&list, fullName, prURL);
    list.setMissions(list.missions() + QList<Mission*> {mission});
    return mission;
}
