#include "model/app_model.h"

#include "github/gh_issue.h"
#include "github/github_error.h"
#include "github/repo_name.h"
#include "inbox/inbox_log.h"
#include "model/showcase.h"

#include <QPointer>

QCoro::Task<std::optional<Conversation>> AppModel::fetchConversation(QString fullName, qint64 number)
{
    // The name and the number often come from links or typed text.
    if (!m_gh || !isFullName(fullName) || number < 1)
        co_return std::nullopt;
    const GitHub gh = *m_gh;
    const QString path = QStringLiteral("repos/") + fullName + QStringLiteral("/issues/") + QString::number(number);
    try {
        const GHIssue issue = co_await gh.get<GHIssue>(path);
        co_return Conversation::fromIssue(issue);
    } catch (...) {
        // The callers fall back to the web page.
        const QString why = errorSentence(std::current_exception());
        qCWarning(lcInbox).noquote()
            << QStringLiteral("Conversation %1#%2 didn't load: %3").arg(fullName, QString::number(number), why);
    }
    co_return std::nullopt;
}

QCoro::Task<> AppModel::openConversation(Conversation item)
{
    QPointer<AppModel> self(this);
    const std::optional<GHRepo> mine = userRepoIgnoringCase(item.repo);

    if (!mine) {
        co_await loadExtraRepo(item.repo);
        if (!self)
            co_return;
        if (!repoNamed(item.repo)) {
            openExternal(item.url);
            co_return;
        }
        setSection(AppSection::inbox);
        setShowWelcome(false);
        setVisiting(item);
        co_return;
    }

    // The repository as the user's list spells it: opening it under another
    // letter case would select a name that no repository has.
    const QString fullName = mine->fullName;
    const bool pinned = std::any_of(m_pinnedThreads.cbegin(), m_pinnedThreads.cend(),
        [&item](const Conversation& c) { return c.key() == item.key(); });
    if (!pinned)
        setPinnedThreads(m_pinnedThreads + QList<Conversation> {item});

    const std::optional<GHRepo> shown = currentRepo();
    if (!shown || shown->fullName.toLower() != fullName.toLower()) {
        co_await openRepo(fullName);
        if (!self)
            co_return;
        // A later opening of another repository won: this item is not of the
        // list that shows now.
        if (m_selectedRepo != fullName)
            co_return;
    }

    const bool listed = std::any_of(m_threads.cbegin(), m_threads.cend(),
        [&item](const Conversation& c) { return c.number == item.number; });
    if (!listed)
        setThreads(m_threads + QList<Conversation> {item});
    setSection(AppSection::inbox);
    setShowWelcome(false);
    selectThread(item.number);
}
