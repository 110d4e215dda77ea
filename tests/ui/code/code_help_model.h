#pragma once

#include "agents/mission.h"
#include "code/code_services.h"
#include "missions/mission_list.h"
#include "root/app_model.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"

#include <QDateTime>

// The state the Code section's agent views read: a model without network or
// agents, the services struct over it, and code missions of octo/site made
// as the engine leaves them (a log, a status, changes, a pull request).
struct CodeHelpModel {
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    GHRepo repo = Records::repo(Records::site);

    CodeServices services()
    {
        return CodeServices{model.session(), model.repositories(), model.navigation(), model.overlays(), model.opener(),
            model.attention(), model.codeAsks(), model.missions(), model.agentHelp(), model.agentPublish(),
            model.featureGate(), model.clock(), model.batches(), model.newRelease(), model.inbox(),
            model.actionsTabs()};
    }

    void installAgent() { model.missions().setAgents({Records::agent(QStringLiteral("claude"))}); }

    static QDateTime at(int seconds) { return QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addSecs(seconds); }

    static MissionLine line(MissionLine::Kind kind, const QString& text, int seconds)
    {
        return MissionLine{.id = QUuid::createUuid(), .at = at(seconds), .text = text, .kind = kind};
    }

    // A code session of octo/site in front of the list, with its prompt, log and status.
    Mission* codeMission(const QString& prompt, const QList<MissionLine>& log,
        Mission::Status::Kind status = Mission::Status::Kind::done)
    {
        MissionList& list = model.missions();
        auto* mission = new Mission(Mission::Options{.prompt = prompt,
                                        .agent = Records::agent(QStringLiteral("claude")),
                                        .repo = repo,
                                        .slug = QStringLiteral("ask"),
                                        .branch = QStringLiteral("mission/ask"),
                                        .clock = &clock},
            &list);
        MissionAccess access(mission);
        access.setCodeSession(true);
        access.setStartedAt(at(0));
        access.setLog(log);
        access.setStatus(Mission::Status::of(status));
        list.setMissions(QList<Mission*>{mission} + list.missions());
        return mission;
    }

    // A diff that changes `files`, each with one added and one removed line.
    static QList<DiffLine> diffOf(const QStringList& files)
    {
        QList<DiffLine> diff;
        for (const QString& file : files) {
            diff.append({QStringLiteral("file"), 0, 0, file});
            diff.append({QStringLiteral("hunk"), 0, 0, QStringLiteral("@@ -1 +1 @@")});
            diff.append({QStringLiteral("del"), 1, 0, QStringLiteral("old ") + file});
            diff.append({QStringLiteral("add"), 0, 1, QStringLiteral("new ") + file});
        }
        return diff;
    }

    static void setChanges(Mission* mission, const QStringList& files)
    {
        MissionAccess(mission).setChangedFiles(files);
        MissionAccess(mission).setDiff(diffOf(files));
    }
};
