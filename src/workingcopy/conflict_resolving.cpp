#include "workingcopy/conflict_resolving.h"

#include "core/spawn.h"
#include "workingcopy/conflict_session.h"

ConflictResolving::ConflictResolving(QObject* parent)
    : QObject(parent)
{
}

ConflictResolving::~ConflictResolving() = default;

void ConflictResolving::start(
    const GHRepo& repo, qint64 number, const QString& branch, const QString& base, std::function<void()> onDone)
{
    auto session = std::make_unique<ConflictSession>(repo, number, branch, base);
    session->setOnDone(std::move(onDone));
    ConflictSession* started = session.get();
    m_session = std::move(session);
    Q_EMIT sessionChanged();
    spawn(started->prepare(), started, QStringLiteral("preparing a conflict resolution"));
}

void ConflictResolving::clear()
{
    if (!m_session)
        return;
    // Views drop their pointers on the signal; the session goes after them.
    std::unique_ptr<ConflictSession> gone = std::move(m_session);
    Q_EMIT sessionChanged();
    gone.release()->deleteLater();
}
