#include "demo_github.h"

#include <QCryptographicHash>

#include <algorithm>

// The branches pushed lately in the demo's repositories: the answer to the
// query for a repository's newest branches (which the banner of recent pushes
// reads), their places in the branch lists and their comparisons with the
// default branch. Their ages count back from the stand-in's clock at the time
// of asking, so a push stays recent however long the demo runs; beside the
// user's own pushes stand one of somebody else, one by an account GitHub
// doesn't know, one too old to offer and the open pull requests' branches.

namespace {

struct DemoBranchPush {
    QString repo;
    QString branch;
    // The commit author's login, the demo user's when empty; none when the
    // commit's e-mail belongs to no account.
    std::optional<QString> author;
    int minutesAgo = 0;
    QStringList commits; // messages, oldest first
    QStringList files;
};

// The demo user, an empty login filled in where the pushes are read.
const QString me;

QString shaFor(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

const QList<DemoBranchPush>& branchPushes()
{
    static const QList<DemoBranchPush> pushes{
        {QStringLiteral("juniper-hale/tidewater"), QStringLiteral("sitemap-priorities"), me, 35,
            {QStringLiteral("Rank sitemap entries by page weight"),
                QStringLiteral("Write the priorities into sitemap.xml\n\nPages without a weight keep 0.5.")},
            {QStringLiteral("src/sitemap.js"), QStringLiteral("test/sitemap.test.js")}},
        {QStringLiteral("juniper-hale/tidewater"), QStringLiteral("spike/wasm-plugins"), QStringLiteral("otterbyte"),
            180, {QStringLiteral("Load plugins as ES modules")}, {QStringLiteral("src/plugins.js")}},
        {QStringLiteral("juniper-hale/tidewater"), QStringLiteral("docs/theme-guide"), me, 6 * 60,
            {QStringLiteral("Add a guide to writing themes")}, {QStringLiteral("docs/themes.md")}},
        {QStringLiteral("juniper-hale/tidewater"), QStringLiteral("vendor-sync"), std::nullopt, 9 * 60,
            {QStringLiteral("Sync the vendored highlighter")}, {QStringLiteral("vendor/highlight.js")}},
        {QStringLiteral("juniper-hale/tidewater"), QStringLiteral("old-search-index"), me, 80 * 60,
            {QStringLiteral("Build a search index at the end of a build")}, {QStringLiteral("src/search.js")}},
        {QStringLiteral("juniper-hale/marginalia"), QStringLiteral("tag-autocomplete"), me, 2 * 60,
            {QStringLiteral("Complete tags from the ones already used")}, {QStringLiteral("src/tags.ts")}},
    };
    return pushes;
}

QString pushSha(const DemoBranchPush& push) { return shaFor(push.repo + u'@' + push.branch); }

QJsonObject commitTarget(const QString& sha, const QString& date, const std::optional<QString>& login)
{
    return {{QStringLiteral("oid"), sha}, {QStringLiteral("committedDate"), date},
        {QStringLiteral("author"),
            QJsonObject{{QStringLiteral("user"),
                login ? QJsonValue(QJsonObject{{QStringLiteral("login"), *login}}) : QJsonValue(QJsonValue::Null)}}}};
}

QJsonObject refNode(const QString& name, const QJsonObject& target, int pulls)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("target"), target},
        {QStringLiteral("associatedPullRequests"), QJsonObject{{QStringLiteral("totalCount"), pulls}}}};
}

}

QJsonObject DemoGitHub::recentRefs(const QString& repo) const
{
    const auto known = std::find_if(
        m_sample.repos.cbegin(), m_sample.repos.cend(), [&](const DemoRepo& r) { return r.fullName == repo; });
    if (known == m_sample.repos.cend())
        return {{QStringLiteral("data"), QJsonObject{{QStringLiteral("repository"), QJsonValue::Null}}}};

    // Each with the time it sorts by.
    QList<std::pair<QDateTime, QJsonObject>> refs;
    const QDateTime mainDate = m_started.addSecs(-3600LL * known->pushedHoursAgo);
    refs.append({mainDate,
        refNode(QStringLiteral("main"),
            commitTarget(shaFor(repo + QStringLiteral(":main")), at(known->pushedHoursAgo), m_sample.login), 0)});
    const QDateTime now = m_clock();
    // A pull request opened from a pushed branch during the run counts for it.
    const auto pullsFrom = [this, &repo](const QString& branch) {
        return int(std::count_if(m_sample.conversations.cbegin(), m_sample.conversations.cend(),
            [&](const DemoConversation& c) { return c.repo == repo && c.isPR && c.open && c.branch == branch; }));
    };
    QStringList pushed;
    for (const DemoBranchPush& push : branchPushes()) {
        if (push.repo != repo)
            continue;
        pushed.append(push.branch);
        const QDateTime date = now.addSecs(-60LL * push.minutesAgo);
        const std::optional<QString> login =
            push.author && push.author->isEmpty() ? std::optional(m_sample.login) : push.author;
        refs.append({date,
            refNode(push.branch, commitTarget(pushSha(push), date.toUTC().toString(Qt::ISODate), login),
                pullsFrom(push.branch))});
    }
    for (const DemoConversation& c : std::as_const(m_sample.conversations)) {
        if (c.repo == repo && c.isPR && c.open && !pushed.contains(c.branch))
            refs.append({m_started.addSecs(-3600LL * c.updatedHoursAgo),
                refNode(c.branch, commitTarget(shaFor(repo + u':' + c.branch), at(c.updatedHoursAgo), c.author), 1)});
    }
    std::stable_sort(refs.begin(), refs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QJsonArray nodes;
    for (qsizetype i = 0; i < refs.size() && i < 30; ++i)
        nodes.append(refs[i].second);
    return {{QStringLiteral("data"),
        QJsonObject{{QStringLiteral("repository"),
            QJsonObject{{QStringLiteral("refs"), QJsonObject{{QStringLiteral("nodes"), nodes}}}}}}}};
}

QList<DemoPushedBranch> DemoGitHub::pushedBranches(const QString& repo) const
{
    QList<DemoPushedBranch> branches;
    for (const DemoBranchPush& push : branchPushes()) {
        if (push.repo == repo)
            branches.append({push.branch, pushSha(push), push.commits, push.files});
    }
    return branches;
}
