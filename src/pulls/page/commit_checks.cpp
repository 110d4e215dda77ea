/*
 * Loads the check runs and commit statuses of one commit and merges them into one sorted PRCheck
 * list. loadCommitChecks sends both requests, commitChecks maps the entries of each reply onto the
 * shared states, and sortChecks orders the result. A request that fails is logged and counts as no
 * entries, so the other reply still shows.
 */
#include "pulls/page/commit_checks.h"

#include "pulls/pulls_log.h"

#include "core/text_cutting.h"
#include "github/github_error.h"

#include <algorithm>

namespace {

PRCheck::State runState(const GHCheckRuns::Run& run)
{
    // The conclusion matters only once the run is completed. A completed run with no conclusion,
    // or with one not named below, counts as failed.
    if (run.status != QLatin1String("completed"))
        return PRCheck::State::running;
    const QString conclusion = run.conclusion.value_or(QString());
    if (conclusion == QLatin1String("success"))
        return PRCheck::State::pass;
    if (conclusion == QLatin1String("neutral"))
        return PRCheck::State::neutral;
    if (conclusion == QLatin1String("skipped"))
        return PRCheck::State::skipped;
    return PRCheck::State::fail;
}

PRCheck::State statusState(const QString& state)
{
    if (state == QLatin1String("success"))
        return PRCheck::State::pass;
    if (state == QLatin1String("pending"))
        return PRCheck::State::running;
    return PRCheck::State::fail;
}

// The reply decoded, or none when the request or its decoding fails.
template <class T>
QCoro::Task<std::optional<T>> fetchOrNothing(GitHub gh, QString path, GitHub::Query query)
{
    try {
        auto pending1 = gh.get<T>(path, query);
        co_return co_await std::move(pending1);
    } catch (...) {
        qCWarning(lcPulls).noquote()
            << QStringLiteral("%1 didn't load: %2").arg(path, errorSentence(std::current_exception()));
        co_return std::nullopt;
    }
}

} // namespace

// Gives none for blank text and for text that only repeats the name in whatever letter case, as it
// would add nothing. Trimming comes first, so only line breaks inside the text turn into spaces.
std::optional<QString> checkTitle(const std::optional<QString>& text, const QString& name)
{
    if (!text)
        return std::nullopt;
    QString line = text->trimmed();
    if (line.isEmpty())
        return std::nullopt;
    line.replace(u'\n', u' ');
    if (line.compare(name, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return cutToCharacters(line, 160, 159);
}

QList<PRCheck> commitChecks(const std::optional<GHCheckRuns>& runs, const std::optional<GHCombinedStatus>& statuses)
{
    QList<PRCheck> checks;
    if (runs) {
        for (const GHCheckRuns::Run& run : runs->checkRuns) {
            PRCheck check;
            check.name = run.name;
            check.state = runState(run);
            // detailsUrl is used only when the run has no htmlUrl.
            check.url = run.htmlUrl ? run.htmlUrl : run.detailsUrl;
            check.title = checkTitle(run.output ? run.output->title : std::nullopt, run.name);
            check.runID = run.id;
            check.isActions = run.app && run.app->slug == QLatin1String("github-actions");
            checks.append(check);
        }
    }
    if (statuses) {
        // A status has no check run behind it, so runID and isActions keep their defaults.
        for (const GHCombinedStatus::Item& item : statuses->statuses) {
            PRCheck check;
            check.name = item.context;
            check.state = statusState(item.state);
            check.url = item.targetUrl;
            check.title = checkTitle(item.description, item.context);
            checks.append(check);
        }
    }
    return sortChecks(checks);
}

QList<PRCheck> sortChecks(QList<PRCheck> checks)
{
    // The numeric order of PRCheck::State decides which states come first, so reordering that enum
    // reorders the list. Checks equal in state and name keep their incoming order, which from
    // commitChecks means runs before statuses.
    std::stable_sort(checks.begin(), checks.end(), [](const PRCheck& a, const PRCheck& b) {
        if (a.state != b.state)
            return int(a.state) < int(b.state);
        return a.name < b.name;
    });
    return checks;
}

QCoro::Task<QList<PRCheck>> loadCommitChecks(GitHub gh, QString repo, QString sha)
{
    const QString commit = QStringLiteral("repos/") + repo + QStringLiteral("/commits/") + sha;
    GitHub::Query onePage;
    onePage.insert(QStringLiteral("per_page"), QStringLiteral("100"));
    // Both tasks start here, before either is awaited, so the two requests overlap.
    auto runs = fetchOrNothing<GHCheckRuns>(gh, commit + QStringLiteral("/check-runs"), onePage);
    auto statuses = fetchOrNothing<GHCombinedStatus>(gh, commit + QStringLiteral("/status"), {});
    const std::optional<GHCheckRuns> runReply = co_await std::move(runs);
    const std::optional<GHCombinedStatus> statusReply = co_await std::move(statuses);
    co_return commitChecks(runReply, statusReply);
}
