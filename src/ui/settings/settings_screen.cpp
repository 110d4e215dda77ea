/*
 * Joins the settings state, the store, the list and their widgets into one screen. A click on a
 * sidebar button just writes the pane to the state; its paneChanged signal leads to showPane,
 * which hands the pane to the list and refreshes the header and the buttons. Changes of the list
 * come through the same method. The store and the list are children of the screen, while the state
 * is borrowed.
 */
#include "ui/settings/settings_screen.h"

#include "core/spawn.h"
#include "settings/settings_list.h"
#include "settings/settings_state.h"
#include "settings/settings_store.h"
#include "ui/kit/list_header.h"
#include "ui/kit/spacing.h"
#include "ui/settings/settings_list_view.h"
#include "ui/settings/settings_pane_button.h"
#include "ui/settings/updates_footer.h"
#include "ui/shell/split_screen.h"

#include <QVBoxLayout>

// The store is declared before the list in the class and so is made first, which the list needs as
// it is given the store.
SettingsScreen::SettingsScreen(SettingsServices services, SettingsState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_store(new SettingsStore(services, this))
    , m_list(new SettingsList(*m_store, state.pane(), this))
{
    setObjectName(QStringLiteral("settingsScreen"));
    auto* sidebar = new QWidget;
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, Spacing::broad, 0, 0);
    column->setSpacing(0);
    m_header = new ListHeader({QStringLiteral("Settings")});
    column->addWidget(m_header);
    column->addSpacing(Spacing::loose);
    for (const SettingsPane pane : allSettingsPanes()) {
        auto* button =
            new SettingsPaneButton({.key = paneKey(pane), .choose = [&state, pane] { state.setPane(pane); }}, sidebar);
        // showPane pairs buttons and panes by index, so each pane must add exactly one button, in
        // this order.
        m_buttons.append(button);
        if (pane == SettingsPane::updates) {
            // The updates pane stands apart, at the sidebar's foot, under
            // what the updater says.
            column->addStretch(1);
            column->addSpacing(Spacing::ample);
            if (services.updates) {
                // The footer puts the button in its own layout, so only the footer is added to the
                // column.
                m_footer = new UpdatesFooter(*services.updates, button);
                column->addWidget(m_footer);
            } else {
                column->addWidget(button);
            }
            column->addSpacing(22);
        } else {
            column->addWidget(button);
            column->addSpacing(3);
        }
    }

    m_listView = new SettingsListView(*m_list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new SplitScreen(services.repositories, services.navigation, services.missions, false, sidebar, m_listView));

    state.setShownList(m_list);
    connect(&state, &SettingsState::paneChanged, this, [this] { showPane(); });
    connect(m_list, &SettingsList::changed, this, [this] { showPane(); });
    // The titles are still empty and the list's extras not yet asked for, so the first pass is
    // made by hand.
    showPane();
}

SettingsScreen::~SettingsScreen()
{
    // The list dies with the screen, so the state must not keep it; another list set there since
    // is left alone.
    if (m_state.shownList() == m_list)
        m_state.setShownList(nullptr);
}

void SettingsScreen::showPane()
{
    const SettingsPane chosen = m_state.pane();
    // m_shown starts empty, which differs from every pane, so the first call always comes in here.
    if (chosen != m_shown) {
        // Set before the list is told: should that emit changed, the nested showPane skips this
        // block.
        m_shown = chosen;
        m_list->setPane(chosen);
        // How to install the agents that are missing, for their rows.
        spawn(m_list->loadPaneExtras(), m_list, QStringLiteral("loading what the pane shows"));
    }
    const bool soon = m_store->missionsComingSoon();
    m_header->setContent({.title = QStringLiteral("Settings"), .word = paneTitle(chosen, soon)});
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        const SettingsPane pane = allSettingsPanes()[i];
        // Starting from a copy keeps the key and the callback; only the texts and the chosen mark
        // are replaced.
        SettingsPaneButton::Values values = m_buttons[i]->values();
        values.title = paneTitle(pane, soon);
        values.subtitle = paneSubtitle(pane, soon, int(m_list->shippedReleases().size()));
        values.chosen = pane == chosen;
        m_buttons[i]->setValues(values);
    }
}
