/*
 * Owns the one session being resolved and tells views when it changes. start puts a new session in
 * place, announces it and then spawns its prepare; clear announces the loss first and then lets
 * the session go, at once or after a running finish. In the second case the ending is passed on
 * through the told signal, as no panel shows it.
 */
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
    // Taken before the move, which leaves the local pointer null.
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
    if (gone->phase().kind != ConflictSession::Phase::Kind::finishing) {
        gone.release()->deleteLater();
        return;
    }
    // A finish that is already committing goes on to push without the panel;
    // the person hears how it ended.
    ConflictSession* leaving = gone.release();
    // The parent owns it now in place of the unique pointer, so it still goes with this object if
    // the finish hasn't ended by then.
    leaving->setParent(this);
    connect(leaving, &ConflictSession::finishEnded, this, [this, leaving] {
        // An ending in another phase, as after a cancelled finish, tells nothing.
        const ConflictSession::Phase& phase = leaving->phase();
        if (phase.kind == ConflictSession::Phase::Kind::done)
            Q_EMIT told(doneText(leaving->number()));
        else if (phase.kind == ConflictSession::Phase::Kind::failed)
            Q_EMIT told(phase.text);
        leaving->deleteLater();
    });
}

QString ConflictResolving::doneText(qint64 number)
{
    return QStringLiteral("Resolved the conflicts on #%1 and pushed the merge").arg(number);
}
