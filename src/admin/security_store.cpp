/*
 * Loads one repository's open and closed Dependabot alerts and changes their state on GitHub.
 * dismiss, undoDismiss and reopen each spawn a coroutine that sends its change through sendState,
 * adjusts the lists only after GitHub has accepted it, and then reloads the attention data. These
 * coroutines work on copies and a guarded pointer to the store, so a change can finish and show
 * its toast after the store is gone. While a request runs, the alert's number stands in m_working.
 */
#include "admin/security_store.h"

#include "attention/attention.h"
#include "core/property.h"
#include "core/spawn.h"
#include "github/github.h"
#include "github/github_error.h"
#include "model/feature_gate.h"
#include "model/overlays.h"
#include "model/session.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

SecurityStore::SecurityStore(GHRepo repo, Services services, QObject* parent)
    : QObject(parent)
    , m_repo(std::move(repo))
    , m_services(services)
{
}

// The code below changes its state only through these setters, which pass each value to
// assignProperty with its own Change flag; writing a member directly would bypass that.
void SecurityStore::setOpen(const QList<GHDependabotAlert>& value)
{
    assignProperty(m_open, value, m_changes, Change::open);
}

void SecurityStore::setClosed(const QList<GHDependabotAlert>& value)
{
    assignProperty(m_closed, value, m_changes, Change::closed);
}

void SecurityStore::setLoaded(bool value) { assignProperty(m_loaded, value, m_changes, Change::loaded); }

void SecurityStore::setClosedLoaded(bool value)
{
    assignProperty(m_closedLoaded, value, m_changes, Change::closedLoaded);
}

void SecurityStore::setProblem(const std::optional<QString>& value)
{
    assignProperty(m_problem, value, m_changes, Change::problem);
}

void SecurityStore::setWorking(const QSet<qint64>& value)
{
    assignProperty(m_working, value, m_changes, Change::working);
}

QString SecurityStore::alertsPath(const GHRepo& repo)
{
    return QStringLiteral("repos/") + repo.fullName + QStringLiteral("/dependabot/alerts");
}

QCoro::Task<> SecurityStore::loadOpen()
{
    // The client is copied, as is the repository below, because both are used across the await,
    // when the session may have changed or this store may be gone.
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    QPointer<SecurityStore> self(this);
    const GHRepo repo = m_repo;
    const QString path = alertsPath(repo);
    const GitHub::Query query{{QStringLiteral("state"), QStringLiteral("open")}};
    std::optional<QList<GHDependabotAlert>> alerts;
    std::optional<QString> problem;
    try {
        QCoro::Task<QList<GHDependabotAlert>> reading = gh->getAllLinked<GHDependabotAlert>(path, query, openPageCap);
        alerts = co_await std::move(reading);
    } catch (...) {
        problem = disabledText(std::current_exception(), repo);
    }
    if (!self)
        co_return;
    // After a failure the earlier list stays and only the problem is replaced; a success clears
    // the problem.
    if (alerts)
        setOpen(*alerts);
    setProblem(problem);
    // Loaded means that the read has ended, not that it succeeded; m_problem tells the two apart.
    setLoaded(true);
}

QCoro::Task<> SecurityStore::loadClosed()
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    QPointer<SecurityStore> self(this);
    const QString path = alertsPath(m_repo);
    // The three states are the ones closedLine words differently. Sorting by latest update matters
    // because the read has a page limit and visibleAlerts shows closed alerts in the order they
    // came.
    const GitHub::Query query{
        {QStringLiteral("state"), QStringLiteral("dismissed,fixed,auto_dismissed")},
        {QStringLiteral("sort"), QStringLiteral("updated")},
        {QStringLiteral("direction"), QStringLiteral("desc")},
    };
    QList<GHDependabotAlert> alerts;
    try {
        QCoro::Task<QList<GHDependabotAlert>> reading = gh->getAllLinked<GHDependabotAlert>(path, query, closedPageCap);
        alerts = co_await std::move(reading);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("The closed Dependabot alerts of %1 didn't load: %2")
                                    .arg(m_repo.fullName, errorSentence(std::current_exception()));
        alerts.clear();
    }
    if (!self)
        co_return;
    setClosed(alerts);
    setClosedLoaded(true);
}

void SecurityStore::markWorking(qint64 number, bool on)
{
    // Edited as a copy so that the change still goes through setWorking.
    QSet<qint64> working = m_working;
    if (on)
        working.insert(number);
    else
        working.remove(number);
    setWorking(working);
}

// Not a coroutine itself: it moves its arguments into sendState and hands back that task.
QCoro::Task<std::optional<GHDependabotAlert>> SecurityStore::setState(GHDependabotAlert alert, QJsonObject body)
{
    return sendState(m_services, m_repo, this, std::move(alert), std::move(body));
}

QCoro::Task<std::optional<GHDependabotAlert>> SecurityStore::sendState(
    Services services, GHRepo repo, QPointer<SecurityStore> self, GHDependabotAlert alert, QJsonObject body)
{
    // Without a client the result is none, with no toast and no mark. After a failed request it is
    // none too, but the toast has then been shown, so callers just stop.
    const std::optional<GitHub> gh = services.session.gh();
    if (!gh)
        co_return std::nullopt;
    const qint64 number = alert.number;
    if (self)
        self->markWorking(number, true);
    // Alert 7 gives "repos/", the full name and "/dependabot/alerts/7".
    const QString path = alertsPath(repo) + u'/' + QString::number(number);
    std::optional<GHDependabotAlert> updated;
    std::exception_ptr failure;
    try {
        QCoro::Task<GHDependabotAlert> sending = gh->request<GHDependabotAlert>("PATCH", path, body);
        updated = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // The toast doesn't depend on the store, so a failure is still reported once the store is
    // gone.
    if (failure)
        services.overlays.showToast(QStringLiteral("Couldn't change #") + QString::number(number) + QStringLiteral(": ")
            + changeText(failure, repo));
    // Runs after success and failure alike; otherwise the alert would stay marked as working.
    if (self)
        self->markWorking(number, false);
    co_return updated;
}

void SecurityStore::dismiss(const GHDependabotAlert& alert, DismissReason reason)
{
    // Refused by the gate, the dismissal ends before anything is sent.
    if (!m_services.featureGate.allows(Feature::security, alert.htmlUrl))
        return;
    spawn(runDismiss(m_services, m_repo, this, alert, reason), &m_services.attention,
        QStringLiteral("dismissing a Dependabot alert"));
}

void SecurityStore::undoDismiss(const GHDependabotAlert& before) { startUndo(m_services, m_repo, this, before); }

void SecurityStore::startUndo(Services services, GHRepo repo, QPointer<SecurityStore> self, GHDependabotAlert before)
{
    // Attention serves as the context instead of the store, because the undo can be started from a
    // toast that outlives the store; self may already be null here.
    Attention* context = &services.attention;
    spawn(runReopen(services, std::move(repo), std::move(self), std::move(before), true), context,
        QStringLiteral("undoing a Dependabot alert's dismissal"));
}

void SecurityStore::reopen(const GHDependabotAlert& alert)
{
    spawn(runReopen(m_services, m_repo, this, alert, false), &m_services.attention,
        QStringLiteral("reopening a Dependabot alert"));
}

QCoro::Task<> SecurityStore::runDismiss(
    Services services, GHRepo repo, QPointer<SecurityStore> self, GHDependabotAlert alert, DismissReason reason)
{
    const QJsonObject body{
        {QStringLiteral("state"), QStringLiteral("dismissed")},
        {QStringLiteral("dismissed_reason"), dismissCode(reason)},
    };
    QCoro::Task<std::optional<GHDependabotAlert>> sending = sendState(services, repo, self, alert, body);
    const std::optional<GHDependabotAlert> updated = co_await std::move(sending);
    if (!updated)
        co_return;
    // The row leaves the list only now, so a refused dismissal needs nothing put back.
    if (self)
        self->setOpen(without(self->m_open, alert.number));
    // The callback keeps the alert as it was before the dismissal, which is the record runReopen
    // puts back on an undo.
    services.overlays.showToast(
        QStringLiteral("Dismissed ") + label(alert) + QStringLiteral(": ") + dismissLabel(reason),
        [services, repo, self, alert] { startUndo(services, repo, self, alert); });
    // Reloaded after GitHub has confirmed the change, so that the new data can reflect it.
    QCoro::Task<> reloading = services.attention.load(true);
    co_await std::move(reloading);
}

QCoro::Task<> SecurityStore::runReopen(
    Services services, GHRepo repo, QPointer<SecurityStore> self, GHDependabotAlert alert, bool undo)
{
    const QJsonObject body{{QStringLiteral("state"), QStringLiteral("open")}};
    QCoro::Task<std::optional<GHDependabotAlert>> sending = sendState(services, repo, self, alert, body);
    const std::optional<GHDependabotAlert> updated = co_await std::move(sending);
    if (!updated)
        co_return;
    // An undo puts back the alert as it was before its dismissal; a reopening takes GitHub's record.
    const GHDependabotAlert back = undo ? alert : *updated;
    if (self) {
        // Does no harm if the closed list doesn't hold the alert, since without then returns the
        // same entries.
        self->setClosed(without(self->m_closed, alert.number));
        // A loadOpen that ended during the request may have brought the alert back already; adding
        // it again would show it twice. Its place at the end doesn't matter, as visibleAlerts
        // sorts the open alerts.
        if (!holds(self->m_open, alert.number))
            self->setOpen(self->m_open + QList{back});
    }
    // An undo stays quiet, so the toast appears only for a reopening.
    if (!undo)
        services.overlays.showToast(QStringLiteral("Reopened ") + label(alert));
    QCoro::Task<> reloading = services.attention.load(true);
    co_await std::move(reloading);
}

QString SecurityStore::label(const GHDependabotAlert& alert)
{
    // An alert 7 of package "pkg" reads "pkg #7", and one without a package name just "#7".
    const QString number = u'#' + QString::number(alert.number);
    const QString name = alert.dependency.packageName();
    return name.isEmpty() ? number : name + u' ' + number;
}

QList<GHDependabotAlert> SecurityStore::without(const QList<GHDependabotAlert>& alerts, qint64 number)
{
    QList<GHDependabotAlert> kept;
    kept.reserve(alerts.size());
    for (const GHDependabotAlert& alert : alerts) {
        if (alert.number != number)
            kept.append(alert);
    }
    return kept;
}

bool SecurityStore::holds(const QList<GHDependabotAlert>& alerts, qint64 number)
{
    return std::any_of(
        alerts.cbegin(), alerts.cend(), [number](const GHDependabotAlert& alert) { return alert.number == number; });
}

QString SecurityStore::changeText(const std::exception_ptr& error, const GHRepo& repo)
{
    // An exception_ptr doesn't reveal what it holds, so it is thrown again to choose the text by
    // type.
    try {
        std::rethrow_exception(error);
    } catch (const GitHubError& failure) {
        // The alerts are on screen, so a refusal here is about the right to change them, not to see them.
        if (const GitHubError::Http* http = failure.as<GitHubError::Http>(); http
            && (http->status == 403 || http->status == 404)
            && !http->message.toLower().contains(QStringLiteral("disabled")))
            return QStringLiteral("Changing ") + repo.name
                + QStringLiteral("'s security alerts needs permission to manage them. GitHub said: ") + http->message;
        // Whatever isn't a refusal of rights takes the shared wording, including a 403 whose
        // message says "disabled": that one is about the repository's setting.
        return disabledText(error, repo);
    } catch (...) {
        return disabledText(error, repo);
    }
}

QString SecurityStore::disabledText(const std::exception_ptr& error, const GHRepo& repo)
{
    try {
        std::rethrow_exception(error);
    } catch (const GitHubError& failure) {
        if (const GitHubError::Http* http = failure.as<GitHubError::Http>()) {
            // Tested before the status, because a 403 can mean either case: with "disabled" in the
            // message, in any letter case, the alerts are turned off; without it, the user lacks
            // access.
            if (http->message.toLower().contains(QStringLiteral("disabled")))
                return QStringLiteral("Dependabot alerts are turned off for ") + repo.name
                    + QStringLiteral(". Turn them on in the repository's settings on GitHub.");
            // GitHub also answers 404 for things the user may not see, so both statuses read as
            // missing access.
            if (http->status == 403 || http->status == 404)
                return QStringLiteral("Only people who can manage ") + repo.name
                    + QStringLiteral("'s security alerts can see them.");
            // Other statuses, such as 422, show GitHub's own message.
            return http->message;
        }
        // A GitHubError that carries no HTTP reply has no status or message to go by, so its own
        // description is used.
        return failure.description();
    } catch (...) {
        return errorSentence(error);
    }
}
