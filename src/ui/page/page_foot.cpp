/*
 * Builds the bottom of a conversation page and keeps it in step with the page's data. The
 * constructor stacks the widgets once; from then on refresh() reads the state again on the listed
 * changes and shares it out between the status line, the stack move and the footer. Clicks in the
 * footer travel the other way, through the verbs made by nextStepVerbs(), to the merge controls,
 * the page's choices, the hooks or the resolveWanted signal.
 */
#include "ui/page/page_foot.h"

#include "pulls/page/conversation_data.h"
#include "pulls/page/merge_controls.h"
#include "pulls/page/page_choices.h"
#include "pulls/page/reviewer_editing.h"
#include "pulls/replies/merge_state_hint.h"
#include "pulls/replies/reply_box.h"
#include "pulls/replies/stack_move.h"
#include "ui/kit/bind.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tour_anchor.h"
#include "ui/page/github_settings_opener.h"
#include "ui/page/status_line.h"
#include "ui/replies/next_step_footer.h"
#include "ui/replies/reply_box_view.h"

#include <QBoxLayout>
#include <QPointer>

PageFoot::PageFoot(
    ConversationDetail::Services services, ConversationDetail& detail, StackMove& move, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_detail(detail)
    , m_data(detail.data())
    , m_move(move)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("page-bottom"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 0, 36, Spacing::ample);
    column->setSpacing(0);
    m_statusLine = new StatusLine;
    column->addWidget(m_statusLine);
    // The verbs copy m_hooks and point into m_detail and m_move, so they can be made only after
    // the initializer list has filled these members.
    m_footer = new NextStepFooter(services.overlays, services.features, nextStepVerbs());
    m_footer->hide();
    column->addWidget(m_footer);
    column->addSpacing(Spacing::tight);
    m_replyBox = new ReplyBoxView(detail.replyBox(), services.savedReplies, services.overlays,
        githubSettingsOpener(services.navigation, services.settings));
    m_replyBox->setObjectName(QStringLiteral("tour.reply"));
    tourAnchor(m_replyBox, QStringLiteral("tour.reply"));
    column->addWidget(m_replyBox);
    using Change = ConversationData::Change;
    // The mask has to cover what refresh() and nextStepPage() read. A new input there needs its
    // bit here, or the foot goes on showing the old state.
    bind(this, m_data.changes(),
        Change::item | Change::pull | Change::gate | Change::deps | Change::stack | Change::threads | Change::checks
            | Change::diff | Change::behindBy,
        [this] { refresh(); });
}

NextStepVerbs PageFoot::nextStepVerbs()
{
    // Only the verb that emits this widget's own signal needs the guarded pointer. The others hold
    // plain pointers to parts of the detail and to the move, which therefore have to outlive the
    // footer.
    QPointer<PageFoot> self(this);
    MergeControls* merge = &m_detail.merge();
    ReviewerEditing* reviewers = &m_detail.reviewerEditing();
    const ConversationData* data = &m_data;
    PageChoices* choices = &m_detail.choices();
    StackMove* move = &m_move;
    NextStepVerbs verbs;
    verbs.openPull = m_hooks.openPull;
    verbs.update = [merge] { merge->updateAction(); };
    // The footer knows an application by name alone, so the name is looked up among the installed
    // ones at the click. No name, or one that is not installed, leaves `app` empty and the hook
    // gets none.
    verbs.openCheckout = [open = m_hooks.openCheckout](const std::optional<QString>& name) {
        std::optional<LocalApp> app;
        for (const LocalApp& installed : LocalApp::installed())
            if (name && installed.name == *name)
                app = installed;
        open(app);
    };
    verbs.pickReviewers = [reviewers] { reviewers->editReviewers(); };
    // The pull request is tested at the click and not when the verb is made, as it may load or go
    // in between.
    verbs.resolveConflicts = [self, data] {
        if (self && data->pull())
            Q_EMIT self->resolveWanted(
                data->repo(), data->item().number, data->pull()->head.ref, data->pull()->base.ref);
    };
    verbs.showChecks = [choices] { choices->setTab(PageChoices::Tab::checks); };
    verbs.nextThread = [choices] { choices->moveInDiff(DiffNav::Kind::nextThread); };
    verbs.showDependencies = [choices] {
        choices->setDepsOpen(true);
        choices->jump(PageChoices::pageDiff());
    };
    verbs.confirmMove = [move] { move->confirmMove(); };
    return verbs;
}

NextStepPage PageFoot::nextStepPage() const
{
    const ConversationData& data = m_data;
    const std::optional<LocalApp> app = LocalApp::preferred();
    return {.item = data.item(),
        .repo = data.repo(),
        .pull = data.pull(),
        .canUpdate = data.canUpdateBranch(),
        .hasDiff = !data.diff().isEmpty(),
        .preferredApp = app ? std::optional(app->name) : std::nullopt};
}

void PageFoot::refresh()
{
    const Conversation& item = m_data.item();
    StatusLine::Content content;
    const std::optional<MergeGate>& gate = m_data.gate();
    const std::optional<GHPull>& pull = m_data.pull();
    // A reason for removal counts only while the item is open and not queued again.
    if (item.state == QStringLiteral("open") && gate && !gate->queued && gate->removedBecause)
        content.leftQueue = gate->removedBecause;
    // The blockers show with their next steps instead of the hint; a removal
    // from the merge queue shows alone.
    const QList<MergeGate::Blocker> blockers = content.leftQueue ? QList<MergeGate::Blocker>{} : m_data.blockers();
    // The hint is for a loaded pull request that can't merge though no blocker is listed. With two
    // blockers and no removal from the queue, the status line gets empty content and the footer
    // gets both.
    if (blockers.isEmpty() && item.isPR && pull && !m_data.canMerge()) {
        content.hint = mergeStateHint(item, m_data.repo(), *pull, gate);
        content.merged = mergeStateHintIsMerged(item, *pull);
    }
    m_statusLine->show(content);
    // The move learns the current page before the footer is drawn, because the footer's
    // confirmMove verb acts on that same move.
    m_move.setPage(item, m_data.repo(), pull);
    m_footer->setBlockers(blockers, nextStepPage());
}
