/*
 * Decides whether one demo conversation matches a search query. matchesSearch splits the query at
 * spaces and hands each word with a colon to matchesQualifier, which answers yes, no, or nothing
 * when it cannot tell; a word without a colon is looked for in the title and body. A word that
 * rules the conversation out ends the search at once, while plain user: and repo: words are
 * gathered and judged last.
 */
#include "demo_search.h"

#include <optional>

namespace {

// None for a qualifier the demo cannot apply.
std::optional<bool> matchesQualifier(
    const DemoConversation& c, const QString& key, const QString& value, const QString& me, const QDateTime& updated)
{
    const QString who = value == QLatin1String("@me") ? me : value;
    if (key == QLatin1String("is")) {
        if (value == QLatin1String("open"))
            return c.open;
        if (value == QLatin1String("closed"))
            return !c.open;
        if (value == QLatin1String("pr"))
            return c.isPR;
        if (value == QLatin1String("issue"))
            return !c.isPR;
        if (value == QLatin1String("draft"))
            return c.draft;
        if (value == QLatin1String("merged"))
            return c.merged;
        return std::nullopt;
    }
    // No demo conversation counts as archived, so archived:false matches everything and another
    // value nothing.
    if (key == QLatin1String("archived"))
        return value == QLatin1String("false");
    if (key == QLatin1String("author")) {
        // An app's pull requests ("app/<name>"): the demo's bots stand in for every app.
        if (value.startsWith(QLatin1String("app/")))
            return c.author.endsWith(QLatin1String("[bot]"));
        return c.author == who;
    }
    if (key == QLatin1String("assignee"))
        return c.assignees.contains(who);
    if (key == QLatin1String("review-requested"))
        return c.requestedReviewers.contains(who);
    if (key == QLatin1String("mentions"))
        return c.mentioned().contains(who);
    if (key == QLatin1String("user"))
        return c.repo.section(u'/', 0, 0) == who;
    if (key == QLatin1String("repo"))
        return c.repo.compare(value, Qt::CaseInsensitive) == 0;
    if (key == QLatin1String("label"))
        return c.labels.contains(value, Qt::CaseInsensitive);
    if (key == QLatin1String("review"))
        return c.isPR && c.reviewDecision() == value;
    if (key == QLatin1String("status"))
        return c.isPR && c.checks == value;
    if (key == QLatin1String("updated") && value.startsWith(QLatin1String(">="))) {
        const QDate since = QDate::fromString(value.mid(2), Qt::ISODate);
        if (!since.isValid())
            return std::nullopt;
        // Whole days in UTC are compared, the named day included, so the time of day does not
        // matter.
        return updated.toUTC().date() >= since;
    }
    return std::nullopt;
}

}

bool matchesSearch(
    const DemoConversation& conversation, const QString& query, const QString& me, const QDateTime& updated)
{
    // Several user: and repo: words name places of which any will do, as on GitHub.
    std::optional<bool> inAPlace;
    for (QString term : query.split(u' ', Qt::SkipEmptyParts)) {
        const bool negated = term.startsWith(u'-');
        if (negated)
            term.remove(0, 1);
        const qsizetype colon = term.indexOf(u':');
        const QString key = colon < 0 ? QString() : term.left(colon);
        const std::optional<bool> matches = colon < 0
            ? conversation.title.contains(term, Qt::CaseInsensitive)
                || conversation.body.contains(term, Qt::CaseInsensitive)
            : matchesQualifier(conversation, key, term.mid(colon + 1), me, updated);
        // A negated place is not gathered: -repo:a/b must exclude by itself, so it goes on to the
        // test below. For repo:a/b repo:a/c and a conversation in a/c, the first word leaves
        // false, the second turns it true.
        if (!negated && matches && (key == QLatin1String("user") || key == QLatin1String("repo"))) {
            inAPlace = inAPlace.value_or(false) || *matches;
            continue;
        }
        // Equal means ruled out: a plain word that failed (false, false) or a negated one that
        // held (true, true). An empty answer skips the test, so an unknown qualifier excludes
        // nothing, negated or not.
        if (matches && *matches == negated)
            return false;
    }
    return inAPlace.value_or(true);
}
