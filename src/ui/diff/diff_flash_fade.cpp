/*
 * Holds one fading highlight at a time: a flashed anchor has full strength, a fading one falls
 * from 1 to 0, and others have none.
 */
#include "ui/diff/diff_flash_fade.h"

#include "ui/kit/spring.h"

DiffFlashFade::DiffFlashFade(QObject* parent)
    : QObject(parent)
{
}

double DiffFlashFade::strength(const QString& anchor, const std::optional<QString>& flashed) const
{
    if (flashed == anchor)
        return 1;
    return m_fading && m_fading->first == anchor ? m_fading->second : 0;
}

void DiffFlashFade::start(const QString& anchor)
{
    m_fading = std::pair(anchor, 1.0);
    Motion::easeOut(
        this, Motion::flashFadeMs,
        [this, anchor](double progress) {
            // A step meant for an anchor that has since been replaced must not dim the new one.
            if (!m_fading || m_fading->first != anchor)
                return;
            m_fading->second = 1 - progress;
            // The fade is dropped before the signal, so listeners read a strength of 0 on the last
            // step.
            if (progress >= 1)
                m_fading.reset();
            Q_EMIT changed();
        },
        QStringLiteral("flashFade"));
}
