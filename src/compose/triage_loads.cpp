/*
 * Reads the triage fields of one issue or pull request, builds the options of the cards that edit
 * them and sends the confirmed changes. A card starts from a choice made of the shown values; a
 * loader appends the repository's list to it, and a save checks the ticks, calls PullActions and
 * reloads. The row's state is m_item and m_info, which setItem() and loadTriage() replace and
 * signal. Option ids tie the steps together: initial ticks, loaded options and saves all refer to
 * values by id. Each coroutine of the class either leaves the object alone after a wait or checks
 * a weak pointer first.
 */
#include "compose/triage_loads.h"

#include "core/spawn.h"
#include "github/failure_log.h"
#include "github/paged_list.h"
#include "model/session.h"
#include "pulls/writes/pull_actions.h"

#include <QPointer>

#include <algorithm>

namespace {

// Upper bounds on the pages one card reads. Values past them are not offered, so the loaders pass
// partOfList() the count read together with the list's total.
constexpr int labelPages = 2;
constexpr int assigneePages = 3;
constexpr int milestonePages = 2;

// The ids of the shown options, used as a new choice's initial ticks.
QSet<QString> idsOf(const QList<TriageChoice::Option>& options)
{
    QSet<QString> ids;
    for (const TriageChoice::Option& option : options)
        ids.insert(option.id);
    return ids;
}

// One of GitHub's lists of the repository, empty without a client or when it
// fails: a card then offers the current values only. `what` words the read
// for the log.
template <class T>
QCoro::Task<PagedList<T>> loadList(std::optional<GitHub> gh, QString path, GitHub::Query query, int pages, QString what)
{
    // The parameters are taken by value because the coroutine uses them after its caller may be
    // gone: `gh` serves the running request and `what` is needed when it fails.
    if (!gh)
        co_return PagedList<T>{};
    try {
        QCoro::Task<PagedList<T>> loading = getCountedPages<T>(*gh, path, query, pages);
        co_return co_await std::move(loading);
    } catch (...) {
        // An error ends here as an empty list, so the caller reaches its addLoaded() call and the
        // card stops loading.
        logFailure(what, std::current_exception());
        co_return PagedList<T>{};
    }
}

}

QList<TriageChoice::Option> labelOptions(const QList<GHLabelInfo>& labels)
{
    QList<TriageChoice::Option> options;
    for (const GHLabelInfo& label : labels)
        options.append({label.name, label.name, label.color, std::nullopt, label.description});
    return options;
}

QList<TriageChoice::Option> assigneeOptions(const QList<GHUser>& people, const QString& me)
{
    // Bots are dropped on a copy, which the sort below can then reorder.
    QList<GHUser> kept;
    for (const GHUser& user : people) {
        if (!user.login.endsWith(QLatin1String("[bot]")))
            kept.append(user);
    }
    // With `me` "zoe", the logins Zed, adam, zoe come out as zoe, adam, Zed. The match with `me`
    // is exact, while the rest compare in lower case; an empty `me` puts nobody first.
    std::stable_sort(kept.begin(), kept.end(), [&me](const GHUser& a, const GHUser& b) {
        const bool aMe = a.login == me;
        const bool bMe = b.login == me;
        if (aMe != bMe)
            return aMe;
        return a.login.toLower() < b.login.toLower();
    });
    QList<TriageChoice::Option> options;
    for (const GHUser& user : std::as_const(kept)) {
        const std::optional<QString> note = user.login == me ? std::optional(QStringLiteral("you")) : std::nullopt;
        options.append({user.login, user.login, std::nullopt, user.avatarUrl, note});
    }
    return options;
}

QList<TriageChoice::Option> milestoneOptions(const QList<GHMilestone>& milestones)
{
    QList<TriageChoice::Option> options;
    for (const GHMilestone& milestone : milestones) {
        // saveMilestone() turns numbers into text the same way to find the picked milestone again,
        // so both places must keep one format.
        const QString id = QString::number(milestone.number);
        options.append({id, milestone.title, std::nullopt, std::nullopt, milestone.dueNote()});
    }
    return options;
}

// Starts no request. Until a load succeeds the row has only the item's own label names to show,
// with no assignees and no milestone.
TriageLoads::TriageLoads(Session& session, PullActions& actions, GHRepo repo, Conversation item, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_actions(actions)
    , m_repo(std::move(repo))
    , m_item(std::move(item))
{
}

void TriageLoads::setItem(const Conversation& value)
{
    if (value == m_item)
        return;
    // Compared before m_item is overwritten, or the two times would always be equal. An item that
    // differs but has the same update time only emits itemChanged().
    const bool newer = value.updated != m_item.updated;
    m_item = value;
    Q_EMIT itemChanged();
    // Not awaited: m_info keeps the earlier fields until the new ones arrive.
    if (newer)
        spawn(loadTriage(), this, QStringLiteral("reloading the triage fields"));
}

void TriageLoads::setInfo(const std::optional<GHIssueTriage>& value)
{
    // A reload that brings equal fields emits nothing, so listeners are not redrawn for it.
    if (value == m_info)
        return;
    m_info = value;
    Q_EMIT infoChanged();
}

// Has no leading slash: a full name of "a/b" gives "repos/a/b", to which the callers add "/labels"
// or "/issues/12".
QString TriageLoads::path() const { return QStringLiteral("repos/") + m_repo.fullName; }

QList<GHLabelInfo> TriageLoads::shownLabels() const
{
    // A loaded list wins even when it is empty; the item's names stand in only while nothing was
    // loaded.
    if (m_info)
        return m_info->labels;
    QList<GHLabelInfo> labels;
    for (const QString& name : m_item.labels)
        labels.append({name, std::nullopt, std::nullopt});
    return labels;
}

QList<GHUser> TriageLoads::shownAssignees() const
{
    return m_info ? m_info->assignees.value_or(QList<GHUser>{}) : QList<GHUser>{};
}

std::optional<GHMilestone> TriageLoads::milestone() const { return m_info ? m_info->milestone : std::nullopt; }

bool TriageLoads::canTriage() const
{
    // Missing permissions, or permissions without a push value, count as not allowed.
    return m_repo.permissions && m_repo.permissions->push.value_or(false) && m_item.state == QLatin1String("open");
}

std::shared_ptr<TriageChoice> TriageLoads::labelChoice() const
{
    QList<TriageChoice::Option> options;
    // The note stays empty here, although labelOptions() fills it with the description for the
    // loaded labels.
    for (const GHLabelInfo& label : shownLabels())
        options.append({label.name, label.name, label.color, std::nullopt, std::nullopt});
    return std::make_shared<TriageChoice>(options, idsOf(options), false, QStringLiteral("find a label…"));
}

std::shared_ptr<TriageChoice> TriageLoads::assigneeChoice() const
{
    // Empty while the user is not known; the check below then marks nobody as "you".
    const QString me = m_session.me() ? m_session.me()->login : QString();
    QList<TriageChoice::Option> options;
    for (const GHUser& user : shownAssignees()) {
        const std::optional<QString> note =
            !me.isEmpty() && user.login == me ? std::optional(QStringLiteral("you")) : std::nullopt;
        options.append({user.login, user.login, std::nullopt, user.avatarUrl, note});
    }
    return std::make_shared<TriageChoice>(options, idsOf(options), false, QStringLiteral("find someone…"));
}

std::shared_ptr<TriageChoice> TriageLoads::milestoneChoice() const
{
    QList<TriageChoice::Option> options;
    // Without a milestone both the options and the ticks start empty.
    if (const std::optional<GHMilestone> current = milestone())
        options = milestoneOptions({*current});
    return std::make_shared<TriageChoice>(options, idsOf(options), true, QStringLiteral("find a milestone…"));
}

std::shared_ptr<MilestoneBox> TriageLoads::milestoneBox() const
{
    auto box = std::make_shared<MilestoneBox>();
    // The loader asks for open milestones only, so a shown milestone that is closed would
    // otherwise be missing from the box.
    if (const std::optional<GHMilestone> current = milestone())
        box->all.append(*current);
    return box;
}

QCoro::Task<> TriageLoads::loadTriage()
{
    const std::optional<GitHub> gh = m_session.gh();
    if (!gh)
        co_return;
    // The object may be destroyed during the request, so everything needed from it is read before
    // the wait and `self` is checked after it.
    QPointer<TriageLoads> self(this);
    const QString issue = path() + QStringLiteral("/issues/") + QString::number(m_item.number);
    // Worded now: this object may be gone once the request fails.
    const QString what =
        QStringLiteral("Reading the triage fields of %1#%2").arg(m_repo.fullName, QString::number(m_item.number));
    std::optional<GHIssueTriage> loaded;
    try {
        QCoro::Task<GHIssueTriage> loading = gh->get<GHIssueTriage>(issue);
        loaded = co_await std::move(loading);
    } catch (...) {
        // The row keeps what it showed.
        logFailure(what, std::current_exception());
    }
    // `loaded` stays empty after a failure, which leaves m_info as it was and emits nothing.
    if (self && loaded)
        setInfo(loaded);
}

QCoro::Task<> TriageLoads::loadLabelOptions(std::shared_ptr<TriageChoice> choice)
{
    QCoro::Task<PagedList<GHLabelInfo>> loading = loadList<GHLabelInfo>(m_session.gh(),
        path() + QStringLiteral("/labels"), {}, labelPages, QStringLiteral("Reading the labels of ") + m_repo.fullName);
    // From here on only the shared choice and local values are used, so the card is filled even if
    // this object is gone. A failed read arrives as an empty list and still goes to addLoaded().
    const PagedList<GHLabelInfo> labels = co_await std::move(loading);
    choice->addLoaded(
        labelOptions(labels.items), partOfList(labels.items.size(), labels.total, QStringLiteral("labels")));
}

QCoro::Task<> TriageLoads::loadAssigneeOptions(std::shared_ptr<TriageChoice> choice)
{
    // Read before the wait, because the session is reached through this object.
    const QString me = m_session.me() ? m_session.me()->login : QString();
    QCoro::Task<PagedList<GHUser>> loading = loadList<GHUser>(m_session.gh(), path() + QStringLiteral("/assignees"), {},
        assigneePages, QStringLiteral("Reading the people who can be assigned in ") + m_repo.fullName);
    const PagedList<GHUser> people = co_await std::move(loading);
    choice->addLoaded(assigneeOptions(people.items, me),
        partOfList(people.items.size(), people.total, QStringLiteral("people who can be assigned")));
}

QCoro::Task<> TriageLoads::loadMilestoneOptions(std::shared_ptr<MilestoneBox> box, std::shared_ptr<TriageChoice> choice)
{
    GitHub::Query open;
    // Closed milestones are not offered.
    open.insert(QStringLiteral("state"), QStringLiteral("open"));
    QCoro::Task<PagedList<GHMilestone>> loading =
        loadList<GHMilestone>(m_session.gh(), path() + QStringLiteral("/milestones"), open, milestonePages,
            QStringLiteral("Reading the milestones of ") + m_repo.fullName);
    const PagedList<GHMilestone> milestones = co_await std::move(loading);
    // The box must be filled before the choice, since saveMilestone() looks a picked id up in it.
    // Matching by number avoids duplicates: a box holding 7 and a reply of 7 and 9 gives 7 and 9.
    for (const GHMilestone& milestone : milestones.items) {
        const bool known = std::any_of(
            box->all.cbegin(), box->all.cend(), [&](const GHMilestone& m) { return m.number == milestone.number; });
        if (!known)
            box->all.append(milestone);
    }
    choice->addLoaded(milestoneOptions(milestones.items),
        partOfList(milestones.items.size(), milestones.total, QStringLiteral("open milestones")));
}

QCoro::Task<bool> TriageLoads::saveLabels(std::shared_ptr<TriageChoice> choice, QList<GHLabelInfo> shownAtOpen)
{
    // Unchanged ticks send no request and give false, the same result as a refused edit.
    if (!choice->changed())
        co_return false;
    QStringList previous;
    for (const GHLabelInfo& label : shownAtOpen)
        previous.append(label.name);
    QPointer<TriageLoads> self(this);
    // The whole picked list is sent, not a difference; `previous` is what an undo puts back.
    QCoro::Task<bool> setting = m_actions.setLabels(m_item, choice->pickedInOrder(), previous);
    const bool saved = co_await std::move(setting);
    // Reloading needs the object, so it is skipped when the page was closed during the save. The
    // result stays true then, and also when the reload itself fails.
    if (saved && self) {
        QCoro::Task<> reloading = loadTriage();
        co_await std::move(reloading);
    }
    co_return saved;
}

QCoro::Task<bool> TriageLoads::saveAssignees(std::shared_ptr<TriageChoice> choice)
{
    // Unlike labels, assignees are sent as differences: with a and b ticked at first and b and c
    // at the end, c is added and a removed.
    const QStringList added = choice->added();
    const QStringList removed = choice->removed();
    if (added.isEmpty() && removed.isEmpty())
        co_return false;
    QPointer<TriageLoads> self(this);
    QCoro::Task<bool> setting = m_actions.setAssignees(m_item, added, removed);
    const bool saved = co_await std::move(setting);
    if (saved && self) {
        QCoro::Task<> reloading = loadTriage();
        co_await std::move(reloading);
    }
    co_return saved;
}

QCoro::Task<bool> TriageLoads::saveMilestone(
    std::shared_ptr<TriageChoice> choice, std::shared_ptr<MilestoneBox> box, std::optional<GHMilestone> shownAtOpen)
{
    if (!choice->changed())
        co_return false;
    // Stays empty when the tick was taken away, which asks for the milestone to be cleared.
    std::optional<GHMilestone> picked;
    const QStringList ids = choice->pickedInOrder();
    if (!ids.isEmpty()) {
        const auto found = std::find_if(box->all.cbegin(), box->all.cend(),
            [&](const GHMilestone& m) { return QString::number(m.number) == ids.first(); });
        // An id that is not in the box sends nothing; passing on an empty `picked` would clear the
        // milestone instead.
        if (found == box->all.cend())
            co_return false;
        picked = *found;
    }
    // Taken before the wait, for the same check as in saveLabels().
    QPointer<TriageLoads> self(this);
    QCoro::Task<bool> setting = m_actions.setMilestone(m_item, picked, shownAtOpen);
    const bool saved = co_await std::move(setting);
    if (saved && self) {
        QCoro::Task<> reloading = loadTriage();
        co_await std::move(reloading);
    }
    co_return saved;
}
