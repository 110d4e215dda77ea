#include "support/mission_publish_fixture.h"
#include "support/secret_corpus.h"

#include "agenthelp/agent_publish.h"
#include "missionpage/mission_page_actions.h"
#include "missions/mission_page_state.h"
#include "root/app_model.h"
#include "model/overlays.h"
#include "model/session.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "model/confirm_request.h"

#include <QSignalSpy>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_publish_integration_test {

// The added lines of `path`, numbered from 1.
QList<DiffLine> added(const QString& path, const QStringList& lines)
{
    QList<DiffLine> diff{{QStringLiteral("file"), 0, 0, path}, {QStringLiteral("hunk"), 0, 0, QString()}};
    for (qsizetype i = 0; i < lines.size(); ++i)
        diff.append({QStringLiteral("add"), 0, i + 1, lines[i]});
    return diff;
}

// A mission on pull request #7 whose agent changed app.txt and wrote a .env
// beside it, pushed from the conversation's page.
class AgentPublishTest : public MissionPublishTest {
protected:
    // Writes the files into the working copy and then sets the matching list and diff on the
    // mission by hand, so no agent has to run. Both halves must describe the same change: the
    // tests look at the card's wording and also at what reaches origin. The caller owns the
    // mission and must keep it until the push has ended.
    std::unique_ptr<Mission> changed(const QByteArray& app)
    {
        const MissionTarget target{QStringLiteral("feature"), 7, QStringLiteral("https://github.com/octo/site/pull/7")};
        auto m =
            mission(QStringLiteral("work"), QStringLiteral("quillmore/env"), QStringLiteral("origin/feature"), target);
        write(*m, {{QStringLiteral("app.txt"), app}, {QStringLiteral(".env"), "TOKEN=do-not-leak\n"}});
        MissionAccess(m).setChangedFiles({QStringLiteral("app.txt"), QStringLiteral(".env")});
        MissionAccess(m).setDiff(
            added(QStringLiteral("app.txt"), QString::fromUtf8(app).split(u'\n', Qt::SkipEmptyParts))
            + added(QStringLiteral(".env"), {QStringLiteral("TOKEN=do-not-leak")}));
        MissionAccess(m).setUncommitted(true);
        return m;
    }

    // Looks the request up again at each call and is null when no card is up, so tests assert it
    // before they read through it.
    std::shared_ptr<const ConfirmRequest> card() { return model.overlays().confirm(); }

    // The order of these three matters. The model is given the clock's address and publish refers
    // into the model, and members are destroyed in reverse, so the clock outlives the model.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    AgentPublish& publish = model.agentPublish();
};

TEST_F(AgentPublishTest, TheCardNamesWhatGoesAndWhatStaysAndOnlyTheKeptFilesArePushed)
{
    auto m = changed("two\n");
    QSignalSpy pushed(&publish, &AgentPublish::pushed);
    publish.confirmPush(m.get());
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->title, QStringLiteral("Push to pull request #7?"));
    EXPECT_EQ(card()->message,
        QStringLiteral("Commits 1 file: app.txt. Left out (they look like secrets, and stay on this computer): .env. "
                       "Then pushes to feature, the branch of #7 in octo/site."));
    EXPECT_EQ(card()->confirm, QStringLiteral("push"));
    EXPECT_FALSE(card()->warning);
    // A file already on the branch shows that origin can be read before the push, so the later
    // comparison starts from a real state.
    EXPECT_TRUE(originFiles(QStringLiteral("feature")).contains(QStringLiteral("feature.txt")));
    const QString before = originBranch(QStringLiteral("feature"));

    card()->action();
    ASSERT_TRUE(waitUntil([&] { return pushed.size() == 1; }, 30000)) << ::testing::PrintToString(logOf(*m));
    // A push that was held back emits pushed as well, so the signal alone proves nothing; the flag
    // and the moved branch do.
    EXPECT_EQ(pushed.first().first().toBool(), true);
    EXPECT_NE(originBranch(QStringLiteral("feature")), before);
    const QStringList files = originFiles(QStringLiteral("feature"));
    EXPECT_TRUE(files.contains(QStringLiteral("app.txt")));
    EXPECT_FALSE(files.contains(QStringLiteral(".env")));
    // The file list shows just the branch's present state. Searching the objects would also find a
    // secret that had travelled in some other commit.
    EXPECT_FALSE(originObjects().contains("do-not-leak"));
}

TEST_F(AgentPublishTest, APushFromTheMissionsPageEndsWithTheListsSyncedToo)
{
    auto m = changed("two\n");
    QSignalSpy pushed(&publish, &AgentPublish::pushed);
    MissionPageState state;
    MissionPageActions page({model.missions(), model.composer(), model.navigation(), model.overlays(), model.opener(),
                                model.featureGate(), publish},
        m.get(), state);
    // Starts from the page instead of calling confirmPush, and expects the same title because the
    // page was given the same publisher.
    page.askPush();
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->title, QStringLiteral("Push to pull request #7?"));
    const QString before = originBranch(QStringLiteral("feature"));

    card()->action();
    // The root answers it with a sync and, for the pull request's own branch, the waiting searches.
    ASSERT_TRUE(waitUntil([&] { return pushed.size() == 1; }, 30000)) << ::testing::PrintToString(logOf(*m));
    EXPECT_EQ(pushed.first().first().toBool(), true);
    EXPECT_NE(originBranch(QStringLiteral("feature")), before);
}

TEST_F(AgentPublishTest, ASecretLineAsksToPushAnywayAndTheEngineStillHoldsItBack)
{
    const QByteArray token = SecretCorpus::secrets().first().text;
    // The secret is the second line of app.txt, which is where the 2 in "app.txt:2" comes from.
    auto m = changed("two\n" + token + "\n");
    QSignalSpy pushed(&publish, &AgentPublish::pushed);
    publish.confirmPush(m.get());
    ASSERT_TRUE(card());
    ASSERT_TRUE(card()->warning);
    EXPECT_TRUE(card()->warning->startsWith(QStringLiteral("app.txt:2 looks like "))) << card()->warning->toStdString();
    EXPECT_EQ(card()->confirm, QStringLiteral("push anyway"));
    const QString before = originBranch(QStringLiteral("feature"));

    card()->action();
    ASSERT_TRUE(waitUntil([&] { return pushed.size() == 1; }, 30000));
    // Confirming the warning doesn't override the check: pushed still arrives, but the branch
    // stays where it was and the mission keeps the hits.
    EXPECT_EQ(originBranch(QStringLiteral("feature")), before);
    EXPECT_FALSE(m->heldHits().isEmpty());
    EXPECT_FALSE(originObjects().contains(token));
}

TEST_F(AgentPublishTest, NothingToPushSaysWhyWithoutACard)
{
    struct Case {
        const char* name;
        QStringList files;
        QString toast;
    };
    const Case cases[] = {
        {"nothing changed", {}, "No changes to push."},
        {"only secrets changed", {".env", "id_rsa"},
            "Nothing to push: only secret-looking files changed (.env, id_rsa)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spaces become hyphens because git allows none in a branch name: "nothing changed" gives
        // quillmore/nothing-changed. Each case thus has its own mission and branch.
        auto m = mission(QStringLiteral("work-") + QString::fromLatin1(c.name).replace(u' ', u'-'),
            QStringLiteral("quillmore/") + QString::fromLatin1(c.name).replace(u' ', u'-'),
            QStringLiteral("origin/feature"));
        // Only names are set, with no diff and no files written, so .env and id_rsa have to be
        // recognised by name.
        MissionAccess(m).setChangedFiles(c.files);
        publish.confirmPush(m.get());
        EXPECT_FALSE(card());
        EXPECT_EQ(model.overlays().toast(), c.toast);
    }
}

QCoro::Task<> noted(int* times)
{
    // The coroutine's frame holds a copy of the pointer, not of the counter, so the counter must
    // outlive the task.
    ++*times;
    co_return;
}

TEST_F(AgentPublishTest, AnAnswerIsPostedAsTheUsersCommentOnlyOnceConfirmedAndRecordedOnce)
{
    GitHub gh;
    gh.token = QStringLiteral("token-post");
    model.session().setGh(gh);
    apiStandIn().route("POST", QStringLiteral("/repos/octo/site/issues/7/comments"), StandIn::json(201, QJsonObject{}));
    auto m = mission(QStringLiteral("post"), QStringLiteral("quillmore/post"), QStringLiteral("origin/feature"));
    Conversation item = Records::pull(QStringLiteral("octo/site"), 7);
    // White space at both ends and over 200 characters make the two uses of the answer differ: it
    // is posted whole, but recorded as a snippet of 160.
    const QString answer =
        QStringLiteral("\n  The cache is kept on disk because ") + QString(200, u'x') + QStringLiteral("  \n");
    int reloads = 0;
    // The second round posts the same answer again. Requests are cleared each time, so one is
    // expected per round, while reloads keeps counting and the wait in round 2 can't be met by
    // round 1.
    for (int round = 1; round <= 2; ++round) {
        apiStandIn().clearRequests();
        publish.confirmPost(answer, m.get(), item, [&reloads] { return noted(&reloads); });
        ASSERT_TRUE(card());
        EXPECT_EQ(card()->title, QStringLiteral("Post claude's answer to #7?"));
        EXPECT_EQ(card()->anchor, AgentPublish::postAnchor(*m, answer));
        // QUuid writes its digits in lower case, so the expected prefix is raised to upper case to
        // match the anchor.
        EXPECT_TRUE(card()->anchor->startsWith(
            QStringLiteral("post-") + m->id().toString(QUuid::WithoutBraces).toUpper() + u'-'));
        EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/repos/octo/site/issues/7/comments")).isEmpty());
        card()->action();
        ASSERT_TRUE(waitUntil([&] { return reloads == round; }));
        const QList<RecordedRequest> sent =
            apiStandIn().requestsTo(QStringLiteral("/repos/octo/site/issues/7/comments"));
        ASSERT_EQ(sent.size(), 1);
        // The whole text goes out, untrimmed.
        EXPECT_EQ(QJsonDocument::fromJson(sent[0].body).object().value("body").toString(), answer);
    }
    // Two posts of one answer leave a single entry.
    EXPECT_EQ(m->posted(), QStringList{AgentPublish::snippet(answer)});
    EXPECT_EQ(AgentPublish::snippet(answer).size(), 160);
    EXPECT_EQ(AgentPublish::snippet(QStringLiteral(" \n\t ")), QString());
}

} // namespace agent_publish_integration_test
} // namespace
