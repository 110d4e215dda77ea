/*
 * Finds, for the open pull requests the lists show, which open pull request each one is based on,
 * and hands Repositories the result as one map. schedule() moves a deadline, waitUntilDue() sleeps
 * until it has passed and spawns refresh(), and refresh() collects the numbers, sends the document
 * from query() and reads the reply with basesOf(). query() and basesOf() must agree on the
 * aliases, so both count repositories in the key order of the same map. Overlapping refreshes are
 * put in order by m_started and m_stored.
 */
#include "pulls/stack_bases.h"

#include "core/spawn.h"
#include "github/github_error.h"
#include "github/graphql_literal.h"
#include "github/json_codec.h"
#include "github/repo_name.h"
#include "inbox/inbox.h"
#include "model/model_clock.h"
#include "model/repositories.h"
#include "model/session.h"
#include "pulls/stack_log.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

constexpr qint64 waitMs = 1000;
// Holds only while the set of pull requests stays the same; a changed set is asked about at once.
constexpr qint64 quietMs = 120 * 1000;
constexpr qsizetype mostAsked = 80;

struct BaseNumber {
    qint64 number = 0;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"number">(&BaseNumber::number)}; }
};

struct BaseNodes {
    SparseList<BaseNumber> nodes;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&BaseNodes::nodes)}; }
};

struct BaseAssociated {
    BaseNodes associatedPullRequests;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"associatedPullRequests">(&BaseAssociated::associatedPullRequests)};
    }
};

struct BasePull {
    // Empty when the reply gives no base branch; basesOf() then leaves the pull request out of the
    // map.
    std::optional<BaseAssociated> baseRef;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"baseRef">(&BasePull::baseRef)}; }
};

// The bases the reply names, by item key; throws JsonDecodingError for a
// pull request's answer that does not have the asked shape.
QMap<QString, int> basesOf(const QJsonObject& data, const QStringList& repos)
{
    QMap<QString, int> bases;
    for (qsizetype i = 0; i < repos.size(); ++i) {
        // A repository that query() left out, or that came back as null, gives an empty object, so
        // the inner loop does nothing for it.
        const QJsonObject pulls = data.value(QStringLiteral("r") + QString::number(i)).toObject();
        for (auto it = pulls.constBegin(); it != pulls.constEnd(); ++it) {
            bool ok = false;
            // Drops the alias letter: "p42" becomes 42.
            const qint64 number = it.key().mid(1).toLongLong(&ok);
            if (!ok)
                continue;
            const std::optional<BasePull> pull =
                decodeJsonValue<std::optional<BasePull>>(it.value(), JsonKeys::fieldNames);
            if (!pull || !pull->baseRef || pull->baseRef->associatedPullRequests.nodes.isEmpty())
                continue;
            const qint64 base = pull->baseRef->associatedPullRequests.nodes.first().number;
            // A pull request is never entered as its own base. With acme/app in place 0, a node of
            // 41 under r0 and p42 gives the entry "acme/app#42" with the value 41.
            if (base != number)
                bases.insert(repos[i] + u'#' + QString::number(number), int(base));
        }
    }
    return bases;
}

}

StackBases::StackBases(
    Session& session, Repositories& repositories, const Inbox& inbox, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_inbox(inbox)
    , m_clock(clock)
{
}

StackBases::~StackBases() = default;

void StackBases::schedule()
{
    // Moved even while a wait is running, because waitUntilDue() reads it again on waking.
    m_due = m_clock.now().addMSecs(waitMs);
    if (m_waiting)
        return;
    m_waiting = true;
    waitUntilDue(waitMs);
}

void StackBases::waitUntilDue(qint64 ms)
{
    m_clock.callAfter(ms, this, [this] {
        // Changes at 0 and 600 ms make the first wait wake at 1000 with 600 ms left, so it waits
        // again and the refresh starts at 1600.
        const qint64 left = m_clock.now().msecsTo(m_due);
        if (left > 0) {
            waitUntilDue(left);
            return;
        }
        // Cleared before the refresh starts, so that a change while the request is out begins a
        // new wait. Otherwise schedule() would only move a deadline that no wait reads.
        m_waiting = false;
        spawn(refresh(), this, QStringLiteral("the stack-base refresh"));
    });
}

QString StackBases::query(const QMap<QString, QList<qint64>>& numbers)
{
    QStringList parts;
    // Advanced in the loop header, so a skipped name still uses up its place and the aliases stay
    // equal to the indexes in numbers.keys(), which basesOf() relies on.
    int place = 0;
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it, ++place) {
        const QStringList names = it.key().split(u'/', Qt::SkipEmptyParts);
        if (names.size() != 2)
            continue;
        QList<qint64> sorted = it.value();
        // The numbers come out of a QSet in no fixed order; sorting gives the same document for
        // the same set.
        std::sort(sorted.begin(), sorted.end());
        QStringList pieces;
        for (const qint64 n : sorted) {
            const QString number = QString::number(n);
            pieces.append(QStringLiteral("p") + number + QStringLiteral(": pullRequest(number: ") + number
                + QStringLiteral(
                    ") { baseRef { associatedPullRequests(states: OPEN, first: 1) { nodes { number } } } }"));
        }
        parts.append(QStringLiteral("r") + QString::number(place) + QStringLiteral(": repository(owner: ")
            + graphQLLiteral(names[0]) + QStringLiteral(", name: ") + graphQLLiteral(names[1]) + QStringLiteral(") { ")
            + pieces.join(u' ') + QStringLiteral(" }"));
    }
    return QStringLiteral("query { ") + parts.join(u' ') + QStringLiteral(" }");
}

QCoro::Task<> StackBases::refresh()
{
    const std::optional<GitHub> gh = m_session.gh();
    if (!gh || m_session.isShowcase())
        co_return;

    QList<Conversation> shown;
    for (const InboxItem& item : m_inbox.allWaiting())
        shown.append(item.item);
    shown.append(m_repositories.conversations());
    // The sets merge a pull request that stands in both lists, which would otherwise give the
    // query the same alias twice.
    QMap<QString, QSet<qint64>> asked;
    qsizetype counted = 0;
    for (const Conversation& c : shown) {
        if (counted == mostAsked)
            break;
        if (!c.isPR || c.state != u"open")
            continue;
        asked[c.repo].insert(c.number);
        ++counted;
    }
    QStringList keys;
    QMap<QString, QList<qint64>> numbers;
    for (auto it = asked.cbegin(); it != asked.cend(); ++it) {
        numbers.insert(it.key(), it.value().values());
        for (const qint64 n : it.value())
            keys.append(it.key() + u'#' + QString::number(n));
    }
    // Needed for the comparison with m_lastKeys: the set's order may differ between two refreshes
    // over the same pull requests.
    std::sort(keys.begin(), keys.end());

    // m_lastRefresh is set only by a good answer, so after a failure the next call may ask again
    // without waiting.
    if (keys == m_lastKeys && m_lastRefresh && m_lastRefresh->msecsTo(m_clock.now()) < quietMs)
        co_return;
    const quint64 ticket = ++m_started;
    // With nothing shown the outcome is known without a request. Storing the ticket makes replies
    // that are still out count as old, so they cannot fill the map again.
    if (keys.isEmpty()) {
        m_stored = ticket;
        m_repositories.setStackBases({});
        co_return;
    }

    const QString document = query(numbers);
    // The object may be deleted while the request is out, so no member may be touched after the
    // wait until this pointer has been tested.
    QPointer<StackBases> self(this);
    QMap<QString, int> bases;
    try {
        const QJsonObject data = co_await gh->query<QJsonObject>(document, QJsonObject{});
        // Inside the try because it throws on a malformed answer. keys() returns the names in the
        // order that query() numbered them.
        bases = basesOf(data, numbers.keys());
    } catch (...) {
        // Uses no member, since the object may be gone. m_stored stays as it was, so an older
        // reply still on its way can be stored.
        qCWarning(lcStacks).noquote() << QStringLiteral("The stack bases could not be refreshed: %1")
                                             .arg(errorSentence(std::current_exception()));
        co_return;
    }
    // If refresh 2 has stored its answer, m_stored is 2 and the late reply to refresh 1 is
    // dropped.
    if (!self || ticket < m_stored)
        co_return;
    m_stored = ticket;
    m_lastKeys = keys;
    // The quiet time runs from the arrival of the answer, not from the request.
    m_lastRefresh = m_clock.now();
    m_repositories.setStackBases(bases);
}
