#pragma once

#include "code/code_services.h"
#include "code/repo_detail.h"
#include "root/app_model.h"
#include "fresh_stored_state.h"
#include "model/overlays.h"
#include "model/session.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/wait.h"

#include <memory>

// A repository page over the application's state objects, signed in against
// the GitHub stand-in: the Files and README tabs' state, without the window.
class FileBrowsingFixture {
protected:
    FileBrowsingFixture()
    {
        apiStandIn().clearRequests();
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model.session().setGh(gh);
        repo.name = QStringLiteral("tide");
        repo.fullName = QStringLiteral("octo/tide");
        repo.defaultBranch = QStringLiteral("main");
        repo.htmlUrl = QStringLiteral("https://github.com/octo/tide");
        repo.sshUrl = QStringLiteral("git@github.com:octo/tide.git");
    }

    CodeServices services()
    {
        return {model.session(), model.repositories(), model.navigation(), model.overlays(), model.opener(),
            model.attention(), model.codeAsks(), model.missions(), model.agentHelp(), model.agentPublish(),
            model.featureGate(), model.clock(), model.batches(), model.newRelease(), model.inbox(),
            model.actionsTabs()};
    }

    // The page for `repo` as it stands now; `push` gives write access.
    RepoDetail& makePage(bool push = false)
    {
        // Without `push` the permissions stay as `repo` has them. The page gets this copy, so
        // later changes to `repo` need another makePage().
        GHRepo shown = repo;
        if (push)
            shown.permissions = GHRepo::Permissions{.push = true};
        // The old page is destroyed here, so a reference from an earlier call must not be used
        // afterwards.
        page = std::make_unique<RepoDetail>(shown, services());
        return *page;
    }

    static GHContent fileEntry(const QString& path, qint64 size = 10)
    {
        return {.name = path.section(u'/', -1), .path = path, .type = QStringLiteral("file"), .size = size};
    }
    static GHContent folderEntry(const QString& path)
    {
        return {.name = path.section(u'/', -1), .path = path, .type = QStringLiteral("dir"), .size = 0};
    }
    // The contents address of `encodedPath` in octo/tide, as sent.
    static QString contentsPath(const QString& encodedPath)
    {
        // Must be percent-encoded, because routes are matched against the encoded path: "my
        // file.md" is given as "my%20file.md".
        return QStringLiteral("/repos/octo/tide/contents/") + encodedPath;
    }
    static void serveRaw(const QString& encodedPath, const QByteArray& body)
    {
        apiStandIn().route("GET", contentsPath(encodedPath), StandInReply{.status = 200, .body = body});
    }

    std::optional<QString> toast() { return model.overlays().toast(); }

    FreshStoredState fresh;
    ManualClock clock;
    // Members are built in this order: stored state is cleared before the model reads it, and the
    // clock exists before the model gets its address.
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    GHRepo repo;
    std::unique_ptr<RepoDetail> page;
};
