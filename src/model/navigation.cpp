/*
 * Keeps the window's place as observed values whose setters leave comparing, storing and reporting
 * to assignProperty. Setters build on one another: those for the section, tab and selection end a
 * visit through setVisiting, and selectInList goes through all three. The panel settings are read
 * once in the constructor and written back by their setters. The section gate combines the
 * switches with a toast shown through Overlays.
 */
#include "model/navigation.h"

#include "core/property.h"
#include "model/overlays.h"
#include "model/section_gate.h"
#include "platform/defaults.h"

Navigation::Navigation(Overlays& overlays, QObject* parent)
    : QObject(parent)
    , m_overlays(overlays)
{
    const Defaults& stored = Defaults::shared();
    // Set directly rather than through the setter, so loading reports no change and writes nothing
    // back to the settings.
    m_showListPanel = stored.boolValue(QStringLiteral("listPanel"), true);
    m_showMissionPanel = stored.boolValue(QStringLiteral("missionPanel"), true);
    m_onePlaceSetting = stored.boolValue(QStringLiteral("missionsInOnePlace"), true);
}

void Navigation::setSection(AppSection value)
{
    assignProperty(this, m_section, value, &Navigation::sectionChanged, m_changes, Change::section);
    // Leaving for another section ends a visit; so does choosing the section
    // that already shows, except the inbox where the visit lives.
    if (value != AppSection::inbox)
        setVisiting(std::nullopt);
}

void Navigation::setListTab(ListTab value)
{
    // Writing the tab that already shows leaves the visit open, unlike setSection, which does not
    // look at whether the value changed.
    if (assignProperty(this, m_listTab, value, &Navigation::listTabChanged, m_changes, Change::listTab))
        setVisiting(std::nullopt);
}

void Navigation::setSelection(const QMap<ListTab, int>& value)
{
    if (assignProperty(this, m_selection, value, &Navigation::selectionChanged, m_changes, Change::selection))
        setVisiting(std::nullopt);
}

void Navigation::setVisiting(const std::optional<Conversation>& value)
{
    assignProperty(this, m_visiting, value, &Navigation::visitingChanged, m_changes, Change::visiting);
}

void Navigation::setOnScreen(const std::optional<OnScreen>& value)
{
    assignProperty(this, m_onScreen, value, &Navigation::onScreenChanged, m_changes, Change::onScreen);
}

void Navigation::setCodeRequest(const std::optional<CodeRequest>& value)
{
    // This form takes no signal, so observers learn of the change only through changes().
    assignProperty(m_codeRequest, value, m_changes, Change::codeRequest);
}

void Navigation::setShowListPanel(bool value)
{
    assignProperty(this, m_showListPanel, value, &Navigation::showListPanelChanged, m_changes, Change::showListPanel);
    Defaults::shared().set(QStringLiteral("listPanel"), value);
}

void Navigation::setShowWelcome(bool value) { assignProperty(m_showWelcome, value, m_changes, Change::showWelcome); }

void Navigation::requestRepoMenu()
{
    // A counter makes each request a new value; a flag already set to true would be an equal
    // write, and the second request would go unnoticed.
    assignProperty(this, m_repoMenuRequest, m_repoMenuRequest + 1, &Navigation::repoMenuRequestChanged, m_changes,
        Change::repoMenuRequest);
}

void Navigation::setShowMissionPanel(bool value)
{
    assignProperty(m_showMissionPanel, value, m_changes, Change::showMissionPanel);
    Defaults::shared().set(QStringLiteral("missionPanel"), value);
}

void Navigation::setOnePlaceSetting(bool value)
{
    assignProperty(m_onePlaceSetting, value, m_changes, Change::onePlaceSetting);
    Defaults::shared().set(QStringLiteral("missionsInOnePlace"), value);
}

void Navigation::selectInList(const Conversation& item, bool waits)
{
    setSection(AppSection::inbox);
    // Waiting wins over the state, so a closed item that waits goes to the waiting tab. Without
    // it, any state other than exactly "open" stays under closed.
    ListTab tab = ListTab::closed;
    if (waits)
        tab = ListTab::waiting;
    else if (item.state == QLatin1String("open"))
        tab = item.isPR ? ListTab::pulls : ListTab::issues;
    setListTab(tab);
    // Edits a copy so that the other tabs keep their selection: with pulls at 12, selecting closed
    // item 7 gives pulls 12 and closed 7. The setter then compares the whole map with the old one.
    QMap<ListTab, int> selection = m_selection;
    selection.insert(tab, int(item.number));
    setSelection(selection);
}

void Navigation::setSectionSwitches(const SectionSwitches* switches) { m_switches = switches; }

// The leading :: is needed, as the plain name would find this member instead of the free function.
bool Navigation::isComingSoon(AppSection section) const { return ::isComingSoon(section, m_switches); }

bool Navigation::ensureSectionAvailable(AppSection section)
{
    if (!isComingSoon(section))
        return true;
    m_overlays.showToast(comingSoonText(section));
    return false;
}

void Navigation::bringMainWindowForward() { Q_EMIT mainWindowWanted(); }

void Navigation::askForShowcaseWindow() { Q_EMIT showcaseWindowWanted(); }
