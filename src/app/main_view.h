#pragma once

#include "ui/kit/centred_sheet.h"
#include "github/gh_repo.h"
#include "model/app_section.h"
#include "ui/inbox/conversation_host.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <memory>

class AppModel;
class ConflictSession;
class MainCard;
class MissionPanel;
class PanelResizeHandle;
class NewThreadCover;
class QVBoxLayout;
class StatusBar;
class TopBar;

// What the main window shows once the user is signed in: the top bar, then
// one large card with the screen of the current section above the status
// bar, inset 8 points from the window's sides and bottom; over all of it
// the sheets (the search palette 64 points below the top, the new
// repository panel, bulk merging, the new-mission sheet, the what's-new
// card, the feedback panel) and the new-thread
// panel on its dark cover while one is open. A screen that draws its own
// cards gets neither the card's look nor the status bar. Changing the
// section closes an open dropdown.
//
// GUI thread; only the shell makes it (it reads the model's state objects).
class MainView final : public QWidget {
    Q_OBJECT
public:
    // The screen a section shows: settings always its own; without any
    // repository the no-repository view; else the section's.
    enum class Screen { settings, noRepository, inbox, missions, code, changes };
    static Screen screenFor(AppSection section, bool hasRepository);
    static constexpr int searchTop = 64;

    // The missions side panel's width in a content area `contentWidth` wide,
    // from the width the person chose (`missionPanelWidth`): at least 300 and
    // at most the room the main card leaves; 300 and `tight` in a narrow area.
    struct PanelFit {
        int width = 0;
        bool tight = false;
        friend bool operator==(const PanelFit&, const PanelFit&) = default;
    };
    static PanelFit panelFit(double contentWidth, double savedWidth);
    // The widest the panel may be in a content area `contentWidth` wide.
    static double panelLimit(double contentWidth);

    explicit MainView(AppModel& model, QWidget* parent = nullptr);

    Screen screen() const { return m_screen; }
    QWidget* screenWidget() const { return m_screenWidget; }
    TopBar* topBar() const { return m_topBar; }
    // None while the screen draws its own cards.
    StatusBar* statusBar() const { return m_statusBar; }
    // The cover with the new-thread panel, hidden while none is open.
    NewThreadCover* newThreadCover() const { return m_newThread; }
    // The sheets while their state asks for them (and while they leave);
    // none otherwise: the search palette (Overlays::showSearch), the new
    // repository panel (Overlays::showNewRepo) and bulk merging
    // (BulkMerge::items).
    CentredSheet* searchSheet() const { return m_searchSheet; }
    CentredSheet* newRepoSheet() const { return m_newRepoSheet; }
    CentredSheet* bulkMergeSheet() const { return m_bulkMergeSheet; }
    CentredSheet* conflictSheet() const { return m_conflictSheet; }
    // The new-release panel (NewRelease::repo).
    CentredSheet* newReleaseSheet() const { return m_newReleaseSheet; }
    // The new-mission sheet (MissionComposer::showSheet).
    CentredSheet* missionSheet() const { return m_missionSheet; }
    // The what's-new card (WhatsNew::release) and the feedback panel
    // (Overlays::showFeedback).
    CentredSheet* whatsNewSheet() const { return m_whatsNewSheet; }
    CentredSheet* feedbackSheet() const { return m_feedbackSheet; }
    // The missions side panel, none while it is not shown (missions kept in
    // one place, the panel turned off or the section coming soon).
    MissionPanel* missionPanel() const;

    // Makes the page of one conversation for the inbox's detail pane, its
    // finished checks and checkout requests wired to the model. Before the
    // window's first frame the page is made just after it.
    ConversationHost::PageMaker pageMaker();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScreen();
    // The card look and the status bar while the screen shows no cards of its own.
    void applyCardLook();
    // The bar offers the version the updater found, and opens where to get it.
    void offerUpdates(StatusBar* bar);
    QWidget* makeScreen(Screen screen);
    // The settings over the model's state objects and the desktop's hooks.
    QWidget* makeSettingsScreen();
    // The width of the area the card and the panel share.
    double contentWidth() const;
    // While missions are held back as coming soon, the missions section shows
    // its screen only for a selected mission.
    bool showsMissionsComingSoon() const;
    // Opens or closes every sheet as the model's state says.
    void showSheets();
    // The mission the new-mission sheet started, if any, becomes the one the
    // Missions screen shows; there its page takes the keyboard.
    void showMissionStartedBySheet();
    // Makes the sheet while `wanted` and there is none; dismisses it once not.
    void present(QPointer<CentredSheet>& sheet, bool wanted, const std::function<CentredSheet*()>& make);
    // Shows, hides and sizes the missions side panel as the settings say.
    void placeMissionPanel();

    AppModel& m_model;
    TopBar* m_topBar;
    MainCard* m_card;
    QVBoxLayout* m_cardColumn;
    StatusBar* m_statusBar = nullptr;
    Screen m_screen = Screen::inbox;
    QString m_shownRepo; // the repository the conversations or Changes screen was made for
    bool m_comingSoon = false; // the screen shown is its section's coming-soon content
    QWidget* m_screenWidget = nullptr;
    NewThreadCover* m_newThread = nullptr;
    QPointer<CentredSheet> m_searchSheet;
    QPointer<CentredSheet> m_newRepoSheet;
    QPointer<CentredSheet> m_bulkMergeSheet;
    QPointer<CentredSheet> m_conflictSheet;
    QPointer<CentredSheet> m_newReleaseSheet;
    std::optional<GHRepo> m_newReleaseRepo;
    ConflictSession* m_conflictSession = nullptr;
    QPointer<CentredSheet> m_missionSheet;
    QSet<QUuid> m_missionsBeforeSheet; // the missions there were as the sheet opened
    QPointer<CentredSheet> m_whatsNewSheet;
    QPointer<CentredSheet> m_feedbackSheet;
    QWidget* m_area;
    QPointer<MissionPanel> m_missionPanel;
    QPointer<PanelResizeHandle> m_panelHandle; // over the panel's leading edge while it shows
    std::shared_ptr<bool> m_windowPainted = std::make_shared<bool>(false); // shared with the page maker
};
