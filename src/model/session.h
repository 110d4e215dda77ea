#pragma once

#include "github/gh_auth.h"
#include "github/gh_user.h"
#include "github/github.h"
#include "model/back_off.h"
#include "model/start_failure.h"
#include "platform/network_monitor.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class ModelClock;

// Who the application works for and how far start-up has come: the showcase
// list, the start-up phase and step, the GitHub client and the signed-in
// user, and the back-off of failed start-ups. The start-up itself crosses
// features and is the root's (AppModel::start); the session keeps its state
// and asks for it again (startWanted) when a retry is due.
//
// Settings: none. Threads: GUI thread only; time comes from the ModelClock,
// so tests can drive the retries.
class Session final : public QObject {
    Q_OBJECT
public:
    // The start-up phase: failed (with why), starting, or ready.
    struct Phase {
        enum class Kind { failed, starting, ready };
        Kind kind = Kind::starting;
        std::optional<StartFailure> failure; // only for failed

        static Phase failedWith(StartFailure why) { return {Kind::failed, std::move(why)}; }
        static Phase of(Kind kind) { return {kind, std::nullopt}; }
        friend bool operator==(const Phase&, const Phase&) = default;
    };

    // `showcase`: the showcase repositories this run works on (showcase mode
    // is on exactly when the list is not empty). `ghOptions`: how start-up and
    // the sync retry find gh. `network`: the monitor of the network path, not
    // owned; none makes a SystemNetworkMonitor (which starts nothing yet).
    Session(ModelClock& clock, QStringList showcase, GhOptions ghOptions, NetworkMonitor* network,
        QObject* parent = nullptr);
    ~Session() override;

    const QStringList& showcase() const { return m_showcase; }
    bool isShowcase() const { return !m_showcase.isEmpty(); }
    const GhOptions& ghOptions() const { return m_ghOptions; }
    NetworkMonitor& network() const { return *m_network; }

    // ---- Observed ----
    const Phase& phase() const { return m_phase; }
    void setPhase(const Phase& value);
    // 0 asking gh for the token, 1 the user, 2 the repositories, 3 done.
    int bootStep() const { return m_bootStep; }
    void setBootStep(int value);
    // When the next start-up runs after a failure.
    const std::optional<QDateTime>& retryAt() const { return m_retryAt; }
    void setRetryAt(const std::optional<QDateTime>& value);
    // A start-up after a failed one is under way.
    bool retrying() const { return m_retrying; }
    void setRetrying(bool value);
    const std::optional<GitHub>& gh() const { return m_gh; }
    void setGh(const std::optional<GitHub>& value);
    const std::optional<GHUser>& me() const { return m_me; }
    void setMe(const std::optional<GHUser>& value);

    // ---- Start-up bookkeeping, called by the root's start-up ----
    // Calls off the pending start-up retry (retryAt stays until the next
    // outcome).
    void cancelStartRetry();
    // A start-up failed with `error`: the client goes; unless the error is a
    // cancellation of the caller's, `retrying` ends, the phase fails with the
    // error's StartFailure and the next start-up is scheduled.
    void startFailed(const std::exception_ptr& error);
    // A start-up reached ready: step 3, no retry pending or counted.
    void startSucceeded();
    // Schedules the next start-up after the start-up delay (retry_delay.h):
    // `retryAt` is set, and when the time comes retryStartNow runs.
    void scheduleStartRetry(const StartFailure& failure);
    // Failed start-ups in a row.
    int startAttempts() const { return m_backOff.attempts(); }
    bool startRetryPending() const { return m_backOff.isPending(); }

    // Calls off the pending start-up retry, clears `retryAt` and `gh`, and
    // asks for a whole start-up (startWanted), which the root runs.
    void retryStartNow();

Q_SIGNALS:
    void phaseChanged();
    void bootStepChanged();
    void retryAtChanged();
    void retryingChanged();
    void ghChanged();
    void meChanged();

    // A start-up should run now.
    void startWanted();

private:
    QStringList m_showcase;
    GhOptions m_ghOptions;
    std::unique_ptr<NetworkMonitor> m_systemNetwork; // made when none was given
    NetworkMonitor* m_network;
    BackOff m_backOff;

    Phase m_phase;
    int m_bootStep = 0;
    std::optional<QDateTime> m_retryAt;
    bool m_retrying = false;
    std::optional<GitHub> m_gh;
    std::optional<GHUser> m_me;
};
