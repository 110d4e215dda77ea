#pragma once

#include "settings/settings_pane.h"
#include "settings/settings_services.h"

#include <QList>
#include <QWidget>

#include <optional>

class ListHeader;
class SettingsList;
class SettingsListView;
class SettingsPaneButton;
class SettingsState;
class SettingsStore;
class UpdatesFooter;

// The settings section of the main window: on the left the six panes (the
// last, the updates pane, at the sidebar's foot), on the right the
// keyboard-driven list of the chosen pane. The chosen pane lives in
// SettingsState, so the screen comes back on it and other parts of the
// application can open it on a pane; the screen hands its list to that state
// for the window's keys. GUI thread only; the services and the state outlive
// the screen.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    SettingsScreen(SettingsServices services, SettingsState& state, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    SettingsStore& store() const { return *m_store; }
    SettingsList& list() const { return *m_list; }
    SettingsListView* listView() const { return m_listView; }
    ListHeader* header() const { return m_header; }
    const QList<SettingsPaneButton*>& paneButtons() const { return m_buttons; }
    // None without an updater to show.
    UpdatesFooter* updatesFooter() const { return m_footer; }

private:
    void showPane();

    SettingsState& m_state;
    SettingsStore* m_store;
    SettingsList* m_list;
    ListHeader* m_header;
    QList<SettingsPaneButton*> m_buttons;
    SettingsListView* m_listView;
    UpdatesFooter* m_footer = nullptr;
    std::optional<SettingsPane> m_shown; // the pane handed to the list
};
