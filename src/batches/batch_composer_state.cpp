/*
 * Holds what the new-batch form shows and turns it into a batch on start. Setters store a value
 * and emit changed() only when it differs; they do not search, so find() must follow a new query
 * or scope, as the menu actions do. find() hands runSearch() to the task slot, and its answer
 * replaces both the found list and the ticks. start() then passes the ticked pull requests to the
 * start service, which makes the batch.
 */
#include "batches/batch_composer_state.h"

#include "core/character_count.h"

#include <QPointer>

#include <algorithm>

const QList<BatchPreset>& batchPresets()
{
    // Built once and kept until the program ends, so the returned reference stays valid. The first
    // entry is also the query a new form begins with.
    static const QList<BatchPreset> presets{
        {QStringLiteral("dependency updates"), QStringLiteral("author:app/dependabot")},
        {QStringLiteral("my pull requests"), QStringLiteral("author:@me")},
        {QStringLiteral("review requested"), QStringLiteral("review-requested:@me")},
    };
    return presets;
}

BatchComposerState::BatchComposerState(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_query(batchPresets().first().query)
    , m_search(this, QStringLiteral("the batch search"))
{
}

BatchComposerState::~BatchComposerState() = default;

void BatchComposerState::setAsk(const QString& value)
{
    if (m_ask == value)
        return;
    m_ask = value;
    Q_EMIT changed();
}

void BatchComposerState::setQuery(const QString& value)
{
    if (m_query == value)
        return;
    m_query = value;
    Q_EMIT changed();
}

void BatchComposerState::setScope(const std::optional<QString>& value)
{
    if (m_scope == value)
        return;
    m_scope = value;
    Q_EMIT changed();
}

void BatchComposerState::setAtOnce(int value)
{
    // Clamped before the comparison: with 4 stored, setting 9 becomes 4 and emits nothing.
    value = std::clamp(value, 1, 4);
    if (m_atOnce == value)
        return;
    m_atOnce = value;
    Q_EMIT changed();
}

std::optional<QString> BatchComposerState::presetLabel() const
{
    const QString trimmed = m_query.trimmed();
    for (const BatchPreset& preset : batchPresets()) {
        if (preset.query == trimmed)
            return preset.label;
    }
    return std::nullopt;
}

QString BatchComposerState::scopeLabel() const
{
    if (!m_scope)
        return QStringLiteral("all your repositories");
    // "octo/app" gives "app". A scope with nothing between its slashes has no parts and is shown
    // as it is.
    const QStringList parts = m_scope->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? *m_scope : parts.last();
}

bool BatchComposerState::askIsLong() const { return m_ask.contains(QLatin1Char('\n')) || characterCount(m_ask) > 36; }

std::optional<QString> BatchComposerState::agent() const
{
    // The agent service may be left empty, which reads as no agent. The search, start and repos
    // services are called without such a test and must be set.
    return m_services.agent ? m_services.agent() : std::nullopt;
}

bool BatchComposerState::canStart() const
{
    return !m_picked.isEmpty() && agent().has_value() && !m_ask.trimmed().isEmpty();
}

// With atOnce 2 and five ticks this is 2, with one tick 1, and with no tick still 1.
int BatchComposerState::startingNow() const { return std::max(1, std::min(m_atOnce, int(m_picked.size()))); }

QString BatchComposerState::description() const
{
    return presetLabel().value_or(m_query) + QStringLiteral(" · ") + scopeLabel();
}

QList<DropItem> BatchComposerState::presetMenu()
{
    QList<DropItem> items;
    for (const BatchPreset& preset : batchPresets()) {
        DropItem item;
        item.title = preset.label;
        item.detail = preset.query;
        item.checked = m_query == preset.query;
        // The menu may outlive the form, so the action holds a QPointer and does nothing once the
        // form is gone.
        item.action = [self = QPointer(this), query = preset.query] {
            if (!self)
                return;
            self->setQuery(query);
            self->find();
        };
        items.append(item);
    }
    DropItem own;
    own.title = QStringLiteral("your own search");
    own.separatorAbove = true;
    own.checked = !presetLabel();
    own.action = [self = QPointer(this)] {
        if (!self)
            return;
        // Clears the query without searching; the previous answer and its ticks stay until the
        // next find().
        self->setQuery(QString());
        Q_EMIT self->queryWanted();
    };
    items.append(own);
    return items;
}

QList<DropItem> BatchComposerState::scopeMenu()
{
    // Makes one menu action per scope; each holds its own copy of the scope and the QPointer.
    const auto choose = [self = QPointer(this)](std::optional<QString> scope) {
        return [self, scope] {
            if (!self)
                return;
            self->setScope(scope);
            self->find();
        };
    };
    DropItem all;
    all.title = QStringLiteral("all your repositories");
    all.pinned = true;
    all.checked = !m_scope;
    all.action = choose(std::nullopt);
    QList<DropItem> items{all};
    for (const GHRepo& repo : m_services.repos()) {
        // A repository whose permissions are unknown counts as one the user can't push to.
        if (!repo.permissions || !repo.permissions->push.value_or(false))
            continue;
        DropItem item;
        item.title = repo.name;
        item.detail = repo.owner.login;
        item.keywords = repo.fullName;
        item.checked = m_scope == repo.fullName;
        item.action = choose(repo.fullName);
        items.append(item);
    }
    return items;
}

bool BatchComposerState::scopeFilters() const { return m_services.repos().size() > 8; }

void BatchComposerState::find()
{
    // Set before the search starts, so the form shows it at once. A cancelled search leaves the
    // flag alone, and the search that replaced it clears it.
    m_finding = true;
    Q_EMIT changed();
    m_search.start([this](Cancellation token) { return runSearch(std::move(token)); });
}

QCoro::Task<> BatchComposerState::runSearch(Cancellation token)
{
    QPointer<BatchComposerState> self(this);
    QCoro::Task<Found> asked = m_services.search(m_query, m_scope);
    Found answer = co_await std::move(asked);
    // A later search took over: its answer is the one shown.
    if (!self || token.isCancelled())
        co_return;
    m_finding = false;
    m_found = std::move(answer);
    // The old ticks belong to the old answer. Everything found starts out ticked; after a failed
    // search nothing is, which keeps canStart() false.
    m_picked.clear();
    if (m_found) {
        for (const Conversation& pull : m_found->pulls)
            m_picked.insert(pull.key());
    }
    Q_EMIT changed();
}

void BatchComposerState::toggle(const Conversation& pull)
{
    const QString key = pull.key();
    // remove() returns true when the key was there, so a ticked one is unticked and the insert is
    // skipped.
    if (!m_picked.remove(key))
        m_picked.insert(key);
    Q_EMIT changed();
}

void BatchComposerState::toggleAll()
{
    const qsizetype count = m_found ? m_found->pulls.size() : 0;
    // Compares counts only: with three found, three ticks are all cleared, while two ticks or none
    // become three.
    if (m_picked.size() == count) {
        m_picked.clear();
    } else {
        m_picked.clear();
        const QList<Conversation> pulls = m_found ? m_found->pulls : QList<Conversation>{};
        for (const Conversation& pull : pulls)
            m_picked.insert(pull.key());
    }
    Q_EMIT changed();
}

void BatchComposerState::start()
{
    if (!canStart())
        return;
    QList<Batch::Item> items;
    // Walks the found list rather than the set of ticks, which has no order, so the batch keeps
    // the order of the search. Mission, phase and tick keep their defaults.
    for (const Conversation& pull : m_found->pulls) {
        if (!m_picked.contains(pull.key()))
            continue;
        Batch::Item item;
        item.repo = pull.repo;
        item.number = pull.number;
        item.title = pull.title;
        item.url = pull.url;
        item.author = pull.author;
        items.append(item);
    }
    const QString ask = m_ask.trimmed();
    m_services.start(ask, description(), m_atOnce, items);
}
