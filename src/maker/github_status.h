#pragma once

#include "maker/status_summary.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Defaults;
class ManagedDefaults;
class ModelClock;
class SectionSwitches;

// The watcher of GitHub's public status page: which parts of GitHub this
// application depends on are in trouble (`trouble`), the sentence of the
// banner that says so, and the featured open incident (`link`, `latest`).
// It reads the summary at launch, every 300 seconds while the application is
// active (120 while GitHub has trouble), on activation when the last read
// began at least 120 seconds ago, and when the GitHub client meets a server
// error or a broken transfer if the last read began at least 60 seconds ago.
// A failed read keeps what was there, silently; one read at a time.
//
// The organisation turns it off with the managed key "DisableGitHubStatus",
// the maker with the switch "githubstatus"; a build without a status page has
// it off too. Off, it reports nothing and reads nothing.
//
// The banner is hidden for the signature of the troubles it showed
// ("githubstatus.dismissed") until they change; the signature is forgotten
// once the troubles clear, so a later outage shows again.
//
// GUI thread only.
class GitHubStatus final : public QObject {
    Q_OBJECT
public:
    struct Source {
        // The status page's home, with a trailing "/"; none without one.
        std::optional<QUrl> root;
        // A transfer with no data for this long fails.
        int timeoutMs = 15'000;
        // Whether the user is in the application.
        std::function<bool()> appActive;
    };

    GitHubStatus(Defaults& defaults, const ManagedDefaults& managed, const SectionSwitches& switches, ModelClock& clock,
        Source source, QObject* parent = nullptr);
    ~GitHubStatus() override;

    const QList<StatusTrouble>& trouble() const { return m_trouble; }
    // What the banner's link opens: the featured incident's short link, else
    // the status page's home.
    const QUrl& link() const { return m_link; }
    // The featured incident's text, none without one.
    const std::optional<QString>& latest() const { return m_latest; }
    const QString& dismissed() const { return m_dismissed; }
    std::optional<QDateTime> lastFetch() const { return m_lastFetch; }
    // The status page's host name as the banner's link names it: without its
    // first label when it has three or more ("githubstatus.com").
    QString pageName() const;

    // Worked out anew at every use.
    bool isEnabled() const;
    std::optional<QString> troubleText() const;
    std::optional<QString> actionsNote() const;
    bool actionsAffected() const;
    QString signature() const { return troubleSignature(m_trouble); }
    // Hides the banner until the troubles change.
    void dismiss();

    // Starts the poll, follows the application's activation and listens to
    // the GitHub client's failures. Later calls, and any call without a status
    // page, do nothing.
    void start();
    // The application became active.
    void activated();
    // The GitHub client met a server error or a broken transfer.
    QCoro::Task<> checkSoon();
    // One read of the summary; returns at once while one is out. Never throws.
    QCoro::Task<> fetch();
    // Takes in a read summary: the troubles and the featured incident.
    void apply(const StatusSummary& summary);

Q_SIGNALS:
    // The troubles, the link, the incident's text or the dismissal changed.
    void changed();

private:
    QCoro::Task<> poll();
    bool sinceLastFetch(qint64 ms) const;
    void setTrouble(const QList<StatusTrouble>& trouble);

    Defaults& m_defaults;
    const ManagedDefaults& m_managed;
    const SectionSwitches& m_switches;
    ModelClock& m_clock;
    Source m_source;
    QList<StatusTrouble> m_trouble;
    QUrl m_link;
    std::optional<QString> m_latest;
    QString m_dismissed;
    std::optional<QDateTime> m_lastFetch;
    bool m_started = false;
    bool m_fetching = false;
};
