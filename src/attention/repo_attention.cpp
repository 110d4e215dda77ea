/*
 * Ranks and sums up a repository's security alerts and finds the bot pull request that may fix a
 * package. severityRank underlies the summary and the grouping: a lower rank is more severe. For
 * the fix, fixingPool gathers one repository's conversations and fixingPull searches them by
 * title, taking the first match.
 */
#include "attention/repo_attention.h"

#include "records/conversation.h"
#include "inbox/inbox_item.h"

#include <QRegularExpression>

#include <algorithm>

int SecurityAlert::severityRank() const
{
    if (severity == QLatin1String("CRITICAL"))
        return 0;
    if (severity == QLatin1String("HIGH"))
        return 1;
    if (severity == QLatin1String("MODERATE"))
        return 2;
    if (severity == QLatin1String("LOW"))
        return 3;
    return 4;
}

QString RepoAttention::shortName() const
{
    const QStringList pieces = repo.split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? repo : pieces.last();
}

QString RepoAttention::alertSummary() const
{
    // Needed before min_element, which returns the end iterator for an empty list, and that must
    // not be dereferenced.
    if (alerts.isEmpty())
        return {};
    // The first alert of the lowest rank names the severity.
    const auto worst = std::min_element(alerts.cbegin(), alerts.cend(),
        [](const SecurityAlert& a, const SecurityAlert& b) { return a.severityRank() < b.severityRank(); });
    const int rank = worst->severityRank();
    // Counts by rank: HIGH, CRITICAL, CRITICAL gives rank 0 and "2 critical". Unknown severities
    // share rank 4, so they are counted together under the first one's text.
    const auto count = std::count_if(
        alerts.cbegin(), alerts.cend(), [rank](const SecurityAlert& a) { return a.severityRank() == rank; });
    return QString::number(count) + u' ' + worst->severity.toLower();
}

QList<AlertGroup> RepoAttention::alertGroups() const
{
    QList<AlertGroup> groups;
    for (const SecurityAlert& alert : alerts) {
        const auto group =
            std::find_if(groups.begin(), groups.end(), [&](const AlertGroup& g) { return g.name == alert.package; });
        if (group == groups.end()) {
            groups << AlertGroup{alert.package, alert, 1};
            continue;
        }
        ++group->count;
        // The strict comparison keeps the earlier alert when two are equally severe.
        if (alert.severityRank() < group->worst.severityRank())
            group->worst = alert;
    }
    // Package names are unique among the groups, so the last comparison settles every tie and a
    // stable sort isn't needed.
    std::sort(groups.begin(), groups.end(), [](const AlertGroup& a, const AlertGroup& b) {
        if (a.worst.severityRank() != b.worst.severityRank())
            return a.worst.severityRank() < b.worst.severityRank();
        if (a.count != b.count)
            return a.count > b.count;
        return a.name < b.name;
    });
    return groups;
}

std::optional<Conversation> fixingPull(const QString& package, const QList<Conversation>& pool)
{
    static const QRegularExpression separators(QStringLiteral("[ ,:()]"));
    const QString name = package.toLower();
    for (const Conversation& item : pool) {
        if (!item.isPR || item.state != QLatin1String("open") || !item.byBot())
            continue;
        // Whole words are compared: "Bump lodash from 4.1 to 4.2" matches lodash, while a title
        // naming lodash-es doesn't. Slashes don't split, so @babel/core stays one word.
        if (item.title.toLower().split(separators, Qt::SkipEmptyParts).contains(name))
            return item;
    }
    return std::nullopt;
}

// A conversation found in both lists appears twice; fixingPull then meets the waiting copy first.
QList<Conversation> fixingPool(const QString& repo, const QList<InboxItem>& waiting, const QList<Conversation>& threads,
    Qt::CaseSensitivity repoCase)
{
    QList<Conversation> pool;
    for (const InboxItem& item : waiting) {
        if (item.item.repo.compare(repo, repoCase) == 0)
            pool << item.item;
    }
    for (const Conversation& item : threads) {
        if (item.repo.compare(repo, repoCase) == 0)
            pool << item;
    }
    return pool;
}
