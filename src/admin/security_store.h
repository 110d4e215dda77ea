#pragma once

#include "admin/dependabot_dismiss_reason.h"
#include "core/change_coalescer.h"
#include "github/gh_dependabot_alert.h"
#include "github/gh_repo.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class Attention;
class FeatureGate;
class Overlays;
class Session;

// The Dependabot alerts of one repository, as its Security tab shows them:
// every open alert (up to 500) and the latest 100 closed ones, why the open
// ones cannot be shown, and the alerts whose state change is under way. It
// dismisses, undoes a dismissal and reopens, reports each outcome as a toast
// and then reloads the attention list with force, so the inbox's strip
// follows.
//
// Every setter is silent for an equal value and notes its flag on
// `changes()`. Without a client nothing is sent and nothing changes. The
// state changes run as detached tasks that outlive the store (the toast, its
// undo and the attention reload still come); they write the lists only while
// the store lives. Never written to disk. GUI thread only.
class SecurityStore final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Session& session; // the GitHub client
        Overlays& overlays; // the outcome toasts
        FeatureGate& featureGate; // dismissals may be switched off
        Attention& attention; // reloaded after every change of state
    };

    enum class Change : ChangeCoalescer::Flags {
        open = 1u << 0,
        closed = 1u << 1,
        loaded = 1u << 2,
        closedLoaded = 1u << 3,
        problem = 1u << 4,
        working = 1u << 5,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    static constexpr int openPageCap = 5;
    static constexpr int closedPageCap = 1;

    SecurityStore(GHRepo repo, Services services, QObject* parent = nullptr);

    const GHRepo& repo() const { return m_repo; }
    ChangeCoalescer& changes() { return m_changes; }

    // In the order received, plus alerts put back by an undo or a reopen.
    const QList<GHDependabotAlert>& open() const { return m_open; }
    void setOpen(const QList<GHDependabotAlert>& value);
    // Most recently updated first.
    const QList<GHDependabotAlert>& closed() const { return m_closed; }
    void setClosed(const QList<GHDependabotAlert>& value);
    // The open alerts' first answer, alerts or failure, has come.
    bool loaded() const { return m_loaded; }
    void setLoaded(bool value);
    bool closedLoaded() const { return m_closedLoaded; }
    void setClosedLoaded(bool value);
    // Why the open alerts cannot be shown.
    const std::optional<QString>& problem() const { return m_problem; }
    void setProblem(const std::optional<QString>& value);
    // The numbers of the alerts whose state change is under way.
    const QSet<qint64>& working() const { return m_working; }
    void setWorking(const QSet<qint64>& value);

    // Reads the open alerts; a failure keeps the list and sets `problem`.
    QCoro::Task<> loadOpen();
    // Reads the closed alerts; a failure shows as none.
    QCoro::Task<> loadClosed();
    // PATCHes the alert's state with `body`; GitHub's updated record, or none
    // (after a failure toast) when it failed or there is no client.
    QCoro::Task<std::optional<GHDependabotAlert>> setState(GHDependabotAlert alert, QJsonObject body);
    // Asks the feature gate, then dismisses in the background; the toast
    // offers the undo.
    void dismiss(const GHDependabotAlert& alert, DismissReason reason);
    // Reopens `before`, the alert as it was before its dismissal, and puts
    // that copy back into `open`.
    void undoDismiss(const GHDependabotAlert& before);
    // Reopens a dismissed alert and moves GitHub's record to `open`.
    void reopen(const GHDependabotAlert& alert);

    // The sentence that explains why the alerts cannot be read.
    static QString disabledText(const std::exception_ptr& error, const GHRepo& repo);
    // The sentence that explains why a state change was refused.
    static QString changeText(const std::exception_ptr& error, const GHRepo& repo);

private:
    // The state changes hold the store weakly and carry what they need, so
    // they end (toast, attention reload, undo) after the tab has gone.
    static QString alertsPath(const GHRepo& repo);
    static QCoro::Task<std::optional<GHDependabotAlert>> sendState(
        Services services, GHRepo repo, QPointer<SecurityStore> self, GHDependabotAlert alert, QJsonObject body);
    static QCoro::Task<> runDismiss(
        Services services, GHRepo repo, QPointer<SecurityStore> self, GHDependabotAlert alert, DismissReason reason);
    static void startUndo(Services services, GHRepo repo, QPointer<SecurityStore> self, GHDependabotAlert before);
    // Reopens `alert`; an undo puts that copy back into `open` and says nothing.
    static QCoro::Task<> runReopen(
        Services services, GHRepo repo, QPointer<SecurityStore> self, GHDependabotAlert alert, bool undo);
    void markWorking(qint64 number, bool on);
    // Removes every alert numbered `number`, keeping the others' order.
    // "lodash #12", or "#12" for an alert without a package.
    static QString label(const GHDependabotAlert& alert);
    static QList<GHDependabotAlert> without(const QList<GHDependabotAlert>& alerts, qint64 number);
    static bool holds(const QList<GHDependabotAlert>& alerts, qint64 number);

    GHRepo m_repo;
    Services m_services;
    ChangeCoalescer m_changes;
    QList<GHDependabotAlert> m_open;
    QList<GHDependabotAlert> m_closed;
    bool m_loaded = false;
    bool m_closedLoaded = false;
    std::optional<QString> m_problem;
    QSet<qint64> m_working;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SecurityStore::Changes)
