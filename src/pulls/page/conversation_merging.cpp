// The page's merge controls and its mission action.

#include "pulls/page/conversation_detail.h"

#include "agents/mission.h"
#include "core/spawn.h"
#include "missions/issue_brief.h"
#include "missions/mission_composer.h"
#include "missions/mission_list.h"
#include "model/confirm_request.h"
#include "model/feature_gate.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "model/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "pulls/actions/pull_actions.h"
#include "pulls/diff/condensed_title.h"
#include "pulls/merge_choice.h"
#include "pulls/page/merge_card_texts.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace {

// Milliseconds runUpdate waits between a successful branch update and the reload. With a shorter
// wait the reload may still bring back the old head.
constexpr qint64 updateSettleMs = 4'000;

} // namespace

void ConversationDetail::setMergeOptionsMaker(MergeOptionsMaker maker)
{
    m_mergeOptionsMaker = std::move(maker);
}

// Pins the merge to the head the page has loaded before it opens the card. runMerge and
// queueAction's action read that SHA only once the person confirms, so it has to be set first.
// Without a loaded pull request it is cleared, and no expected head goes along.
void ConversationDetail::mergeFromHead()
{
    setMergeSHA(m_pull ? m_pull->head.sha : std::nullopt);
    mergeAction();
}

// Collects what the page knows into one confirmation card and sends nothing itself. The card's
// action hands the final choice to runMerge.
void ConversationDetail::mergeAction()
{
    if (!m_services.features.allows(Feature::merge, m_item.url))
        return;
    // A repository with a merge queue gets the queue's own card, which offers no method,
    // auto-merge or branch deletion.
    if (m_gate && m_gate->queueEnabled) {
        queueAction();
        return;
    }
    const QString base = baseBranch();
    const int failing = failingChecks();
    const int running = runningChecks();
    // Asks contains() first so that settings not held yet stay nullopt instead of turning into
    // default-made ones. Without settings the method list is empty, auto-merge is not offered, and
    // runMerge sends no method.
    const std::optional<GHRepoSettings> settings = m_services.repositories.repoSettings().contains(m_repo.fullName)
        ? std::optional(m_services.repositories.repoSettings().value(m_repo.fullName))
        : std::nullopt;
    const QStringList methods = settings ? settings->mergeMethods() : QStringList();
    // Auto-merge is offered only while some check is failing or running. With 0 failing and 0
    // running there is nothing to wait for, and the card offers a plain merge. The node id is
    // required because enableAutoMerge is called with it.
    const bool offerAuto = settings && settings->allowAutoMerge.value_or(false) && m_pull && m_pull->nodeId
        && (failing > 0 || running > 0);
    std::optional<QString> branch;
    // The branch is offered for deletion only when head and base are in the same repository, so a
    // fork's branch is left alone. It is also left out when the repository is set to delete merged
    // branches on its own. A head whose repository is gone has no repo and fails the test too.
    if (m_pull && m_pull->head.repo && m_pull->base.repo && m_pull->head.repo->fullName == m_pull->base.repo->fullName
        && !(settings && settings->deleteBranchOnMerge.value_or(false)))
        branch = m_pull->head.ref;
    // One shared choice serves the card's content, label and action, so what is picked in the
    // content is what the action sends. Auto-merge starts switched on only if nothing has failed:
    // 0 failing and 2 running starts on, while 1 failing and 2 running offers it but starts off.
    auto choice = std::make_shared<MergeChoice>(MergeChoice::methodFor(m_repo.fullName, settings),
                                                offerAuto && failing == 0, MergeChoice::savedDeleteBranch());

    QStringList hard;
    std::optional<QString> dependencies;
    // Soft blockers stay out of the warning; only the hard ones are named in it.
    for (const MergeGate::Blocker& blocker : blockers()) {
        if (!blocker.soft)
            hard.append(blocker.text);
    }
    // m_deps can hold other states than a finished list of changes. In those, the warning says
    // nothing about dependencies.
    if (const auto* changes = std::get_if<DependencyReview::Changes>(&m_deps))
        dependencies = DependencyReview::summary(changes->rows);
    const std::optional<QString> warning = MergeCardTexts::mergeWarning(hard, failing, running, dependencies);

    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Merge #") + QString::number(m_item.number) + QStringLiteral(" into ") + base + u'?';
    card->subject = m_item.title;
    card->warning = warning;
    card->message = MergeCardTexts::mergeMessage(warning.has_value(), offerAuto);
    card->confirm = QStringLiteral("merge");
    card->anchor = QStringLiteral("action-merge");
    if (m_mergeOptionsMaker) {
        card->content = [maker = m_mergeOptionsMaker, choice, methods, offerAuto, branch] {
            return maker(*choice, methods, offerAuto, branch);
        };
    }
    // A function rather than a fixed string, so that the button can be worded from the choice as
    // it stands at the time of the call.
    card->label = [choice, methods] { return MergeCardTexts::mergeLabel(choice->autoMerge(), choice->method(), methods); };
    // The base, branch and methods are those from when the card opened, while runMerge reads the
    // item, node id and expected head when it starts. The card can outlive the page, hence the
    // weak pointer. The choice is remembered before sending, so it is kept even if the merge then
    // fails.
    card->action = [self = QPointer(this), choice, methods, branch, base] {
        if (!self)
            return;
        choice->remember(self->m_repo.fullName);
        spawn(self->runMerge(choice->autoMerge(), choice->method(), choice->deleteBranch(), methods, branch, base),
              self, QStringLiteral("merging from the page"));
    };
    m_services.overlays.setConfirm(card);
}

// Everything needed from the page is copied, or taken as a reference to a service, before the
// first wait. Nothing after a wait reads a member, so the toast does not depend on the page still
// being open. Keep it so when adding steps, or check a QPointer first.
QCoro::Task<> ConversationDetail::runMerge(bool autoMerge, QString method, bool deleteBranch, QStringList methods,
                                           std::optional<QString> branch, QString base)
{
    const Conversation item = m_item;
    const std::optional<QString> nodeId = m_pull ? m_pull->nodeId : std::nullopt;
    PullActions& actions = m_services.actions;
    Overlays& overlays = m_services.overlays;
    // Switching on auto-merge merges nothing yet, so this path ends without the "Merged" toast and
    // without handling the branch.
    if (autoMerge && nodeId) {
        auto pending1 = actions.enableAutoMerge(item, *nodeId, method);
        co_await std::move(pending1);
        co_return;
    }
    const std::optional<QString> sentMethod = methods.isEmpty() ? std::nullopt : std::optional(method);
    // Deleting takes both the person's choice and a branch that could be offered; otherwise the
    // merge is told of no branch.
    const std::optional<QString> deleting = deleteBranch ? branch : std::nullopt;
    const std::optional<QString> expectedHead = m_mergeSHA;
    // perform answers only whether the action succeeded. Whether the branch went too comes back
    // through this flag, which the lambda and this frame share.
    auto deleted = std::make_shared<bool>(false);
    auto pending2 = actions.perform(std::nullopt, item, {},
        [sentMethod, expectedHead, item, deleting, deleted](GitHub gh, QString repo) -> QCoro::Task<> {
            QCoro::Task<bool> merging = PullActions::merge(gh, repo, sentMethod, expectedHead, item, deleting);
            *deleted = co_await std::move(merging);
        });
    const bool merged = co_await std::move(pending2);
    if (!merged)
        co_return;
    // For number 12, base main and a deleted branch fix-typo this reads "Merged #12 into main ·
    // deleted fix-typo". The last part is left out when the merge did not report a deletion.
    QString text = QStringLiteral("Merged #") + QString::number(item.number) + QStringLiteral(" into ") + base;
    if (*deleted && deleting)
        text += QStringLiteral(" \u00b7 deleted ") + *deleting;
    overlays.showToast(text);
}

// Node id and base are fixed when the card opens, so the action need not look at m_pull again. The
// item and the pinned SHA are read when the person confirms.
void ConversationDetail::queueAction()
{
    if (!m_pull || !m_pull->nodeId)
        return;
    const QString base = baseBranch();
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Add #") + QString::number(m_item.number) + QStringLiteral(" to the merge queue?");
    card->subject = m_item.title;
    card->warning = MergeCardTexts::queueWarning(failingChecks());
    card->message = base
        + QStringLiteral(" uses a merge queue. GitHub tests this with the pull requests ahead of it, then merges it "
                         "the way the queue is set up.");
    card->confirm = QStringLiteral("add to queue");
    card->anchor = QStringLiteral("action-merge");
    card->action = [self = QPointer(this), nodeId = *m_pull->nodeId, base] {
        if (!self)
            return;
        spawn(self->runThenReload(self->m_services.actions.enqueue(self->m_item, nodeId, base, self->m_mergeSHA)), self,
              QStringLiteral("queueing from the page"));
    };
    m_services.overlays.setConfirm(card);
}

// Captures the head SHA as the card opens and passes it with the request, so the update refers to
// the head that was on the page then, even if the page reloads while the card is up. Without a
// loaded pull request no head is sent.
void ConversationDetail::updateAction()
{
    const QString base = baseBranch();
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Update #") + QString::number(m_item.number) + QStringLiteral(" with ") + base + u'?';
    if (m_pull)
        card->subject = m_pull->head.ref;
    card->message = MergeCardTexts::updateMessage(m_behindBy, base);
    card->confirm = QStringLiteral("update");
    card->anchor = QStringLiteral("action-update");
    card->action = [self = QPointer(this), base, head = m_pull ? m_pull->head.sha : std::nullopt] {
        if (self)
            spawn(self->runUpdate(base, head), self, QStringLiteral("updating the branch from the page"));
    };
    m_services.overlays.setConfirm(card);
}

// Updates the branch, waits for the new head to settle, then reloads. The page can close during
// either wait, so self is checked after both of them.
QCoro::Task<> ConversationDetail::runUpdate(QString base, std::optional<QString> head)
{
    QPointer self(this);
    ModelClock& clock = m_services.clock;
    auto pending3 = m_services.actions.updateBranch(m_item, base, head);
    const bool updated = co_await std::move(pending3);
    if (!updated || !self)
        co_return;
    // GitHub needs a moment before the new head shows. The wait outlives a
    // closed page, so that this frame ends instead of waiting for good.
    auto pending4 = clock.sleep(updateSettleMs, QCoreApplication::instance());
    co_await std::move(pending4);
    if (self)
        co_await reloadPull();
}

// Shared ending for writes that change the pull request: reloads it only after a success and only
// if the page still exists. QCoro tasks start when they are called, so the request is already
// under way when it arrives here.
QCoro::Task<> ConversationDetail::runThenReload(QCoro::Task<bool> action)
{
    QPointer self(this);
    const bool done = co_await std::move(action);
    if (done && self)
        co_await reloadPull();
}

// Leaves the queue at once, with no card to confirm. Does nothing until the pull request is loaded
// with its node id.
void ConversationDetail::dequeueAction()
{
    if (!m_pull || !m_pull->nodeId)
        return;
    spawn(runThenReload(m_services.actions.dequeue(m_item, *m_pull->nodeId, baseBranch())), this,
          QStringLiteral("leaving the merge queue from the page"));
}

void ConversationDetail::autoMergeOffAction()
{
    if (!m_pull || !m_pull->nodeId)
        return;
    // The method auto-merge was set up with, or nullopt if the page holds no auto-merge.
    const std::optional<QString> method = m_pull->autoMerge ? m_pull->autoMerge->mergeMethod : std::nullopt;
    spawn(runThenReload(m_services.actions.disableAutoMerge(m_item, *m_pull->nodeId, method)), this,
          QStringLiteral("switching auto-merge off from the page"));
}

// Only asks. The node id is copied into the card, and runRevert does the work after the
// confirmation.
void ConversationDetail::revertAction()
{
    if (!m_pull || !m_pull->nodeId)
        return;
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Revert #") + QString::number(m_item.number) + u'?';
    card->subject = condensedTitle(m_item.title);
    card->message = QStringLiteral("GitHub opens a new pull request into ") + baseBranch()
        + QStringLiteral(" that undoes these changes. Nothing changes until you merge it.");
    card->confirm = QStringLiteral("revert");
    card->anchor = QStringLiteral("action-revert");
    card->action = [self = QPointer(this), nodeId = *m_pull->nodeId] {
        if (self)
            spawn(self->runRevert(nodeId), self, QStringLiteral("reverting from the page"));
    };
    m_services.overlays.setConfirm(card);
}

// Asks for the revert, then fetches the new pull request by its number and opens it. The opener
// and repository name are taken before the first wait and no member is read after it, so the new
// pull request opens even if this page has closed. A failed step ends the chain quietly.
QCoro::Task<> ConversationDetail::runRevert(QString nodeId)
{
    Opener& opener = m_services.opener;
    // The item may carry no repository name; the page's own repository then stands in.
    QString repo = m_item.repo;
    if (repo.isEmpty())
        repo = m_repo.fullName;
    auto pending5 = m_services.actions.revert(m_item, nodeId);
    const std::optional<qint64> number = co_await std::move(pending5);
    if (!number)
        co_return;
    auto pending6 = opener.fetchConversation(repo, *number);
    const std::optional<Conversation> opened = co_await std::move(pending6);
    if (opened) {
        auto pending7 = opener.openConversation(*opened);
        co_await std::move(pending7);
    }
}

// Returns whether the change went through. The reload is awaited first, so a caller that gets true
// on an open page finds the reload finished. Without a node id it returns false and sends nothing.
QCoro::Task<bool> ConversationDetail::setDraft(bool draft)
{
    if (!m_pull || !m_pull->nodeId)
        co_return false;
    QPointer self(this);
    auto pending8 = m_services.actions.setPullDraft(m_item, *m_pull->nodeId, draft);
    const bool done = co_await std::move(pending8);
    if (done && self)
        co_await reloadPull();
    co_return done;
}

// An issue that already has a mission never gets a second one here: an active mission is shown,
// another is opened in the composer if the feature allows it, and both cases stop there. Pull
// requests skip that lookup and go straight to a fresh draft.
void ConversationDetail::startMission()
{
    if (!isPull()) {
        if (Mission* mission = itemMission()) {
            if (MissionList::isActive(*mission)) {
                m_services.missions.setSelectedMission(mission->id());
                m_services.navigation.setSection(AppSection::missions);
                m_services.navigation.setShowWelcome(false);
            } else if (m_services.features.allows(Feature::missions, std::nullopt)) {
                m_services.composer.openMission(mission);
            }
            return;
        }
    }
    if (!m_services.features.allows(Feature::missions, std::nullopt))
        return;
    const std::optional<GHUser>& me = m_services.session.me();
    const QString login = me ? me->login : QString();
    const IssueBrief brief = issueBrief(m_item, login);
    // The composer is filled with issue, text and quotes before it opens, so that it opens on the
    // complete draft.
    m_services.composer.setIssue(MissionComposer::Issue {m_repo, m_item.number});
    m_services.composer.setDraft(brief.text);
    m_services.composer.setQuotes(brief.outsideSource);
    m_services.composer.open();
}
