/*
 * Turns the state of the page into the status strip, the action buttons and the rows of the "more"
 * dropdown, and carries out what is clicked there. The strip and the action box pull their content
 * through stats() and moreMenu(), while refresh() pushes the buttons and asks the strip to draw
 * again. A button comes back as an id to runAction(), and a menu row as a closure made in
 * moreMenu(). Checkouts leave as signals for the page to act on. Data changes, a tab change,
 * missions and tick() all lead to a redraw.
 */
#include "ui/page/page_heading.h"

#include "agenthelp/review_drafts.h"
#include "agents/agent.h"
#include "agents/mission_face.h"
#include "core/spawn.h"
#include "inbox/hidden_item.h"
#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/showcase.h"
#include "platform/url_opener.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/merge_controls.h"
#include "pulls/page/page_choices.h"
#include "pulls/timeline/agent_entries.h"
#include "pulls/writes/pull_actions.h"
#include "ui/kit/bind.h"
#include "ui/page/action_box.h"
#include "ui/page/local_checkout.h"
#include "ui/page/page_menu.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

// The two widgets get callbacks into this object. The members those callbacks read are declared
// before m_strip and m_actions, so they are set first; keep that order in the class.
PageHeading::PageHeading(ConversationDetail::Services services, ConversationDetail& detail,
    std::function<int()> messageCount, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_detail(detail)
    , m_data(detail.data())
    , m_choices(detail.choices())
    , m_messageCount(std::move(messageCount))
    , m_strip(new StatusStrip([this](bool compact) { return stats(compact); }))
    , m_actions(new ActionBox(services.overlays, [this] { return moreMenu(); }))
{
    using Change = ConversationData::Change;
    bind(this, m_data.changes(),
        Change::item | Change::pull | Change::gate | Change::checks | Change::checksLoaded | Change::reviews
            | Change::preview | Change::deps | Change::stack | Change::threads | Change::behindBy,
        [this] { refresh(); });
    // The tab matters to the header because statFacts() reports whether the checks tab is showing.
    watch(this, m_choices.changes(), PageChoices::Change::tab, [this] { refresh(); });
    // A changed list can bring another mission for the same issue, so the watch is set up anew and
    // not just the header redrawn. The direct call below picks up a mission that exists already.
    connect(&services.missions, &MissionList::missionsChanged, this, &PageHeading::followIssueMission);
    followIssueMission();
}

// The flag gives a stopped mission one last redraw: the tick after the stop still finds
// m_missionShown true, draws the strip without the slot and clears the flag, and the tick after
// that does nothing.
void PageHeading::tick()
{
    if (m_missionShown || m_detail.runningMission())
        refreshStrip();
}

PageStats::Facts PageHeading::statFacts() const
{
    // The strip needs only the wording of the blockers. Whether the item counts as blocked is
    // asked of the data separately, not inferred from this list.
    QStringList texts;
    for (const MergeGate::Blocker& blocker : m_data.blockers())
        texts << blocker.text;
    return {.item = m_data.item(),
        .pull = m_data.pull(),
        .gate = m_data.gate(),
        .checks = m_data.checks(),
        .checksLoaded = m_data.checksLoaded(),
        .reviews = m_data.reviews(),
        .blockerTexts = texts,
        .blocked = m_data.hardBlocked(),
        .me = m_data.me(),
        .checksTab = m_choices.tab() == PageChoices::Tab::checks};
}

// Builds the strip's items in display order; an item with an empty function has no click action.
// An issue without preview or mission gives three: status, comments and updated. A pull request
// with a preview and a running mission gives six: status, checks, reviews, preview, working and
// updated.
QList<StatusStrip::Item> PageHeading::stats(bool compact) const
{
    const PageStats::Facts facts = statFacts();
    PageChoices* choices = &m_choices;
    QList<StatusStrip::Item> items{{PageStats::status(facts, compact), {}}};
    if (facts.item.isPR) {
        // The function stays empty until the checks have loaded, so the item can't switch to a tab
        // that has nothing to show yet.
        std::function<void()> toggle;
        if (facts.checksLoaded)
            toggle = [choices] { choices->toggleTab(); };
        items << StatusStrip::Item{PageStats::checks(facts, compact), toggle};
        items << StatusStrip::Item{PageStats::reviews(facts, compact), {}};
    } else {
        items << StatusStrip::Item{PageStats::comments(facts.item.comments), {}};
    }
    // A preview opens only as an https address.
    if (const std::optional<QString>& preview = m_data.preview()) {
        // Strict parsing refuses a malformed address instead of repairing it, so a broken or plain
        // http address adds no item.
        const QUrl url(*preview, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QStringLiteral("https"))
            items << StatusStrip::Item{PageStats::preview(url, compact), [url] { UrlOpener::open(url); }};
    }
    // A running mission's time goes on and leads to its latest work; an
    // issue's mission that is not running shows its status and opens it.
    if (MissionFace* running = m_detail.runningMission())
        items << StatusStrip::Item{
            PageStats::working(running->agent().id, running->startedAt(), m_services.clock.now()),
            [choices = &m_choices, mission = QPointer<MissionFace>(running)] {
                // The item can outlive the mission it was drawn for, so the pointer is tested at
                // the click.
                if (!mission)
                    return;
                // The entries are read at the click, so the jump finds work added since the strip
                // was drawn. The search runs from the end: with work at positions 0 and 2 of four
                // entries, it stops at 2. Without such an entry the click does nothing.
                const QList<AgentEntry> entries = missionEntries(*mission);
                const auto work = std::find_if(entries.crbegin(), entries.crend(),
                    [](const AgentEntry& entry) { return entry.kind == AgentEntry::Kind::work; });
                if (work != entries.crend())
                    choices->jump(work->id);
            }};
    else if (!facts.item.isPR)
        if (MissionFace* found = m_services.missions.missionForPull(m_data.repo().fullName, facts.item.number))
            if (!found->status().is(MissionFace::Status::Kind::preparing)
                && !found->status().is(MissionFace::Status::Kind::running)) {
                MissionList* missions = &m_services.missions;
                Navigation* navigation = &m_services.navigation;
                // The closure keeps the mission's id and no pointer to the mission, which may be
                // gone by the time of the click. The mission is selected before the section
                // changes.
                items << StatusStrip::Item{PageStats::mission(found->statusTitle(), found->agent().id),
                    [missions, navigation, id = found->id()] {
                        missions->setSelectedMission(id);
                        navigation->setSection(AppSection::missions);
                        navigation->setShowWelcome(false);
                    }};
            }
    items << StatusStrip::Item{PageStats::updated(facts.item.updated, m_services.clock.now(), compact), {}};
    return items;
}

// Gathers what HeaderActions::build() needs to choose the buttons. An issue's mission is reduced
// to three cases: none, live while it prepares or runs, and finished for every other status. For a
// pull request it stays none, even if a mission exists.
HeaderActions::Facts PageHeading::headerFacts() const
{
    const Conversation& item = m_data.item();
    HeaderActions::IssueMission mission = HeaderActions::IssueMission::none;
    if (!item.isPR)
        if (const MissionFace* found = m_services.missions.missionForPull(m_data.repo().fullName, item.number))
            mission = found->status().is(MissionFace::Status::Kind::preparing)
                    || found->status().is(MissionFace::Status::Kind::running)
                ? HeaderActions::IssueMission::live
                : HeaderActions::IssueMission::finished;
    return {.item = item,
        .repo = m_data.repo(),
        .pull = m_data.pull(),
        .gate = m_data.gate(),
        .behindBy = m_data.behindBy(),
        .base = m_data.baseBranch(),
        .canMerge = m_data.canMerge(),
        .canUpdate = m_data.canUpdateBranch(),
        .canSetDraft = m_data.canSetDraft(),
        .missionsGated = m_services.navigation.isComingSoon(AppSection::missions),
        .mission = mission};
}

void PageHeading::refreshStrip()
{
    m_strip->refresh();
    // Noted after each redraw, since tick() relies on it to know that a slot may have to be taken
    // away.
    m_missionShown = m_detail.runningMission() != nullptr;
}

void PageHeading::refresh()
{
    refreshStrip();
    m_actions->setActions(HeaderActions::build(headerFacts()), [this](const QString& id) { runAction(id); });
}

// The ids must match those that HeaderActions::build() gives its buttons; an id not listed here
// does nothing.
void PageHeading::runAction(const QString& id)
{
    MergeControls& merge = m_detail.merge();
    PullActions& actions = m_services.actions;
    // A copy, so that a reload of the page's data can't change the item while the action uses it.
    const Conversation item = m_data.item();
    if (id == QStringLiteral("merge"))
        merge.mergeFromHead();
    else if (id == QStringLiteral("dequeue"))
        merge.dequeueAction();
    else if (id == QStringLiteral("automerge"))
        merge.autoMergeOffAction();
    else if (id == QStringLiteral("update"))
        merge.updateAction();
    else if (id == QStringLiteral("ready"))
        spawn(merge.setDraft(false), &merge, QStringLiteral("marking a pull request ready for review"));
    else if (id == QStringLiteral("mission"))
        m_detail.startMission();
    else if (id == QStringLiteral("close"))
        m_detail.closeItem();
    else if (id == QStringLiteral("revert"))
        merge.revertAction();
    else if (id == QStringLiteral("reopen"))
        spawn(actions.reopen(item), &actions, QStringLiteral("reopening a conversation"));
}

// Takes a snapshot of the page for the rows and makes their actions. The link, the branch name and
// the item to snooze are copied, so those rows act on what the menu was opened for; the diff and
// the fold state are read at the click.
QList<DropItem> PageHeading::moreMenu() const
{
    const ConversationData& data = m_data;
    const Conversation item = data.item();
    const std::optional<GHPull>& pull = data.pull();
    // GitHub gives no head repository once a fork has been deleted, so the name can be missing
    // although the pull request has loaded.
    const std::optional<QString> head =
        pull && pull->head.repo ? std::optional(pull->head.repo->fullName) : std::nullopt;
    // A folder alone is not enough: it must hold a .git entry, which may be a directory or, as in
    // a git worktree, a file.
    const std::optional<QString> folder = pullCheckoutPath(data.repo().fullName, item.number);
    const PageMenu::Facts facts{.item = item,
        .pull = pull,
        .unfoldAll = m_choices.unfoldAll(),
        .messages = m_messageCount(),
        .canSetDraft = data.canSetDraft(),
        .apps = pull && item.state == QStringLiteral("open") ? LocalApp::installed() : QList<LocalApp>(),
        .fork = LocalCheckout::isFork(head, data.repo().fullName),
        .hasCheckout = folder && QFileInfo::exists(*folder + QStringLiteral("/.git"))};
    ReviewDrafts* drafts = m_services.reviewDrafts;
    // Without the drafts service there is no reviewer, and without a reviewer the menu leaves the
    // draft row out.
    const std::optional<Agent> reviewer = drafts ? drafts->reviewAgent() : std::nullopt;
    const std::optional<ReviewDraftJob> review = drafts ? drafts->job(data.key()) : std::nullopt;
    PageMenu::Review reviewFacts{
        .agent = reviewer ? std::optional(reviewer->name) : std::nullopt, .running = review && review->isRunning()};

    Overlays* overlays = &m_services.overlays;
    Inbox* inbox = &m_services.inbox;
    ModelClock* clock = &m_services.clock;
    // Building the rows changes nothing here, but the rows later emit signals and call
    // openCheckout(), which need a non-const object. The menu may outlive the heading, hence the
    // guard.
    QPointer<PageHeading> self(const_cast<PageHeading*>(this));
    PageMenu::Actions actions;
    actions.openOnGitHub = [url = item.url] { openExternal(url); };
    actions.copyLink = [overlays, url = item.url] {
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(url);
        overlays->showToast(QStringLiteral("Copied the link"));
    };
    // The unfolded and closed sets are emptied along with the switch, so no earlier entry in them
    // outlives it.
    actions.toggleUnfold = [choices = QPointer<PageChoices>(&m_choices)] {
        if (!choices)
            return;
        choices->setUnfoldAll(!choices->unfoldAll());
        choices->setUnfolded({});
        choices->setClosed({});
    };
    // The date is worked out from the clock at the click, not at the opening of the menu. The
    // "done" action passes no date.
    actions.snoozeTomorrow = [inbox, clock, item] { inbox->hide(item, snoozeDate(clock->now())); };
    actions.snoozeNextWeek = [inbox, clock, item] { inbox->hide(item, snoozeWeekDate(clock->now())); };
    actions.done = [inbox, item] { inbox->hide(item, std::nullopt); };
    // The name is empty without a pull request, but PageMenu::build() adds this row only for a
    // loaded one.
    actions.copyBranch = [overlays, branch = pull ? pull->head.ref : QString()] {
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(branch);
        overlays->showToast(QStringLiteral("Copied ") + branch);
    };
    actions.convertToDraft = [merge = QPointer<MergeControls>(&m_detail.merge())] {
        if (merge)
            spawn(merge->setDraft(true), merge, QStringLiteral("converting a pull request to a draft"));
    };
    actions.checkout = [self](const std::optional<LocalApp>& app) {
        if (self)
            self->openCheckout(app);
    };
    actions.removeCheckout = [self] {
        if (self)
            Q_EMIT self->checkoutRemovalWanted(self->m_data.item(), self->m_data.repo());
    };
    // The agent is the one named in the row when the menu opened, while the item and diff are
    // those of the moment of the click.
    actions.draftReview = [self, drafts, reviewer] {
        if (self && drafts && reviewer)
            drafts->start(self->m_data.item(), self->m_data.repo(), *reviewer, self->m_data.diff());
    };
    return PageMenu::build(facts, actions, reviewFacts);
}

void PageHeading::openCheckout(const std::optional<LocalApp>& app)
{
    const std::optional<GHPull>& pull = m_data.pull();
    const std::optional<QString> head =
        pull && pull->head.repo ? std::optional(pull->head.repo->fullName) : std::nullopt;
    Overlays* overlays = &m_services.overlays;
    QPointer<PageHeading> self(this);
    // The first callback shows a confirmation card and the second goes on with the checkout. The
    // person may leave the page while a card is open, so the second tests `self` and reads the
    // item, repository and diff only then.
    LocalCheckout::open(
        head, m_data.repo().fullName, app,
        [overlays](const ConfirmRequest& card) { overlays->setConfirm(std::make_shared<ConfirmRequest>(card)); },
        [self, app] {
            if (self)
                Q_EMIT self->checkoutWanted(
                    self->m_data.item(), self->m_data.repo(), app, LocalCheckout::changedFiles(self->m_data.diff()));
        });
}

void PageHeading::followIssueMission()
{
    // The old watch goes first, or the header would keep redrawing for a mission it no longer
    // shows. Disconnecting an empty connection, as on the first call, does no harm.
    disconnect(m_issueMissionWatch);
    const Conversation& item = m_data.item();
    if (MissionFace* mission =
            item.isPR ? nullptr : m_services.missions.missionForPull(m_data.repo().fullName, item.number))
        m_issueMissionWatch = connect(&mission->changes(), &ChangeCoalescer::changed, this, &PageHeading::refresh);
    // Runs even when no mission was found, so that the slot and button of a removed one disappear.
    refresh();
}
