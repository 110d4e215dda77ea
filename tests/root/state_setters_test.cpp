/*
 * Checks that writing a property on the root's state objects, or on a mission, notifies listeners
 * as often as it should. The table built by cases() holds closures, each of which writes one value
 * twice and then another to its object, and hands back how often the signals fired.
 * StateSetterTest gives each closure a new AppModel, runs it and compares the counts with the
 * pattern the row asks for. Rows for state objects reach them through that model, while rows for
 * mission properties build a Mission of their own. Since the closures run after the table is made,
 * they hold their values by copy.
 */
#include "support/fresh_stored_state.h"
#include "root/app_model.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/tip_state.h"
#include "support/case_name.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// Every observed property of every state object the root owns, and of a
// mission: a write of a value different from the one held emits the
// property's own signal once where it has one, and the object's coalesced
// change once where it has one; an equal write emits nothing (types without
// equality, the GitHub client and the toast's undo, and a mission's log,
// notify on every write).

namespace {
// Its own names, apart from the files compiled with it.
namespace state_setters_test {

// Signal counts after writing `a`, `a` again, then `b`.
struct Counts {
    // The three counts are running totals, because the spies are not cleared between writes. A
    // property that ignores equal writes ends up with 1, 1, 2, and one that notifies on every
    // write with 1, 2, 3.
    qsizetype first = 0;
    qsizetype again = 0;
    qsizetype other = 0;
};

// The property's own signal and the object's coalesced changes, where it has
// them (each write in a turn of its own).
struct Writes {
    // Empty when the row passes noSignal. That differs from a count of zero: the test skips an
    // empty one, but fails on a zero.
    std::optional<Counts> own;
    // Empty when the object's type has no changes() to spy on.
    std::optional<Counts> coalesced;
};

// One row of the table. It has to stay copyable, since std::function and gtest's parameter
// generator copy it, so the closure can only capture copyable values.
struct SetterCase {
    std::string name;
    // Takes the model as an argument because the rows are built before there is one; the test
    // passes in its fixture's model.
    std::function<Writes(AppModel&)> run;
    // False means the second, equal write has to notify again, through the own signal and the
    // coalesced change alike. The rows session.gh, overlays.toastUndo and mission.log set it.
    bool equalIsQuiet = true;
};

// A property whose only notice is its object's coalesced change.
constexpr std::nullptr_t noSignal = nullptr;

// Writes `a`, `a` again and `b` through `write`, counting what `target` emits.
template <class Object, class Write>
Writes countWrites(Object& target, std::type_identity_t<void (Object::*)()> signal, Write write)
{
    // QSignalSpy is a QObject and can be neither copied nor moved, so each spy is built in place
    // inside its optional. Both are connected before the first write, or that write would go
    // uncounted.
    std::optional<QSignalSpy> own;
    if (signal)
        own.emplace(&target, signal);
    std::optional<QSignalSpy> coalesced;
    // Decided at compile time for the given Object: where changes() does not exist the branch is
    // dropped, so the call inside need not compile and the spy stays empty.
    if constexpr (requires { target.changes(); })
        coalesced.emplace(&target.changes(), &ChangeCoalescer::changed);
    Writes writes;
    // Each result is filled exactly when its spy exists. This has to come before the loop, which
    // dereferences these optionals to store the counts.
    writes.own = own ? std::optional<Counts>(Counts{}) : std::nullopt;
    writes.coalesced = coalesced ? std::optional<Counts>(Counts{}) : std::nullopt;
    // Walks the fields of Counts through member pointers, so one loop body serves the three
    // writes. The field also picks the value: first and again call write(false), which gives `a`
    // twice, and other calls write(true), which gives `b`.
    for (qsizetype Counts::*step : {&Counts::first, &Counts::again, &Counts::other}) {
        write(step == &Counts::other);
        // A coalesced change that waits in the event queue is delivered here, before the counts
        // are read. Without this the totals could lag behind the writes, and changes from separate
        // writes could merge into one.
        QCoreApplication::sendPostedEvents();
        if (own)
            (*writes.own).*step = own->count();
        if (coalesced)
            (*writes.coalesced).*step = coalesced->count();
    }
    return writes;
}

// gtest finds this through argument-dependent lookup, so it has to live in the same namespace as
// SetterCase. Without it a failing parameter would be printed as raw bytes instead of its name.
void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

// `a` must differ from the first value, `b` from `a`.
template <class Object, class Value, class Arg>
SetterCase property(std::string name, Object& (AppModel::*object)(), void (Object::*setter)(Arg),
    std::type_identity_t<void (Object::*)()> signal, Value a, Value b, bool equalIsQuiet = true)
{
    // Value and Arg are deduced separately, so a setter that takes a const reference still accepts
    // plain values. `a` and `b` share the one type Value, which is why the rows spell out
    // optional<QString>() where std::nullopt would not compile. The signal is kept out of
    // deduction, so noSignal can turn into a null member pointer.
    return {std::move(name),
        [=](AppModel& model) {
            // The accessor returns a reference into the model, so the spies watch the model's own
            // object and not a copy.
            Object& target = (model.*object)();
            // Capturing by reference is fine here, because countWrites calls this lambda only
            // before it returns, while `a`, `b` and the target are still alive.
            return countWrites(target, signal, [&](bool other) { (target.*setter)(other ? b : a); });
        },
        equalIsQuiet};
}

// A mission's property, set through the tests' access to its private setters.
template <class Value, class Arg>
SetterCase missionProperty(std::string name, void (MissionAccess::*setter)(Arg) const, void (Mission::*signal)(),
    Value a, Value b, bool equalIsQuiet = true)
{
    // The prefix keeps names such as mission.busy and overlays.busy apart.
    return {"mission." + std::move(name),
        [=](AppModel&) {
            // Each run starts from a new mission that stands outside the model, so the model
            // argument goes unused. Its agent is claude, which the agent row has to take into
            // account when it picks its first value.
            Mission mission(Mission::Options{.prompt = QStringLiteral("Fix it"),
                .agent = Agent::find(QStringLiteral("claude")).value(),
                .repo = Records::repo(QStringLiteral("octo/app"))});
            // Declared after the mission it works on, so it is gone before the mission is.
            const MissionAccess access(mission);
            return countWrites(mission, signal, [&](bool other) { (access.*setter)(other ? b : a); });
        },
        equalIsQuiet};
}

// gtest builds a new fixture for each parameter, so a row meets the starting values of a new model
// and not what an earlier row wrote. The first count depends on this, because `a` is chosen to
// differ from the starting value.
class StateSetterTest : public ::testing::TestWithParam<SetterCase> {
protected:
    // Declared first, so it is in place before the model is built and goes away after it.
    FreshStoredState fresh;
    // The model is given a pointer to this clock, so the clock must stand above the model to
    // outlive it.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};

TEST_P(StateSetterTest, EmitsItsOwnSignalAndItsCoalescedChangeOncePerChange)
{
    const SetterCase& c = GetParam();
    const Writes writes = c.run(model);
    // With both optionals empty the loop below would skip everything and the test would pass
    // without checking a thing, so such a row fails here. It would come from passing noSignal for
    // an object without changes().
    ASSERT_TRUE(writes.own || writes.coalesced) << "a property nobody hears of";
    // A quiet property must total 1, 1, 2: `a` counts, its repeat does not, `b` does. With
    // equalIsQuiet off the totals must be 1, 2, 3, so the repeat is required to notify and not
    // just allowed to.
    const Counts expected{1, c.equalIsQuiet ? 1 : 2, c.equalIsQuiet ? 2 : 3};
    // The own signal and the coalesced change are held to the same numbers, since each write is
    // flushed before the next and has nothing to merge with.
    for (const std::optional<Counts>& counts : {writes.own, writes.coalesced}) {
        if (!counts)
            continue;
        EXPECT_EQ(counts->first, expected.first);
        EXPECT_EQ(counts->again, expected.again);
        EXPECT_EQ(counts->other, expected.other);
    }
}

// Conversations made here share one repository, so the number is what sets two of them apart, as
// in the repositories.pinned row, which goes from 1 to 2.
Conversation conversation(qint64 number) { return Records::issue(QStringLiteral("octo/app"), number); }

// A fixed time in UTC, so the rows do not depend on the day or time zone they run in. Rows that
// need a second, different time add one second to it. Like idA it stands above cases(), which
// copies both into the table, because values at this level are initialized from top to bottom.
const QDateTime at(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
// Random on each run, yet made only once, so writing it a second time is an equal write. Calling
// createUuid() inside the write would give a new value each time and break the second count.
const QUuid idA = QUuid::createUuid();
// The list adopts the missions it is given, so they are real ones, owned by it.
SetterCase missionsCase()
{
    // property() does not fit here: its values are made together with the table, but this mission
    // needs the model's list as its parent, and that exists only once the test runs.
    return {"missions.missions", [](AppModel& model) {
                MissionList& list = model.missions();
                auto* mission = new Mission(Mission::Options{.prompt = QStringLiteral("Fix it"),
                                                .agent = Agent::find(QStringLiteral("claude")).value(),
                                                .repo = Records::repo(QStringLiteral("octo/app"))},
                    &list);
                // Both lists built for `a` hold the same pointer, so the repeat compares equal.
                // The last write builds an empty list and does not read the pointer at all.
                return countWrites(list, &MissionList::missionsChanged,
                    [&](bool other) { list.setMissions(other ? QList<Mission*>{} : QList<Mission*>{mission}); });
            }};
}

using S = Session;
using O = Overlays;
using R = Repositories;
using N = Navigation;
using I = Inbox;
using SP = SearchPalette;
using NT = Notifications;
using ML = MissionList;
using C = MissionComposer;
using M = Mission;
using MA = MissionAccess;
using std::optional;

// Nothing here finds properties by itself, so a new one goes untested until it gets a row. `a`
// must differ from what a new object holds, or the first count is 0 instead of 1. Most flags
// therefore go true then false, but showListPanel, showMissionPanel and onePlaceSetting go false
// then true. In the dropdown, confirm and tip rows `a` and `b` are default objects behind two
// separate shared pointers, which differ because shared pointers compare by address.
std::vector<SetterCase> cases()
{
    // These lookups take for granted that both ids are known to Agent::find.
    const Agent claude = Agent::find(QStringLiteral("claude")).value();
    // The mission.agent row writes aider first and claude second, because the missions made by
    // missionProperty() start out with claude. The other way round, the first write would change
    // nothing and count 0.
    const Agent aider = Agent::find(QStringLiteral("aider")).value();
    // The log row writes a list with this same line twice. The lists hold the same line, but the
    // row passes false for equalIsQuiet, so the repeat has to notify.
    const Mission::Line logLine{QUuid::createUuid(), at, QStringLiteral("started"), Mission::Line::Kind::step, {}};
    // Used by the rows mission.diff and mission.added. Together with mission.removed they go
    // through the one setter setDiff and differ in what they listen for: mission.added also
    // expects addedChanged as this line comes and goes, the other two expect just the coalesced
    // change.
    const DiffLine added{QStringLiteral("add"), 0, 1, QStringLiteral("new")};
    // Shows that a diff made up of nothing but a removed line is enough to set off the coalesced
    // change.
    const DiffLine removed{QStringLiteral("del"), 1, 0, QStringLiteral("old")};
    // A path is all this hit needs, because the heldHits row goes from a list of one to an empty
    // list.
    SecretScan::Hit hit;
    hit.path = QStringLiteral(".env");
    // The notifications row starts with a list holding this entry and then writes an empty one.
    GHNotification unread;
    unread.id = QStringLiteral("1");
    unread.unread = true;
    return {
        property("session.phase", &AppModel::session, &S::setPhase, &S::phaseChanged,
            S::Phase::of(S::Phase::Kind::ready), S::Phase::failedWith(StartFailure::offline())),
        property("session.bootStep", &AppModel::session, &S::setBootStep, &S::bootStepChanged, 1, 2),
        property("session.retryAt", &AppModel::session, &S::setRetryAt, &S::retryAtChanged, optional(at),
            optional(at.addSecs(1))),
        property("session.retrying", &AppModel::session, &S::setRetrying, &S::retryingChanged, true, false),
        property("session.gh", &AppModel::session, &S::setGh, &S::ghChanged, optional(GitHub(QStringLiteral("a"))),
            optional(GitHub(QStringLiteral("b"))), false),
        property("session.me", &AppModel::session, &S::setMe, &S::meChanged,
            optional(GHUser{.login = QStringLiteral("mona"), .avatarUrl = std::nullopt}), optional<GHUser>()),

        property("overlays.showSearch", &AppModel::overlays, &O::setShowSearch, &O::showSearchChanged, true, false),
        property("overlays.showNewRepo", &AppModel::overlays, &O::setShowNewRepo, &O::showNewRepoChanged, true, false),
        property(
            "overlays.showFeedback", &AppModel::overlays, &O::setShowFeedback, &O::showFeedbackChanged, true, false),
        property("overlays.busy", &AppModel::overlays, &O::setBusy, &O::busyChanged, true, false),
        property("overlays.dropdown", &AppModel::overlays, &O::setDropdown, &O::dropdownChanged,
            std::make_shared<const DropState>(), std::make_shared<const DropState>()),
        property("overlays.confirm", &AppModel::overlays, &O::setConfirm, &O::confirmChanged,
            std::make_shared<const ConfirmRequest>(), std::make_shared<const ConfirmRequest>()),
        property("overlays.tip", &AppModel::overlays, &O::setTip, &O::tipChanged, std::make_shared<const TipState>(),
            std::make_shared<const TipState>()),
        property("overlays.toast", &AppModel::overlays, &O::setToast, &O::toastChanged,
            optional(QStringLiteral("Merged")), optional<QString>()),
        property("overlays.toastUndo", &AppModel::overlays, &O::setToastUndo, &O::toastUndoChanged,
            std::function<void()>([] {}), std::function<void()>(), false),

        property("repositories.repos", &AppModel::repositories, &R::setRepos, &R::reposChanged,
            QList<GHRepo>{Records::repo(QStringLiteral("octo/app"))}, QList<GHRepo>{}),
        property("repositories.extraRepos", &AppModel::repositories, &R::setExtraRepos, noSignal,
            QMap<QString, GHRepo>{{QStringLiteral("x/y"), Records::repo(QStringLiteral("x/y"))}},
            QMap<QString, GHRepo>{}),
        property("repositories.selectedRepo", &AppModel::repositories, &R::setSelectedRepo, &R::selectedRepoChanged,
            optional(QStringLiteral("octo/app")), optional(QStringLiteral("octo/lib"))),
        property("repositories.pendingRepo", &AppModel::repositories, &R::setPendingRepo, &R::pendingRepoChanged,
            optional(QStringLiteral("octo/app")), optional<QString>()),
        property("repositories.recentRepos", &AppModel::repositories, &R::setRecentRepos, noSignal,
            QStringList{QStringLiteral("octo/app")}, QStringList{}),
        property("repositories.conversations", &AppModel::repositories, &R::setConversations, &R::conversationsChanged,
            QList<Conversation>{conversation(1)}, QList<Conversation>{}),
        property("repositories.conversationsLoaded", &AppModel::repositories, &R::setConversationsLoaded,
            &R::conversationsLoadedChanged, true, false),
        property("repositories.pinned", &AppModel::repositories, &R::setPinned, noSignal,
            QList<Conversation>{conversation(1)}, QList<Conversation>{conversation(2)}),
        property("repositories.stackBases", &AppModel::repositories, &R::setStackBases, &R::stackBasesChanged,
            QMap<QString, int>{{QStringLiteral("octo/app#2"), 1}}, QMap<QString, int>{}),
        property("repositories.repoSettings", &AppModel::repositories, &R::setRepoSettings, noSignal,
            QMap<QString, GHRepoSettings>{{QStringLiteral("octo/app"), GHRepoSettings{}}},
            QMap<QString, GHRepoSettings>{}),
        property("repositories.lastSync", &AppModel::repositories, &R::setLastSync, noSignal, optional(at),
            optional<QDateTime>()),
        property("repositories.syncError", &AppModel::repositories, &R::setSyncError, noSignal,
            optional(QStringLiteral("Down")), optional(QStringLiteral("Still down"))),
        property("repositories.syncFailure", &AppModel::repositories, &R::setSyncFailure, noSignal,
            optional(StartFailure::offline()), optional(StartFailure::noCLI())),
        property("repositories.syncRetryAt", &AppModel::repositories, &R::setSyncRetryAt, noSignal, optional(at),
            optional<QDateTime>()),
        property("repositories.syncing", &AppModel::repositories, &R::setSyncing, &R::syncingChanged, true, false),
        property(
            "repositories.refreshing", &AppModel::repositories, &R::setRefreshing, &R::refreshingChanged, true, false),
        property("repositories.rateLimit", &AppModel::repositories, &R::setRateLimit, noSignal,
            optional(RateLimit::Snapshot{.remaining = 1, .limit = 5000, .reset = at}),
            optional(RateLimit::Snapshot{.remaining = 2, .limit = 5000, .reset = at})),

        property("navigation.section", &AppModel::navigation, &N::setSection, &N::sectionChanged, AppSection::code,
            AppSection::inbox),
        property("navigation.listTab", &AppModel::navigation, &N::setListTab, &N::listTabChanged, ListTab::pulls,
            ListTab::all),
        property("navigation.selection", &AppModel::navigation, &N::setSelection, &N::selectionChanged,
            QMap<ListTab, int>{{ListTab::pulls, 1}}, QMap<ListTab, int>{}),
        property("navigation.visiting", &AppModel::navigation, &N::setVisiting, &N::visitingChanged,
            optional(conversation(1)), optional<Conversation>()),
        property("navigation.onScreen", &AppModel::navigation, &N::setOnScreen, &N::onScreenChanged,
            optional(N::OnScreen{.repo = Records::repo(QStringLiteral("octo/app")), .item = conversation(1)}),
            optional<N::OnScreen>()),
        property("navigation.codeRequest", &AppModel::navigation, &N::setCodeRequest, noSignal,
            optional(CodeRequest{.repo = QStringLiteral("octo/app"), .target = CodeTarget::actions()}),
            optional<CodeRequest>()),
        property("navigation.showListPanel", &AppModel::navigation, &N::setShowListPanel, &N::showListPanelChanged,
            false, true),
        property("navigation.showMissionPanel", &AppModel::navigation, &N::setShowMissionPanel, noSignal, false, true),
        property("navigation.onePlaceSetting", &AppModel::navigation, &N::setOnePlaceSetting, noSignal, false, true),
        property("navigation.showWelcome", &AppModel::navigation, &N::setShowWelcome, noSignal, true, false),

        property("inbox.allWaiting", &AppModel::inbox, &I::setAllWaiting, &I::allWaitingChanged,
            QList<InboxItem>{InboxItem{conversation(1), InboxReason::assigned}}, QList<InboxItem>{}),
        property("inbox.everywhereLoaded", &AppModel::inbox, &I::setEverywhereLoaded, &I::everywhereLoadedChanged, true,
            false),
        property("inbox.everywhereSelection", &AppModel::inbox, &I::setEverywhereSelection,
            &I::everywhereSelectionChanged, optional(QStringLiteral("octo/app#1")), optional<QString>()),
        property("inbox.hidden", &AppModel::inbox, &I::setHidden, &I::hiddenChanged,
            HiddenItems{{QStringLiteral("octo/app#1"), HiddenItem{}}}, HiddenItems{}),
        property("inbox.drafts", &AppModel::inbox, &I::setDrafts, &I::draftsChanged,
            ReplyDrafts{{QStringLiteral("octo/app#1"), ReplyDraft{QStringLiteral("On it"), {}}}}, ReplyDrafts{}),
        property("inbox.recentItems", &AppModel::inbox, &I::setRecentItems, noSignal,
            QList<Conversation>{conversation(1)}, QList<Conversation>{}),
        property("inbox.senders", &AppModel::inbox, &I::setSenders, &I::sendersChanged,
            Senders{{QStringLiteral("ci"), true}}, Senders{}),
        property("inbox.savedSearches", &AppModel::inbox, &I::setSavedSearches, noSignal,
            QList<SavedSearch>{{QStringLiteral("mine"), QStringLiteral("pr @me")}}, QList<SavedSearch>{}),
        property("inbox.inboxCommand", &AppModel::inbox, &I::setInboxCommand, &I::inboxCommandChanged,
            std::optional(InboxCommand{InboxKey::done, QUuid::createUuid()}), std::optional<InboxCommand>()),

        property("searchPalette.query", &AppModel::searchPalette, &SP::setQuery, &SP::queryChanged,
            QStringLiteral("fix"), QStringLiteral("fix login")),
        property("searchPalette.sel", &AppModel::searchPalette, &SP::setSel, &SP::selChanged, 2, 0),
        property("searchPalette.jump", &AppModel::searchPalette, &SP::setJump, &SP::jumpChanged,
            optional(conversation(1)), optional<Conversation>()),
        property("searchPalette.remote", &AppModel::searchPalette, &SP::setRemote, &SP::remoteChanged,
            QList<Conversation>{conversation(1)}, QList<Conversation>{}),
        property("searchPalette.remoteState", &AppModel::searchPalette, &SP::setRemoteState, &SP::remoteStateChanged,
            SearchPalette::RemoteState::busy, SearchPalette::RemoteState::done),

        property("notifications.notifications", &AppModel::notifications, &NT::setNotifications,
            &NT::notificationsChanged, QList<GHNotification>{unread}, QList<GHNotification>{}),

        property("missions.agents", &AppModel::missions, &ML::setAgents, &ML::agentsChanged, QList<Agent>{claude},
            QList<Agent>{aider}),
        property("missions.agentID", &AppModel::missions, &ML::setAgentID, &ML::agentIDChanged, QStringLiteral("codex"),
            QStringLiteral("aider")),
        property(
            "missions.agentModelTick", &AppModel::missions, &ML::setAgentModelTick, &ML::agentModelTickChanged, 1, 2),
        missionsCase(),
        property("missions.selectedMission", &AppModel::missions, &ML::setSelectedMission, noSignal, optional(idA),
            optional<QUuid>()),
        property("missions.missionBoxFocus", &AppModel::missions, &ML::setMissionBoxFocus, noSignal, optional(idA),
            optional<QUuid>()),
        property("missions.missionsPane", &AppModel::missions, &ML::setMissionsPane, noSignal, MissionsPane::batches,
            MissionsPane::missions),

        property("composer.showSheet", &AppModel::composer, &C::setShowSheet, &C::showSheetChanged, true, false),
        property("composer.focused", &AppModel::composer, &C::setFocused, &C::focusedChanged, true, false),
        property("composer.focusRequest", &AppModel::composer, &C::setFocusRequest, &C::focusRequestChanged, 1, 2),
        property("composer.draft", &AppModel::composer, &C::setDraft, &C::draftChanged,
            optional(QStringLiteral("Fix it")), optional<QString>()),
        property("composer.repo", &AppModel::composer, &C::setRepo, &C::repoChanged,
            optional(Records::repo(QStringLiteral("octo/app"))), optional<GHRepo>()),
        property("composer.attached", &AppModel::composer, &C::setAttached, &C::attachedChanged,
            optional(conversation(1)), optional<Conversation>()),
        property("composer.target", &AppModel::composer, &C::setTarget, &C::targetChanged,
            optional(C::Target{Records::repo(QStringLiteral("octo/app")), MissionTarget{}}), optional<C::Target>()),
        property("composer.issue", &AppModel::composer, &C::setIssue, &C::issueChanged,
            optional(C::Issue{Records::repo(QStringLiteral("octo/app")), 3}), optional<C::Issue>()),
        property("composer.continuing", &AppModel::composer, &C::setContinuing, &C::continuingChanged, optional(idA),
            optional<QUuid>()),
        property("composer.quotes", &AppModel::composer, &C::setQuotes, &C::quotesChanged,
            optional(QStringLiteral("@someone")), optional<QString>()),
        missionProperty("agent", &MA::setAgent, noSignal, aider, claude),
        missionProperty("model", &MA::setModel, noSignal, optional(QStringLiteral("opus")), optional<QString>()),
        missionProperty("followUps", &MA::setFollowUps, noSignal, QStringList{QStringLiteral("more")}, QStringList{}),
        missionProperty("sessionID", &MA::setSessionID, &M::sessionIDChanged, optional(QStringLiteral("s1")),
            optional(QStringLiteral("s2"))),
        missionProperty(
            "sessionAgent", &MA::setSessionAgent, noSignal, optional(QStringLiteral("claude")), optional<QString>()),
        missionProperty("uncommitted", &MA::setUncommitted, &M::uncommittedChanged, true, false),
        missionProperty(
            "untrusted", &MA::setUntrusted, noSignal, optional(QStringLiteral("@someone")), optional<QString>()),
        missionProperty("cost", &MA::setCost, &M::costChanged, 1.5, 2.0),
        missionProperty("status", &MA::setStatus, &M::statusChanged, M::Status::of(M::Status::Kind::running),
            M::Status::failed(QStringLiteral("boom"))),
        missionProperty("startedAt", &MA::setStartedAt, noSignal, at, at.addSecs(1)),
        missionProperty("endedAt", &MA::setEndedAt, noSignal, optional(at), optional<QDateTime>()),
        missionProperty("log", &MA::setLog, &M::logChanged, QList<M::Line>{logLine}, QList<M::Line>{}, false),
        missionProperty("diff", &MA::setDiff, noSignal, QList<DiffLine>{added}, QList<DiffLine>{}),
        missionProperty("added", &MA::setDiff, &M::addedChanged, QList<DiffLine>{added}, QList<DiffLine>{}),
        missionProperty("removed", &MA::setDiff, noSignal, QList<DiffLine>{removed}, QList<DiffLine>{}),
        missionProperty("changedFiles", &MA::setChangedFiles, &M::changedFilesChanged,
            QStringList{QStringLiteral("a.txt")}, QStringList{}),
        missionProperty(
            "diffProblem", &MA::setDiffProblem, noSignal, optional(QStringLiteral("no")), optional<QString>()),
        missionProperty("checkout", &MA::setCheckout, noSignal, optional(QStringLiteral("/a")), optional<QString>()),
        missionProperty("worktree", &MA::setWorktree, noSignal, optional(QStringLiteral("/b")), optional<QString>()),
        missionProperty("prURL", &MA::setPrURL, &M::prURLChanged, optional(QStringLiteral("https://x.test/pull/1")),
            optional<QString>()),
        missionProperty("busy", &MA::setBusy, &M::busyChanged, true, false),
        missionProperty("cancelled", &MA::setCancelled, noSignal, true, false),
        missionProperty("planning", &MA::setPlanning, noSignal, true, false),
        missionProperty(
            "plan", &MA::setPlan, &M::planChanged, optional(QStringLiteral("1. do it")), optional<QString>()),
        missionProperty("queued", &MA::setQueued, noSignal, QStringList{QStringLiteral("next")}, QStringList{}),
        missionProperty("idle", &MA::setIdle, noSignal, true, false),
        missionProperty(
            "sentComments", &MA::setSentComments, noSignal, QStringList{QStringLiteral("k")}, QStringList{}),
        missionProperty("codeSession", &MA::setCodeSession, noSignal, true, false),
        missionProperty("posted", &MA::setPosted, &M::postedChanged, QStringList{QStringLiteral("k")}, QStringList{}),
        missionProperty("sendQueueOnStop", &MA::setSendQueueOnStop, noSignal, true, false),
        missionProperty("heldHits", &MA::setHeldHits, noSignal, QList<SecretScan::Hit>{hit}, QList<SecretScan::Hit>{}),
    };
}

// The table is made first and the closures run later, one per test. The last argument turns a row
// into the suffix of its test's name; gtest rejects duplicate names, so each row needs a name of
// its own.
INSTANTIATE_TEST_SUITE_P(EveryObject, StateSetterTest, ::testing::ValuesIn(cases()), CaseName());

} // namespace state_setters_test
} // namespace
