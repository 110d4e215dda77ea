#pragma once

#include "settings/setting_item.h"
#include "settings/settings_services.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

// The bindings behind the settings rows and the effects a change runs, plus
// the screen state the rows show (the login item and its error). Stored
// settings are read from and written to Defaults at every use, so a change
// made anywhere shows at once; the login item's state is read back from the
// desktop after every change. Keys the organisation manages are shown, never
// written.
//
// GUI thread only.
class SettingsStore final : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(SettingsServices services, QObject* parent = nullptr);

    const SettingsServices& services() const { return m_services; }

    // A Boolean settings key, its fallback from the keys table while absent.
    bool flag(const QString& key) const;
    void setFlag(const QString& key, bool value);

    // "Open at login": on when the autostart entry is in place.
    bool login() const { return m_login; }
    const std::optional<QString>& loginError() const { return m_loginError; }
    // Asks for the change, then shows what the desktop holds: the switch
    // follows the entry read back, and a refusal becomes the row's error.
    void setLogin(bool on);

    // The installed terminal command's path; none when it is not installed.
    const std::optional<QString>& command() const { return m_command; }
    const std::optional<QString>& commandError() const { return m_commandError; }
    // Installs the terminal command, or removes it when installed; then
    // shows the error (or none) and the path read back, whatever happened.
    void runCommandInstall();

    // The spending cap's options and their dollar values.
    static const QList<std::pair<QString, double>>& missionCapChoices();
    // The option of the stored cap; a value outside the options shows as
    // "none" and stays stored as it is.
    int capIndex() const;
    void setCapIndex(int index);

    // The default agent's place among the installed agents; 0 when it is none of them.
    int agentIndex() const;
    void setAgentIndex(int index);

    // On while missions are coming soon, else the navigation's setting.
    bool onePlaceOn() const;
    // Off also closes the mission composer's sheet.
    void setOnePlace(bool on);

    // Beta updates: off while the organisation forbids them, else the
    // person's choice, else whether this is a beta build.
    bool betas() const;
    // Stores the person's choice and checks at once; nothing while the
    // organisation forbids betas.
    void setBetas(bool on);

    // Reloads the repositories, then the shown repository's conversations.
    void refreshAll();
    // Puts "gh auth login" on the clipboard and says so.
    void copySignInCommand();

    // Every row of every pane, in catalogue order.
    QList<SettingItem> buildItems();

    // Missions are held back as coming soon.
    bool missionsComingSoon() const;

Q_SIGNALS:
    // The store's own state changed (the login item, the terminal command,
    // or their errors).
    void changed();

private:
    SettingsServices m_services;
    bool m_login = false;
    std::optional<QString> m_loginError;
    std::optional<QString> m_command;
    std::optional<QString> m_commandError;
    bool m_commandBusy = false;
};
