#include "pulls/reviews/dependency_review.h"

#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace dependency_review_integration_test {

// Base and head are joined by three dots; they are the same two ids that `load` passes.
const QString comparePath = QStringLiteral("/repos/octo/app/dependency-graph/compare/b45e...4ead");

DependencyReview::State load(const GHRepo& repo, std::optional<GitHub> gh = GitHub("t0ken"))
{
    return finish(DependencyReview::load(gh, repo, "b45e", "4ead"));
}

TEST(DependencyReviewLoad, PairsTheDecodedReply)
{
    // The same package in the same manifest, once removed and once added, is an update. Only the
    // removed entry carries a scope, and only the added one an advisory, so the row must draw on
    // both.
    apiStandIn().route("GET", comparePath, StandIn::json(200, R"([
        {"change_type":"removed","manifest":"package.json","ecosystem":"npm","name":"lodash","version":"4.17.20",
         "license":"MIT","scope":"runtime","vulnerabilities":[]},
        {"change_type":"added","manifest":"package.json","ecosystem":"npm","name":"lodash","version":"4.17.21",
         "license":null,"vulnerabilities":[{"severity":"high","advisory_ghsa_id":"GHSA-x","advisory_summary":"Bad",
         "advisory_url":"https://x.test/GHSA-x"}]}])"));
    const DependencyReview::State state = load(Records::repo("octo/app"));
    // get_if gives null for the other states, so a failed load stops at the ASSERT instead of
    // throwing.
    const auto* changes = std::get_if<DependencyReview::Changes>(&state);
    ASSERT_TRUE(changes);
    ASSERT_EQ(changes->rows.size(), 1);
    EXPECT_EQ(changes->rows[0].kind, DependencyRow::Kind::updated);
    EXPECT_EQ(changes->rows[0].scope, "runtime");
    EXPECT_EQ(changes->rows[0].introduced.first().advisoryUrl, "https://x.test/GHSA-x");
    EXPECT_EQ(apiStandIn().lastRequest().path, comparePath);
    EXPECT_TRUE(apiStandIn().lastRequest().rawQuery.isEmpty());
}

TEST(DependencyReviewLoad, AnEmptyReplyHasNoRows)
{
    apiStandIn().route("GET", comparePath, StandIn::json(200, "[]"));
    // An empty list is still an answer: Changes without rows, not None.
    EXPECT_EQ(load(Records::repo("octo/app")), DependencyReview::State(DependencyReview::Changes{}));
}

struct FailureCase {
    const char* name;
    StandInReply reply;
    // Decides the reason for a 404: the dependency graph may be off on a public repository, while
    // a private one is told about GitHub Code Security.
    bool isPrivate;
    const char* reason;
};

class DependencyReviewFailure : public testing::TestWithParam<FailureCase> { };

TEST_P(DependencyReviewFailure, BecomesAnUnavailableState)
{
    apiStandIn().route("GET", comparePath, GetParam().reply);
    GHRepo repo = Records::repo("octo/app");
    repo.isPrivate = GetParam().isPrivate;
    EXPECT_EQ(load(repo), DependencyReview::State(DependencyReview::Unavailable{QString::fromUtf8(GetParam().reason)}));
}

// A 403 or 404 on a private repository gives the same reason. A 500, an entry without its required
// fields and a body that is not JSON all end in the general reason, the last two despite their
// status 200.
INSTANTIATE_TEST_SUITE_P(Replies, DependencyReviewFailure,
    testing::Values(FailureCase{"notFoundPublic", StandIn::errorReply(404, "Not Found"), false,
                        "review needs the dependency graph on"},
        FailureCase{
            "forbiddenPrivate", StandIn::errorReply(403, "Forbidden"), true, "review needs GitHub Code Security"},
        FailureCase{
            "notFoundPrivate", StandIn::errorReply(404, "Not Found"), true, "review needs GitHub Code Security"},
        FailureCase{"serverError", StandIn::errorReply(500, "Oops"), false, "couldn't load the review"},
        FailureCase{"undecodable", StandIn::json(200, R"([{"name":"x"}])"), false, "couldn't load the review"},
        FailureCase{"notJson", StandIn::statusOnly(200, "<html>"), false, "couldn't load the review"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DependencyReviewLoad, WithoutAClientNothingIsAsked)
{
    apiStandIn().clearRequests();
    EXPECT_EQ(load(Records::repo("octo/app"), std::nullopt), DependencyReview::State(DependencyReview::None{}));
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

} // namespace dependency_review_integration_test
} // namespace
