/*
 * Keeps at most one folding note and drives it by a spring, which shrinks the note frame by frame
 * and then drops it, with a signal after each step.
 */
#include "ui/changes/hunk_leaving_note.h"

#include "platform/reduce_motion.h"
#include "ui/kit/spring.h"

HunkLeavingNote::HunkLeavingNote(QObject* parent)
    : QObject(parent)
{
}

bool HunkLeavingNote::standsAt(int piece, qint64 line, const ChangesFindingNote* shown) const
{
    if (!m_leaving || m_leaving->piece != piece || m_leaving->line != line)
        return false;
    const QList<SelfReview::Finding>& was = m_leaving->note.findings;
    QList<int> all;
    QList<int> kept;
    for (int e = 0; e < was.size(); ++e) {
        all.append(was[e].id);
        if (e != m_leaving->note.leaving)
            kept.append(was[e].id);
    }
    QList<int> now;
    if (shown) {
        for (const SelfReview::Finding& finding : shown->findings)
            now.append(finding.id);
    }
    // Order counts: with ids 4 and 7 and 7 leaving, a shown note of 4, 7 or of 4 alone matches;
    // with a sole finding, so does no note at all.
    return now == all || now == kept;
}

void HunkLeavingNote::start(int piece, qint64 line, const ChangesFindingNote& note, int entry)
{
    if (ReduceMotion::shared().on())
        return;
    if (m_leaving && m_leaving->spring)
        m_leaving->spring->stop();
    Leaving leaving;
    leaving.piece = piece;
    leaving.line = line;
    leaving.note = note;
    leaving.note.leaving = entry;
    m_leaving = std::move(leaving);
    // The rows stay the same through the fold: only their places move.
    QVariantAnimation* spring = Motion::spring(
        this, Springs::quick,
        [this](double at) {
            if (!m_leaving)
                return;
            m_leaving->note.remains = 1 - at;
            Q_EMIT moved();
        },
        QStringLiteral("ignoreSpring"));
    m_leaving->spring = spring;
    connect(spring, &QVariantAnimation::finished, this, [this, spring] {
        // Only the spring of the current fold may end it, so one replaced by a later start cannot
        // drop the newer note.
        if (!m_leaving || m_leaving->spring != spring)
            return;
        m_leaving.reset();
        Q_EMIT ended();
    });
}
