#pragma once

#include "settings/settings_pane.h"

#include <QObject>
#include <QPointer>
#include <QString>

class SettingsList;

// Which settings pane the screen shows, for the whole run: "general" at
// start, never stored. Other parts of the application open the settings on a
// pane by setting it here, then switching the section to settings; the menu's
// "Settings…" only switches the section, so the pane chosen last comes back.
//
// GUI thread only.
class SettingsState final : public QObject {
    Q_OBJECT
public:
    explicit SettingsState(QObject* parent = nullptr);

    // The raw value as written, which may name no pane.
    const QString& paneRaw() const { return m_pane; }
    // The pane it names, else general.
    SettingsPane pane() const;
    void setPane(SettingsPane pane);
    void setPaneRaw(const QString& raw);

    // The list the settings screen shows, which the window's keys go to;
    // none while the screen is not made.
    SettingsList* shownList() const;
    void setShownList(SettingsList* list);

Q_SIGNALS:
    void paneChanged();

private:
    QString m_pane;
    QPointer<SettingsList> m_list;
};
