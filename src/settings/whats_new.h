#pragma once

#include "maker/app_version.h"
#include "maker/app_release.h"

#include <QObject>
#include <QString>

#include <optional>

class Defaults;
class Navigation;
class Opener;
class Repositories;
class SettingsState;

// The release the what's-new card presents once after an update, and where
// its buttons lead. The check runs each time start-up becomes ready: it
// records the running version under "whatsNew.seen" every time (outside
// showcase mode), and offers the running release's row of the built-in table
// only when that release is newer than the one seen before, is not a beta or
// development build, and has highlights. The first launch records and offers
// nothing.
//
// Owned by the root. GUI thread only.
class WhatsNew final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Navigation& navigation;
        SettingsState& settings;
        Repositories& repositories;
        Opener& opener;
        Defaults& defaults;
        bool showcase = false;
    };

    static constexpr const char* seenKey = "whatsNew.seen";

    // `runningVersion`: the version the check compares, the application's own
    // unless a test names another.
    explicit WhatsNew(Services services, QString runningVersion = appVersion(), QObject* parent = nullptr);

    // The release the card shows; none while no card shows.
    const std::optional<Release>& release() const { return m_release; }
    // Closes the card ("got it", Escape, the backdrop).
    void dismiss();

    void check(bool firstLaunch);
    // A highlight's "show me": closes the card, then opens the settings
    // pane, the documentation page (only under the service's address) or the
    // Code section of the selected repository, else of the first one loaded.
    void openPlace(const HighlightPlace& place);
    // "see everything": closes the card and opens the settings' list of
    // releases.
    void seeEverything();

Q_SIGNALS:
    void releaseChanged();

private:
    void setRelease(std::optional<Release> release);
    void openSettings(const QString& pane);

    Services m_services;
    QString m_runningVersion;
    std::optional<Release> m_release;
};
