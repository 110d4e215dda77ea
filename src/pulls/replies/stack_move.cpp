/*
 * Opens another pull request of the page's stack, or changes the base branch of the page's own one
 * through GitHub's REST interface. setPage() must come first, because both routes read the
 * conversation and repository it stores. The move runs from confirmMove() through the overlay's
 * confirm request to moveOnto(), which reports success or failure in a toast.
 */
#include "pulls/replies/stack_move.h"

#include "core/spawn.h"
#include "github/github_error.h"
#include "model/confirm_request.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "pulls/stacks.h"

#include <QJsonObject>

StackMove::StackMove(
    Session& session, Repositories& repositories, Opener& opener, Overlays& overlays, Reload reload, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_opener(opener)
    , m_overlays(overlays)
    , m_reload(std::move(reload))
{
}

std::optional<QString> StackMove::stackCaption(const QList<StackPull>& stack, qint64 number)
{
    const std::optional<StackPull> underneath = Stacks::findStackPull(number, stack);
    // Only a merged one drops the caption; any other state keeps it, as in "changes since #41".
    if (!underneath || underneath->state == QLatin1String("MERGED"))
        return std::nullopt;
    return QStringLiteral("changes since #") + QString::number(underneath->number);
}

void StackMove::setPage(const Conversation& item, const GHRepo& repo, const std::optional<GHPull>& pull)
{
    m_item = item;
    m_repo = repo;
    m_pull = pull;
}

QCoro::Task<> StackMove::openStackPull(qint64 number)
{
    QPointer<StackMove> self(this);
    const QString fullName = m_repo.fullName;
    std::optional<Conversation> found;
    for (const Conversation& listed : m_repositories.conversations()) {
        // Both parts must match, as GitHub numbers are unique only within one repository.
        if (listed.repo == fullName && listed.number == number) {
            found = listed;
            break;
        }
    }
    if (!found)
        found = co_await m_opener.fetchConversation(fullName, number);
    // The fetch may have outlasted this object, and m_opener is a member, so the pointer is
    // checked before it is used again.
    if (!found || !self)
        co_return;
    co_await m_opener.openConversation(*found);
}

void StackMove::confirmMove()
{
    // Copied into the action below, so the move goes to the branch the question named even if
    // setPage() runs in between.
    const QString branch = m_repo.defaultBranch;
    const QString number = QString::number(m_item.number);
    auto request = std::make_shared<ConfirmRequest>();
    request->title = QStringLiteral("Move #") + number + QStringLiteral(" onto ") + branch + u'?';
    // A base of "part-1" gives "part-1 → main"; with no pull request loaded the left side is
    // empty.
    request->subject = (m_pull ? m_pull->base.ref : QString()) + QStringLiteral(" → ") + branch;
    request->message = QStringLiteral("The pull request underneath has merged, so its changes are in ") + branch
        + QStringLiteral(" already. This one then shows only its own changes against ") + branch + u'.';
    request->confirm = QStringLiteral("move");
    QPointer<StackMove> self(this);
    request->action = [self, branch] {
        if (self)
            spawn(self->moveOnto(branch), self, QStringLiteral("moving a stacked pull request"));
    };
    m_overlays.setConfirm(request);
}

QCoro::Task<bool> StackMove::moveOnto(QString branch)
{
    if (!m_session.gh())
        co_return false;
    QPointer<StackMove> self(this);
    // A copy, so the request doesn't depend on what the session holds during the wait.
    const GitHub gh = *m_session.gh();
    const QString fullName = m_repo.fullName;
    const QString number = QString::number(m_item.number);
    const QString path = QStringLiteral("repos/") + fullName + QStringLiteral("/pulls/") + number;
    // Stays empty on success. The catch blocks only fill it in, because the toast needs
    // m_overlays, which may be used only after the check of `self` below.
    std::optional<QString> failure;
    try {
        const QJsonObject body{{QStringLiteral("base"), branch}};
        QCoro::Task<> sent = gh.request(QByteArrayLiteral("PATCH"), path, body);
        co_await std::move(sent);
    } catch (const GitHubError& error) {
        failure = error.description();
    } catch (...) {
        failure = errorSentence(std::current_exception());
    }
    // With the page gone there is no toast or reload, but the caller still learns whether the
    // request succeeded.
    if (!self)
        co_return !failure;
    if (failure) {
        m_overlays.showToast(QStringLiteral("Couldn't move it: ") + *failure);
        co_return false;
    }
    Stacks::cache().remove(fullName);
    m_overlays.showToast(QStringLiteral("Moved #") + number + QStringLiteral(" onto ") + branch);
    if (m_reload)
        co_await m_reload();
    co_return true;
}
