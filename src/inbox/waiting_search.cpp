#include "inbox/inbox.h"

#include "github/gh_issue.h"
#include "github/github_error.h"
#include "inbox/inbox_log.h"
#include "model/model_clock.h"
#include "model/session.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

constexpr qint64 mentionWindowSeconds = 14 * 24 * 3600;

// One question to GitHub's issue search and the reason its answers carry.
struct SearchRow {
    QString query;
    InboxReason reason;
};

// The working state of one run, shared by its searches. Everything runs on the
// GUI thread, so the searches merge into it one answer at a time.
struct WaitingRun {
    QSet<QString> missionURLs; // pull requests the missions opened
    QMap<QString, InboxItem> found; // item key → entry
    qsizetype failures = 0; // searches that failed
};

// Keeps the lower reason when the key is already there; an equal one keeps
// the entry found first.
void mergeFound(QMap<QString, InboxItem>& found, const InboxItem& entry)
{
    const QString key = entry.item.key();
    const auto there = found.constFind(key);
    if (there != found.constEnd() && there->reason <= entry.reason)
        return;
    found.insert(key, entry);
}

QList<SearchRow> searchRows(const QString& login, const QString& cutOff, bool withMissions)
{
    const QString open = QStringLiteral("is:open archived:false");
    QList<SearchRow> rows{
        {open + QStringLiteral(" is:pr author:@me review:changes_requested"), InboxReason::changesRequested},
        {open + QStringLiteral(" is:pr author:@me -is:draft status:failure"), InboxReason::checksFailed},
        {open + QStringLiteral(" is:pr review-requested:@me"), InboxReason::reviewRequested},
        {open + QStringLiteral(" is:pr author:@me -is:draft review:approved -status:failure -status:pending"),
            InboxReason::readyToMerge},
        {open + QStringLiteral(" assignee:@me"), InboxReason::assigned},
        {open + QStringLiteral(" mentions:@me -author:@me updated:>=") + cutOff, InboxReason::mentioned},
        {open + QStringLiteral(" user:") + login + QStringLiteral(" -author:") + login, InboxReason::inYourRepo},
    };
    if (withMissions)
        rows.append({open + QStringLiteral(" is:pr author:@me"), InboxReason::agentPR});
    return rows;
}

// One search: one page of at most 50 results, most recently updated first,
// merged into the run as it arrives. Any failure is logged and only marks the
// reason.
QCoro::Task<> runSearch(GitHub gh, SearchRow row, std::shared_ptr<WaitingRun> run)
{
    const QString path = QStringLiteral("search/issues");
    const GitHub::Query query{
        {QStringLiteral("q"), row.query},
        {QStringLiteral("sort"), QStringLiteral("updated")},
        {QStringLiteral("per_page"), QStringLiteral("50")},
    };
    GHSearch answer;
    try {
        answer = co_await gh.get<GHSearch>(path, query);
    } catch (...) {
        qCWarning(lcInbox).noquote() << QStringLiteral("The waiting search \"%1\" failed: %2")
                                            .arg(row.query, errorSentence(std::current_exception()));
        ++run->failures;
        co_return;
    }
    for (const GHIssue& issue : answer.items) {
        const Conversation item = Conversation::fromIssue(issue);
        // The user's own pull requests count here only when a mission opened them.
        if (row.reason == InboxReason::agentPR && !run->missionURLs.contains(item.url))
            continue;
        mergeFound(run->found, InboxItem{item, row.reason});
    }
}

}

QCoro::Task<> Inbox::refreshWaiting(QSet<QString> missionPulls)
{
    if (m_session.isShowcase()) {
        setEverywhereLoaded(true);
        co_return;
    }
    const std::optional<GHUser>& me = m_session.me();
    if (!m_session.gh() || !me || me->login.isEmpty())
        co_return;

    QPointer<Inbox> self(this);
    const GitHub gh = *m_session.gh();
    auto run = std::make_shared<WaitingRun>();
    run->missionURLs = std::move(missionPulls);
    const QString cutOff = m_clock.now().addSecs(-mentionWindowSeconds).toLocalTime().date().toString(Qt::ISODate);
    const QList<SearchRow> rows = searchRows(me->login, cutOff, !run->missionURLs.isEmpty());

    // All searches start at once; each merges its own answer when it arrives.
    std::vector<QCoro::Task<>> searches;
    searches.reserve(size_t(rows.size()));
    for (const SearchRow& row : rows)
        searches.push_back(runSearch(gh, row, run));
    for (QCoro::Task<>& search : searches)
        co_await search;
    if (!self)
        co_return;

    // Only when every search failed does the earlier inbox stay; otherwise it
    // holds what the answering searches found.
    if (run->failures == rows.size())
        co_return;

    QList<InboxItem> waiting = run->found.values();
    std::stable_sort(waiting.begin(), waiting.end(), [](const InboxItem& a, const InboxItem& b) {
        if (a.reason != b.reason)
            return a.reason < b.reason;
        return a.item.updated > b.item.updated;
    });
    setAllWaiting(waiting);
    setEverywhereLoaded(true);
    saveInboxCache();
}
