/*
 * Closes and reopens items, updates a head branch from its base, re-runs checks and loads a
 * repository's merge settings. The first three go through perform, with an action that sends one
 * REST request and throws on failure. The last two talk to GitHub themselves, so each does its own
 * check of client and name, catches its own errors and tests a weak pointer after the wait before
 * using the model again.
 */
#include "pulls/writes/pull_actions.h"

#include "core/spawn.h"
#include "github/github_error.h"
#include "github/repo_name.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "pulls/writes/number_text.h"
#include "pulls/pulls_log.h"

#include <QPointer>

namespace {

// Makes the action that close and reopen share. The number and state are captured by value, since
// the action runs later with the client and repository perform found. Going through issues lets
// one request serve pull requests and issues alike.
PullActions::Action stateChange(qint64 number, QString state)
{
    return [number, state](GitHub gh, QString repo) -> QCoro::Task<> {
        const QString path = QStringLiteral("repos/") + repo + QStringLiteral("/issues/") + QString::number(number);
        const QJsonObject body{{QStringLiteral("state"), state}};
        QCoro::Task<> sent = gh.request("PATCH", path, body);
        co_await std::move(sent);
    };
}

}

QCoro::Task<> PullActions::close(Conversation conversation)
{
    const QString label = QStringLiteral("Closed ") + numberText(conversation.number);
    // The undo starts reopen as a task of its own, and reopen passes no undo, so the chain ends
    // there.
    std::function<void()> undo = [self = QPointer<PullActions>(this), conversation] {
        if (self)
            spawn(self->reopen(conversation), self, QStringLiteral("reopening after an undo"));
    };
    QCoro::Task<bool> run =
        perform(label, conversation, std::move(undo), stateChange(conversation.number, QStringLiteral("closed")));
    co_await std::move(run);
}

QCoro::Task<> PullActions::reopen(Conversation conversation)
{
    const QString label = QStringLiteral("Reopened ") + numberText(conversation.number);
    QCoro::Task<bool> run = perform(label, conversation, {}, stateChange(conversation.number, QStringLiteral("open")));
    co_await std::move(run);
}

QCoro::Task<bool> PullActions::updateBranch(
    Conversation conversation, QString base, std::optional<QString> expectedHead)
{
    const qint64 number = conversation.number;
    // Worded as work in progress, because GitHub accepts the request and updates the branch in the
    // background.
    const QString label =
        QStringLiteral("Updating ") + numberText(number) + QStringLiteral(" with ") + base + QChar(0x2026);
    QCoro::Task<bool> run =
        perform(label, conversation, {}, [number, base, expectedHead](GitHub gh, QString repo) -> QCoro::Task<> {
            const QString path = QStringLiteral("repos/") + repo + QStringLiteral("/pulls/") + QString::number(number)
                + QStringLiteral("/update-branch");
            QJsonObject body;
            // Without an expected head the body stays an empty object and GitHub updates whatever
            // head it finds.
            if (expectedHead)
                body.insert(QStringLiteral("expected_head_sha"), *expectedHead);
            std::optional<GitHubError> refused;
            try {
                QCoro::Task<> sent = gh.request("PUT", path, body);
                co_await std::move(sent);
            } catch (const GitHubError& error) {
                const GitHubError::Http* http = error.as<GitHubError::Http>();
                // Only a 422 is reworded below; other failures go on to perform with their own
                // sentence.
                if (!http || http->status != 422)
                    throw;
                // For #12 on main, a message containing "Conflict" becomes "#12 conflicts with
                // main; resolve the conflicts first.", while another 422 keeps GitHub's reason
                // after "GitHub couldn't update #12: ".
                refused = http->message.toLower().contains(QStringLiteral("conflict"))
                    ? GitHubError::message(numberText(number) + QStringLiteral(" conflicts with ") + base
                        + QStringLiteral("; resolve the conflicts first."))
                    : GitHubError::message(QStringLiteral("GitHub couldn't update ") + numberText(number)
                        + QStringLiteral(": ") + http->message);
            }
            // Thrown from inside the action so that perform sees a failed write: it then returns
            // false and shows no "Updating" toast.
            if (refused)
                throw *refused;
        });
    co_return co_await std::move(run);
}

QCoro::Task<bool> PullActions::rerunCheck(PRCheck check, QString repo)
{
    if (!m_session.gh() || !check.runID || !isFullName(repo))
        co_return false;
    const GitHub gh = *m_session.gh();
    QPointer<PullActions> self(this);
    // The two kinds of check differ in both path and verb: run 55 in o/r becomes
    // repos/o/r/actions/jobs/55/rerun for an Actions job and repos/o/r/check-runs/55/rerequest
    // otherwise.
    const QString path = QStringLiteral("repos/") + repo
        + (check.isActions ? QStringLiteral("/actions/jobs/") : QStringLiteral("/check-runs/"))
        + QString::number(*check.runID) + (check.isActions ? QStringLiteral("/rerun") : QStringLiteral("/rerequest"));
    // Collects the sentence to show, so that success and failure both pass the weak pointer test
    // before a toast is made.
    std::optional<QString> failure;
    try {
        QCoro::Task<> sent = gh.request("POST", path, QJsonObject{});
        co_await std::move(sent);
    } catch (const GitHubError& error) {
        const GitHubError::Http* http = error.as<GitHubError::Http>();
        // A 404 gets this wording only for checks outside Actions; for an Actions job it falls
        // through to the error's own description.
        if (http && http->status == 404 && !check.isActions)
            failure = check.name + QStringLiteral(" can't be re-run from here; open it on GitHub.");
        else if (http && http->status == 403)
            failure = QStringLiteral("You can't re-run checks in ") + repo + u'.';
        else
            failure = error.description();
    } catch (...) {
        failure = errorSentence(std::current_exception());
    }
    if (!self)
        co_return false;
    if (failure) {
        m_overlays.showToast(*failure);
        co_return false;
    }
    m_overlays.showToast(QStringLiteral("Re-running ") + check.name);
    co_return true;
}

QCoro::Task<std::optional<GHRepoSettings>> PullActions::loadRepoSettings(QString fullName)
{
    // The lookup comes before the client test, so settings already stored are returned even when
    // there is no client.
    const auto stored = m_repositories.repoSettings().constFind(fullName);
    if (stored != m_repositories.repoSettings().cend())
        co_return *stored;
    if (!m_session.gh() || !isFullName(fullName))
        co_return std::nullopt;
    const GitHub gh = *m_session.gh();
    QPointer<PullActions> self(this);
    std::optional<GHRepoSettings> settings;
    try {
        QCoro::Task<GHRepoSettings> reading = gh.get<GHRepoSettings>(QStringLiteral("repos/") + fullName);
        settings = co_await std::move(reading);
    } catch (...) {
        // A failed load is only logged, with no toast, and the caller gets an empty result.
        qCWarning(lcPulls).noquote() << QStringLiteral("The settings of %1 didn't load: %2")
                                            .arg(fullName, errorSentence(std::current_exception()));
        co_return std::nullopt;
    }
    // The settings did arrive, so they are returned even though the object is gone and they can't
    // be stored.
    if (!self)
        co_return settings;
    // The map is read again after the wait and then extended, so entries stored by other loads in
    // the meantime are kept.
    QMap<QString, GHRepoSettings> all = m_repositories.repoSettings();
    all.insert(fullName, *settings);
    m_repositories.setRepoSettings(all);
    co_return settings;
}
