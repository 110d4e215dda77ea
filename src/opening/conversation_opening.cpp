#include "opening/opener.h"

#include "github/gh_issue.h"
#include "github/github_error.h"
#include "github/repo_name.h"
#include "inbox/inbox_log.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "model/session.h"
#include "model/showcase.h"

#include <QPointer>

QCoro::Task<std::optional<Conversation>> Opener::fetchConversation(QString fullName, qint64 number)
{
    // The name and the number often come from links or typed text.
    if (!m_session.gh() || !isFullName(fullName) || number < 1)
        co_return std::nullopt;
    const GitHub gh = *m_session.gh();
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

QCoro::Task<> Opener::openConversation(Conversation item)
{
    QPointer<Opener> self(this);
    Repositories& repos = m_repositories;
    const std::optional<GHRepo> mine = repos.userRepoIgnoringCase(item.repo);

    if (!mine) {
        co_await repos.loadExtraRepo(item.repo);
        if (!self)
            co_return;
        if (!repos.repoNamed(item.repo)) {
            openExternal(item.url);
            co_return;
        }
        m_navigation.setSection(AppSection::inbox);
        m_navigation.setShowWelcome(false);
        m_navigation.setVisiting(item);
        co_return;
    }

    // The repository as the user's list spells it: opening it under another
    // letter case would select a name that no repository has.
    const QString fullName = mine->fullName;
    const QList<Conversation>& pinned = repos.pinned();
    const bool isPinned =
        std::any_of(pinned.cbegin(), pinned.cend(), [&item](const Conversation& c) { return c.key() == item.key(); });
    if (!isPinned)
        repos.setPinned(pinned + QList<Conversation>{item});

    const std::optional<GHRepo> shown = repos.currentRepo();
    if (!shown || shown->fullName.toLower() != fullName.toLower()) {
        co_await openRepo(fullName);
        if (!self)
            co_return;
        // A later opening of another repository won: this item is not of the
        // list that shows now.
        if (m_repositories.selectedRepo() != fullName)
            co_return;
    }

    const QList<Conversation>& list = m_repositories.conversations();
    const bool listed =
        std::any_of(list.cbegin(), list.cend(), [&item](const Conversation& c) { return c.number == item.number; });
    if (!listed)
        m_repositories.setConversations(list + QList<Conversation>{item});
    m_navigation.setSection(AppSection::inbox);
    m_navigation.setShowWelcome(false);
    selectThread(item.number);
}
