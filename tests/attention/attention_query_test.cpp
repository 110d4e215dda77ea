/*
 * Checks the steps between a list of repositories and the attention entries as plain function
 * calls, with no network or model. Candidates are picked from the repositories, a query text with
 * its variables is built from them, and the reply's JSON is decoded into entries. The candidate's
 * index ties request and variables together: the first is asked as `r0` with `$o0` and `$n0`. The
 * fixed `now` is passed in, which lets the age limit be tested to the second. The last tests cover
 * the labels an entry derives from its alerts and the choice of a bot's pull request that fixes a
 * package.
 */
#include "attention/attention_query.h"

#include "records/conversation.h"

#include "github/iso_date.h"
#include "github/json_codec.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {

const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);

// Gives a repository that meets every candidate rule as long as `pushed` is recent. Tests then
// spoil one field, so a rejection has a single cause.
GHRepo pushable(const QString& fullName, const QDateTime& pushed)
{
    GHRepo made = Records::repo(fullName);
    made.permissions = GHRepo::Permissions{std::nullopt, true};
    made.pushedAt = IsoDate::format(pushed);
    return made;
}

QStringList names(const QList<GHRepo>& repos)
{
    QStringList list;
    for (const GHRepo& repo : repos)
        list << repo.fullName;
    return list;
}

// A default branch whose rollup is in `state` with the given context nodes.
QJsonObject branch(const QString& state, const QJsonArray& nodes)
{
    // Differs from "main", the name an entry gets without a branch, so a test can tell the reply's
    // name from the fallback.
    return QJsonObject{{"name", "trunk"},
        {"target",
            QJsonObject{
                {"statusCheckRollup", QJsonObject{{"state", state}, {"contexts", QJsonObject{{"nodes", nodes}}}}}}}};
}

// `alerts` and `ref` are plain JSON values, so a caller can pass null for a part the repository
// doesn't have.
QJsonObject reply(const QString& name, const QJsonValue& alerts, const QJsonValue& ref)
{
    return QJsonObject{{"nameWithOwner", name}, {"vulnerabilityAlerts", alerts}, {"defaultBranchRef", ref}};
}

QJsonObject alert(qint64 number, const QString& severity, const QString& package)
{
    return QJsonObject{{"number", number},
        {"securityVulnerability", QJsonObject{{"severity", severity}, {"package", QJsonObject{{"name", package}}}}},
        {"securityAdvisory", QJsonObject{{"summary", "bad " + package}}}};
}

}

TEST(AttentionRepos, KeepsRecentlyPushedRepositoriesTheUserCanPushTo)
{
    // This one and the next four were pushed a day ago and break one rule each: archived,
    // permissions unknown, no push right, no push date, and a date that doesn't parse.
    GHRepo archived = pushable("o/archived", now.addDays(-1));
    archived.archived = true;
    GHRepo noPermissions = pushable("o/noperms", now.addDays(-1));
    noPermissions.permissions.reset();
    GHRepo readOnly = pushable("o/readonly", now.addDays(-1));
    readOnly.permissions->push = false;
    GHRepo neverPushed = pushable("o/never", now.addDays(-1));
    neverPushed.pushedAt.reset();
    GHRepo badDate = pushable("o/baddate", now.addDays(-1));
    badDate.pushedAt = QStringLiteral("yesterday");
    // 5,184,000 s is 60 × 86,400, so this push is exactly sixty days old and already out. The next
    // one is a second younger and is kept.
    const GHRepo sixtyDays = pushable("o/sixty", now.addSecs(-5'184'000));
    const GHRepo justInside = pushable("o/inside", now.addSecs(-5'184'000 + 1));

    EXPECT_EQ(
        names(attentionRepos({archived, noPermissions, readOnly, neverPushed, badDate, sixtyDays, justInside}, now)),
        QStringList{"o/inside"});
}

TEST(AttentionRepos, AsksAboutTheFifteenPushedLastTiesInListOrderAndEachOnce)
{
    QList<GHRepo> repos;
    for (int i = 0; i < 16; ++i)
        repos << pushable(QStringLiteral("o/r%1").arg(i), now.addSecs(-3600 * (i + 1)));
    // r15 is the oldest; two with the same time keep their order.
    repos.insert(0, pushable("o/tieB", now.addSecs(-60)));
    // Inserted in front of tieB, so the list order is tieA, tieB. A sort that isn't stable could
    // swap them.
    repos.insert(0, pushable("o/tieA", now.addSecs(-60)));
    // Repeats tieA at the end, which must not use up a second place.
    repos << repos[0];

    const QStringList asked = names(attentionRepos(repos, now));
    // There are 18 different repositories. The two ties come first, then r0 to r12 fill the
    // remaining thirteen places, so r13 is the first one left out.
    ASSERT_EQ(asked.size(), 15);
    EXPECT_EQ(asked.mid(0, 3), (QStringList{"o/tieA", "o/tieB", "o/r0"}));
    EXPECT_EQ(asked.count("o/tieA"), 1);
    EXPECT_FALSE(asked.contains("o/r13"));
}

TEST(AttentionRequest, OneCandidateDeclaresAndAsksOnlyItself)
{
    const AttentionRequest request = attentionRequest({pushable("octo/app", now)});
    // The full name is split at the slash and travels as variables, so the query text itself holds
    // no repository names.
    EXPECT_EQ(request.variables, (QJsonObject{{"o0", "octo"}, {"n0", "app"}}));
    EXPECT_TRUE(request.text.startsWith("query($o0: String!, $n0: String!) { r0: repository(owner: $o0, name: $n0) { "
                                        "nameWithOwner\nvulnerabilityAlerts(states: OPEN, first: 100) {"));
    // Pins the closing braces, which have to match everything opened in the shared selection, the
    // alias and the query.
    EXPECT_TRUE(request.text.endsWith("  ... on StatusContext { context state targetUrl }\n} } } } } } } }"));
    EXPECT_FALSE(request.text.contains("r1"));
}

TEST(AttentionRequest, TwoCandidatesFollowEachOtherOnNewLines)
{
    const AttentionRequest request = attentionRequest({pushable("a/one", now), pushable("b/two", now)});
    EXPECT_TRUE(request.text.startsWith("query($o0: String!, $n0: String!, $o1: String!, $n1: String!) { r0: "));
    // The first alias must be closed completely before the second begins; a brace too few would
    // nest "r1" inside "r0".
    EXPECT_TRUE(request.text.contains("} } } } } } }\nr1: repository(owner: $o1, name: $n1) { nameWithOwner"));
    EXPECT_EQ(request.variables.value("n1").toString(), "two");
}

TEST(AttentionEntries, FailingChecksComeOnlyFromAFailedRollup)
{
    // Mixes both node shapes: check runs with `name` and `conclusion`, and status contexts with
    // `context` and `state`. Cancelled, skipped and pending ones don't count as failing, and a
    // null node is passed over.
    const QJsonArray nodes{
        QJsonObject{{"name", "build"}, {"conclusion", "FAILURE"}, {"detailsUrl", "https://ci/build"},
            {"checkSuite", QJsonObject{{"workflowRun", QJsonObject{{"databaseId", 77}}}}}},
        QJsonObject{{"name", "lint"}, {"conclusion", "CANCELLED"}},
        QJsonObject{
            {"name", "slow"}, {"conclusion", "TIMED_OUT"}, {"checkSuite", QJsonObject{{"workflowRun", QJsonValue()}}}},
        QJsonObject{{"name", "boot"}, {"conclusion", "STARTUP_FAILURE"}},
        QJsonObject{{"name", "skip"}, {"conclusion", "SKIPPED"}},
        QJsonObject{{"context", "ci/legacy"}, {"state", "ERROR"}, {"targetUrl", "https://legacy"}},
        QJsonObject{{"context", "ci/wait"}, {"state", "PENDING"}},
        QJsonValue(),
    };
    // Both repositories get the same nodes and differ only in the rollup state, so the missing
    // entry for o/pending shows that the rollup decides first.
    const QList<GHRepo> candidates{pushable("o/app", now), pushable("o/pending", now)};
    const QList<RepoAttention> entries = attentionEntries(
        QJsonObject{
            {"r0", reply("o/app", QJsonValue(), branch("FAILURE", nodes))},
            {"r1", reply("o/pending", QJsonValue(), branch("PENDING", nodes))},
        },
        candidates);

    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].repo, "o/app");
    EXPECT_EQ(entries[0].branch, "trunk");
    EXPECT_EQ(entries[0].alertTotal, 0);
    // The run id comes from the workflow run in the check suite, 77 for "build". A null run, a
    // missing suite and a status context all leave it unset, but the check is still listed. A
    // status context's `targetUrl` takes the place of `detailsUrl`.
    EXPECT_EQ(entries[0].failing,
        (QList<FailingCheck>{
            {"build", QString("https://ci/build"), 77},
            {"slow", std::nullopt, std::nullopt},
            {"boot", std::nullopt, std::nullopt},
            {"ci/legacy", QString("https://legacy"), std::nullopt},
        }));
}

TEST(AttentionEntries, AlertsKeepGitHubsTotalAndSkipNodesWithoutAVulnerability)
{
    QJsonArray nodes;
    // A hundred nodes is the most one reply brings, since the query asks for the first 100 alerts.
    for (int i = 0; i < 100; ++i)
        nodes << alert(i + 1, "HIGH", "lodash");
    nodes[3] = QJsonObject{{"number", 4}};
    nodes[5] = QJsonValue();
    const QList<RepoAttention> entries = attentionEntries(
        QJsonObject{{"r0", reply("o/app", QJsonObject{{"totalCount", 250}, {"nodes", nodes}}, QJsonValue())}},
        {pushable("o/app", now)});

    ASSERT_EQ(entries.size(), 1);
    // 100 nodes less the one without a vulnerability and the null one.
    EXPECT_EQ(entries[0].alerts.size(), 98);
    // Taken from the reply's total and not counted from the nodes, so alerts beyond the first
    // hundred are included.
    EXPECT_EQ(entries[0].alertTotal, 250);
    EXPECT_EQ(entries[0].branch, "main");
    EXPECT_EQ(entries[0].alerts[0].summary, "bad lodash");
}

TEST(AttentionEntries, NullAliasesAndQuietRepositoriesGiveNothingAndTheRestFollowCandidateOrder)
{
    // The aliases below deliberately disagree with this order: "r2" holds o/a and "r0" holds o/c.
    // Entries are matched by `nameWithOwner`, so the alias numbers don't decide the order.
    const QList<GHRepo> candidates{pushable("o/a", now), pushable("o/b", now), pushable("o/c", now)};
    const QJsonObject someAlerts{{"totalCount", 1}, {"nodes", QJsonArray{alert(1, "LOW", "x")}}};
    const QList<RepoAttention> entries = attentionEntries(
        QJsonObject{
            {"r2", reply("o/a", someAlerts, QJsonValue())},
            {"r0", reply("o/c", someAlerts, QJsonValue())},
            {"r1", QJsonValue()},
            {"r3", reply("o/b", QJsonObject{{"totalCount", 0}, {"nodes", QJsonArray{}}}, QJsonValue())},
            {"r4", reply("x/stranger", someAlerts, QJsonValue())},
        },
        candidates);

    QStringList order;
    for (const RepoAttention& entry : entries)
        order << entry.repo;
    // o/b is missing because it has neither alerts nor a failing branch. A name that is no
    // candidate is kept, but goes after those that are.
    EXPECT_EQ(order, (QStringList{"o/a", "o/c", "x/stranger"}));
}

TEST(AttentionEntries, ARepositoryWhoseReplyDoesNotDecodeIsLeftOutAndTheRestKept)
{
    const QJsonObject someAlerts{{"totalCount", 1}, {"nodes", QJsonArray{alert(1, "LOW", "x")}}};
    // Three kinds of damage: "r0" has no name and can't be decoded, "r1" has null in place of its
    // alert nodes, and "r2" has one null among good check nodes. Only the last still yields an
    // entry.
    const QList<RepoAttention> entries = attentionEntries(
        QJsonObject{
            {"r0", QJsonObject{{"vulnerabilityAlerts", QJsonValue()}}},
            {"r1", reply("o/b", QJsonObject{{"totalCount", 2}, {"nodes", QJsonValue()}}, QJsonValue())},
            {"r2",
                reply("o/c", someAlerts,
                    branch("FAILURE",
                        QJsonArray{QJsonValue(), QJsonObject{{"name", "build"}, {"conclusion", "FAILURE"}}}))},
        },
        {pushable("o/a", now), pushable("o/b", now), pushable("o/c", now)});

    ASSERT_EQ(entries.size(), 1) << "o/b has a total but no alert to show";
    EXPECT_EQ(entries[0].repo, "o/c");
    EXPECT_EQ(entries[0].alerts.size(), 1);
    EXPECT_EQ(entries[0].failing, (QList<FailingCheck>{{"build", std::nullopt, std::nullopt}}));
}

TEST(RepoAttention, ShortNamesSummariesAndGroups)
{
    // The short name is the last part that isn't empty, so a missing owner or a trailing slash
    // doesn't change it.
    EXPECT_EQ(RepoAttention{.repo = "octo/widgets"}.shortName(), "widgets");
    EXPECT_EQ(RepoAttention{.repo = "widgets"}.shortName(), "widgets");
    EXPECT_EQ(RepoAttention{.repo = "octo/widgets/"}.shortName(), "widgets");
    EXPECT_EQ(SecurityAlert{.severity = "critical"}.severityRank(), 4);

    // The summary counts only the alerts of the worst severity present: one HIGH and two CRITICAL
    // give "2 critical", with no word of the HIGH. An unknown severity ranks below LOW.
    const auto summary = [](QList<QString> severities) {
        RepoAttention entry;
        for (const QString& severity : severities)
            entry.alerts << SecurityAlert{.severity = severity};
        return entry.alertSummary();
    };
    EXPECT_EQ(summary({"HIGH", "CRITICAL", "CRITICAL"}), "2 critical");
    EXPECT_EQ(summary({"LOW"}), "1 low");
    EXPECT_EQ(summary({"WEIRD", "LOW"}), "1 low");
    EXPECT_EQ(summary({}), "");

    RepoAttention entry;
    entry.alerts = {
        {1, "HIGH", "b", ""},
        {2, "HIGH", "b", ""},
        {3, "HIGH", "b", ""},
        {4, "CRITICAL", "z", ""},
        {5, "HIGH", "Apkg", ""},
        {6, "HIGH", "apkg", ""},
        {7, "LOW", "m", ""},
        {8, "HIGH", "m", ""},
    };
    QStringList order;
    for (const AlertGroup& group : entry.alertGroups())
        order << group.name + ":" + QString::number(group.count) + ":" + group.worst.severity;
    // Groups are sorted by worst severity, then by larger count. So z leads with a single alert, b
    // with three precedes m with two, and m counts as HIGH although its LOW alert came first.
    // Names that differ in letter case stay separate groups.
    EXPECT_EQ(order, (QStringList{"z:1:CRITICAL", "b:3:HIGH", "m:2:HIGH", "Apkg:1:HIGH", "apkg:1:HIGH"}));
}

TEST(FixingPull, TakesTheFirstOpenBotPullRequestNamingThePackageAsAWord)
{
    // The defaults describe a pull request that qualifies: open, by a login ending in "[bot]",
    // with no account type known. Most cases change just one of these.
    const auto pull = [](qint64 number, const QString& title, const QString& author = "deps[bot]",
                          const QString& state = "open", bool isPR = true, std::optional<QString> type = std::nullopt) {
        return Conversation{
            .number = number, .title = title, .author = author, .state = state, .isPR = isPR, .authorType = type};
    };
    // An account type, where present, outweighs the login: "renovate" with type Bot qualifies and
    // "fake[bot]" with type User doesn't. Letter case is ignored in package names, but a dot
    // doesn't end a word, so "lodash.merge" is no match for "lodash".
    const struct {
        const char* name;
        QString package;
        QList<Conversation> pool;
        std::optional<qint64> fix;
    } cases[] = {
        {"a bump", "lodash", {pull(1, "Bump lodash from 4.17.20 to 4.17.21")}, 1},
        {"a conventional title", "lodash", {pull(2, "chore(deps): update lodash")}, 2},
        {"another letter case", "Lodash", {pull(3, "Bump LODASH to 5")}, 3},
        {"the actions bot and the assistant", "vite", {pull(4, "vite 6", "github-actions"), pull(5, "vite", "Copilot")},
            4},
        {"a longer package name is another word", "lodash", {pull(6, "Bump lodash.merge from 4.6.1 to 4.6.2")},
            std::nullopt},
        {"closed", "lodash", {pull(7, "Bump lodash", "deps[bot]", "closed")}, std::nullopt},
        {"an issue", "lodash", {pull(8, "Bump lodash", "deps[bot]", "open", false)}, std::nullopt},
        {"a person", "lodash", {pull(9, "Bump lodash", "ann")}, std::nullopt},
        {"a bot by its account type", "lodash", {pull(13, "Bump lodash", "renovate", "open", true, "Bot")}, 13},
        {"a person whose login only looks like a bot's", "lodash",
            {pull(14, "Bump lodash", "fake[bot]", "open", true, "User")}, std::nullopt},
        {"the first that qualifies wins", "lodash",
            {pull(10, "Bump lodash", "ann"), pull(11, "Bump lodash"), pull(12, "Bump lodash")}, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Conversation> found = fixingPull(c.package, c.pool);
        // Compares numbers only, with nullopt on both sides meaning that no pull request
        // qualified.
        EXPECT_EQ(found ? std::optional<qint64>(found->number) : std::nullopt, c.fix);
    }
}
