/*
 * Turns the page's merge, queue, update and revert commands into confirmation cards, and runs the
 * confirmed work as spawned coroutines through PullActions. An action reads the page's data, fills
 * a ConfirmRequest and hands it to Overlays; the card's callback later starts the matching run
 * method. Leaving the queue, switching auto-merge off and the draft switch start without a card.
 * Several paths reload the pull request after a success, while a merge ends in a toast and a
 * revert opens the new pull request. Since the controls can be destroyed during a wait, code after
 * a co_await either tests a QPointer or uses only the frame's own locals.
 */
#include "pulls/page/merge_controls.h"

#include "core/property.h"
#include "core/spawn.h"
#include "model/confirm_request.h"
#include "model/feature_gate.h"
#include "model/model_clock.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "pulls/writes/pull_actions.h"
#include "pulls/diff/condensed_title.h"
#include "pulls/merge_choice.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/merge_card_texts.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace {

// Milliseconds between a successful branch update and the reload that should show the new head.
constexpr qint64 updateSettleMs = 4'000;

} // namespace

MergeControls::MergeControls(ConversationData& data, PullActions& actions, Repositories& repositories,
    FeatureGate& features, Opener& opener, Overlays& overlays, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_data(data)
    , m_actions(actions)
    , m_repositories(repositories)
    , m_features(features)
    , m_opener(opener)
    , m_overlays(overlays)
    , m_clock(clock)
{
}

void MergeControls::setMergeSHA(const std::optional<QString>& value)
{
    assignProperty(this, m_mergeSHA, value, &MergeControls::mergeSHAChanged);
}

void MergeControls::setMergeOptionsMaker(MergeOptionsMaker maker) { m_mergeOptionsMaker = std::move(maker); }

// The head must be recorded before the card opens, because the confirmed merge or queue request
// reads m_mergeSHA as its expected head. Without a loaded pull request the value is cleared, and
// no expected head is sent.
void MergeControls::mergeFromHead()
{
    setMergeSHA(m_data.pull() ? m_data.pull()->head.sha : std::nullopt);
    mergeAction();
}

void MergeControls::mergeAction()
{
    if (!m_features.allows(Feature::merge, m_data.item().url))
        return;
    // A repository with a merge queue gets the queue card instead, so none of the method,
    // auto-merge or branch choices below apply.
    if (m_data.gate() && m_data.gate()->queueEnabled) {
        queueAction();
        return;
    }
    const std::optional<GHPull>& pull = m_data.pull();
    const QString repo = m_data.repo().fullName;
    const QString base = m_data.baseBranch();
    const int failing = m_data.failingChecks();
    const int running = m_data.runningChecks();
    // Settings may not be loaded for this repository. Then the method list is empty, auto-merge is
    // not offered, and runMerge sends no method.
    const std::optional<GHRepoSettings> settings = m_repositories.repoSettings().contains(repo)
        ? std::optional(m_repositories.repoSettings().value(repo))
        : std::nullopt;
    const QStringList methods = settings ? settings->mergeMethods() : QStringList();
    // Auto-merge needs the node ID for its request, and at least one failing or running check, as
    // otherwise there is nothing to wait for.
    const bool offerAuto =
        settings && settings->allowAutoMerge.value_or(false) && pull && pull->nodeId && (failing > 0 || running > 0);
    std::optional<QString> branch;
    // The head branch is offered for deletion only when it lives in the base repository, which
    // leaves out forks, and when the repository's settings don't already delete it on merge.
    if (pull && pull->head.repo && pull->base.repo && pull->head.repo->fullName == pull->base.repo->fullName
        && !(settings && settings->deleteBranchOnMerge.value_or(false)))
        branch = pull->head.ref;
    // The options view, the label and the action share this one object, so what is picked in the
    // view is what gets sent. The auto-merge argument is true only while checks run and none has
    // failed: 0 failing and 2 running gives true, 1 failing gives false although auto-merge is
    // still offered.
    auto choice = std::make_shared<MergeChoice>(
        MergeChoice::methodFor(repo, settings), offerAuto && failing == 0, MergeChoice::savedDeleteBranch());

    QStringList hard;
    std::optional<QString> dependencies;
    // Soft blockers are left out, since the warning's "Blocked" text is meant for hard ones.
    for (const MergeGate::Blocker& blocker : m_data.blockers()) {
        if (!blocker.soft)
            hard.append(blocker.text);
    }
    // The dependency state is a variant; anything but a finished list of changes adds no sentence
    // to the warning.
    if (const auto* changes = std::get_if<DependencyReview::Changes>(&m_data.deps()))
        dependencies = DependencyReview::summary(changes->rows);
    const std::optional<QString> warning = MergeCardTexts::mergeWarning(hard, failing, running, dependencies);

    auto card = std::make_shared<ConfirmRequest>();
    card->title =
        QStringLiteral("Merge #") + QString::number(m_data.item().number) + QStringLiteral(" into ") + base + u'?';
    card->subject = m_data.item().title;
    card->warning = warning;
    card->message = MergeCardTexts::mergeMessage(warning.has_value(), offerAuto);
    card->confirm = QStringLiteral("merge");
    card->anchor = QStringLiteral("action-merge");
    // Without a maker the card has no options, and confirming uses the choice as it was first set
    // up.
    if (m_mergeOptionsMaker) {
        card->content = [maker = m_mergeOptionsMaker, choice, methods, offerAuto, branch] {
            return maker(*choice, methods, offerAuto, branch);
        };
    }
    // A callback rather than a fixed text, so that the label can follow the choice as it changes
    // while the card is open.
    card->label = [choice, methods] {
        return MergeCardTexts::mergeLabel(choice->autoMerge(), choice->method(), methods);
    };
    card->action = [self = QPointer(this), choice, methods, branch, base] {
        if (!self)
            return;
        // The choice is passed to remember only on confirmation, so dismissing the card does not
        // reach this step.
        choice->remember(self->m_data.repo().fullName);
        spawn(self->runMerge(choice->autoMerge(), choice->method(), choice->deleteBranch(), methods, branch, base),
            self, QStringLiteral("merging from the page"));
    };
    m_overlays.setConfirm(card);
}

QCoro::Task<> MergeControls::runMerge(
    bool autoMerge, QString method, bool deleteBranch, QStringList methods, std::optional<QString> branch, QString base)
{
    // Members are read or copied into locals before the first co_await. Nothing after it touches
    // this object, so the toast doesn't depend on the page still being open.
    const Conversation item = m_data.item();
    const std::optional<QString> nodeId = m_data.pull() ? m_data.pull()->nodeId : std::nullopt;
    PullActions& actions = m_actions;
    Overlays& overlays = m_overlays;
    if (autoMerge && nodeId) {
        auto pending1 = actions.enableAutoMerge(item, *nodeId, method);
        co_await std::move(pending1);
        co_return;
    }
    // No known methods means no method is named in the request, rather than a guessed one.
    const std::optional<QString> sentMethod = methods.isEmpty() ? std::nullopt : std::optional(method);
    // A wish to delete has no effect when mergeAction offered no branch, for example for a fork.
    const std::optional<QString> deleting = deleteBranch ? branch : std::nullopt;
    const std::optional<QString> expectedHead = m_mergeSHA;
    // The callback returns nothing to perform, so whether the branch was deleted travels through
    // this shared flag. It stays false if the merge throws.
    auto deleted = std::make_shared<bool>(false);
    auto pending2 = actions.perform(std::nullopt, item, {},
        [sentMethod, expectedHead, item, deleting, deleted](GitHub gh, QString repo) -> QCoro::Task<> {
            QCoro::Task<bool> merging = PullActions::merge(gh, repo, sentMethod, expectedHead, item, deleting);
            *deleted = co_await std::move(merging);
        });
    const bool merged = co_await std::move(pending2);
    if (!merged)
        co_return;
    QString text = QStringLiteral("Merged #") + QString::number(item.number) + QStringLiteral(" into ") + base;
    // The branch is named only when one was asked for and reported deleted, as in "Merged #12 into
    // main · deleted fix-typo".
    if (*deleted && deleting)
        text += QStringLiteral(" \u00b7 deleted ") + *deleting;
    overlays.showToast(text);
}

void MergeControls::queueAction()
{
    // The queue request needs the node ID; until the pull request is loaded with one, no card
    // appears.
    if (!m_data.pull() || !m_data.pull()->nodeId)
        return;
    const QString base = m_data.baseBranch();
    auto card = std::make_shared<ConfirmRequest>();
    card->title =
        QStringLiteral("Add #") + QString::number(m_data.item().number) + QStringLiteral(" to the merge queue?");
    card->subject = m_data.item().title;
    card->warning = MergeCardTexts::queueWarning(m_data.failingChecks());
    card->message = base
        + QStringLiteral(" uses a merge queue. GitHub tests this with the pull requests ahead of it, then merges it "
                         "the way the queue is set up.");
    card->confirm = QStringLiteral("add to queue");
    card->anchor = QStringLiteral("action-merge");
    // The node ID and base are fixed when the card opens, while the conversation and the expected
    // head are read when it is confirmed.
    card->action = [self = QPointer(this), nodeId = *m_data.pull()->nodeId, base] {
        if (!self)
            return;
        spawn(self->runThenReload(self->m_actions.enqueue(self->m_data.item(), nodeId, base, self->m_mergeSHA)), self,
            QStringLiteral("queueing from the page"));
    };
    m_overlays.setConfirm(card);
}

void MergeControls::updateAction()
{
    const QString base = m_data.baseBranch();
    auto card = std::make_shared<ConfirmRequest>();
    card->title =
        QStringLiteral("Update #") + QString::number(m_data.item().number) + QStringLiteral(" with ") + base + u'?';
    if (m_data.pull())
        card->subject = m_data.pull()->head.ref;
    card->message = MergeCardTexts::updateMessage(m_data.behindBy(), base);
    card->confirm = QStringLiteral("update");
    card->anchor = QStringLiteral("action-update");
    // The head is captured as the card opens, so the update is requested for the commit known
    // then, even if the page's data is reloaded before confirmation.
    card->action = [self = QPointer(this), base, head = m_data.pull() ? m_data.pull()->head.sha : std::nullopt] {
        if (self)
            spawn(self->runUpdate(base, head), self, QStringLiteral("updating the branch from the page"));
    };
    m_overlays.setConfirm(card);
}

QCoro::Task<> MergeControls::runUpdate(QString base, std::optional<QString> head)
{
    QPointer self(this);
    ModelClock& clock = m_clock;
    auto pending3 = m_actions.updateBranch(m_data.item(), base, head);
    const bool updated = co_await std::move(pending3);
    // The clock was taken as a local before the wait; the members are used again only after self
    // is tested.
    if (!updated || !self)
        co_return;
    // GitHub needs a moment before the new head shows. The wait outlives a
    // closed page, so that this frame ends instead of waiting for good.
    auto pending4 = clock.sleep(updateSettleMs, QCoreApplication::instance());
    co_await std::move(pending4);
    // The page may have closed during the four seconds, so the earlier test is not enough.
    if (self)
        co_await m_data.reloadPull();
}

// Shared by the queue and auto-merge actions: the caller builds the task, this awaits it and
// reloads only when it yields true.
QCoro::Task<> MergeControls::runThenReload(QCoro::Task<bool> action)
{
    QPointer self(this);
    const bool done = co_await std::move(action);
    if (done && self)
        co_await m_data.reloadPull();
}

void MergeControls::dequeueAction()
{
    if (!m_data.pull() || !m_data.pull()->nodeId)
        return;
    spawn(runThenReload(m_actions.dequeue(m_data.item(), *m_data.pull()->nodeId, m_data.baseBranch())), this,
        QStringLiteral("leaving the merge queue from the page"));
}

void MergeControls::autoMergeOffAction()
{
    if (!m_data.pull() || !m_data.pull()->nodeId)
        return;
    // The method auto-merge was set up with is passed along with the request to switch it off; it
    // is empty when the page has none on record.
    const std::optional<QString> method =
        m_data.pull()->autoMerge ? m_data.pull()->autoMerge->mergeMethod : std::nullopt;
    spawn(runThenReload(m_actions.disableAutoMerge(m_data.item(), *m_data.pull()->nodeId, method)), this,
        QStringLiteral("switching auto-merge off from the page"));
}

void MergeControls::revertAction()
{
    if (!m_data.pull() || !m_data.pull()->nodeId)
        return;
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Revert #") + QString::number(m_data.item().number) + u'?';
    card->subject = condensedTitle(m_data.item().title);
    card->message = QStringLiteral("GitHub opens a new pull request into ") + m_data.baseBranch()
        + QStringLiteral(" that undoes these changes. Nothing changes until you merge it.");
    card->confirm = QStringLiteral("revert");
    card->anchor = QStringLiteral("action-revert");
    card->action = [self = QPointer(this), nodeId = *m_data.pull()->nodeId] {
        if (self)
            spawn(self->runRevert(nodeId), self, QStringLiteral("reverting from the page"));
    };
    m_overlays.setConfirm(card);
}

QCoro::Task<> MergeControls::runRevert(QString nodeId)
{
    // The opener and the repository name are taken before the waits, so the new pull request can
    // be opened even after this page is gone. A conversation without a repository name falls back
    // to the page's.
    Opener& opener = m_opener;
    QString repo = m_data.item().repo;
    if (repo.isEmpty())
        repo = m_data.repo().fullName;
    auto pending5 = m_actions.revert(m_data.item(), nodeId);
    const std::optional<qint64> number = co_await std::move(pending5);
    if (!number)
        co_return;
    auto pending6 = opener.fetchConversation(repo, *number);
    const std::optional<Conversation> opened = co_await std::move(pending6);
    // If the new pull request can't be fetched it is simply not opened; the revert itself already
    // succeeded.
    if (opened) {
        auto pending7 = opener.openConversation(*opened);
        co_await std::move(pending7);
    }
}

// False covers both a pull request without a node ID, where nothing is sent, and a failed request.
// On success the reload is awaited first, so the caller gets true after it ends.
QCoro::Task<bool> MergeControls::setDraft(bool draft)
{
    if (!m_data.pull() || !m_data.pull()->nodeId)
        co_return false;
    QPointer self(this);
    auto pending8 = m_actions.setPullDraft(m_data.item(), *m_data.pull()->nodeId, draft);
    const bool done = co_await std::move(pending8);
    if (done && self)
        co_await m_data.reloadPull();
    co_return done;
}
