/*
 * Shows a failed sync as one button that both states the problem and retries. A change of the
 * failure, the sync state, the retry time or the last sync discards the button and builds a new
 * one; without a failure there is no button and the widget hides itself. The button reads from the
 * kind of failure, through what is happening about it, to "retry".
 */
#include "ui/shell/sync_warning.h"

#include "core/spawn.h"
#include "model/model_clock.h"
#include "model/repositories.h"
#include "ui/kit/bind.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spinner.h"
#include "ui/kit/ticker.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/shell_text.h"
#include "ui/shell/time_texts.h"

#include <QBoxLayout>

#include <cmath>

SyncWarning::SyncWarning(Repositories& repositories, bool stretch, QWidget* parent)
    : QWidget(parent)
    , m_repositories(repositories)
    , m_stretch(stretch)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto rebuild = [this] { this->rebuild(); };
    using Change = Repositories::Change;
    // The last sync matters for the tip alone, whose text is fixed when the button is built.
    bind(this, repositories.changes(), Change::syncFailure | Change::syncing | Change::syncRetryAt | Change::lastSync,
        rebuild);
}

QString SyncWarning::kindLabel(StartFailure::Kind kind)
{
    // There is no default, so a compiler that checks switches can report a kind added later.
    // tokenRejected leaves the switch for the final return, which also gives every path a value.
    switch (kind) {
    case StartFailure::Kind::rateLimited:
        return QStringLiteral("rate limited");
    case StartFailure::Kind::other:
        return QStringLiteral("sync failed");
    case StartFailure::Kind::noCLI:
        return QStringLiteral("gh is missing");
    case StartFailure::Kind::signedOut:
        return QStringLiteral("signed out of gh");
    case StartFailure::Kind::offline:
        return QStringLiteral("offline");
    case StartFailure::Kind::tokenRejected:
        break;
    }
    return QStringLiteral("gh token expired");
}

QString SyncWarning::tipText(const StartFailure& failure, const std::optional<QDateTime>& lastSync)
{
    // The hint makes the first part; the line after it reads "last synced … · click to retry now",
    // or just the last words when no sync time is known.
    QString tip = failure.hint() + u'\n';
    if (lastSync)
        tip += QStringLiteral("last synced ") + clockText(*lastSync) + QStringLiteral(" · ");
    return tip + QStringLiteral("click to retry now");
}

void SyncWarning::rebuild()
{
    if (m_button) {
        m_button->hide();
        m_button->setParent(nullptr);
        // Deleted later, since the click that starts a retry may lead back here while the button
        // is still emitting.
        m_button->deleteLater();
        // Cleared so that the early return below leaves no pointer to a button about to go.
        m_button = nullptr;
    }
    const std::optional<StartFailure>& failure = m_repositories.syncFailure();
    ShellText::setShown(this, failure.has_value());
    if (!failure)
        return;
    m_button = new PlainButton(6);
    m_button->setObjectName(QStringLiteral("retrySync"));
    const auto text = [this](const QString& words, const QColor& colour) {
        m_button->add(ShellText::mono(words, TypeScale::secondary.size, colour));
    };
    text(QStringLiteral("✕"), Palette::danger);
    text(kindLabel(failure->kind), Palette::text);
    text(QStringLiteral("·"), Palette::faint);
    // A running retry comes before a known rate-limit reset, and that before the countdown. A rate
    // limit without a reset time falls through to the countdown.
    if (m_repositories.syncing()) {
        m_button->add(ShellText::spinner(TypeScale::secondary.size, Palette::dim));
        text(QStringLiteral("retrying…"), Palette::dim);
    } else if (failure->kind == StartFailure::Kind::rateLimited && failure->reset) {
        text(QStringLiteral("resets ") + clockText(*failure->reset), Palette::dim);
    } else if (const std::optional<QDateTime>& retryAt = m_repositories.syncRetryAt()) {
        const auto remaining = [at = *retryAt](const QDateTime& now) {
            // Rounded up, so 4200 ms reads 5s and 0s appears only once the time is reached; a time
            // already past is held at 0.
            const double seconds = std::ceil(double(now.msecsTo(at)) / 1000);
            return QStringLiteral("retrying in %1s").arg(qint64(std::max(seconds, 0.0)));
        };
        // Written at once too, so the first layout measures it.
        auto* countdown =
            ShellText::mono(remaining(OverlayLayer::clockFor(this).now()), TypeScale::secondary.size, Palette::dim);
        countdown->setObjectName(QStringLiteral("countdown"));
        new Ticker(
            countdown, 1000, [countdown, remaining](const QDateTime& now) { countdown->setText(remaining(now)); });
        m_button->add(countdown);
    }
    // With stretch, the free space goes before "retry"; without it, a dot divides the two.
    if (m_stretch)
        m_button->addStretch(8);
    else
        text(QStringLiteral("·"), Palette::faint);
    text(QStringLiteral("retry"), Palette::bright);
    // Disabled during a sync, so a second click can't start another retry.
    m_button->setEnabled(!m_repositories.syncing());
    attachTip(m_button, tipText(*failure, m_repositories.lastSync()));
    connect(m_button, &QAbstractButton::clicked, this,
        [this] { spawn(m_repositories.retrySyncNow(), this, QStringLiteral("retrying the sync")); });
    layout()->addWidget(m_button);
    m_button->show();
}
