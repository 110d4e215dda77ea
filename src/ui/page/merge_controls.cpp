/*
 * Puts up the confirmation cards for merging, queueing and updating a pull request, and runs the
 * write once a card's action is called. Each card method reads the page on the spot and copies the
 * values into the card's callback, which spawns a static coroutine working from those copies.
 * Leaving the queue and switching auto-merge off skip the card and spawn directly. The queue,
 * update and auto-merge-off tasks reload the page themselves, and only after the write reports
 * success. `merge()` stores the head commit before `mergeAction()` reads it.
 */
#include "ui/page/merge_controls.h"

#include "core/spawn.h"
#include "model/feature_gate.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "pulls/actions/pull_actions.h"
#include "pulls/merge_choice.h"
#include "pulls/page/conversation_detail.h"
#include "ui/kit/confirm_request.h"
#include "ui/page/merge_card.h"
#include "ui/pulls/merge_options_view.h"

namespace {

constexpr qint64 updateSettleMs = 4000;

// Gives a sentence only for the state that holds changes; in the other states the merge card gets
// no dependency text.
std::optional<QString> dependencySentence(const DependencyReview::State& deps)
{
    if (const auto* changes = std::get_if<DependencyReview::Changes>(&deps))
        return DependencyReview::summary(changes->rows);
    return std::nullopt;
}

// Sends the merge and notes whether the branch went.
QCoro::Task<> sendMerge(GitHub gh, QString repo, std::optional<QString> method, std::optional<QString> expectedHead,
                        Conversation item, std::optional<QString> branch, std::shared_ptr<bool> deleted)
{
    // This task returns nothing, so the merge's bool leaves through the shared flag, which
    // `runMerge` reads once the whole operation has finished.
    QCoro::Task<bool> merging = PullActions::merge(gh, repo, method, expectedHead, item, branch);
    *deleted = co_await std::move(merging);
}

QCoro::Task<> reload(QPointer<ConversationDetail> page)
{
    // The page can go while a caller is suspended, so the weak pointer is tested here, right
    // before its use, rather than in each task.
    if (!page)
        co_return;
    QCoro::Task<> reloading = page->reloadPull();
    co_await std::move(reloading);
}

}

// What a confirmed merge card hands its task, copied when the card opened.
struct MergeControls::Merge {
    // Shared with the card's view and label, so at confirmation it carries what the user picked
    // last; the other members are fixed copies.
    std::shared_ptr<MergeChoice> choice;
    Conversation item;
    QStringList methods;
    std::optional<QString> branch;
    QString base;
    std::optional<QString> nodeId;
    std::optional<QString> expectedHead;
};

MergeControls::MergeControls(Services services, ConversationDetail& page, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_page(&page)
{
}

void MergeControls::merge()
{
    if (!m_page)
        return;
    // The commit has to be recorded before the card is built, because the card takes the recorded
    // value as the expected head. Calling `mergeAction` directly uses whatever was recorded
    // earlier. Without a pull request the record is cleared.
    m_page->setMergeSHA(m_page->pull() ? m_page->pull()->head.sha : std::nullopt);
    mergeAction();
}

void MergeControls::mergeAction()
{
    if (!m_page)
        return;
    const ConversationDetail& page = *m_page;
    const Conversation item = page.item();
    // Asked before the queue branch, so a feature that is held back opens neither card from here.
    if (!m_services.features.allows(Feature::merge, item.url))
        return;
    if (page.gate() && page.gate()->queueEnabled) {
        queueAction();
        return;
    }
    const QString base = page.baseBranch();
    const int failing = page.failingChecks();
    const int running = page.runningChecks();
    const QString fullName = page.repo().fullName;
    // The settings can be absent for this repository. Then the method list stays empty, auto-merge
    // is not offered, and the merge is later sent without naming a method.
    const auto found = m_services.repositories.repoSettings().constFind(fullName);
    const std::optional<GHRepoSettings> settings = found == m_services.repositories.repoSettings().constEnd()
        ? std::nullopt
        : std::optional<GHRepoSettings>(*found);
    const QStringList methods = settings ? settings->mergeMethods() : QStringList();
    const std::optional<GHPull>& pull = page.pull();
    // Auto-merge is offered only while some check is failing or running, since otherwise there is
    // nothing to wait for. It also takes the node id, which the request needs, and a repository
    // that explicitly allows it; an unknown setting counts as no.
    const bool offersAuto = settings && settings->allowAutoMerge == true && pull && pull->nodeId
        && (failing > 0 || running > 0);
    std::optional<QString> branch;
    // A branch is put up for deletion only when head and base share one repository, which leaves
    // forks alone, and when the repository is not known to delete merged branches by itself.
    if (pull && pull->head.repo && pull->base.repo && pull->head.repo->fullName == pull->base.repo->fullName
        && !(settings && settings->deleteBranchOnMerge == true))
        branch = pull->head.ref;
    // The second value is true only with checks running and none failing: 0 failing and 2 running
    // gives true, while 1 failing gives false although auto-merge is still offered.
    auto choice = std::make_shared<MergeChoice>(MergeChoice::methodFor(fullName, settings), offersAuto && failing == 0,
        MergeChoice::savedDeleteBranch());

    QStringList hard;
    // Soft blockers are left out, so they change neither the warning nor the message.
    for (const MergeGate::Blocker& blocker : page.blockers())
        if (!blocker.soft)
            hard << blocker.text;
    const MergeCard::Texts texts = MergeCard::merge({.number = item.number, .base = base, .failing = failing,
        .running = running, .hardBlockers = hard, .dependencies = dependencySentence(page.deps()),
        .offersAutoMerge = offersAuto});

    const Merge merge {choice, item, methods, branch, base, pull ? pull->nodeId : std::nullopt, page.mergeSHA()};
    auto card = std::make_shared<ConfirmRequest>();
    card->title = texts.title;
    card->subject = item.title;
    card->warning = texts.warning;
    card->message = texts.message;
    card->confirm = QStringLiteral("merge");
    card->anchor = QStringLiteral("action-merge");
    // Content, label and action all hold the same choice object, so an edit in the view reaches
    // both the button's text and what is sent. Copying the choice into one of them would break
    // that link.
    card->content = [choice, methods, offersAuto, branch]() -> QWidget* {
        auto* view = new MergeOptionsView(*choice, methods, offersAuto, branch);
        // The choice lives at least as long as the view that edits it.
        QObject::connect(view, &QObject::destroyed, view, [choice] { });
        return view;
    };
    card->label = [choice, count = int(methods.size())] {
        return MergeCard::confirmLabel(choice->autoMerge(), choice->method(), count);
    };
    // The choice is remembered only here, on confirmation, so a dismissed card saves nothing for
    // the repository. The callback captures values and not `this`, so it can still run after this
    // object is gone.
    card->action = [services = m_services, merge, fullName] {
        merge.choice->remember(fullName);
        spawn(runMerge(services, merge), &services.overlays, QStringLiteral("merging a pull request"));
    };
    m_services.overlays.setConfirm(card);
}

QCoro::Task<> MergeControls::runMerge(Services services, Merge merge)
{
    // The reference stays valid across the awaits because the coroutine owns `merge` by value, and
    // with it a share of the choice.
    const MergeChoice& choice = *merge.choice;
    // Auto-merge ends the task here without a toast, as nothing has been merged yet. The card
    // offers it only with a node id; the second test guards the dereference.
    if (choice.autoMerge() && merge.nodeId) {
        QCoro::Task<bool> enabling = services.actions.enableAutoMerge(merge.item, *merge.nodeId, choice.method());
        co_await std::move(enabling);
        co_return;
    }
    const std::optional<QString> method = merge.methods.isEmpty() ? std::nullopt : std::optional(choice.method());
    // Choosing deletion has an effect only if the card had a branch to offer; for a fork's head
    // `merge.branch` is empty and nothing is asked for.
    const std::optional<QString> toDelete = choice.deleteBranch() ? merge.branch : std::nullopt;
    auto deleted = std::make_shared<bool>(false);
    const Conversation item = merge.item;
    const std::optional<QString> expectedHead = merge.expectedHead;
    QCoro::Task<bool> merging = services.actions.perform(std::nullopt, item, {},
        [method, expectedHead, item, toDelete, deleted](GitHub gh, QString repo) {
            return sendMerge(gh, repo, method, expectedHead, item, toDelete, deleted);
        });
    if (!co_await std::move(merging))
        co_return;
    // The branch is named only if its deletion was reported: asked for but not done, the toast is
    // just "Merged #7 into main".
    services.overlays.showToast(MergeCard::mergedToast(item.number, merge.base, *deleted ? toDelete : std::nullopt));
}

void MergeControls::queueAction()
{
    if (!m_page || !m_page->pull() || !m_page->pull()->nodeId)
        return;
    const ConversationDetail& page = *m_page;
    const Conversation item = page.item();
    const QString base = page.baseBranch();
    const MergeCard::Texts texts = MergeCard::queue(item.number, base, page.failingChecks());
    auto card = std::make_shared<ConfirmRequest>();
    card->title = texts.title;
    card->subject = item.title;
    card->warning = texts.warning;
    card->message = texts.message;
    card->confirm = QStringLiteral("add to queue");
    // The header's queue button keeps the id "merge", so this card shares the merge card's anchor.
    card->anchor = QStringLiteral("action-merge");
    // The guard at the top makes reading the node id valid. The head is the recorded commit, so
    // what is queued is tied to what the user saw when pressing merge.
    card->action = [services = m_services, page = m_page, item, nodeId = *page.pull()->nodeId, base,
                       head = page.mergeSHA()] {
        spawn(runQueue(services, page, item, nodeId, base, head), &services.overlays,
            QStringLiteral("adding a pull request to the merge queue"));
    };
    m_services.overlays.setConfirm(card);
}

QCoro::Task<> MergeControls::runQueue(Services services, QPointer<ConversationDetail> page, Conversation item,
                                      QString nodeId, QString base, std::optional<QString> expectedHead)
{
    QCoro::Task<bool> queueing = services.actions.enqueue(item, nodeId, base, expectedHead);
    if (co_await std::move(queueing))
        co_await reload(page);
}

void MergeControls::updateAction()
{
    if (!m_page)
        return;
    const ConversationDetail& page = *m_page;
    const Conversation item = page.item();
    const QString base = page.baseBranch();
    const std::optional<GHPull>& pull = page.pull();
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Update #") + QString::number(item.number) + QStringLiteral(" with ") + base + u'?';
    card->subject = pull ? std::optional(pull->head.ref) : std::nullopt;
    card->message = MergeCard::updateMessage(page.behindBy(), base);
    card->confirm = QStringLiteral("update");
    card->anchor = QStringLiteral("action-update");
    // The head comes from the pull request as it stands now and not from the recorded merge
    // commit, because updating does not pass through `merge()`.
    card->action = [services = m_services, page = m_page, item, base, head = pull ? pull->head.sha : std::nullopt] {
        spawn(runUpdate(services, page, item, base, head), &services.overlays, QStringLiteral("updating a branch"));
    };
    m_services.overlays.setConfirm(card);
}

QCoro::Task<> MergeControls::runUpdate(Services services, QPointer<ConversationDetail> page, Conversation item,
                                       QString base, std::optional<QString> head)
{
    // A failed update ends the task at once, with neither the wait nor the reload.
    QCoro::Task<bool> updating = services.actions.updateBranch(item, base, head);
    if (!co_await std::move(updating))
        co_return;
    // GitHub merges the base in the background; read the branch once it had time to.
    co_await services.clock.sleep(updateSettleMs, page);
    co_await reload(page);
}

void MergeControls::dequeueAction()
{
    // These tests cover the dereferences in the call below; without a pull request or its node id
    // the action does nothing.
    if (!m_page || !m_page->pull() || !m_page->pull()->nodeId)
        return;
    spawn(runDequeue(m_services, m_page, m_page->item(), *m_page->pull()->nodeId, m_page->baseBranch()),
        &m_services.overlays, QStringLiteral("removing a pull request from the merge queue"));
}

QCoro::Task<> MergeControls::runDequeue(Services services, QPointer<ConversationDetail> page, Conversation item,
                                        QString nodeId, QString base)
{
    QCoro::Task<bool> leaving = services.actions.dequeue(item, nodeId, base);
    if (co_await std::move(leaving))
        co_await reload(page);
}

void MergeControls::autoMergeOffAction()
{
    if (!m_page || !m_page->pull() || !m_page->pull()->nodeId)
        return;
    const GHPull& pull = *m_page->pull();
    // The reference to the pull request serves only to build the arguments. The coroutine takes
    // them by value, so a refresh of the page during the request cannot change or invalidate them.
    spawn(runAutoMergeOff(m_services, m_page, m_page->item(), *pull.nodeId,
              pull.autoMerge ? pull.autoMerge->mergeMethod : std::nullopt),
        &m_services.overlays, QStringLiteral("switching auto-merge off"));
}

QCoro::Task<> MergeControls::runAutoMergeOff(Services services, QPointer<ConversationDetail> page, Conversation item,
                                             QString nodeId, std::optional<QString> method)
{
    QCoro::Task<bool> switching = services.actions.disableAutoMerge(item, nodeId, method);
    if (co_await std::move(switching))
        co_await reload(page);
}
