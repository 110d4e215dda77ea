/*
 * Keeps the label's text in step with the age of the data: set on construction and on a new date,
 * then again at every tick.
 */
#include "ui/kit/sync_line.h"

#include "model/model_clock.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/ticker.h"

SyncLine::SyncLine(std::optional<QDateTime> lastSync, QWidget* parent)
    : QLabel(parent)
    , m_lastSync(std::move(lastSync))
{
    setTextFormat(Qt::PlainText);
    setText(text(m_lastSync, OverlayLayer::clockFor(this).now()));
    new Ticker(this, 1000, [this](const QDateTime& now) { setText(text(m_lastSync, now)); });
}

void SyncLine::setLastSync(std::optional<QDateTime> lastSync)
{
    m_lastSync = std::move(lastSync);
    setText(text(m_lastSync, OverlayLayer::clockFor(this).now()));
}

QString SyncLine::text(const std::optional<QDateTime>& lastSync, const QDateTime& now)
{
    if (!lastSync)
        return QStringLiteral("not checked yet");
    const qint64 seconds = lastSync->msecsTo(now) / 1000;
    // A date under a second old or ahead of now counts as 0 and gives "next in 60s"; 59 seconds
    // give "next in 1s".
    const qint64 counted = seconds < 1 ? 0 : seconds;
    if (seconds <= 59)
        return QStringLiteral("checked %1s ago · next in %2s").arg(counted).arg(60 - counted);
    return QStringLiteral("checked %1m ago · checking…").arg(counted / 60);
}
