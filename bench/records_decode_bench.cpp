// Decoding one page of issues as GitHub sends it: 100 issues with every key a
// real reply carries, most of which no record reads.

#include "github/gh_issue.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds the account object that issue() nests twice, as author and as assignee, so its many keys
// weigh on the page 200 times over. Only the login and the id vary, and the addresses are derived
// from them: login "helper" with id 77 gets an avatar address ending in u/77?v=4. The parts in
// braces, such as {/other_user}, are literal text of GitHub's address templates and are not filled
// in here.
QJsonObject user(const QString& login, qint64 id)
{
    const QString api = QStringLiteral("https://api.github.com/users/") + login;
    return QJsonObject{
        {QStringLiteral("login"), login},
        {QStringLiteral("id"), id},
        {QStringLiteral("node_id"), QStringLiteral("MDQ6VXNlcjE=")},
        {QStringLiteral("avatar_url"), QStringLiteral("https://avatars.githubusercontent.com/u/%1?v=4").arg(id)},
        {QStringLiteral("gravatar_id"), QString()},
        {QStringLiteral("url"), api},
        {QStringLiteral("html_url"), QStringLiteral("https://github.com/") + login},
        {QStringLiteral("followers_url"), api + QStringLiteral("/followers")},
        {QStringLiteral("following_url"), api + QStringLiteral("/following{/other_user}")},
        {QStringLiteral("gists_url"), api + QStringLiteral("/gists{/gist_id}")},
        {QStringLiteral("starred_url"), api + QStringLiteral("/starred{/owner}{/repo}")},
        {QStringLiteral("subscriptions_url"), api + QStringLiteral("/subscriptions")},
        {QStringLiteral("organizations_url"), api + QStringLiteral("/orgs")},
        {QStringLiteral("repos_url"), api + QStringLiteral("/repos")},
        {QStringLiteral("events_url"), api + QStringLiteral("/events{/privacy}")},
        {QStringLiteral("received_events_url"), api + QStringLiteral("/received_events")},
        {QStringLiteral("type"), QStringLiteral("User")},
        {QStringLiteral("site_admin"), false},
    };
}

// Builds one label; issue() puts two on every issue. The name is appended to the address as it is,
// without percent-encoding, so pass names that need none, such as "bug". The color is six hex
// digits without a leading #, the form GitHub uses.
QJsonObject label(const QString& name, const QString& color, qint64 id)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("node_id"), QStringLiteral("MDU6TGFiZWwyMDgwNDU5NDY=")},
        {QStringLiteral("url"), QStringLiteral("https://api.github.com/repos/octo/hello/labels/") + name},
        {QStringLiteral("name"), name},
        {QStringLiteral("color"), color},
        {QStringLiteral("default"), false},
        {QStringLiteral("description"), QStringLiteral("Something isn't working")},
    };
}

// Builds one entry of the page from its number alone, so the input is the same on every run.
// Remainders spread the values: 9 gives author2 with id 1002, the state closed because 3 divides
// it, and 9 comments, while 10 gives author3, open and 10 comments. The body is one short text
// repeated four times, so that strings of some length are decoded too.
QJsonObject issue(int n)
{
    const QString api = QStringLiteral("https://api.github.com/repos/octo/hello/issues/%1").arg(n);
    QJsonObject o{
        {QStringLiteral("url"), api},
        {QStringLiteral("repository_url"), QStringLiteral("https://api.github.com/repos/octo/hello")},
        {QStringLiteral("labels_url"), api + QStringLiteral("/labels{/name}")},
        {QStringLiteral("comments_url"), api + QStringLiteral("/comments")},
        {QStringLiteral("events_url"), api + QStringLiteral("/events")},
        {QStringLiteral("html_url"), QStringLiteral("https://github.com/octo/hello/issues/%1").arg(n)},
        {QStringLiteral("id"), qint64(2000000000) + n},
        {QStringLiteral("node_id"), QStringLiteral("I_kwDOABCD5c5%1").arg(n)},
        {QStringLiteral("number"), n},
        {QStringLiteral("title"), QStringLiteral("Crash when opening a repository with %1 branches").arg(n)},
        {QStringLiteral("user"), user(QStringLiteral("author%1").arg(n % 7), 1000 + n % 7)},
        {QStringLiteral("labels"),
            QJsonArray{label(QStringLiteral("bug"), QStringLiteral("d73a4a"), 1),
                label(QStringLiteral("ui"), QStringLiteral("0e8a16"), 2)}},
        {QStringLiteral("state"), n % 3 ? QStringLiteral("open") : QStringLiteral("closed")},
        {QStringLiteral("locked"), false},
        {QStringLiteral("assignee"), QJsonValue::Null},
        {QStringLiteral("assignees"), QJsonArray{user(QStringLiteral("helper"), 77)}},
        {QStringLiteral("milestone"), QJsonValue::Null},
        {QStringLiteral("comments"), n % 11},
        {QStringLiteral("created_at"), QStringLiteral("2024-05-01T10:00:00Z")},
        {QStringLiteral("updated_at"), QStringLiteral("2024-05-02T11:30:00Z")},
        {QStringLiteral("closed_at"), QJsonValue::Null},
        {QStringLiteral("author_association"), QStringLiteral("CONTRIBUTOR")},
        {QStringLiteral("active_lock_reason"), QJsonValue::Null},
        {QStringLiteral("body"),
            QStringLiteral("Steps to reproduce:\n\n1. Open the app\n2. Pick a repository\n3. See it crash\n\n")
                .repeated(4)},
        {QStringLiteral("reactions"),
            QJsonObject{{QStringLiteral("url"), api + QStringLiteral("/reactions")}, {QStringLiteral("total_count"), 3},
                {QStringLiteral("+1"), 2}, {QStringLiteral("-1"), 0}, {QStringLiteral("laugh"), 0},
                {QStringLiteral("hooray"), 1}, {QStringLiteral("confused"), 0}, {QStringLiteral("heart"), 0},
                {QStringLiteral("rocket"), 0}, {QStringLiteral("eyes"), 0}}},
        {QStringLiteral("timeline_url"), api + QStringLiteral("/timeline")},
        {QStringLiteral("performed_via_github_app"), QJsonValue::Null},
        {QStringLiteral("state_reason"), QJsonValue::Null},
    };
    // GitHub lists pull requests among the issues and marks them by the presence of this key. The
    // odd numbers from 1 to 99 get it, so half of the page has the key and half lacks it, and a
    // decoder meets both cases.
    if (n % 2) {
        o.insert(QStringLiteral("draft"), false);
        o.insert(QStringLiteral("pull_request"),
            QJsonObject{{QStringLiteral("url"), api}, {QStringLiteral("html_url"), api},
                {QStringLiteral("diff_url"), api}, {QStringLiteral("patch_url"), api},
                {QStringLiteral("merged_at"), QJsonValue::Null}});
    }
    return o;
}

// Both benchmarks take their input from here, so their times are for the same bytes. Changing the
// number of issues also means changing the 100.0 in decodeIssuePage(), which repeats it.
QByteArray issuePage()
{
    QJsonArray page;
    for (int n = 1; n <= 100; ++n)
        page.append(issue(n));
    // Compact output leaves out indentation and line breaks, which would otherwise add to the
    // bytes to parse and raise the reported throughput.
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

void decodeIssuePage(benchmark::State& state)
{
    // Made once before the loop, so that building and serializing the page stays out of the
    // timing.
    const QByteArray body = issuePage();
    for (auto _ : state) {
        // The list lives for one iteration, so freeing its records is timed along with making
        // them.
        const QList<GHIssue> issues = decodeJson<QList<GHIssue>>(body);
        benchmark::DoNotOptimize(issues.constData());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * body.size());
    // kIsRate divides the total by the measured time: 1000 iterations make 100,000 issues, and
    // over two seconds that reports 50,000 per second.
    state.counters["issues/s"] = benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(decodeIssuePage);

// The parse alone, to show what the typed decode adds on top of it.
void parseIssuePage(benchmark::State& state)
{
    const QByteArray body = issuePage();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        // Using a value read from the document keeps the compiler from dropping the parse as
        // unused work.
        benchmark::DoNotOptimize(document.isArray());
    }
    // Counted as in decodeIssuePage(), by the size of the JSON text, so the two throughputs can be
    // compared directly.
    state.SetBytesProcessed(qint64(state.iterations()) * body.size());
}
BENCHMARK(parseIssuePage);

} // namespace

// The library's own main is enough here: Qt's JSON classes work without an application object.
BENCHMARK_MAIN();
