/*
 * Holds the people who can be asked for a review and works out what a confirm would change by
 * comparing two sets of ids: those ticked now and those requested at construction. fill extends
 * the list when the fetch ends, and toggle changes the ticked set. adding, removing and verb are
 * computed from the list and both sets at every call, so there is no stored result to keep in
 * step. An id without a row in the list appears in neither adding nor removing.
 */
#include "pulls/writes/reviewer_choice.h"

#include "core/property.h"

#include <algorithm>

namespace {

const QString teamPrefix = QStringLiteral("team:");
const QString hostedReviewer = QStringLiteral("copilot");

// The note must equal one of these strings exactly, case included; "you", "team" or no note counts
// as not reviewed.
bool hasReviewed(const ReviewerChoice::Person& person)
{
    static const QSet<QString> reviewed{QStringLiteral("approved"), QStringLiteral("changes requested"),
        QStringLiteral("commented"), QStringLiteral("dismissed")};
    return person.note && reviewed.contains(*person.note);
}

// Spaces and tabs only: a line break is not trimmed.
QString trimSpacesAndTabs(const QString& text)
{
    // The range is half-open: "  ab " ends with first 2 and last 4. The second loop stops at
    // first, so blank text gives an empty string.
    qsizetype first = 0;
    qsizetype last = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

}

bool isHostedReviewerLogin(const QString& login)
{
    return login == QLatin1String("copilot-pull-request-reviewer[bot]")
        || login == QLatin1String("copilot-pull-request-reviewer") || login == QLatin1String("Copilot");
}

// The requested set is copied into m_picked before it is moved into m_requested. Members are
// initialized in the order the class declares them, so m_picked must stay declared before
// m_requested.
ReviewerChoice::ReviewerChoice(
    QList<Person> people, QSet<QString> requested, QString author, QString me, QObject* parent)
    : QObject(parent)
    , m_people(std::move(people))
    , m_picked(requested)
    , m_requested(std::move(requested))
    , m_author(std::move(author))
    , m_me(std::move(me))
{
}

void ReviewerChoice::setFilter(const QString& value)
{
    assignProperty(this, m_filter, value, &ReviewerChoice::filterChanged);
}

void ReviewerChoice::fill(const QList<GHUser>& users, const QList<GHTeam>& teams)
{
    QSet<QString> known;
    for (const Person& person : std::as_const(m_people))
        known.insert(person.id);
    QList<GHUser> kept;
    for (const GHUser& user : users) {
        // The hosted reviewer needs its own test because two of its names lack the "[bot]" ending.
        if (known.contains(user.login) || user.login == m_author || user.login.endsWith(QLatin1String("[bot]"))
            || isHostedReviewerLogin(user.login))
            continue;
        kept.append(user);
    }
    std::stable_sort(kept.begin(), kept.end(),
        [](const GHUser& a, const GHUser& b) { return a.login.toLower() < b.login.toLower(); });
    QList<Person> people = m_people;
    for (const GHUser& user : std::as_const(kept)) {
        // One row per login, even when the fetch lists it twice.
        if (known.contains(user.login))
            continue;
        known.insert(user.login);
        people.append({user.login, user.login, user.avatarUrl,
            user.login == m_me ? std::optional<QString>(QStringLiteral("you")) : std::nullopt});
    }
    for (const GHTeam& team : teams) {
        // The prefix keeps a team with the slug "core" apart from a user with the login "core".
        const QString id = teamPrefix + team.slug;
        if (known.contains(id))
            continue;
        known.insert(id);
        people.append({id, team.name, std::nullopt, QStringLiteral("team")});
    }
    // The list is set before loading ends, so whoever reacts to the end of loading finds the new
    // rows.
    assignProperty(this, m_people, people, &ReviewerChoice::peopleChanged);
    assignProperty(this, m_loading, false, &ReviewerChoice::loadingChanged);
}

void ReviewerChoice::toggle(const QString& id)
{
    if (id == hostedReviewer && m_requested.contains(id))
        return;
    QSet<QString> picked = m_picked;
    // remove returns false when the id was not ticked, which is the case for ticking it.
    if (!picked.remove(id))
        picked.insert(id);
    assignProperty(this, m_picked, picked, &ReviewerChoice::pickedChanged);
}

QList<ReviewerChoice::Person> ReviewerChoice::adding() const
{
    QList<Person> found;
    for (const Person& person : m_people)
        if (m_picked.contains(person.id) && !m_requested.contains(person.id))
            found.append(person);
    return found;
}

QList<ReviewerChoice::Person> ReviewerChoice::removing() const
{
    QList<Person> found;
    for (const Person& person : m_people)
        if (m_requested.contains(person.id) && !m_picked.contains(person.id))
            found.append(person);
    return found;
}

QString ReviewerChoice::verb() const
{
    const QList<Person> added = adding();
    const bool removes = !removing().isEmpty();
    if (added.isEmpty())
        return removes ? QStringLiteral("remove") : QStringLiteral("done");
    if (removes)
        return QStringLiteral("update");
    // all_of is true for an empty list, so the empty case has to be settled before this. One
    // first-time reviewer among the added is enough for "request".
    const bool allReviewed = std::all_of(added.begin(), added.end(), hasReviewed);
    return allReviewed ? QStringLiteral("re-request") : QStringLiteral("request");
}

QList<ReviewerChoice::Person> ReviewerChoice::shown() const
{
    const QString text = trimSpacesAndTabs(m_filter).toLower();
    if (text.isEmpty())
        return m_people;
    QList<Person> found;
    for (const Person& person : m_people) {
        // Without dropping the prefix, a search for "team" would match every team. Lowering the
        // case first lets the lower-case prefix match.
        QString id = person.id.toLower();
        if (id.startsWith(teamPrefix))
            id.remove(0, teamPrefix.size());
        if (person.name.toLower().contains(text) || id.contains(text))
            found.append(person);
    }
    return found;
}
