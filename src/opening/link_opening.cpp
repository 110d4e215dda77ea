/*
 * Opens a link inside the app when its text names a repository, and hands the text on to be opened
 * externally otherwise. A listed conversation is used as it is; one that isn't listed is fetched
 * first, and a failed fetch also leads outside.
 */
#include "opening/opener.h"

#include "core/spawn.h"
#include "inbox/jump_target.h"
#include "model/repositories.h"
#include "model/showcase.h"

#include <QPointer>

#include <algorithm>

void Opener::openLink(const QString& text)
{
    const std::optional<JumpTarget> target = parseJumpTarget(text);
    if (!target || !target->repo) {
        openLinkExternally(text);
        return;
    }
    spawn(openReference(text, *target->repo, target->number), this, QStringLiteral("opening a link"));
}

QCoro::Task<> Opener::openReference(QString text, QString repo, qint64 number)
{
    QPointer<Opener> self(this);
    const QString lower = repo.toLower();
    const QList<Conversation>& shown = m_repositories.conversations();
    // Numbers repeat between repositories, so both must match, the name without regard to letter
    // case.
    const auto listed = std::find_if(shown.cbegin(), shown.cend(),
        [&lower, number](const Conversation& c) { return c.number == number && c.repo.toLower() == lower; });
    if (listed != shown.cend()) {
        co_await openConversation(*listed);
        co_return;
    }
    // A name that is no "owner/name" is never fetched (fetchConversation
    // checks it), so someone's text can't choose the request path.
    const std::optional<Conversation> fetched = co_await fetchConversation(repo, number);
    // The opener may be gone after the fetch, and both ways on from here use it.
    if (!self)
        co_return;
    if (!fetched) {
        openLinkExternally(text);
        co_return;
    }
    co_await openConversation(*fetched);
}
