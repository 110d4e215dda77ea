#include "pulls/reviews/copilot_review.h"

#include "model/overlays.h"
#include "platform/defaults.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace copilot_review_integration_test {

const QString reviewers12 = QStringLiteral("/repos/octo/app/pulls/12/requested_reviewers");

// What GitHub answers an accepted reviewer request with: the pull request.
QJsonObject pullReply()
{
    return QJsonObject{{"number", 12}, {"state", "open"},
        {"requested_reviewers", QJsonArray{QJsonObject{{"login", "Copilot"}, {"id", 1}}}}};
}

class CopilotReviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        api = &apiStandIn();
        api->clearRequests();
    }

    // Runs the request to its end; the result is true only when GitHub accepted it.
    bool ask(const Conversation& item, CopilotReview::Asker asker)
    {
        return finish(CopilotReview::request(item, asker, defaults, clock, overlays));
    }
    // Signed in as "Octo-Cat" while `refused` asks for "octo-cat", so the tests also hold the
    // login to being compared without regard to case.
    CopilotReview::Asker signedIn() const { return {GitHub("t0ken"), "Octo-Cat", std::nullopt}; }
    bool refused(const QString& repo) const { return CopilotReview::refused(defaults, clock.now(), repo, "octo-cat"); }

    GitHubStandIn* api = nullptr;
    // The order of these members matters: the folder must exist before the defaults file inside
    // it, and the clock before the overlays that are built on it.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath("defaults.json")};
    ManualClock clock;
    Overlays overlays{clock};
};

TEST_F(CopilotReviewTest, AnAcceptedRequestIsToasted)
{
    api->route("POST", reviewers12, StandIn::json(201, pullReply()));
    EXPECT_TRUE(ask(Records::pull("octo/app", 12), signedIn()));
    EXPECT_EQ(overlays.toast(), "Asked Copilot to review #12");
    ASSERT_EQ(api->requests().size(), 1);
    EXPECT_EQ(api->lastRequest().path, reviewers12);
    // The request names the bot by its full login, although the reply lists the reviewer as
    // "Copilot".
    EXPECT_EQ(QJsonDocument::fromJson(api->lastRequest().body).object(),
        (QJsonObject{{"reviewers", QJsonArray{"copilot-pull-request-reviewer[bot]"}}}));
    EXPECT_FALSE(refused("octo/app"));
}

TEST_F(CopilotReviewTest, AMissingPullRequestIsNoRefusal)
{
    // Nothing is routed: the stand-in answers 404 as GitHub does for an unknown pull request.
    EXPECT_FALSE(ask(Records::pull("octo/app", 44), signedIn()));
    EXPECT_EQ(api->lastRequest().path, "/repos/octo/app/pulls/44/requested_reviewers");
    EXPECT_EQ(overlays.toast(), GitHubError::http(404, "Not Found").description());
    EXPECT_FALSE(refused("octo/app"));
    // Another repository with the same login asks about the account alone, so the 404 was stored
    // against neither.
    EXPECT_FALSE(CopilotReview::refused(defaults, clock.now(), "elsewhere/x", "octo-cat"));
}

struct RefusalCase {
    const char* name;
    int status;
    const char* message;
    const char* toast;
    // Which of the two memories the refusal goes into; both false means it is toasted and
    // forgotten.
    bool accountRefused;
    bool repoRefused;
};

class CopilotRefusal : public CopilotReviewTest, public testing::WithParamInterface<RefusalCase> { };

TEST_P(CopilotRefusal, ToastsAndRemembersOnlyRealRefusals)
{
    const RefusalCase& c = GetParam();
    api->route("POST", reviewers12, StandIn::errorReply(c.status, c.message));
    EXPECT_FALSE(ask(Records::pull("octo/app", 12), signedIn()));
    EXPECT_EQ(overlays.toast(), QString::fromUtf8(c.toast));
    // Each question leaves one key to answer it: an unrelated repository can be refused only
    // through the account, and an unrelated login only through the repository. The odd capitals
    // check that neither key depends on case.
    EXPECT_EQ(CopilotReview::refused(defaults, clock.now(), "elsewhere/x", "OCTO-cat"), c.accountRefused);
    EXPECT_EQ(CopilotReview::refused(defaults, clock.now(), "Octo/App", "someone"), c.repoRefused);
}

// A 422 is told apart by its message, whatever the case of its letters: "ACTOR" blames the
// account, "collaborators" or "not available" the repository, and quota or effort only the moment.
// A 422 with none of these, such as a locked pull request, gets the general GitHub wording and is
// not remembered. The names become part of the test names, where gtest takes only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Replies, CopilotRefusal,
    testing::Values(RefusalCase{"busy", 409, "Conflict", "Copilot is already reviewing #12", false, false},
        RefusalCase{"quota", 422, "Quota exceeded", "Copilot can't review right now: Quota exceeded", false, false},
        RefusalCase{"effort", 422, "Not worth the Effort", "Copilot can't review right now: Not worth the Effort",
            false, false},
        RefusalCase{
            "account", 422, "The ACTOR has no access", "Your account doesn't include Copilot code review", true, false},
        RefusalCase{"repository", 422, "Reviews may only be requested from collaborators.",
            "Copilot code review isn't available for octo/app", false, true},
        RefusalCase{"unavailable", 422, "Copilot code review is not available for this repository",
            "Copilot code review isn't available for octo/app", false, true},
        RefusalCase{"unprocessable", 422, "Validation Failed", "GitHub: Validation Failed (422)", false, false},
        RefusalCase{"locked", 422, "Pull request is locked", "GitHub: Pull request is locked (422)", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopilotReviewTest, AServerErrorToastsItsOwnSentence)
{
    api->route("POST", reviewers12, StandIn::errorReply(500, "Boom"));
    EXPECT_FALSE(ask(Records::pull("octo/app", 12), signedIn()));
    EXPECT_EQ(overlays.toast(), GitHubError::http(500, "Boom").description());
}

TEST_F(CopilotReviewTest, ARefusalCountsForSevenDaysToTheSecond)
{
    CopilotReview::recordRefusal(defaults, clock.now(), "Octo/App", "me", "not found");
    // The window is in seconds and the clock advances in milliseconds. At exactly the window's
    // length the refusal still counts, and one second more ends it.
    clock.advance(CopilotReview::refusalWindowSeconds * 1000);
    EXPECT_TRUE(CopilotReview::refused(defaults, clock.now(), "octo/app", "me"));
    clock.advance(1000);
    EXPECT_FALSE(CopilotReview::refused(defaults, clock.now(), "octo/app", "me"));
}

TEST_F(CopilotReviewTest, WithoutASignedInUserTheAccountKeyIsBare)
{
    api->route("POST", reviewers12, StandIn::errorReply(422, "actor not allowed"));
    // The login is empty, and "actor" in the message makes this an account refusal, so the key is
    // the prefix with nothing after it.
    ask(Records::pull("octo/app", 12), {GitHub("t0ken"), QString(), std::nullopt});
    EXPECT_EQ(defaults.object(CopilotReview::refusalsKey)->keys(), QStringList{"account:"});
}

TEST_F(CopilotReviewTest, AStoredValueOfAnotherKindCountsAsNoRefusal)
{
    // A string where an object is expected must neither break the reading nor keep the next
    // refusal from being stored.
    defaults.set(CopilotReview::refusalsKey, QJsonValue("garbage"));
    EXPECT_FALSE(refused("octo/app"));
    CopilotReview::recordRefusal(defaults, clock.now(), "octo/app", "me", "no");
    EXPECT_TRUE(refused("octo/app"));
}

TEST_F(CopilotReviewTest, AnItemWithoutRepositoryUsesTheShownOneAndNothingWithoutAny)
{
    api->route("POST", "/repos/octo/shown/pulls/3/requested_reviewers", StandIn::json(201, "{}"));
    Conversation item = Records::pull("", 3);
    // With no repository of its own, the item falls back on the asker's third field, the
    // repository being shown.
    item.repo.clear();
    EXPECT_TRUE(ask(item, {GitHub("t0ken"), "me", QString("octo/shown")}));
    EXPECT_EQ(api->requests().size(), 1);

    // The first half left a toast and a request behind, which would hide whether the second half
    // stays silent.
    overlays.dismissToast();
    api->clearRequests();
    EXPECT_FALSE(ask(item, {GitHub("t0ken"), "me", std::nullopt}));
    // The item has a repository this time but the asker has no client, and that too ends without a
    // request or a toast.
    EXPECT_FALSE(ask(Records::pull("octo/app", 3), {std::nullopt, "me", std::nullopt}));
    EXPECT_TRUE(api->requests().isEmpty());
    EXPECT_FALSE(overlays.toast());
}

} // namespace copilot_review_integration_test
} // namespace
