#pragma once

#include "code/code_services.h"
#include "code/commit_history.h"
#include "code/repo_detail.h"
#include "model/app_model.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/records.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// A repository page (RepoDetail) on the application model's state objects,
// signed in against the GitHub stand-in, with builders for the commit pages
// the stand-in answers. Each test file gives its own repository name, so the
// programs' shared stand-in keeps their routes apart.
class RepoCommitsFixture {
protected:
    explicit RepoCommitsFixture(const QString& fullName)
        : model(std::make_unique<AppModel>(AppModel::Setup {.clock = &clock, .showcase = QStringList {}}))
        , services {model->session(), model->repositories(), model->navigation(), model->overlays(),
              model->opener(), model->attention(), model->codeAsks(), model->missions(), model->agentHelp(),
              model->agentPublish(), model->featureGate(), clock}
    {
        GHRepo repo = Records::repo(fullName);
        repo.htmlUrl = QStringLiteral("https://github.com/") + fullName;
        page = std::make_unique<RepoDetail>(repo, services);
        apiStandIn().clearRequests();
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model->session().setGh(gh);
        model->session().setMe(Records::user(QStringLiteral("ada")));
    }

    CommitHistory& history() { return page->commitHistory(); }
    QString commitsPath() const { return QStringLiteral("/repos/") + page->repo().fullName + QStringLiteral("/commits"); }

    // `count` commits numbered from `first`, newest first, an hour apart.
    static QJsonArray commits(int first, int count)
    {
        QJsonArray list;
        for (int n = first; n < first + count; ++n) {
            const QString sha = QStringLiteral("%1").arg(n, 40, 16, QLatin1Char('0'));
            const QString date = QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC)
                                     .addSecs(-3600LL * n)
                                     .toString(Qt::ISODate);
            list.append(QJsonObject {
                {"sha", sha},
                {"commit", QJsonObject {{"message", QStringLiteral("Change number %1\n\nWhy it was made.").arg(n)},
                               {"author", QJsonObject {{"name", "Grace Hopper"}, {"date", date}}}}},
                {"author", n % 3 == 0 ? QJsonValue(QJsonObject {{"login", "ada"}}) : QJsonValue()},
            });
        }
        return list;
    }

    ManualClock clock;
    std::unique_ptr<AppModel> model;
    CodeServices services;
    std::unique_ptr<RepoDetail> page;
};
