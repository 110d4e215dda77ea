#pragma once

#include "code/code_services.h"
#include "code/repo_detail.h"
#include "root/app_model.h"
#include "support/manual_clock.h"
#include "support/records.h"

#include <memory>

// The whole model without a window, and the Code services drawn from it, for
// tests of one repository's page state.
class RepoPageFixture {
public:
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};

    CodeServices services()
    {
        return {model.session(), model.repositories(), model.navigation(), model.overlays(), model.opener(),
            model.attention(), model.codeAsks(), model.missions(), model.agentHelp(), model.agentPublish(),
            model.featureGate(), model.clock(), model.batches(), model.newRelease(), model.inbox(),
            model.actionsTabs()};
    }

    // A page for `repo`, pushable when `push` says so.
    std::unique_ptr<RepoDetail> page(GHRepo repo = Records::repo(QStringLiteral("octo/app"), 1), bool push = true)
    {
        if (repo.htmlUrl.isEmpty())
            repo.htmlUrl = QStringLiteral("https://github.com/") + repo.fullName;
        if (push)
            repo.permissions = GHRepo::Permissions{.admin = false, .push = true};
        return std::make_unique<RepoDetail>(repo, services());
    }
};
