/*
 * Checks what a newly made AppModel holds before anything else happens: built-in first values on
 * an empty store, or what the previous run saved. Tests put values into Defaults::shared(), the
 * drafts file and the hidden items first and then call makeModel(), because creation is when they
 * are read. Afterwards they look at the session, navigation, inbox, missions and repositories, and
 * often at the store again, since creating a model must not rewrite what it could not use.
 */
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "root/app_model.h"
#include "platform/app_folders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace model_creation_test {

// The model is given the address of the fixture's clock. Tests keep the model in a local variable,
// so it is gone before the clock is.
class ModelCreationTest : public ::testing::Test {
protected:
    FreshStoredState fresh;
    ManualClock clock;

    static Defaults& defaults() { return Defaults::shared(); }

    // An empty showcase list means an ordinary start.
    std::unique_ptr<AppModel> makeModel(const QStringList& showcase = {})
    {
        return std::make_unique<AppModel>(AppModel::Setup{.clock = &clock, .showcase = showcase});
    }

    // Takes raw bytes so that a test can also write JSON that does not parse. The file is closed,
    // and so flushed, when the helper returns, before any model reads it. A failed ASSERT leaves
    // only this helper, not the test that called it.
    static void writeDrafts(const QByteArray& content)
    {
        // Opening a file for writing does not create its folder, and on a first run there may be
        // none.
        QDir().mkpath(AppFolders::applicationSupportPath());
        QFile file(draftsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Holds every key a stored conversation must have; leaving one out would make the record
    // unreadable. The avatar is absent because it is optional. Only the number varies: the url
    // ends in 4 whatever is passed.
    static QJsonObject conversationJson(qint64 number)
    {
        return QJsonObject{{"number", number}, {"title", "Fix it"}, {"body", ""}, {"author", "mona"}, {"state", "open"},
            {"isPR", false}, {"merged", false}, {"draft", false}, {"comments", 2}, {"created", "2026-01-01T00:00:00Z"},
            {"updated", "2026-01-02T00:00:00Z"}, {"url", "https://github.com/octo/app/issues/4"},
            {"labels", QJsonArray{"bug"}}, {"repo", "octo/app"}};
    }
};

TEST_F(ModelCreationTest, AFirstRunStartsWithTheFirstValues)
{
    const auto model = makeModel();
    EXPECT_EQ(model->session().phase(), Session::Phase::of(Session::Phase::Kind::starting));
    EXPECT_EQ(model->navigation().section(), AppSection::inbox);
    EXPECT_EQ(model->navigation().listTab(), ListTab::waiting);
    EXPECT_TRUE(model->navigation().showListPanel());
    EXPECT_TRUE(model->navigation().showMissionPanel());
    EXPECT_TRUE(model->navigation().onePlaceSetting());
    EXPECT_EQ(model->missions().agentID(), QStringLiteral("claude"));
    EXPECT_FALSE(model->repositories().selectedRepo());
    EXPECT_TRUE(model->repositories().recentRepos().isEmpty());
    EXPECT_TRUE(model->inbox().drafts().isEmpty());
    EXPECT_TRUE(model->inbox().hidden().isEmpty());
    EXPECT_TRUE(model->inbox().senders().isEmpty());
    EXPECT_TRUE(model->inbox().recentItems().isEmpty());
    EXPECT_TRUE(model->inbox().savedSearches().isEmpty());
    EXPECT_FALSE(model->inbox().everywhereLoaded());
    // Creation alone neither finds gh nor signs anyone in; the phase is still starting.
    EXPECT_FALSE(model->session().gh());
    EXPECT_FALSE(model->session().me());
    // Nothing was written on the way.
    EXPECT_FALSE(defaults().contains(QStringLiteral("repo")));
    // A default that is read must not be saved, or a later change of that default would not reach
    // this user.
    EXPECT_FALSE(defaults().contains(QStringLiteral("listPanel")));
    EXPECT_FALSE(defaults().contains(QStringLiteral("search.saved")));
}

TEST_F(ModelCreationTest, ReadsBackWhatTheLastRunLeft)
{
    storeHiddenItems(
        {{QStringLiteral("octo/app#4"), HiddenItem{std::nullopt, QStringLiteral("2026-01-02T00:00:00Z")}}});
    // An empty pending list is a valid draft, and reads back as a reply with no comments.
    writeDrafts(R"({"octo/app#4": {"reply": "On it", "pending": []}})");
    defaults().set(QStringLiteral("search.recent"), QJsonArray{conversationJson(4)});
    defaults().set(QStringLiteral("inbox.senders"), QJsonObject{{"ci-runner", true}});
    defaults().set(QStringLiteral("search.saved"), QJsonArray{QJsonObject{{"name", "mine"}, {"query", "pr @me"}}});
    defaults().set(QStringLiteral("listPanel"), false);
    defaults().set(QStringLiteral("missionPanel"), QStringLiteral("no")); // not a Boolean: absent
    // The opposite of the default, as are the list panel and the agent below, so a model that
    // skipped the store would fail.
    defaults().set(QStringLiteral("missionsInOnePlace"), false);
    defaults().set(QStringLiteral("missionAgent"), QStringLiteral("codex"));
    defaults().set(QStringLiteral("recentRepos"), QJsonArray{"octo/app", "octo/lib"});
    defaults().set(QStringLiteral("repo"), QStringLiteral("octo/lib"));

    const auto model = makeModel();
    EXPECT_EQ(model->inbox().hidden().keys(), QStringList({"octo/app#4"}));
    EXPECT_EQ(model->inbox().drafts().value(QStringLiteral("octo/app#4")), (ReplyDraft{QStringLiteral("On it"), {}}));
    ASSERT_EQ(model->inbox().recentItems().size(), 1);
    // Checking a member inside the record shows that it was decoded whole and not just counted.
    EXPECT_EQ(model->inbox().recentItems()[0].labels, QStringList({"bug"}));
    EXPECT_EQ(model->inbox().senders(), (QMap<QString, bool>{{QStringLiteral("ci-runner"), true}}));
    EXPECT_EQ(model->inbox().savedSearches(), QList<SavedSearch>({{QStringLiteral("mine"), QStringLiteral("pr @me")}}));
    EXPECT_FALSE(model->navigation().showListPanel());
    // The stored "no" is not read as false, so the panel keeps its default of true.
    EXPECT_TRUE(model->navigation().showMissionPanel());
    EXPECT_FALSE(model->navigation().onePlaceSetting());
    EXPECT_EQ(model->missions().agentID(), QStringLiteral("codex"));
    EXPECT_EQ(model->repositories().recentRepos(), QStringList({"octo/app", "octo/lib"}));
    EXPECT_EQ(model->repositories().selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(defaults().string(QStringLiteral("repo")), QStringLiteral("octo/lib"));
    EXPECT_EQ(defaults().string(QStringLiteral("missionPanel")), QStringLiteral("no")); // left as it was
}

TEST_F(ModelCreationTest, UnreadableStoredValuesFallBackAndStayAsTheyAre)
{
    // Cut off in the middle of an entry, so the text as a whole does not parse.
    const QByteArray broken = "{\"octo/app#4\": {\"reply\": ";
    writeDrafts(broken);
    // Four ways to be unusable: one wrong value among good ones, a text where a list belongs, a
    // number inside a list of names, and a number where a text belongs. In the mixed cases the
    // valid entries are dropped too, not kept in part.
    defaults().set(QStringLiteral("inbox.senders"), QJsonObject{{"ci-runner", true}, {"mona", "person"}});
    defaults().set(QStringLiteral("search.saved"), QStringLiteral("pr @me"));
    defaults().set(QStringLiteral("recentRepos"), QJsonArray{"octo/app", 3});
    defaults().set(QStringLiteral("missionAgent"), 5);

    const auto model = makeModel();
    EXPECT_TRUE(model->inbox().drafts().isEmpty());
    EXPECT_TRUE(model->inbox().senders().isEmpty());
    EXPECT_TRUE(model->inbox().savedSearches().isEmpty());
    EXPECT_TRUE(model->repositories().recentRepos().isEmpty());
    EXPECT_EQ(model->missions().agentID(), QStringLiteral("claude"));

    QFile file(draftsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: saving the empty fallback over the file would destroy whatever
    // drafts could still be recovered from it.
    EXPECT_EQ(file.readAll(), broken);
    EXPECT_EQ(defaults().object(QStringLiteral("inbox.senders"))->size(), 2);
}

TEST_F(ModelCreationTest, ShowcaseStartsWithoutTheUsersSearchLists)
{
    // These would load in an ordinary start, as ReadsBackWhatTheLastRunLeft shows, so empty lists
    // below can only come from the showcase.
    defaults().set(QStringLiteral("search.recent"), QJsonArray{conversationJson(4)});
    defaults().set(QStringLiteral("search.saved"), QJsonArray{QJsonObject{{"name", "mine"}, {"query", "pr @me"}}});
    defaults().set(QStringLiteral("repo"), QStringLiteral("mine/own"));

    const auto model = makeModel({QStringLiteral("octo/app")});
    EXPECT_TRUE(model->inbox().recentItems().isEmpty());
    EXPECT_TRUE(model->inbox().savedSearches().isEmpty());
    // The showcase leaves out the search lists but not the chosen repository, which stays
    // "mine/own" even though the showcase names another.
    EXPECT_EQ(model->repositories().selectedRepo(), QStringLiteral("mine/own"));
    // The stored list is only ignored, not cleared, so it is still there for the next ordinary
    // start.
    EXPECT_EQ(defaults().value(QStringLiteral("search.recent")).toArray().size(), 1);
}

} // namespace model_creation_test
} // namespace
