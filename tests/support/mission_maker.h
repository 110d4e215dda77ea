#pragma once

#include "agents/mission.h"
#include "root/app_model.h"
#include "support/records.h"
#include "support/mission_access.h"

#include <optional>

// A mission on repository `fullName` made with `parent`, carrying `prURL`
// when given.
inline Mission* makeMission(QObject* parent, const QString& fullName, const std::optional<QString>& prURL)
{
    auto* mission = new Mission(
        Mission::Options{
            .prompt = QStringLiteral("Fix the login page"),
            .agent = Records::agent(QStringLiteral("claude")),
            .repo = Records::repo(fullName),
            .slug = QStringLiteral("fix-login"),
            .branch = QStringLiteral("mission/fix-login"),
        },
        parent);
    MissionAccess(mission).setPrURL(prURL);
    return mission;
}

// Adds such a mission to the end of the model's list, made with the list as
// its parent.
inline Mission* addMission(AppModel& model, const QString& fullName, const std::optional<QString>& prURL)
{
    MissionList& list = model.missions();
    Mission* mission = makeMission(&list, fullName, prURL);
    list.setMissions(list.missions() + QList<Mission*>{mission});
    return mission;
}
