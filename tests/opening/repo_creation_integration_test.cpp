#include "support/opening_support.h"
#include "support/wait.h"

#include <QJsonDocument>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_creation_integration_test {

class CreateRepoTest : public OpeningTest {
protected:
    // An absent toast reads as an empty text, so tests can compare it without asking first whether
    // there is one.
    QString toast() { return model.overlays().toast().value_or(QString()); }
};

TEST_F(CreateRepoTest, SendsTheExactBodyThenReloadsAndOpensTheNewRepository)
{
    signIn();
    opener.setCodeShowsTargets([](const CodeTarget&) { return true; });
    show({"me/old"}, QStringLiteral("me/old"), {});
    apiStandIn().route("POST", QStringLiteral("/user/repos"),
        StandIn::json(201, Records::repoJson(QStringLiteral("me/tidewater"), 77)));
    apiStandIn().route("GET", QStringLiteral("/user/repos"),
        StandIn::json(200,
            QJsonArray{Records::repoJson(QStringLiteral("me/tidewater"), 77),
                Records::repoJson(QStringLiteral("me/old"), 1)}));
    routeIssues(QStringLiteral("me/tidewater"), {});
    // Counting the changes shows that busy went on and off again, which its final value alone
    // would not: on is one, off is two.
    int busyChanges = 0;
    QObject::connect(&model.overlays(), &Overlays::busyChanged, [&busyChanges] { ++busyChanges; });

    EXPECT_TRUE(finish(opener.createRepo(QStringLiteral("tidewater"), QStringLiteral(" a port "), true)));

    const RecordedRequest post = apiStandIn().requestsTo(QStringLiteral("/user/repos")).first();
    EXPECT_EQ(post.method, "POST");
    // The blanks around the description must arrive untrimmed, and auto_init must be in the body
    // though no argument asks for it.
    EXPECT_EQ(QJsonDocument::fromJson(post.body).object(),
        (QJsonObject{{"name", "tidewater"}, {"description", " a port "}, {"private", true}, {"auto_init", true}}));
    EXPECT_EQ(toast(), "Created me/tidewater on GitHub");
    EXPECT_EQ(busyChanges, 2);
    EXPECT_FALSE(model.overlays().busy());
    EXPECT_EQ(repos.repos().size(), 2);
    EXPECT_EQ(navigation.section(), AppSection::code);
    // The selection may land after finish has returned, so it is waited for.
    ASSERT_TRUE(waitUntil([this] { return repos.selectedRepo() == QStringLiteral("me/tidewater"); }));
}

TEST_F(CreateRepoTest, AFailureIsToldAndNothingElseChanges)
{
    signIn();
    show({"me/old"}, QStringLiteral("me/old"), {});
    apiStandIn().route("POST", QStringLiteral("/user/repos"),
        StandIn::errorReply(422, QStringLiteral("name already exists on this account")));
    EXPECT_FALSE(finish(opener.createRepo(QStringLiteral("old"), QString(), false)));
    EXPECT_TRUE(toast().startsWith(QStringLiteral("GitHub: name already exists on this account")))
        << toast().toStdString();
    EXPECT_FALSE(model.overlays().busy());
    // A missing key would give an undefined value, which is not equal to an empty text.
    EXPECT_EQ(QJsonDocument::fromJson(apiStandIn().lastRequest().body).object().value("description"), QString());
    // No GET follows the refused POST: the list is not loaded again.
    EXPECT_EQ(requestLines(), QStringList({"POST /user/repos"}));
}

TEST_F(CreateRepoTest, BusyStaysOnWhileAnotherWriteStillRuns)
{
    signIn();
    show({"me/old"}, QStringLiteral("me/old"), {});
    apiStandIn().route("POST", QStringLiteral("/user/repos"), StandIn::errorReply(422, QStringLiteral("bad name")));
    model.overlays().beginWrite(); // a pull request action, still sending
    EXPECT_FALSE(finish(opener.createRepo(QStringLiteral("old"), QString(), false)));
    // One write is still open here; if the end of createRepo simply cleared the flag, this would
    // read false.
    EXPECT_TRUE(model.overlays().busy());
    model.overlays().endWrite();
    EXPECT_FALSE(model.overlays().busy());
}

TEST_F(CreateRepoTest, WithoutAClientNothingIsSentOrSaid)
{
    EXPECT_FALSE(finish(opener.createRepo(QStringLiteral("x"), QString(), true)));
    settle();
    EXPECT_TRUE(requestLines().isEmpty());
    EXPECT_EQ(toast(), QString());
    EXPECT_FALSE(model.overlays().busy());
}

} // namespace repo_creation_integration_test
} // namespace
