/*
 * Keeps the palette's typed text, builds its rows on request and looks the text up on GitHub after
 * a pause. setQuery stores the text and starts searchRemote in the single task slot; that
 * coroutine reports back through the setters for the jump, the results and the state, which hits
 * then combines with local data. After an await it must check both cancellation and the weak
 * pointer before it writes. choose either refills the query or passes the hit to the opener,
 * navigation or inbox.
 */
#include "palette/search_palette.h"

#include "core/property.h"
#include "core/spawn.h"
#include "core/text_cutting.h"
#include "github/gh_issue.h"
#include "github/github_error.h"
#include "inbox/inbox.h"
#include "inbox/inbox_log.h"
#include "inbox/search_query.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"

#include <QSet>

#include <algorithm>

namespace {

// Typing "f", "fi", "fix" with less than this between keys sends just "fix" to GitHub.
constexpr qint64 typingPauseMs = 350;
constexpr qsizetype ownersSearched = 10;

}

SearchPalette::SearchPalette(Session& session, Repositories& repositories, Navigation& navigation, Overlays& overlays,
    Inbox& inbox, Opener& opener, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_navigation(navigation)
    , m_overlays(overlays)
    , m_inbox(inbox)
    , m_opener(opener)
    , m_clock(clock)
    , m_search(this, QStringLiteral("the search palette's GitHub search"))
{
}

void SearchPalette::setQuery(const QString& value)
{
    if (value == m_query)
        return;
    // Stored before the signal, so a listener that calls hits gets rows for the new text.
    m_query = value;
    Q_EMIT queryChanged();
    m_search.start([self = QPointer<SearchPalette>(this), value](
                       Cancellation cancel) { return searchRemote(self, value, cancel); });
}

void SearchPalette::setSel(int value) { assignProperty(this, m_sel, value, &SearchPalette::selChanged); }

void SearchPalette::setJump(const std::optional<Conversation>& value)
{
    assignProperty(this, m_jump, value, &SearchPalette::jumpChanged);
}

void SearchPalette::setRemote(const QList<Conversation>& value)
{
    assignProperty(this, m_remote, value, &SearchPalette::remoteChanged);
}

void SearchPalette::setRemoteState(RemoteState value)
{
    assignProperty(this, m_remoteState, value, &SearchPalette::remoteStateChanged);
}

void SearchPalette::reset()
{
    // Cancelled first, so that a suspended search can't fill in results after the fields are
    // cleared.
    m_search.cancel();
    // Set directly because setQuery would start a new search.
    m_query.clear();
    Q_EMIT queryChanged();
    setSel(0);
    setJump(std::nullopt);
    setRemote({});
    setRemoteState(RemoteState::idle);
}

QList<SearchHit> SearchPalette::hits() const
{
    return buildSearchHits(SearchSources{
        .query = m_query,
        .jump = m_jump,
        .remote = m_remote,
        .visibleWaiting = m_inbox.visibleWaiting(),
        .threads = m_repositories.conversations(),
        .repos = m_repositories.repos(),
        .recentItems = m_inbox.recentItems(),
        .savedSearches = m_inbox.savedSearches(),
        .me = m_session.me() ? m_session.me()->login : QString(),
    });
}

void SearchPalette::choose(const SearchHit& hit)
{
    // Returns before the line that closes the palette; the new text starts its own search.
    if (hit.fills) {
        setQuery(*hit.fills);
        setSel(0);
        return;
    }
    switch (hit.action) {
    case SearchHit::Action::openConversation:
        // A hit without its conversation opens nothing, yet the palette still closes.
        if (hit.conversation)
            spawn(m_opener.openConversation(*hit.conversation), &m_opener, QStringLiteral("opening a search hit"));
        break;
    case SearchHit::Action::openWaiting:
        if (hit.conversation) {
            m_navigation.setSection(AppSection::inbox);
            m_navigation.setShowWelcome(false);
            m_navigation.setListTab(ListTab::all);
            m_inbox.setEverywhereSelection(hit.conversation->key());
        }
        break;
    case SearchHit::Action::openThread:
        if (hit.number)
            m_opener.selectThread(*hit.number);
        break;
    case SearchHit::Action::openRepo:
        spawn(m_opener.openRepo(hit.fullName), &m_opener, QStringLiteral("opening a repository from the search"));
        break;
    case SearchHit::Action::none:
        break;
    }
    m_overlays.setShowSearch(false);
}

QString SearchPalette::resolveJumpRepo(const QString& name) const
{
    if (name.contains(u'/'))
        return name;
    for (const GHRepo& repo : m_repositories.repos()) {
        // With the same short name under two owners, the first in the list wins.
        if (repo.name.compare(name, Qt::CaseInsensitive) == 0)
            return repo.fullName;
    }
    // Without an owner this is no request path, so fetchConversation finds nothing for it.
    return name;
}

std::optional<QString> SearchPalette::resolveScopeRepo(const QString& name) const
{
    // Only the repository's side is lower-cased, so `name` must already be lower case: "Tool"
    // would never match. None makes the search cover the owners instead.
    for (const GHRepo& repo : m_repositories.repos()) {
        if (repo.name.toLower() == name || repo.fullName.toLower() == name)
            return repo.fullName;
    }
    if (name.contains(u'/'))
        return name;
    return std::nullopt;
}

QString SearchPalette::jumpRepo(const JumpTarget& target) const
{
    if (target.repo)
        return resolveJumpRepo(*target.repo);
    // A bare number refers to the shown repository. With none shown the result is empty, which
    // searchRemote takes as nothing to fetch.
    const std::optional<GHRepo> shown = m_repositories.currentRepo();
    return shown ? shown->fullName : QString();
}

QString SearchPalette::searchText(const SearchQuery& parsed, const std::optional<QString>& scope) const
{
    QString owners;
    if (!scope) {
        QSet<QString> logins;
        for (const GHRepo& repo : m_repositories.repos())
            logins.insert(repo.owner.login);
        // A QSet has no fixed order; sorting makes the cut at ten owners pick the same ones each
        // time. Owners "zed", "ann", "ann" become "user:ann user:zed".
        QStringList sorted(logins.cbegin(), logins.cend());
        std::sort(sorted.begin(), sorted.end());
        QStringList terms;
        // first() needs a count within the list's size, hence the minimum: three owners give three
        // terms.
        for (const QString& login : sorted.first(std::min(ownersSearched, sorted.size())))
            terms.append(QStringLiteral("user:") + login);
        owners = terms.join(u' ');
    }
    QStringList parts;
    // Empty parts are left out so that no stray blanks enter the query.
    for (const QString& part : {parsed.text, parsed.remoteQuery(scope), owners}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u' ');
}

QCoro::Task<> SearchPalette::searchRemote(QPointer<SearchPalette> self, QString query, Cancellation cancel)
{
    // Cleared before the pause, so hits for the older text don't linger. The state keeps its
    // earlier value until a branch below sets it.
    self->setJump(std::nullopt);
    self->setRemote({});
    const SearchQuery parsed = SearchQuery::parse(trimBlanks(query));
    // Filters without text are not plain and still go to GitHub.
    const bool nothingToSearch = parsed.isPlain() && parsed.text.isEmpty();
    if (nothingToSearch || !self->m_session.gh()) {
        self->setRemoteState(RemoteState::idle);
        co_return;
    }

    co_await self->m_clock.sleep(typingPauseMs, self.data());
    if (cancel.isCancelled() || !self)
        co_return;

    std::optional<JumpTarget> target;
    if (parsed.isPlain())
        target = parseJumpTarget(parsed.text);
    // A typed reference replaces the issue search: it ends idle, found or not.
    if (target) {
        const QString repo = self->jumpRepo(*target);
        if (!repo.isEmpty()) {
            const std::optional<Conversation> found = co_await self->m_opener.fetchConversation(repo, target->number);
            if (cancel.isCancelled() || !self)
                co_return;
            if (found)
                self->setJump(found);
        }
        self->setRemoteState(RemoteState::idle);
        co_return;
    }
    // A single character is too little for a plain search; a query with filters passes at any
    // length.
    if (parsed.isPlain() && parsed.text.size() < 2) {
        self->setRemoteState(RemoteState::idle);
        co_return;
    }

    self->setRemoteState(RemoteState::searching);
    const std::optional<QString> scope = parsed.repo ? self->resolveScopeRepo(*parsed.repo) : std::nullopt;
    const GitHub gh = *self->m_session.gh();
    // Filters alone ask for 30 results, a query with text for 12.
    const GitHub::Query request{
        {QStringLiteral("q"), self->searchText(parsed, scope)},
        {QStringLiteral("sort"), QStringLiteral("updated")},
        {QStringLiteral("per_page"), parsed.text.isEmpty() ? QStringLiteral("30") : QStringLiteral("12")},
    };
    std::optional<GHSearch> answer;
    try {
        answer = co_await gh.get<GHSearch>(QStringLiteral("search/issues"), request);
    } catch (...) {
        qCWarning(lcInbox).noquote()
            << QStringLiteral("The palette's search failed: %1").arg(errorSentence(std::current_exception()));
    }
    if (cancel.isCancelled() || !self)
        co_return;
    // After a failed request the results stay empty from the clearing above, and `busy` sets this
    // apart from a search that found nothing.
    if (!answer) {
        self->setRemoteState(RemoteState::busy);
        co_return;
    }
    const QString me = self->m_session.me() ? self->m_session.me()->login : QString();
    QList<Conversation> found;
    for (const GHIssue& issue : answer->items) {
        const Conversation c = Conversation::fromIssue(issue);
        // GitHub's answer is filtered again by the parsed query, so fewer rows than it returned,
        // even none, can end as `done`.
        if (parsed.matches(c, me))
            found.append(c);
    }
    // Results go in before the state, so a listener to `done` finds them there.
    self->setRemote(found);
    self->setRemoteState(RemoteState::done);
}
