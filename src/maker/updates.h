#pragma once

#include "core/task_slot.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class Cancellation;
class Defaults;
class ManagedDefaults;
class ModelClock;
struct FeedItem;

// Whether a newer version of Quillmore exists. The updater reads the release
// feed (on its schedule and when asked), says which newer version it found
// and where to get it; it installs nothing itself. Every check ends, on
// success, failure or time-out alike, so `checking` never stays on.
//
// A build without a feed address has no updater (`enabled` false), nor one
// whose organisation sets "DisableUpdates"; both are fixed for the run.
//
// GUI thread only.
class Updates final : public QObject {
    Q_OBJECT
public:
    // The rhythm of automatic checks, counted from the last check.
    static constexpr qint64 checkIntervalMs = 6LL * 3600 * 1000;

    struct Setup {
        std::optional<QUrl> feed; // feedAddress()
        QString running; // appVersion()
        std::chrono::milliseconds timeout{30'000}; // of one check
    };

    Updates(
        ModelClock& clock, Defaults& defaults, const ManagedDefaults& managed, Setup setup, QObject* parent = nullptr);

    bool enabled() const { return m_setup.feed.has_value(); }
    bool managedOff() const { return m_managedOff; }
    // There is an updater: a feed, not switched off by the organisation.
    bool runs() const { return enabled() && !m_managedOff; }
    const std::optional<QUrl>& feed() const { return m_setup.feed; }
    const QString& running() const { return m_setup.running; }
    // The model clock's time, which the age of the last check is counted to.
    QDateTime now() const;

    // The newest version the last check that read the feed found newer than
    // the running one; none when it found none.
    const std::optional<QString>& available() const { return m_available; }
    // Where to get it: the feed item's https link, none without one.
    const std::optional<QUrl>& availableLink() const { return m_link; }
    // A check asked for with checkNow runs.
    bool checking() const { return m_checking; }
    // When the last check ended (kept across runs).
    const std::optional<QDateTime>& lastChecked() const { return m_lastChecked; }
    // Why the last check of this run learnt nothing (the feed didn't answer, or
    // couldn't be read); none after one that read the feed.
    const std::optional<QString>& lastFailure() const { return m_failure; }

    // The organisation's "AutomaticUpdates", none when it sets nothing.
    std::optional<bool> managedAutomatic() const;
    // Checks run on their own every six hours: the organisation's value when
    // set, else the person's ("updates.automatic", on when absent).
    bool automaticChecks() const;
    // Stores the person's choice; nothing while the organisation sets it.
    void setAutomaticChecks(bool on);

    // Starts the schedule: a check once six hours have passed since the last
    // one (at once when there was none), then every six hours. Nothing
    // without an updater.
    void start();
    // A check now, unless there is no updater or one asked for already runs.
    void checkNow();
    // checkNow, asked for by the person: `reported` follows when it ends, also
    // when it joins a check that already runs.
    void checkAndReport();
    // Opens where to get the found version in the browser; false with none.
    bool openDownload() const;

    // The item a check reports: the newest whose version is newer than
    // `running`, betas only when `betas`; none when none is newer. Pure.
    static std::optional<FeedItem> newestUpdate(const QList<FeedItem>& items, const QString& running, bool betas);

Q_SIGNALS:
    // available, its link, checking, lastChecked or lastFailure changed.
    void changed();
    // The check checkAndReport asked for ended; its outcome is in the state.
    void reported();

private:
    static QCoro::Task<> schedule(QPointer<Updates> self, Cancellation cancel);
    static QCoro::Task<> check(QPointer<Updates> self);
    // How long until the next automatic check is due.
    qint64 untilDue() const;
    void finishCheck(std::optional<QString> failure);

    ModelClock& m_clock;
    Defaults& m_defaults;
    const ManagedDefaults& m_managed;
    Setup m_setup;
    bool m_managedOff;
    std::optional<QString> m_available;
    std::optional<QUrl> m_link;
    bool m_checking = false;
    bool m_inFlight = false;
    std::optional<QDateTime> m_lastChecked;
    std::optional<QString> m_failure;
    bool m_reportNext = false;
    TaskSlot m_schedule;
};
