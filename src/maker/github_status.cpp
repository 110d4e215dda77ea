/*
 * Holds GitHub's current troubles and emits `changed` when a read or a dismissal alters them. The
 * poll loop, the application's activation and the failure hook lead to `fetch`, which lets one
 * request out at a time and hands a decoded summary to `apply`. The banner's sentence and the
 * Actions note are derived from `m_trouble` at each call and pass through `isEnabled`. Coroutines
 * here can outlive the object, so a `QPointer` is tested after a fetch before members are used
 * again.
 */
#include "maker/github_status.h"

#include "core/spawn.h"
#include "github/github_status_hook.h"
#include "model/model_clock.h"
#include "model/section_gate.h"
#include "platform/defaults.h"
#include "platform/managed_defaults.h"
#include "maker/fresh_fetch.h"
#include "maker/notice_poll.h"

#include <QHostAddress>
#include <QPointer>

namespace {

const QString statusDismissedKey = QStringLiteral("githubstatus.dismissed");
const QString managedKey = QStringLiteral("DisableGitHubStatus");

constexpr qint64 calmPollMs = 300'000;
constexpr qint64 troublePollMs = 120'000;
constexpr qint64 statusActivationGapMs = 120'000;
constexpr qint64 failureGapMs = 60'000;

}

// The link starts at the page's home, so it is usable before the first read. The stored dismissal
// is loaded too, so a banner hidden before a restart stays hidden for the same troubles.
GitHubStatus::GitHubStatus(Defaults& defaults, const ManagedDefaults& managed, const SectionSwitches& switches,
    ModelClock& clock, Source source, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_managed(managed)
    , m_switches(switches)
    , m_clock(clock)
    , m_source(std::move(source))
    , m_link(m_source.root.value_or(QUrl()))
    , m_dismissed(defaults.string(statusDismissedKey).value_or(QString()))
{
}

GitHubStatus::~GitHubStatus()
{
    // An instance that never started has not set the hook and leaves it alone.
    if (m_started)
        GitHubStatusHook::set({});
}

QString GitHubStatus::pageName() const
{
    const QString host = m_source.root ? m_source.root->host() : QString();
    if (!QHostAddress(host).isNull() || host.count(QLatin1Char('.')) < 2)
        return host;
    return host.section(QLatin1Char('.'), 1);
}

bool GitHubStatus::isEnabled() const
{
    if (!m_source.root)
        return false;
    if (m_managed.contains(managedKey) && ManagedDefaults::boolReading(m_managed.value(managedKey)))
        return false;
    return !m_switches.isKeyOff(QStringLiteral("githubstatus"));
}

std::optional<QString> GitHubStatus::troubleText() const
{
    if (!isEnabled() || signature() == m_dismissed)
        return std::nullopt;
    return troubleSentence(m_trouble);
}

std::optional<QString> GitHubStatus::actionsNote() const
{
    // Dismissing hides the banner alone; this note does not look at `m_dismissed`.
    return isEnabled() ? actionsNoteOf(m_trouble) : std::nullopt;
}

bool GitHubStatus::actionsAffected() const { return actionsNote().has_value(); }

void GitHubStatus::dismiss()
{
    if (dismissNotice(m_defaults, statusDismissedKey, m_dismissed, signature()))
        Q_EMIT changed();
}

void GitHubStatus::start()
{
    // Without a status page there is nothing to read, ever.
    if (m_started || !m_source.root)
        return;
    m_started = true;
    // QCoro tasks run as soon as they are called, so `poll()` begins the first read while this
    // argument is evaluated.
    startNoticePoll(this, poll(), QStringLiteral("watching GitHub's status"), [this] { activated(); });
    // The hook is kept outside this object, hence the guarded pointer.
    GitHubStatusHook::set([self = QPointer<GitHubStatus>(this)] {
        if (self)
            spawn(self->checkSoon(), self, QStringLiteral("looking at GitHub's status after a failure"));
    });
}

// Without an earlier read the gap counts as passed.
bool GitHubStatus::sinceLastFetch(qint64 ms) const { return !m_lastFetch || m_lastFetch->msecsTo(m_clock.now()) >= ms; }

void GitHubStatus::activated()
{
    if (sinceLastFetch(statusActivationGapMs))
        spawn(fetch(), this, QStringLiteral("watching GitHub's status"));
}

QCoro::Task<> GitHubStatus::checkSoon()
{
    if (m_started && sinceLastFetch(failureGapMs))
        co_await fetch();
}

QCoro::Task<> GitHubStatus::poll()
{
    QPointer<GitHubStatus> self(this);
    for (;;) {
        const bool active = m_source.appActive ? m_source.appActive() : true;
        // The first read does not wait for the application to be active. Later rounds skip the
        // read while it is inactive but keep sleeping and asking.
        if (active || !m_lastFetch)
            co_await fetch();
        if (!self)
            co_return;
        // The pause is picked after the read, so trouble just found already shortens the next one.
        co_await m_clock.sleep(m_trouble.isEmpty() ? calmPollMs : troublePollMs, this);
    }
}

QCoro::Task<> GitHubStatus::fetch()
{
    if (!isEnabled()) {
        setTrouble({});
        co_return;
    }
    if (m_fetching)
        co_return;
    // Both are set before the wait: the flag turns away overlapping calls, and the time marks the
    // beginning of the read, so a failed read counts towards the gaps as well.
    m_fetching = true;
    m_lastFetch = m_clock.now();
    QPointer<GitHubStatus> self(this);
    const std::optional<QByteArray> body =
        co_await fetchFresh(m_source.root->resolved(QUrl(QStringLiteral("api/v2/summary.json"))), m_source.timeoutMs);
    if (!self)
        co_return;
    // Cleared before the result is examined, so a failed read does not block later ones.
    m_fetching = false;
    if (!body)
        co_return;
    if (const std::optional<StatusSummary> summary = decodeStatusSummary(*body))
        apply(*summary);
}

// Collects all differences and emits once at the end, so a listener finds troubles, dismissal,
// link and text from the same summary.
void GitHubStatus::apply(const StatusSummary& summary)
{
    bool changes = false;
    const QList<StatusTrouble> trouble = troublesOf(summary);
    if (trouble != m_trouble) {
        m_trouble = trouble;
        changes = true;
    }
    // A dismissal holds for one outage: once it is over, the next one shows.
    if (m_trouble.isEmpty() && !m_dismissed.isEmpty()) {
        m_dismissed.clear();
        m_defaults.remove(statusDismissedKey);
        changes = true;
    }
    const std::optional<StatusSummary::Incident> featured = featuredIncident(summary);
    const QUrl link =
        featured ? incidentLink(*featured).value_or(m_source.root.value_or(QUrl())) : m_source.root.value_or(QUrl());
    if (link != m_link) {
        m_link = link;
        changes = true;
    }
    const std::optional<QString> latest = featured ? std::optional(incidentText(*featured)) : std::nullopt;
    if (latest != m_latest) {
        m_latest = latest;
        changes = true;
    }
    if (changes)
        Q_EMIT changed();
}

// Unlike `apply`, this leaves the dismissal and the link as they are.
void GitHubStatus::setTrouble(const QList<StatusTrouble>& trouble)
{
    if (trouble == m_trouble)
        return;
    m_trouble = trouble;
    Q_EMIT changed();
}
