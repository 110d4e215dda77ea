#pragma once

#include "code/code_services.h"
#include "code/commit_history.h"
#include "code/repo_detail.h"
#include "root/app_model.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/records.h"

#include <QCryptographicHash>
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
        : model(std::make_unique<AppModel>(AppModel::Setup{.clock = &clock, .showcase = QStringList{}}))
        , services{model->session(), model->repositories(), model->navigation(), model->overlays(), model->opener(),
              model->attention(), model->codeAsks(), model->missions(), model->agentHelp(), model->agentPublish(),
              model->featureGate(), clock, model->batches(), model->newRelease(), model->inbox(), model->actionsTabs()}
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
    QString commitsPath() const
    {
        return QStringLiteral("/repos/") + page->repo().fullName + QStringLiteral("/commits");
    }

    // The sha of commit number `n` of the builders below.
    static QString commitSha(int n)
    {
        return QString::fromLatin1(QCryptographicHash::hash(QByteArray::number(n), QCryptographicHash::Sha1).toHex());
    }

    // `count` commits numbered from `first`, newest first, an hour apart.
    static QJsonArray commits(int first, int count)
    {
        QJsonArray list;
        for (int n = first; n < first + count; ++n) {
            const QString sha = commitSha(n);
            const QString date =
                QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC).addSecs(-3600LL * n).toString(Qt::ISODate);
            list.append(QJsonObject{
                {"sha", sha},
                {"commit",
                    QJsonObject{{"message", QStringLiteral("Change number %1\n\nWhy it was made.").arg(n)},
                        {"author", QJsonObject{{"name", "Grace Hopper"}, {"date", date}}}}},
                {"author", n % 3 == 0 ? QJsonValue(QJsonObject{{"login", "ada"}}) : QJsonValue()},
            });
        }
        return list;
    }

    // Answers each commits page from `all`, 50 a page, as GitHub pages them.
    void serve(const QJsonArray& all)
    {
        apiStandIn().route("GET", commitsPath(), [all](const RecordedRequest& request) {
            const int page = request.queryItem("page").toInt();
            QJsonArray slice;
            for (qsizetype i = (page - 1) * 50; i < std::min<qsizetype>(all.size(), page * 50); ++i)
                slice.append(all[i]);
            return StandIn::json(200, slice);
        });
    }
    QList<RecordedRequest> commitRequests() const { return apiStandIn().requestsTo(commitsPath()); }

    ManualClock clock;
    std::unique_ptr<AppModel> model;
    CodeServices services;
    std::unique_ptr<RepoDetail> page;
};
