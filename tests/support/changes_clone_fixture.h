#pragma once

#include "agents/clone_finder.h"
#include "no_earlier_clones.h"
#include "changes/folder_chooser.h"
#include "root/app_model.h"
#include "fresh_stored_state.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/temp_repo.h"
#include "support/wait.h"
#include "support/write_file.h"

#include <QDir>

#include <gtest/gtest.h>

// Answers every folder question with `answer` (none: cancelled) and keeps the
// requests.
struct AnsweringChooser final : FolderChooser {
    std::optional<QString> answer;
    QList<Request> asked;

    std::optional<QString> choose(const Request& request) override
    {
        asked.append(request);
        return answer;
    }
};

// A bare origin of octo/site and the model's state objects, in a test home
// without clones or a remembered clone folder. Clones made here name
// octo/site on the GitHub host and fetch from the local origin.
class ChangesCloneFixture : private NoEarlierClones, private FreshStoredState, public ::testing::Test {
protected:
    ChangesCloneFixture()
    {
        Defaults::shared().remove(QStringLiteral("changes.cloneRoot"));
        repos.createOrigin({{QStringLiteral("README.md"), "# Site\n"}, {QStringLiteral("src/app.txt"), "one\n"}});
        repo = Records::repo(QStringLiteral("octo/site"));
        repo.defaultBranch = QStringLiteral("main");
    }

    static QString home(const QString& relative) { return QDir::homePath() + QLatin1Char('/') + relative; }

    // A clone of the origin at `path` whose origin reads as `address`.
    QString makeClone(
        const QString& path, const QString& address = QStringLiteral("https://github.com/octo/site.git")) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        TempRepo::git(repos.root(), {QStringLiteral("clone"), QStringLiteral("-q"), repos.originPath(), path});
        TempRepo::git(path, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"), address});
        TempRepo::git(path,
            {QStringLiteral("config"), QStringLiteral("url.") + repos.originUrl() + QStringLiteral(".insteadOf"),
                address});
        return path;
    }

    void rememberClone(const QString& path) { Defaults::shared().set(QStringLiteral("checkout.octo/site"), path); }
    std::optional<QString> rememberedClone() const
    {
        return Defaults::shared().string(QStringLiteral("checkout.octo/site"));
    }

    TempRepo repos;
    GHRepo repo;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}, .appActive = [] { return false; }}};
    AnsweringChooser chooser;
};
