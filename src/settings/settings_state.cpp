/*
 * Keeps the pane as raw text and resolves it on each read, so an unknown name is stored as written
 * but shows general, and paneChanged fires only when the text differs.
 */
#include "settings/settings_state.h"

#include "settings/settings_list.h"

SettingsState::SettingsState(QObject* parent)
    : QObject(parent)
    , m_pane(rawValue(SettingsPane::general))
{
}

SettingsPane SettingsState::pane() const { return settingsPaneFromRaw(m_pane).value_or(SettingsPane::general); }

void SettingsState::setPane(SettingsPane pane) { setPaneRaw(rawValue(pane)); }

void SettingsState::setPaneRaw(const QString& raw)
{
    if (raw == m_pane)
        return;
    m_pane = raw;
    Q_EMIT paneChanged();
}

SettingsList* SettingsState::shownList() const { return m_list; }

void SettingsState::setShownList(SettingsList* list) { m_list = list; }
