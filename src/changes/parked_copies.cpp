/*
 * Takes over ownership of working copies that still hold work and gives them back on request.
 * park() makes a copy a child of the lot, and take() undoes that, after which the caller owns it.
 * The screen state travels along as the copy's child.
 */
#include "changes/parked_copies.h"

#include "changes/changes_screen_state.h"
#include "changes/review/self_review.h"
#include "workingcopy/working_copy.h"

namespace {

const QString lotName = QStringLiteral("parkedCopies");

QString keyOf(const QString& fullName, const QString& path) { return fullName + u'\n' + path; }

}

ParkedCopies& ParkedCopies::of(QObject& owner)
{
    // Direct children only, so a lot attached to an object further down isn't mistaken for this
    // owner's.
    if (auto* lot = owner.findChild<ParkedCopies*>(lotName, Qt::FindDirectChildrenOnly))
        return *lot;
    auto* lot = new ParkedCopies(&owner);
    lot->setObjectName(lotName);
    return *lot;
}

bool ParkedCopies::holdsWork(const ChangesScreenState& screen)
{
    if (const SelfReview* review = screen.review();
        review && (review->state().is(SelfReview::State::Kind::fixing) || review->canUndoFix()))
        return true;
    return screen.boxText().typed;
}

bool ParkedCopies::park(const Parked& parked)
{
    if (!parked.copy || !parked.screen || !holdsWork(*parked.screen))
        return false;
    const QString key = keyOf(parked.copy->repo().fullName, parked.copy->path());
    parked.copy->stopWatching();
    parked.copy->setParent(this);
    m_parked.insert(key, parked);
    // Keeps the table free of dangling pointers if a copy is destroyed while parked.
    connect(parked.copy, &QObject::destroyed, this, [this, key] { m_parked.remove(key); });
    return true;
}

std::optional<ParkedCopies::Parked> ParkedCopies::take(const QString& fullName, const QString& path)
{
    const QString key = keyOf(fullName, path);
    if (!m_parked.contains(key))
        return std::nullopt;
    const Parked parked = m_parked.take(key);
    // Without this, destroying the copy later would remove whatever is parked under the same key
    // by then.
    parked.copy->disconnect(this);
    parked.copy->setParent(nullptr);
    return parked;
}
