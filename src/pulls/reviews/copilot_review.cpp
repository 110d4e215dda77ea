/*
 * Sends one POST that adds the Copilot reviewer to a pull request, and turns the result into a
 * toast and a bool. When GitHub's reply reads as a refusal of the account or repository, the
 * request stores the time in Defaults through recordRefusal, and refused later reads the same
 * object back. Both sides build their keys with accountKey and repoKey, so the two must keep using
 * the same prefixes and lower-casing for a stored refusal to be found again.
 */
#include "pulls/reviews/copilot_review.h"

#include "github/network_error.h"
#include "github/repo_name.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "platform/defaults.h"

#include <QJsonArray>

namespace CopilotReview {

namespace {

QString accountKey(const QString& login) { return QStringLiteral("account:") + login.toLower(); }

QString repoKey(const QString& fullName) { return QStringLiteral("repo:") + fullName.toLower(); }

// A key that was never stored gives an undefined value, which isDouble rejects, so it counts as
// not refused. A refusal stored at 1000 holds up to and including 605800.
bool recent(const QJsonObject& refusals, const QString& key, double now)
{
    const QJsonValue at = refusals.value(key);
    return at.isDouble() && now - at.toDouble() <= double(refusalWindowSeconds);
}

double seconds(const QDateTime& time) { return double(time.toMSecsSinceEpoch()) / 1000.0; }

// GitHub refuses the reviewer for the account ("actor") or, for a repository
// without it, as a reviewer who isn't a collaborator; any other 422 is about
// this one request and blocks nothing.
bool unavailable(const QString& lowerMessage)
{
    // The words are matched in lower case, so the caller has to lower the message first.
    return lowerMessage.contains(QLatin1String("actor")) || lowerMessage.contains(QLatin1String("collaborator"))
        || lowerMessage.contains(QLatin1String("not available"));
}

} // namespace

bool refused(const Defaults& defaults, const QDateTime& now, const QString& fullName, const QString& login)
{
    const QJsonObject refusals = defaults.object(refusalsKey).value_or(QJsonObject());
    const double at = seconds(now);
    return recent(refusals, accountKey(login), at) || recent(refusals, repoKey(fullName), at);
}

void recordRefusal(
    Defaults& defaults, const QDateTime& now, const QString& fullName, const QString& login, const QString& message)
{
    // The whole object is read, changed and written back, because the other accounts' and
    // repositories' refusals share this one setting.
    QJsonObject refusals = defaults.object(refusalsKey).value_or(QJsonObject());
    const QString key = message.toLower().contains(QLatin1String("actor")) ? accountKey(login) : repoKey(fullName);
    refusals.insert(key, seconds(now));
    defaults.set(refusalsKey, refusals);
}

QCoro::Task<bool> request(Conversation item, Asker asker, Defaults& defaults, ModelClock& clock, Overlays& overlays)
{
    if (!asker.gh)
        co_return false;
    const QString fullName = !item.repo.isEmpty() ? item.repo : asker.shownRepo.value_or(QString());
    if (!isFullName(fullName))
        co_return false;
    const QString number = QString::number(item.number);
    const QString path = QStringLiteral("repos/") + fullName + QStringLiteral("/pulls/") + number
        + QStringLiteral("/requested_reviewers");
    const QByteArray method = "POST";
    const QJsonObject body{{QStringLiteral("reviewers"), QJsonArray{reviewerLogin}}};
    const GitHub gh = *asker.gh;
    // Each handler below leaves its text here, so one place at the end shows the toast and returns
    // false. Exceptions of other types pass on to whoever awaits the task.
    std::optional<QString> failure;
    try {
        co_await gh.request(method, path, body);
    } catch (const GitHubError& error) {
        const GitHubError::Http* http = error.as<GitHubError::Http>();
        // Stays empty for an error without an HTTP reply, which then falls through to the error's
        // own description.
        const QString lower = http ? http->message.toLower() : QString();
        if (http && http->status == 409) {
            failure = QStringLiteral("Copilot is already reviewing #") + number;
        } else if (http && http->status == 422
            && (lower.contains(QLatin1String("quota")) || lower.contains(QLatin1String("effort")))) {
            // Tested before the refusal branch: a 422 that mentions both "quota" and "actor"
            // counts as a passing limit and stores nothing.
            failure = QStringLiteral("Copilot can't review right now: ") + http->message;
        } else if (http && http->status == 422 && unavailable(lower)) {
            // A 404 names a missing pull request or repository, not Copilot's refusal.
            recordRefusal(defaults, clock.now(), fullName, asker.login, http->message);
            failure = lower.contains(QLatin1String("actor"))
                ? QStringLiteral("Your account doesn't include Copilot code review")
                : QStringLiteral("Copilot code review isn't available for ") + fullName;
        } else {
            failure = error.description();
        }
    } catch (const NetworkError& error) {
        failure = error.description();
    } catch (const JsonDecodingError& error) {
        failure = error.description();
    }
    if (failure) {
        overlays.showToast(*failure);
        co_return false;
    }
    overlays.showToast(QStringLiteral("Asked Copilot to review #") + number);
    co_return true;
}

} // namespace CopilotReview
