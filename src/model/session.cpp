/*
 * Keeps the start-up state and drives its retry loop. A failure reaches startFailed, which
 * classifies it, fails the phase and has the back-off call retryStartNow later; that clears the
 * client and emits startWanted, and the start-up run in answer reports back through startFailed or
 * startSucceeded.
 */
#include "model/session.h"

#include "core/property.h"
#include "github/network_error.h"
#include "github/request_hold.h"
#include "model/model_clock.h"

// m_network falls back to m_systemNetwork, so that member must stay declared before it. The timing
// callbacks hold the clock by reference: the clock has to outlive the session, whose destructor
// withdraws them.
Session::Session(ModelClock& clock, QStringList showcase, GhOptions ghOptions, NetworkMonitor* network, QObject* parent)
    : QObject(parent)
    , m_showcase(std::move(showcase))
    , m_ghOptions(std::move(ghOptions))
    , m_systemNetwork(network ? nullptr : std::make_unique<SystemNetworkMonitor>())
    , m_network(network ? network : m_systemNetwork.get())
    , m_backOff(RetryColumn::startUp, clock, this, QStringLiteral("the start-up retry"))
{
    // What GitHub's rate limit asks to hold waits on the session's clock.
    RequestHold::shared().setTiming(this,
        {[&clock] { return clock.now(); },
            [&clock](qint64 ms, QObject* context, std::function<void()> action) {
                clock.callAfter(ms, context, std::move(action));
            }});
}

Session::~Session() { RequestHold::shared().clearTiming(this); }

void Session::setPhase(const Phase& value) { assignProperty(this, m_phase, value, &Session::phaseChanged); }
void Session::setBootStep(int value) { assignProperty(this, m_bootStep, value, &Session::bootStepChanged); }
void Session::setRetryAt(const std::optional<QDateTime>& value)
{
    assignProperty(this, m_retryAt, value, &Session::retryAtChanged);
}
void Session::setRetrying(bool value) { assignProperty(this, m_retrying, value, &Session::retryingChanged); }
void Session::setGh(const std::optional<GitHub>& value) { assignProperty(this, m_gh, value, &Session::ghChanged); }
void Session::setMe(const std::optional<GHUser>& value) { assignProperty(this, m_me, value, &Session::meChanged); }

void Session::cancelStartRetry() { m_backOff.cancel(); }

void Session::startFailed(const std::exception_ptr& error)
{
    setGh(std::nullopt);
    // A cancelled start-up loses its client too, but phase, retry time and failure count stay as
    // they were and nothing is scheduled.
    if (isCallerCancellation(error))
        return;
    setRetrying(false);
    const StartFailure failure = StartFailure::classify(error);
    setPhase(Phase::failedWith(failure));
    scheduleStartRetry(failure);
}

void Session::startSucceeded()
{
    setBootStep(3);
    setRetrying(false);
    setRetryAt(std::nullopt);
    m_backOff.reset();
    // The phase changes last, so whoever reacts to phaseChanged finds the final step and no retry
    // pending.
    setPhase(Phase::of(Phase::Kind::ready));
}

void Session::scheduleStartRetry(const StartFailure& failure)
{
    setRetryAt(m_backOff.schedule(failure, [this] { retryStartNow(); }));
}

void Session::retryStartNow()
{
    // This also runs ahead of time when called directly; without the cancel the pending retry
    // would ask for a second start-up.
    m_backOff.cancel();
    setRetryAt(std::nullopt);
    setGh(std::nullopt);
    Q_EMIT startWanted();
}
