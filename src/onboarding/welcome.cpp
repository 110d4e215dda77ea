/*
 * Runs the welcome screen by reading the model when asked and keeping little more than a page
 * index of its own. The constructor turns the sources' signals into a few kinds of change noted in
 * m_changes, which tells views what to read again. User actions go the other way: they write to
 * the navigation, the overlays, the missions or the settings, and the result comes back through
 * those sources.
 */
#include "onboarding/welcome.h"

#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "opening/waiting_count.h"
#include "platform/defaults.h"

#include <QPointer>

#include <algorithm>

namespace {
const QString menuBarIconKey = QStringLiteral("menuBarIcon");
}

Welcome::Welcome(Sources sources, QObject* parent)
    : QObject(parent)
    , m_s(sources)
    , m_loginRow(sources.loginItem)
{
    // Makes a slot that notes one fixed part. It suits the plain session signals; the sources
    // below report flags, which have to be sorted first.
    const auto note = [this](Change part) { return [this, part] { m_changes.note(part); }; };
    connect(&m_s.session, &Session::phaseChanged, this, note(Change::startUp));
    connect(&m_s.session, &Session::bootStepChanged, this, note(Change::startUp));
    connect(&m_s.session, &Session::meChanged, this, note(Change::startUp));
    // The repositories feed readyText and the checklist's count, the conversations the number of
    // waiting items. One report can carry both flags, so both are tested.
    connect(&m_s.repositories.changes(), &ChangeCoalescer::changed, this, [this](ChangeCoalescer::Flags flags) {
        if (flags & ChangeCoalescer::flagsOf(Repositories::Change::repos))
            m_changes.note(Change::startUp);
        if (flags & ChangeCoalescer::flagsOf(Repositories::Change::conversations))
            m_changes.note(Change::waiting);
    });
    connect(&m_s.inbox.changes(), &ChangeCoalescer::changed, this, [this](ChangeCoalescer::Flags flags) {
        using InboxChange = Inbox::Change;
        if (flags
            & ChangeCoalescer::flagsOf(
                InboxChange::allWaiting | InboxChange::everywhereLoaded | InboxChange::hidden | InboxChange::senders))
            m_changes.note(Change::waiting);
    });
    connect(&m_s.missions.changes(), &ChangeCoalescer::changed, this, [this](ChangeCoalescer::Flags flags) {
        // Both flags matter because walkAgentWord uses the installed agents as well as the chosen
        // id.
        if (flags & ChangeCoalescer::flagsOf(MissionList::Change::agents | MissionList::Change::agentID))
            m_changes.note(Change::slides);
    });
    // The switches' answers reach the navigation as a change of section.
    connect(&m_s.navigation.changes(), &ChangeCoalescer::changed, this, [this](ChangeCoalescer::Flags flags) {
        if (flags & ChangeCoalescer::flagsOf(Navigation::Change::section))
            m_changes.note(Change::slides);
        // The flag reports a change in either direction, so the current value is read too;
        // otherwise leaving the screen would also rewind it.
        if ((flags & ChangeCoalescer::flagsOf(Navigation::Change::showWelcome)) && m_s.navigation.showWelcome()) {
            setStep(0);
            m_loginRow.reset();
        }
    });
    // The note comes from the stored setting's own signal, so toggleMenuBarIcon makes none, and a
    // change written elsewhere reaches the views as well.
    connect(&m_s.defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == menuBarIconKey)
            m_changes.note(Change::menuBarIcon);
    });
}

void Welcome::setStep(int value)
{
    // Paging back on the first slide or forward on the setup page asks for the same step again;
    // returning here keeps that from being reported as a change.
    if (m_step == value)
        return;
    m_step = value;
    Q_EMIT stepChanged();
    m_changes.note(Change::step);
}

QList<WalkSlide> Welcome::slides() const
{
    // slideCount, onSetupPage and the page moves all come through here, so they follow the gate as
    // it is at that moment.
    return walkSlides(walkAgentWord(agents(), agentID()), missionsComingSoon());
}

QString Welcome::counterText(int index) const
{
    // The setup page is not counted: with four slides, index 1 gives "2 / 4".
    return QString::number(index + 1) + QStringLiteral(" / ") + QString::number(slideCount());
}

void Welcome::back() { setStep(std::max(m_step - 1, 0)); }

// The slide count is also the setup page's index: with four slides, step 3 goes to 4 and step 4
// stays there.
void Welcome::next() { setStep(std::min(m_step + 1, slideCount())); }

void Welcome::skip() { setStep(slideCount()); }

bool Welcome::ready() const { return m_s.session.phase().kind == Session::Phase::Kind::ready; }

int Welcome::bootStep() const { return m_s.session.bootStep(); }

QString Welcome::readyText() const
{
    return QStringLiteral("ready  ·  ") + QString::number(m_s.repositories.repos().size())
        + QStringLiteral(" repositories");
}

SetupFacts Welcome::facts() const
{
    const std::optional<GHUser>& me = m_s.session.me();
    return {.ready = ready(),
        .login = me ? std::optional(me->login) : std::nullopt,
        .repoCount = int(m_s.repositories.repos().size()),
        .everywhereLoaded = m_s.inbox.everywhereLoaded(),
        .waitingFromPeople = waitingFromPeople(),
        .missionsComingSoon = missionsComingSoon()};
}

int Welcome::waitingFromPeople() const { return waitingCount(m_s.inbox, m_s.opener, m_s.clock.now()); }

QString Welcome::openInboxTitle() const
{
    const int people = waitingFromPeople();
    if (people == 0)
        return QStringLiteral("open inbox");
    return QStringLiteral("open inbox · ") + QString::number(people) + QStringLiteral(" waiting");
}

bool Welcome::missionsComingSoon() const { return m_s.navigation.isComingSoon(AppSection::missions); }

// An unset key counts as on, so the first toggle stores false.
bool Welcome::menuBarIcon() const { return m_s.defaults.boolValue(menuBarIconKey, true); }

void Welcome::toggleMenuBarIcon() { m_s.defaults.set(menuBarIconKey, !menuBarIcon()); }

const QList<Agent>& Welcome::agents() const { return m_s.missions.agents(); }

const QString& Welcome::agentID() const { return m_s.missions.agentID(); }

void Welcome::chooseAgent(const QString& id) { m_s.missions.setAgentID(id); }

QList<DropItem> Welcome::agentChoices()
{
    // The "::" reaches the free function, which this method's own name would otherwise hide. The
    // callback may be run after this object is gone; the QPointer is null by then and the choice
    // is dropped.
    return ::agentChoices(agents(), agentID(), [self = QPointer<Welcome>(this)](const QString& id) {
        if (self)
            self->chooseAgent(id);
    });
}

void Welcome::escape()
{
    // With a dropdown open, the first press closes just that and a second one leaves the screen.
    // Unlike openInbox, this emits no openedInbox.
    if (m_s.overlays.dropdown())
        m_s.overlays.setDropdown(nullptr);
    else
        m_s.navigation.setShowWelcome(false);
}

void Welcome::openInbox()
{
    m_s.overlays.setDropdown(nullptr);
    m_s.navigation.setShowWelcome(false);
    m_s.navigation.setSection(AppSection::inbox);
    m_s.navigation.setListTab(m_s.inbox.visibleWaiting().isEmpty() ? ListTab::waiting : ListTab::all);
    // Emitted last, so a listener finds the section and the tab already set.
    Q_EMIT openedInbox();
}

bool Welcome::pressReturn()
{
    // Readiness is asked for on the setup page alone, so the slides can be turned while start-up
    // still runs.
    if (!onSetupPage()) {
        next();
        return true;
    }
    if (!ready())
        return false;
    openInbox();
    return true;
}
