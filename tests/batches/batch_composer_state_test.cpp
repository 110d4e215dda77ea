/*
 * Tests the batch composer, which sends a query and a scope to a search callback, ticks every pull
 * request in the answer and hands the ticked ones to a start callback. The fixture supplies these
 * callbacks: each search suspends as a coroutine until the test calls `answerWith`, so a test
 * decides when and in which order answers arrive. The agent and the repositories are read from
 * fixture fields that a test can change at any time. Query normalising is a free function and is
 * tested without the fixture.
 */
#include "batches/batch_composer_state.h"
#include "batches/batch_query.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>

namespace {

using Found = BatchComposerState::Found;

Conversation pull(const QString& repo, qint64 number, const QString& author = QStringLiteral("dependabot[bot]"))
{
    Conversation c;
    c.repo = repo;
    c.number = number;
    c.title = QStringLiteral("Bump thing in %1").arg(number);
    c.url = QStringLiteral("https://example.test/%1/pull/%2").arg(repo).arg(number);
    c.author = author;
    c.state = QStringLiteral("open");
    c.isPR = true;
    return c;
}

// One search waiting for its answer until the test gives it.
struct Pending {
    QString query;
    std::optional<QString> scope;
    // Unset means still waiting. A `Found` of nullopt is an answer too, so the two levels must not
    // be merged.
    std::optional<Found> answer;
    // Empty until the search suspends, and emptied again when it is resumed.
    std::coroutine_handle<> waiter;

    void answerWith(Found value)
    {
        // Stored before resuming, because `resume` runs the coroutine at once and it reads the
        // answer from here.
        answer = std::move(value);
        // The handle is taken out before the call, so the same suspension can't be resumed twice.
        // With no waiter yet, the stored answer is found by `await_ready`.
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

// Connects `co_await` to a `Pending`: it suspends only while there is no answer and leaves its
// handle for `answerWith` to resume.
struct AnswerOf {
    std::shared_ptr<Pending> pending;
    bool await_ready() const { return pending->answer.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { pending->waiter = handle; }
    Found await_resume() { return *pending->answer; }
};

struct Started {
    QString ask;
    QString query;
    int atOnce = 0;
    QList<Batch::Item> items;
};

class BatchComposerStateTest : public ::testing::Test {
protected:
    BatchComposerStateTest()
        : state({.search = [this](QString query, std::optional<QString> scope) -> QCoro::Task<Found> {
                     // Shared between the fixture's list and the suspended coroutine, so it lives
                     // as long as either needs it.
                     auto pending = std::make_shared<Pending>();
                     pending->query = query;
                     pending->scope = scope;
                     // Listed before the wait begins, so a test can reach the search as soon as
                     // `find` has returned.
                     searches.append(pending);
                     AnswerOf wait{pending};
                     Found answer = co_await wait;
                     co_return answer;
                 },
            .start =
                [this](const QString& ask, const QString& query, int atOnce, const QList<Batch::Item>& items) {
                    started.append({ask, query, atOnce, items});
                },
            .agent = [this] { return agent; },
            .repos = [this] { return repos; }})
    {
    }

    // This and the next three fields are used by the callbacks given to `state`. They stand before
    // it so that they are built first and destroyed last.
    QList<std::shared_ptr<Pending>> searches;
    QList<Started> started;
    std::optional<QString> agent = QStringLiteral("claude");
    QList<GHRepo> repos;
    BatchComposerState state;
};

TEST(BatchQueryTest, AddsWhatTheWordsDoNotSay)
{
    const QStringList owners{QStringLiteral("user:octo"), QStringLiteral("user:acme")};
    // A missing "is:pr" goes first and a missing state second, which puts "is:open" between the
    // two typed words of "label:deps is:pr". A typed state or archived word is kept instead of the
    // default, extra spaces collapse, and the scope qualifiers come last.
    const struct {
        QString typed;
        QStringList qualifiers;
        QString sent;
    } cases[] = {
        {"author:app/dependabot", owners, "is:pr is:open author:app/dependabot archived:false user:octo user:acme"},
        {"", {"repo:octo/site"}, "is:pr is:open archived:false repo:octo/site"},
        {"  label:deps  is:pr ", {}, "label:deps is:open is:pr archived:false"},
        {"is:closed", {}, "is:pr is:closed archived:false"},
        {"is:merged author:@me", {}, "is:pr is:merged author:@me archived:false"},
        {"is:open archived:true", {}, "is:pr is:open archived:true"},
        {"is:pull-request", {}, "is:pr is:open is:pull-request archived:false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeBatchQuery(c.typed, c.qualifiers), c.sent) << c.typed.toStdString();
}

TEST_F(BatchComposerStateTest, PresetAndScopeLabels)
{
    // Spaces around the query are ignored when looking for its preset, but one more word makes it
    // a query without a label.
    const struct {
        QString query;
        std::optional<QString> preset;
    } presets[] = {
        {"author:app/dependabot", "dependency updates"},
        {"author:@me ", "my pull requests"},
        {"\treview-requested:@me", "review requested"},
        {"author:@me label:x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : presets) {
        state.setQuery(c.query);
        EXPECT_EQ(state.presetLabel(), c.preset) << c.query.toStdString();
    }
    // The label is the last part of the scope that isn't empty; "/" has none and is shown whole.
    const struct {
        std::optional<QString> scope;
        QString label;
    } scopes[] = {
        {std::nullopt, "all your repositories"},
        {"octo/site", "site"},
        {"octo/site/", "site"},
        {"/", "/"},
    };
    for (const auto& c : scopes) {
        state.setScope(c.scope);
        EXPECT_EQ(state.scopeLabel(), c.label);
    }
    ASSERT_EQ(batchPresets().size(), 3);
}

TEST_F(BatchComposerStateTest, StartsWithItsDefaults)
{
    EXPECT_EQ(state.query(), "author:app/dependabot");
    EXPECT_EQ(state.atOnce(), 2);
    EXPECT_FALSE(state.found());
    EXPECT_FALSE(state.canStart());
    // Values outside 1 to 4 are pulled to the nearer end: 9 becomes 4 and 0 becomes 1.
    state.setAtOnce(9);
    EXPECT_EQ(state.atOnce(), 4);
    state.setAtOnce(0);
    EXPECT_EQ(state.atOnce(), 1);
}

TEST_F(BatchComposerStateTest, AskLengthAndReadiness)
{
    // Starting needs a ticked pull request as well as an ask, so one is found first and the checks
    // below depend on the ask alone.
    state.find();
    searches.last()->answerWith(QList{pull("octo/site", 1)});
    state.setAsk(QString(36, u'a'));
    EXPECT_FALSE(state.askIsLong());
    EXPECT_TRUE(state.canStart());
    state.setAsk(QString(37, u'a'));
    EXPECT_TRUE(state.askIsLong());
    // Twenty emoji are forty UTF-16 units but twenty characters.
    state.setAsk(QStringLiteral("\U0001F600").repeated(20));
    EXPECT_FALSE(state.askIsLong());
    // Only three characters, but a line break makes an ask long whatever its length.
    state.setAsk(QStringLiteral("a\nb"));
    EXPECT_TRUE(state.askIsLong());
    state.setAsk(QStringLiteral("  \n "));
    EXPECT_FALSE(state.canStart());
    state.setAsk(QStringLiteral("update the lock file"));
    // The ask and the ticked item are still fine, so the missing agent alone prevents the start.
    agent.reset();
    EXPECT_FALSE(state.canStart());
}

TEST_F(BatchComposerStateTest, EveryAnswerTicksAllAndTogglesWork)
{
    state.find();
    EXPECT_TRUE(state.finding());
    const QList<Conversation> pulls{pull("octo/site", 4), pull("acme/api", 2), pull("octo/site", 9)};
    searches.last()->answerWith(pulls);
    EXPECT_FALSE(state.finding());
    EXPECT_EQ(state.picked().size(), 3);

    state.toggle(pulls[1]);
    EXPECT_FALSE(state.picked().contains("acme/api#2"));
    // Two of three are ticked, so this ticks the rest. Only when all are ticked, as in the next
    // call, does it clear them.
    state.toggleAll();
    EXPECT_EQ(state.picked().size(), 3);
    state.toggleAll();
    EXPECT_TRUE(state.picked().isEmpty());
    // Leaves a single tick, so that the next answer has to replace the selection to reach three.
    state.toggle(pulls[0]);

    state.find();
    searches.last()->answerWith(pulls);
    EXPECT_EQ(state.picked().size(), 3);

    state.find();
    // An answer of nullopt also discards the earlier result and its ticks, so nothing can be
    // started from an outdated list.
    searches.last()->answerWith(std::nullopt);
    EXPECT_FALSE(state.found());
    EXPECT_TRUE(state.picked().isEmpty());
}

TEST_F(BatchComposerStateTest, LateOlderAnswerIsDropped)
{
    state.find();
    state.setScope(QStringLiteral("octo/site"));
    state.find();
    ASSERT_EQ(searches.size(), 2);
    EXPECT_EQ(searches[1]->scope, "octo/site");

    // The newer search is answered first, which ends the finding state although the older one is
    // still suspended.
    searches[1]->answerWith(QList{pull("octo/site", 7)});
    EXPECT_FALSE(state.finding());
    // Resumes the older search last. Its two pull requests must replace neither the result nor the
    // ticks.
    searches[0]->answerWith(QList{pull("acme/api", 1), pull("acme/api", 2)});

    ASSERT_TRUE(state.found());
    ASSERT_EQ(state.found()->pulls.size(), 1);
    EXPECT_EQ(state.found()->pulls.first().key(), "octo/site#7");
    EXPECT_EQ(state.picked(), QSet<QString>{"octo/site#7"});
}

TEST_F(BatchComposerStateTest, StartHandsOverTickedItemsInAnswerOrder)
{
    state.setQuery(QStringLiteral("label:deps"));
    state.setScope(QStringLiteral("octo/site"));
    state.find();
    const QList<Conversation> pulls{pull("octo/site", 4), pull("octo/site", 2, "ana"), pull("octo/site", 9)};
    searches.last()->answerWith(pulls);
    // Every item was ticked by the answer, so this unticks number 4 and leaves 2 and 9.
    state.toggle(pulls[0]);
    state.setAtOnce(3);
    // The smaller of the limit and the ticked items: three may run at once, but only two are
    // ticked.
    EXPECT_EQ(state.startingNow(), 2);

    state.start();
    EXPECT_TRUE(started.isEmpty()) << "no ask yet";

    state.setAsk(QStringLiteral("  bump the lock file\n"));
    state.start();
    ASSERT_EQ(started.size(), 1);
    // The ask is trimmed at the handover, while the query is passed on as a description joined
    // with the scope's label.
    EXPECT_EQ(started[0].ask, "bump the lock file");
    EXPECT_EQ(started[0].query, "label:deps · site");
    EXPECT_EQ(started[0].atOnce, 3);
    ASSERT_EQ(started[0].items.size(), 2);
    EXPECT_EQ(started[0].items[0].id(), "octo/site#2");
    EXPECT_EQ(started[0].items[0].author, "ana");
    EXPECT_EQ(started[0].items[0].url, pulls[1].url);
    EXPECT_EQ(started[0].items[0].phase, Batch::Phase::none);
    EXPECT_EQ(started[0].items[1].id(), "octo/site#9");

    state.setQuery(QStringLiteral("author:@me "));
    state.setScope(std::nullopt);
    EXPECT_EQ(state.description(), "my pull requests · all your repositories");
}

// `push` has three cases: true, false, and nullopt, which leaves the permissions unset as for a
// repository whose rights aren't known.
GHRepo repo(const QString& owner, const QString& name, std::optional<bool> push)
{
    GHRepo r;
    r.name = name;
    r.fullName = owner + u'/' + name;
    r.owner.login = owner;
    if (push)
        r.permissions = GHRepo::Permissions{.push = push};
    return r;
}

TEST_F(BatchComposerStateTest, MenusOfferPushableRepositoriesAndSearchWhenChosen)
{
    repos = {repo("octo", "site", true), repo("octo", "docs", false), repo("acme", "api", std::nullopt),
        repo("acme", "web", true)};
    QList<DropItem> scopes = state.scopeMenu();
    // One item for all repositories plus site and web. The read-only docs and api, whose rights
    // are unknown, aren't offered.
    ASSERT_EQ(scopes.size(), 3);
    EXPECT_TRUE(scopes[0].pinned && scopes[0].checked);
    EXPECT_EQ(scopes[1].title, "site");
    EXPECT_EQ(scopes[1].detail, "octo");
    EXPECT_EQ(scopes[2].keywords, "acme/web");
    EXPECT_FALSE(state.scopeFilters());

    // Choosing a scope searches at once, without a call to `find`. The menu is built anew on each
    // call, so the check mark has to be read from a fresh one.
    scopes[2].action();
    ASSERT_EQ(searches.size(), 1);
    EXPECT_EQ(searches[0]->scope, "acme/web");
    EXPECT_TRUE(state.scopeMenu()[2].checked);

    state.setQuery(QStringLiteral("author:@me "));
    QList<DropItem> presets = state.presetMenu();
    // The three presets, then the item for a search of your own.
    ASSERT_EQ(presets.size(), 4);
    // The trailing space in "author:@me " matters here: the preset's label is still found after
    // trimming, but its check mark needs the exact text.
    EXPECT_FALSE(presets[1].checked) << "only an exact query checks its preset";
    EXPECT_FALSE(presets[3].checked) << "a trimmed match is still a preset";
    presets[2].action();
    EXPECT_EQ(searches.last()->query, "review-requested:@me");

    bool wanted = false;
    // Choosing your own search clears the query and emits this signal, but sends nothing. The two
    // searches counted below came from the scope and the preset.
    QObject::connect(&state, &BatchComposerState::queryWanted, [&] { wanted = true; });
    state.presetMenu()[3].action();
    EXPECT_TRUE(wanted);
    EXPECT_TRUE(state.query().isEmpty());
    EXPECT_EQ(searches.size(), 2) << "your own search waits for Return";

    for (int i = 0; i < 6; ++i)
        repos.append(repo("many", QString::number(i), false));
    // None of the six added repositories can be pushed to, so the filter depends on how many are
    // held and not on how many the menu offers.
    EXPECT_TRUE(state.scopeFilters());
}

} // namespace
