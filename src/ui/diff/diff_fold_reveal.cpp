/*
 * Runs one spring per file that is folding or unfolding and turns each frame into the share of its
 * rows shown. The callbacks do nothing once another animation holds their block's place. When a
 * spring finishes, both entries go, so readers fall back to their own default.
 */
#include "ui/diff/diff_fold_reveal.h"

#include "ui/kit/spring.h"

#include <algorithm>

DiffFoldReveal::DiffFoldReveal(QObject* parent)
    : QObject(parent)
{
}

void DiffFoldReveal::animate(int block, bool opening)
{
    const double from = m_reveal.value(block, opening ? 0.0 : 1.0);
    const double to = opening ? 1.0 : 0.0;
    // `from` was read before this stop, so a file caught at 0.4 while opening folds from 0.4 to 0
    // instead of jumping.
    if (QVariantAnimation* running = m_folds.value(block))
        running->stop();
    m_reveal.insert(block, from);
    auto* animation = Motion::spring(this, Springs::quick, {}, QStringLiteral("foldReveal"));
    connect(
        animation, &QVariantAnimation::valueChanged, this, [this, block, animation, from, to](const QVariant& value) {
            if (m_folds.value(block) != animation)
                return;
            // The rows stay inside their file: the spring's overshoot is cut.
            m_reveal.insert(
                block, std::clamp(from + (to - from) * Springs::quick.position(value.toDouble()), 0.0, 1.0));
            Q_EMIT stepped();
        });
    connect(animation, &QVariantAnimation::finished, this, [this, block, animation] {
        if (m_folds.value(block) != animation)
            return;
        m_folds.remove(block);
        m_reveal.remove(block);
        Q_EMIT stepped();
    });
    m_folds.insert(block, animation);
}
