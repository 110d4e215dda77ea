/*
 * Checks a release feed for a version newer than the running one and keeps the result, its
 * download link and the time of the check. Scheduled checks and those asked for by hand run the
 * same check coroutine, which downloads the feed, parses it on a worker thread and ends in
 * finishCheck. Two flags keep them apart: m_inFlight means a check is running, m_checking that
 * someone asked for one. The coroutines are static and hold a QPointer, which they test after a
 * wait before they touch the object again.
 */
#include "maker/updates.h"

#include "core/spawn.h"
#include "model/model_clock.h"
#include "platform/defaults.h"
#include "platform/managed_defaults.h"
#include "platform/url_opener.h"
#include "maker/app_version.h"
#include "maker/beta_updates.h"
#include "maker/feed_fetch.h"
#include "maker/feed_item.h"

#include <QtConcurrent>

#include <utility>

#include <qcoro/qcorofuture.h>

namespace {

const QString automaticKey = QStringLiteral("updates.automatic");
const QString lastCheckKey = QStringLiteral("updates.lastCheck");

// What one reading of the feed found: nothing readable, or the update (if any).
using Finding = std::optional<std::optional<FeedItem>>;

}

Updates::Updates(ModelClock& clock, Defaults& defaults, const ManagedDefaults& managed, Setup setup, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_defaults(defaults)
    , m_managed(managed)
    , m_setup(std::move(setup))
    , m_managedOff(managed.contains(QStringLiteral("DisableUpdates"))
          && ManagedDefaults::boolReading(managed.value(QStringLiteral("DisableUpdates"))))
    , m_schedule(this, QStringLiteral("the update checks"))
{
    // Without an updater the stored time isn't loaded, so lastChecked stays empty.
    if (!runs())
        return;
    if (const std::optional<QString> stored = defaults.string(lastCheckKey)) {
        const QDateTime last = QDateTime::fromString(*stored, Qt::ISODateWithMs);
        // A stored text that doesn't parse counts as no earlier check, which makes the next one
        // due at once.
        if (last.isValid())
            m_lastChecked = last;
    }
}

QDateTime Updates::now() const { return m_clock.now(); }

std::optional<bool> Updates::managedAutomatic() const { return m_managed.automaticUpdates(); }

bool Updates::automaticChecks() const { return managedAutomatic().value_or(m_defaults.boolValue(automaticKey, true)); }

void Updates::setAutomaticChecks(bool on)
{
    if (managedAutomatic())
        return;
    m_defaults.set(automaticKey, on);
}

void Updates::start()
{
    if (!runs() || m_schedule.isRunning())
        return;
    // The coroutine gets the pointer as a parameter, which is copied into its own frame, so it
    // doesn't depend on the lambda's captures.
    m_schedule.start([self = QPointer<Updates>(this)](Cancellation cancel) { return schedule(self, cancel); });
}

void Updates::checkNow()
{
    if (!runs() || m_checking)
        return;
    m_checking = true;
    Q_EMIT changed();
    // When a scheduled check is already running, this request joins it: m_checking is on, and
    // finishCheck turns it off for both.
    if (!m_inFlight)
        spawn(check(this), this, QStringLiteral("checking for updates"));
}

void Updates::checkAndReport()
{
    if (!runs())
        return;
    // Set before checkNow, which may return early because a check is running. The flag then waits
    // for that check's finishCheck.
    m_reportNext = true;
    checkNow();
}

bool Updates::openDownload() const { return m_link && UrlOpener::open(*m_link); }

std::optional<FeedItem> Updates::newestUpdate(const QList<FeedItem>& items, const QString& running, bool betas)
{
    std::optional<FeedItem> newest;
    for (const FeedItem& item : items) {
        if ((item.beta && !betas) || !isNewer(item.version, running))
            continue;
        // Of items with equal versions the first in the feed stays. With 1.2 running and the items
        // 1.3, beta 1.5 and 1.4, the result is 1.4, or 1.5 when betas are allowed.
        if (!newest || isNewer(item.version, newest->version))
            newest = item;
    }
    return newest;
}

qint64 Updates::untilDue() const
{
    if (!m_lastChecked)
        return 0;
    // Two hours after a check this gives four hours, 14,400,000 ms. After seven hours the
    // difference is negative and becomes 0, so the check is due at once.
    return std::max<qint64>(0, m_clock.now().msecsTo(m_lastChecked->addMSecs(checkIntervalMs)));
}

QCoro::Task<> Updates::schedule(QPointer<Updates> self, Cancellation cancel)
{
    while (self && !cancel.isCancelled()) {
        // A check asked for by hand that still runs counts as this one.
        const qint64 wait = self->m_inFlight ? checkIntervalMs : self->untilDue();
        co_await self->m_clock.sleep(wait, self.data());
        if (!self || cancel.isCancelled())
            co_return;
        if (!self->automaticChecks()) {
            // With automatic checks off the loop still sleeps a full interval. Going straight back
            // would spin, since an overdue check makes the wait 0.
            co_await self->m_clock.sleep(checkIntervalMs, self.data());
            continue;
        }
        // A check asked for by hand may have begun during the sleep; a second one beside it is
        // skipped.
        if (!self->m_inFlight)
            co_await check(self);
    }
}

QCoro::Task<> Updates::check(QPointer<Updates> self)
{
    // The caller must have tested runs(), because the feed address is dereferenced below. The flag
    // is set before the first wait, so no other check can start in between.
    self->m_inFlight = true;
    std::optional<QString> failure = QStringLiteral("the release feed didn't answer");
    const std::optional<QByteArray> feed = co_await fetchFeed(*self->m_setup.feed, self->m_setup.timeout);
    if (!self)
        co_return;
    if (feed) {
        // The channel is read at each check, so a change of the choice counts from the next one.
        const bool betas = allowsBetaUpdates(self->m_defaults, self->m_managed, self->m_setup.running);
        // A named future: GCC 12 destroys a temporary lambda twice across co_await.
        QFuture<Finding> reading = QtConcurrent::run([bytes = *feed, running = self->m_setup.running, betas] {
            // This runs off the GUI thread and therefore uses only the captured copies, no
            // members. An empty outer optional means an unreadable feed, an empty inner one that
            // nothing newer exists.
            const std::optional<QList<FeedItem>> items = readFeedItems(bytes);
            return items ? Finding(newestUpdate(*items, running, betas)) : Finding();
        });
        const Finding finding = co_await reading;
        if (!self)
            co_return;
        if (!finding) {
            failure = QStringLiteral("the release feed couldn't be read");
        } else {
            failure.reset();
            const std::optional<FeedItem>& found = *finding;
            // A feed that was read replaces the earlier result even when it has nothing newer.
            // After a failed check the earlier version and link stay.
            self->m_available = found ? std::optional(found->version) : std::nullopt;
            const QUrl link = found ? QUrl(found->link, QUrl::StrictMode) : QUrl();
            // openDownload hands this link to the browser, so only https with a host is kept. The
            // version is still reported without a link.
            self->m_link = link.isValid() && link.scheme() == QLatin1String("https") && !link.host().isEmpty()
                ? std::optional(link)
                : std::nullopt;
        }
    }
    self->finishCheck(std::move(failure));
}

void Updates::finishCheck(std::optional<QString> failure)
{
    m_inFlight = false;
    m_checking = false;
    // Failed checks set the time too, so the schedule waits six hours after them as well.
    m_lastChecked = m_clock.now();
    // The constructor parses this same format; change both together.
    m_defaults.set(lastCheckKey, m_lastChecked->toUTC().toString(Qt::ISODateWithMs));
    m_failure = std::move(failure);
    Q_EMIT changed();
    // The flag is cleared before the signal, so a receiver that calls checkAndReport again doesn't
    // lose its own request.
    if (std::exchange(m_reportNext, false))
        Q_EMIT reported();
}
