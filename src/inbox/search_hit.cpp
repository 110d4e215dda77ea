/*
 * Builds the search palette's rows from the typed query and the data already at hand. The query is
 * parsed once into a filter, which then judges the local conversations and repositories. Rows are
 * gathered in display order: a prefix of go-to, recent and saved hits, then the local groups, then
 * remote results. Hit ids carry a letter for their type and serve to keep a later stage from
 * repeating a row of an earlier one.
 */
#include "inbox/search_hit.h"

#include "core/text_cutting.h"
#include "inbox/search_query.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

const QColor mergedColor(0x5B, 0xD6, 0x8A);
const QColor openColor(0x6F, 0xE0, 0x9A);
const QColor quietColor(0x5C, 0x5C, 0x59);

constexpr qsizetype recentShown = 5;
constexpr qsizetype perKindTyped = 12;
constexpr qsizetype perKindEmpty = 5;

// Every term must occur somewhere in the text, in any order and also inside a word. The terms must
// already be lower-case, as only the text is lowered here; with no terms everything passes.
bool passesTerms(const QStringList& terms, const QString& searchText)
{
    const QString lower = searchText.toLower();
    return std::all_of(terms.cbegin(), terms.cend(), [&lower](const QString& t) { return lower.contains(t); });
}

// What the typed text asks of local candidates.
struct Filter {
    SearchQuery parsed;
    QStringList terms;
    std::optional<JumpTarget> target;
    QString me;

    bool takesConversation(const Conversation& c) const
    {
        // Raw qualifiers cannot be judged locally, so a query with one, such as "label:bug",
        // leaves conversations to the remote results.
        if (!parsed.raw.isEmpty() || !parsed.matches(c, me))
            return false;
        // Covers both the empty query and one of qualifiers only, such as "is:open", which
        // matches() has already judged.
        if (parsed.text.isEmpty())
            return true;
        // A bare number must equal the conversation's number, so 14 does not find 142. A target
        // that names a repository takes nothing here, as the go-to hit stands for it.
        if (target)
            return !target->repo && target->number == c.number;
        // The number and repository are part of the searched text, so "web 142" finds #142 in
        // "mona/web" whatever its title.
        return passesTerms(terms, c.title + QStringLiteral(" #") + QString::number(c.number) + u' ' + c.repo);
    }

    bool takesRepo(const GHRepo& repo) const
    {
        // Kind, author and state have no meaning for a repository, so a query with one of them
        // lists none.
        if (parsed.kind || parsed.author || parsed.state || !parsed.raw.isEmpty())
            return false;
        if (parsed.repo && !repo.fullName.toLower().contains(*parsed.repo))
            return false;
        if (parsed.text.isEmpty())
            return true;
        return !target && passesTerms(terms, repo.fullName + u' ' + repo.description.value_or(QString()));
    }
};

SearchHit savedHit(const SavedSearch& saved)
{
    SearchHit hit;
    hit.id = QStringLiteral("s") + saved.query;
    hit.kind = SearchHit::Kind::saved;
    hit.title = saved.name;
    hit.stateColor = quietColor;
    hit.section = QStringLiteral("saved");
    if (saved.query != saved.name)
        hit.detail = saved.query;
    hit.fills = saved.query;
    hit.saved = saved;
    return hit;
}

SearchHit repoHit(const GHRepo& repo)
{
    SearchHit hit;
    hit.id = QStringLiteral("r") + QString::number(repo.id);
    hit.kind = SearchHit::Kind::repo;
    // The description leads when there is one; a missing or empty one falls back to the full name.
    hit.title = repo.description && !repo.description->isEmpty() ? *repo.description : repo.fullName;
    hit.repo = repo.name;
    hit.state = repo.isPrivate ? QStringLiteral("private") : QStringLiteral("public");
    hit.stateColor = quietColor;
    hit.updated = repo.pushedAt;
    hit.action = SearchHit::Action::openRepo;
    hit.fullName = repo.fullName;
    return hit;
}

SearchHit sectioned(SearchHit hit, const QString& section)
{
    hit.section = section;
    return hit;
}

}

SearchHit conversationHit(const Conversation& c, SearchHit::Action action)
{
    SearchHit hit;
    hit.id = QStringLiteral("t") + c.key();
    hit.kind = c.isPR ? SearchHit::Kind::pull : SearchHit::Kind::issue;
    hit.number = c.number;
    hit.title = c.title;
    hit.repo = c.repoName();
    const bool open = c.state == QLatin1StringView("open");
    // A draft that was closed shows its real state, since the draft word needs an open
    // conversation.
    if (c.draft && open)
        hit.state = QStringLiteral("draft");
    else if (c.merged)
        hit.state = QStringLiteral("merged");
    else
        hit.state = c.state;
    hit.stateColor = c.merged ? mergedColor : open ? openColor : quietColor;
    hit.updated = c.updated;
    hit.action = action;
    hit.conversation = c;
    return hit;
}

QList<SearchHit> buildSearchHits(const SearchSources& sources)
{
    // The query is lowered before parsing, so raw qualifiers and free words are lower-case from
    // here on, as passesTerms() needs.
    const QString text = trimBlanks(sources.query).toLower();
    Filter filter{SearchQuery::parse(text), {}, std::nullopt, sources.me};
    filter.terms = searchWords(filter.parsed.text);
    // A typed reference counts only without qualifiers; otherwise its words stay ordinary search
    // terms.
    if (filter.parsed.isPlain())
        filter.target = parseJumpTarget(filter.parsed.text);

    // The prefix: go to, recent, saved.
    QList<SearchHit> prefix;
    if (sources.jump)
        prefix.append(
            sectioned(conversationHit(*sources.jump, SearchHit::Action::openConversation), QStringLiteral("go to")));
    if (text.isEmpty()) {
        // Recent items are stored copies and may be out of date, so the current copies are indexed
        // by key. Waiting items go in second and replace a thread with the same key.
        QHash<QString, Conversation> current;
        for (const Conversation& c : sources.threads)
            current.insert(c.key(), c);
        for (const InboxItem& waiting : sources.visibleWaiting)
            current.insert(waiting.id(), waiting.item);
        for (const Conversation& recent :
            sources.recentItems.first(std::min(recentShown, sources.recentItems.size()))) {
            const Conversation shown = current.value(recent.key(), recent);
            prefix.append(
                sectioned(conversationHit(shown, SearchHit::Action::openConversation), QStringLiteral("recent")));
        }
    }
    for (const SavedSearch& saved : sources.savedSearches) {
        // With a typed reference no saved search is listed, even if its name contains the number.
        const bool listed = text.isEmpty()
            || (filter.parsed.isPlain() && !filter.target
                && passesTerms(filter.terms, saved.name + u' ' + saved.query));
        if (listed)
            prefix.append(savedHit(saved));
    }
    // Rows of the prefix are skipped below without using up a group's limit: five recent pull
    // requests still leave room for five others on an empty query.
    QSet<QString> taken;
    for (const SearchHit& hit : prefix)
        taken.insert(hit.id);

    // Local candidates of each kind, cut to the limit.
    const qsizetype limit = text.isEmpty() ? perKindEmpty : perKindTyped;
    QList<SearchHit> pulls, issues, repos;
    const auto keep = [&](SearchHit hit) {
        QList<SearchHit>& group = hit.kind == SearchHit::Kind::pull ? pulls
            : hit.kind == SearchHit::Kind::issue                    ? issues
                                                                    : repos;
        if (group.size() < limit && !taken.contains(hit.id))
            group.append(std::move(hit));
    };
    // Keeps a waiting item from coming back as a thread, since keep() does not look for duplicates
    // inside its groups. The id is noted even when the limit drops the row. This relies on a
    // waiting item's id being its conversation's key.
    QSet<QString> seen;
    for (const InboxItem& waiting : sources.visibleWaiting) {
        if (filter.takesConversation(waiting.item)) {
            seen.insert(waiting.id());
            keep(conversationHit(waiting.item, SearchHit::Action::openWaiting));
        }
    }
    for (const Conversation& c : sources.threads) {
        if (!seen.contains(c.key()) && filter.takesConversation(c))
            keep(conversationHit(c, SearchHit::Action::openThread));
    }
    for (const GHRepo& repo : sources.repos) {
        if (filter.takesRepo(repo))
            keep(repoHit(repo));
    }

    QList<SearchHit> hits = prefix + pulls + issues + repos;
    // Only rows that were kept are noted, so a match cut off by the limit can still appear among
    // the remote results.
    for (const SearchHit& hit : pulls + issues + repos)
        taken.insert(hit.id);
    // Remote results are neither filtered nor limited here; they are taken as the answer to the
    // query.
    for (const Conversation& c : sources.remote) {
        SearchHit hit = sectioned(conversationHit(c, SearchHit::Action::openConversation), QStringLiteral("on GitHub"));
        if (!taken.contains(hit.id))
            hits.append(std::move(hit));
    }
    return hits;
}
