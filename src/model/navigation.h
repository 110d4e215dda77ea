#pragma once

#include "core/change_coalescer.h"
#include "model/code_request.h"
#include "github/gh_repo.h"
#include "records/conversation.h"
#include "model/app_section.h"

#include <QMap>
#include <QObject>

#include <optional>

class Overlays;
class SectionSwitches;

// Where the main window is: the section, the inbox's list tab and the
// selection of each tab, a visit over the list, the item on screen, the Code
// section's request, and which panels show. Also the gate of sections that
// may be held back as coming soon.
//
// Every property is observed: a write of an equal value is silent. A visit
// ends when another section is chosen (any but the inbox, even the one that
// shows), or the tab or the selection changes.
//
// Settings written through Defaults::shared() on every write, changed or not:
// "listPanel", "missionPanel" and "missionsInOnePlace", read back when made.
// Threads: GUI thread only.
class Navigation final : public QObject {
    Q_OBJECT
public:
    // What the main window shows now: set by the conversation page and the
    // missions views, read by the mission composer. `repo` and `item` are
    // fixed once made.
    struct OnScreen {
        GHRepo repo;
        Conversation item;
        std::optional<QString> head; // the pull request's head branch
        bool fork = false; // the head lives in a fork
        friend bool operator==(const OnScreen&, const OnScreen&) = default;
    };

    // Reads the panel settings; a value that does not read as a Boolean counts
    // as absent (true) and stays stored as it is.
    explicit Navigation(Overlays& overlays, QObject* parent = nullptr);

    AppSection section() const { return m_section; }
    void setSection(AppSection value);
    ListTab listTab() const { return m_listTab; }
    void setListTab(ListTab value);
    // The selected number of each repository tab.
    const QMap<ListTab, int>& selection() const { return m_selection; }
    void setSelection(const QMap<ListTab, int>& value);
    // A conversation opened from a link, a search or another repository and
    // shown in the inbox over its list.
    const std::optional<Conversation>& visiting() const { return m_visiting; }
    void setVisiting(const std::optional<Conversation>& value);
    const std::optional<OnScreen>& onScreen() const { return m_onScreen; }
    void setOnScreen(const std::optional<OnScreen>& value);
    const std::optional<CodeRequest>& codeRequest() const { return m_codeRequest; }
    void setCodeRequest(const std::optional<CodeRequest>& value);
    bool showListPanel() const { return m_showListPanel; }
    void setShowListPanel(bool value);
    bool showMissionPanel() const { return m_showMissionPanel; }
    void setShowMissionPanel(bool value);
    // Missions show in one place (their own screen and the composer sheet)
    // rather than beside each repository.
    bool onePlaceSetting() const { return m_onePlaceSetting; }
    void setOnePlaceSetting(bool value);
    // The welcome screen shows instead of the section.
    bool showWelcome() const { return m_showWelcome; }
    void setShowWelcome(bool value);
    // A counter: every increase asks the top bar's repository picker to open
    // (the "Switch Repository…" command).
    int repoMenuRequest() const { return m_repoMenuRequest; }
    void requestRepoMenu();

    // Shows `item` in the inbox's list of its repository: the inbox section,
    // the tab it belongs to (waiting when `waits`, else pulls or issues while
    // open, else closed) and its number selected there.
    void selectInList(const Conversation& item, bool waits);

    // The remote feature switches the section gate reads; none holds nothing
    // back. Not owned: they outlive the navigation or are replaced first.
    void setSectionSwitches(const SectionSwitches* switches);
    // True while `section` is held back as coming soon.
    bool isComingSoon(AppSection section) const;
    // True for a section that is not held back; for one that is, shows the
    // "coming soon" toast and gives false.
    bool ensureSectionAvailable(AppSection section);

    // Asks the application shell to restore, show, raise and activate a main
    // window (mainWindowWanted).
    void bringMainWindowForward();
    // Asks the shell to give the main window its showcase size, centred on
    // its screen (showcaseWindowWanted).
    void askForShowcaseWindow();

    // ---- One change for views ----
    // One flag per observed property above.
    enum class Change : ChangeCoalescer::Flags {
        section = 1u << 0,
        listTab = 1u << 1,
        selection = 1u << 2,
        visiting = 1u << 3,
        onScreen = 1u << 4,
        codeRequest = 1u << 5,
        showListPanel = 1u << 6,
        showMissionPanel = 1u << 7,
        onePlaceSetting = 1u << 8,
        showWelcome = 1u << 9,
        repoMenuRequest = 1u << 10,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    // Every change of the navigation within one turn of the event loop, as one
    // `changed(flags)` after it: what views listen to.
    ChangeCoalescer& changes() { return m_changes; }

Q_SIGNALS:
    void sectionChanged();
    void listTabChanged();
    void selectionChanged();
    void visitingChanged();
    void onScreenChanged();
    void showListPanelChanged();
    void repoMenuRequestChanged();

    void mainWindowWanted();
    void showcaseWindowWanted();

private:
    ChangeCoalescer m_changes;
    Overlays& m_overlays;
    const SectionSwitches* m_switches = nullptr;

    AppSection m_section = AppSection::inbox;
    ListTab m_listTab = ListTab::waiting;
    QMap<ListTab, int> m_selection;
    std::optional<Conversation> m_visiting;
    std::optional<OnScreen> m_onScreen;
    std::optional<CodeRequest> m_codeRequest;
    bool m_showListPanel = true;
    bool m_showMissionPanel = true;
    bool m_onePlaceSetting = true;
    bool m_showWelcome = false;
    int m_repoMenuRequest = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Navigation::Changes)
