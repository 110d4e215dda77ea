#pragma once

#include "model/feature_gate.h"
#include "model/section_gate.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class Defaults;
class ModelClock;

// Whether the version `version` satisfies the switch rule `rule`: "*" or
// "all" alone matches every version; otherwise every space-separated
// condition ("<1.4.2", ">=1.1", "=0.5", "0.5.1") must hold. A rule that is
// blank, or has a condition whose version does not start with a digit, matches
// nothing, so a malformed rule never switches anything off. Pure.
bool versionMatches(const QString& version, const QString& rule);

// The feature switches the maker sets from afar: switch key → version rule
// ("off") and switch key → note ("notes"), read from the maker's "flags.json"
// at launch, every hour and on activation when the last read began at least
// ten minutes ago, and kept in the settings ("switches.off", "switches.notes",
// "switches.read"), so stored switches apply from the first moment of a
// launch. A failed read keeps what was there, silently.
//
// Without an address for the file (a build without the maker's service) the
// switches count as read and empty: nothing is off and no section stays
// coming soon.
//
// The banner that lists the switched-off features is hidden for a signature
// of what it showed ("switches.dismissed") until that changes; the signature
// is forgotten once no feature is off any more, so a later problem shows again.
//
// GUI thread only.
class Switches final : public QObject, public SectionSwitches {
    Q_OBJECT
public:
    struct Source {
        // The switch file; none without the maker's service.
        std::optional<QUrl> address;
        // A transfer with no data for this long fails.
        int timeoutMs = 15'000;
    };

    // The switch file under the service root, or none without one.
    static std::optional<QUrl> defaultAddress();

    // Reads the stored tables; touches no network.
    Switches(Defaults& defaults, ModelClock& clock, Source source, QObject* parent = nullptr);

    const QMap<QString, QString>& off() const { return m_off; }
    const QMap<QString, QString>& notes() const { return m_notes; }
    const QString& dismissed() const { return m_dismissed; }
    std::optional<QDateTime> lastFetch() const { return m_lastFetch; }

    bool hasRead() const override;
    // Whether `key` has a rule that matches the running version (exact key).
    bool isKeyOff(const QString& key) const override;
    std::optional<QString> note(const QString& key) const override;
    bool isOff(Feature feature) const { return isKeyOff(switchKey(feature)); }
    // The features off for this version, in their declared order.
    QList<Feature> offFeatures() const;

    // "merge=<1.4|,missions=*|N": each feature that is off, its rule and note.
    QString signature() const;
    // The banner's sentences, or none while no feature is off or the user hid
    // this very signature.
    std::optional<QString> bannerText() const;
    // Hides the banner until the signature changes.
    void dismiss();

    // Reads the file now and then every hour, and follows the application's
    // activation. Later calls, and any call without an address, do nothing.
    void start();
    // The application became active: reads the file when the last read began
    // at least 600 seconds ago (or never).
    void activated();
    // One read of the file, applied when it is a usable table. Never throws.
    QCoro::Task<> fetch();

Q_SIGNALS:
    // The tables, the read flag or the dismissal changed.
    void changed();

private:
    QCoro::Task<> poll();
    void apply(const QByteArray& body);

    Defaults& m_defaults;
    ModelClock& m_clock;
    Source m_source;
    QMap<QString, QString> m_off;
    QMap<QString, QString> m_notes;
    QString m_dismissed;
    bool m_hasRead = false;
    bool m_started = false;
    std::optional<QDateTime> m_lastFetch;
};
