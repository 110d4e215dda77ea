#pragma once

#include "core/change_coalescer.h"
#include "onboarding/login_row_state.h"
#include "onboarding/setup_checklist.h"
#include "onboarding/walk_slide.h"

#include <QObject>

class Defaults;
class Inbox;
class LoginItem;
class MissionList;
class ModelClock;
class Navigation;
class Opener;
class Overlays;
class Repositories;
class Session;

// The welcome screen's state and verbs: which page shows (`step`: a slide
// while below the slide count, the setup page from there on), the slides, the
// start-up progress, the setup checklist and its choices (the login item, the
// tray icon, the agent). Everything but the step is read from the model at
// each use, so it follows start-up, the switches and the agents as they
// change. The screen shows while Navigation::showWelcome holds; each time
// that turns on, the walkthrough starts again at its first slide and the
// login row is read again.
//
// Writes: the navigation (leaving, section, list tab), the dropdown, the
// chosen agent and the "menuBarIcon" setting. GUI thread; every source
// outlives the state.
class Welcome final : public QObject {
    Q_OBJECT
public:
    struct Sources {
        Session& session;
        Repositories& repositories;
        Navigation& navigation;
        Overlays& overlays;
        Inbox& inbox;
        Opener& opener;
        MissionList& missions;
        ModelClock& clock;
        Defaults& defaults;
        LoginItem& loginItem;
    };

    explicit Welcome(Sources sources, QObject* parent = nullptr);

    // ---- Pages ----
    int step() const { return m_step; }
    void setStep(int value);
    QList<WalkSlide> slides() const;
    int slideCount() const { return int(slides().size()); }
    bool onSetupPage() const { return m_step >= slideCount(); }
    // "2 / 4" for page `index` (from 0).
    QString counterText(int index) const;
    // The arrows and buttons: one page back (not before the first), one
    // forward (not past the setup page), straight to the setup page.
    void back();
    void next();
    void skip();

    // ---- Start-up ----
    bool ready() const;
    // The start-up step: 0 reading the token, 1 signing in, 2 loading the
    // repositories, 3 done.
    int bootStep() const;
    // "ready  ·  12 repositories".
    QString readyText() const;

    // ---- Setup page ----
    SetupFacts facts() const;
    // Waiting items opened by people: over the waiting inbox once it has
    // loaded, else over the shown repository's waiting conversations.
    int waitingFromPeople() const;
    // "open inbox", or "open inbox · 3 waiting".
    QString openInboxTitle() const;
    bool missionsComingSoon() const;
    LoginRowState& loginRow() { return m_loginRow; }
    bool menuBarIcon() const;
    void toggleMenuBarIcon();
    const QList<Agent>& agents() const;
    const QString& agentID() const;
    void chooseAgent(const QString& id);
    QList<DropItem> agentChoices();

    // ---- Leaving ----
    // Closes an open dropdown; without one leaves the screen as it is.
    void escape();
    // Leaves for the inbox: across every repository when something waits,
    // else the waiting tab; then says openedInbox.
    void openInbox();
    // Return: "next" on a slide, "open inbox" on the setup page once ready;
    // false when it does nothing.
    bool pressReturn();

    // ---- One change for views ----
    enum class Change : ChangeCoalescer::Flags {
        step = 1u << 0,
        slides = 1u << 1, // the agents, the chosen agent or the coming-soon gate
        startUp = 1u << 2, // phase, start-up step, user, repositories
        waiting = 1u << 3, // what waits on the user
        menuBarIcon = 1u << 4,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    ChangeCoalescer& changes() { return m_changes; }

Q_SIGNALS:
    void stepChanged();
    // The user left through "open inbox": the guided tour starts once.
    void openedInbox();

private:
    Sources m_s;
    ChangeCoalescer m_changes;
    LoginRowState m_loginRow;
    int m_step = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Welcome::Changes)
