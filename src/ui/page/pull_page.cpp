#include "ui/page/pull_page.h"

#include "agenthelp/agent_publish.h"
#include "agenthelp/review_drafts.h"
#include "agents/agent.h"
#include "agents/mission_face.h"
#include "compose/triage_loads.h"
#include "core/spawn.h"
#include "inbox/hidden_item.h"
#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "settings/settings_state.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "model/showcase.h"
#include "platform/url_opener.h"
#include "pulls/writes/pull_actions.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/merge_controls.h"
#include "pulls/page/page_choices.h"
#include "pulls/page/reviewer_editing.h"
#include "agenthelp/agent_help.h"
#include "pulls/replies/merge_state_hint.h"
#include "pulls/replies/own_texts.h"
#include "pulls/replies/reply_box.h"
#include "pulls/replies/stack_move.h"
#include "pulls/timeline/agent_entries.h"
#include "pulls/timeline/agent_texts.h"
#include "ui/diff/diff_view.h"
#include "ui/diff/line_composer.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fade_edges.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_header.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/tour_anchor.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/visible_part.h"
#include "ui/page/action_box.h"
#include "ui/page/agent_answer_diff.h"
#include "ui/page/diff_section.h"
#include "ui/page/local_checkout.h"
#include "ui/page/page_menu.h"
#include "ui/page/review_draft_strip.h"
#include "ui/page/stack_strip.h"
#include "ui/page/status_line.h"
#include "ui/page/page_lead.h"
#include "ui/page/triage_row.h"
#include "ui/pulls/merge_options_view.h"
#include "ui/pulls/reviewer_picker.h"
#include "ui/replies/next_step_footer.h"
#include "ui/replies/reply_box_view.h"
#include "ui/replies/saved_replies_button.h"
#include "ui/timeline/agent_answer_actions.h"
#include "ui/timeline/timeline_view.h"
#include "ui/workflows/checks_tab_view.h"
#include "workflows/checks_tab.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QShortcut>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

QCoro::Task<> reloadAfterMove(QPointer<ConversationData> data)
{
    if (data)
        co_await data->load();
}

QCoro::Task<> reloadChecks(QPointer<ConversationData> data)
{
    if (data)
        co_await data->reloadPull();
}

} // namespace

PullPage::PullPage(ConversationDetail::Services services, GHRepo repo, Conversation item, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_detail(new ConversationDetail(services, std::move(repo), std::move(item), this))
    , m_data(&m_detail->data())
    , m_choices(&m_detail->choices())
    , m_columnScroll(new QVariantAnimation(this))
{
    m_stackMove = new StackMove(
        services.session, services.repositories, services.opener, services.overlays,
        [data = QPointer<ConversationData>(m_data)] { return reloadAfterMove(data); }, this);
    auto* column = bareColumn(this, 0);

    m_strip = new StatusStrip([this](bool compact) { return stats(compact); });
    m_actions = new ActionBox(services.overlays, [this] { return moreMenu(); });
    column->addWidget(new PanelHeader(false, m_strip, m_actions));

    // The scroll area reaches 14 points past the column on both sides; its
    // content is padded back by as much, so shadows and hovers are not cut.
    m_scroll = new QScrollArea;
    m_scroll->setFrameStyle(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Tab stops on it, for the arrows and page keys to scroll the conversation.
    m_scroll->setAccessibleName(m_data->item().title);
    keepKeyFocusRingOver(m_scroll);
    // Before the content, whose diff keeps its keyboard row clear of the fades.
    fadeEdges(m_scroll, 22, 32);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(Spacing::wide, 26, Spacing::wide, 36);
    stack->setSpacing(0);
    // The column grows with the conversation in the pass that lays it out,
    // not a turn later, so what follows never overlaps a grown card.
    stack->setSizeConstraint(QLayout::SetMinimumSize);
    m_conversation = makeConversation();
    m_conversation->installEventFilter(this);
    stack->addWidget(m_conversation);
    QWidget* checks = makeChecks();
    stack->addWidget(checks);
    stack->addStretch(1);
    m_scroll->setWidget(content);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &PullPage::keepJump);
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_pinnedValue)
            m_pinnedJump.reset();
    });
    m_columnScroll->setDuration(300);
    m_columnScroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_columnScroll, &QVariantAnimation::valueChanged, bar,
        [bar](const QVariant& value) { bar->setValue(value.toInt()); });
    m_reviewSlot = new QWidget;
    m_reviewSlot->setLayout(new QVBoxLayout);
    m_reviewSlot->layout()->setContentsMargins(36, Spacing::ample, 36, 0);
    m_reviewSlot->hide();
    column->addWidget(m_reviewSlot);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(36 - 14, 0, 36 - 14, 0);
    body->addWidget(m_scroll);
    column->addLayout(body, 1);

    column->addWidget(makeBottom());

    m_detail->reviewerEditing().setReviewerPickerMaker([](std::shared_ptr<ReviewerChoice> choice) {
        auto* picker = new ReviewerPicker(*choice, 28);
        // The picker reads the choice for as long as it is shown.
        connect(picker, &QObject::destroyed, picker, [choice] {});
        return picker;
    });
    m_detail->merge().setMergeOptionsMaker(
        [](MergeChoice& choice, QStringList methods, bool offerAuto, std::optional<QString> branch) {
            return new MergeOptionsView(choice, std::move(methods), offerAuto, std::move(branch));
        });
    m_handledCommand = services.inbox.inboxCommand() ? std::optional(services.inbox.inboxCommand()->id) : std::nullopt;
    connect(&services.inbox, &Inbox::inboxCommandChanged, this, &PullPage::takeCommand);
    using Change = ConversationData::Change;
    ChangeCoalescer& changes = m_data->changes();
    PageChoices* choices = m_choices;
    bind(this, changes,
        Change::item | Change::pull | Change::gate | Change::checks | Change::checksLoaded | Change::reviews
            | Change::preview | Change::deps | Change::stack | Change::threads | Change::behindBy,
        [this] { refreshHeader(); });
    connect(choices, &PageChoices::tabChanged, this, &PullPage::refreshHeader);
    bind(this, changes,
        Change::item | Change::pull | Change::gate | Change::deps | Change::stack | Change::threads | Change::checks
            | Change::diff | Change::behindBy,
        [this] { refreshStatusLine(); });
    bind(this, changes,
        Change::diff | Change::loadError | Change::checks | Change::checksLoaded | Change::item | Change::pull,
        [this] { refreshBody(); });
    connect(choices, &PageChoices::tabChanged, this, &PullPage::refreshBody);
    bind(this, changes,
        Change::item | Change::comments | Change::reviews | Change::reviewComments | Change::pull | Change::diffKeys
            | Change::diff | Change::loadError | Change::threads,
        [this] { refreshTimeline(); });
    connect(&services.session, &Session::meChanged, this, &PullPage::refreshTimeline);
    bind(this, changes, Change::item | Change::pull | Change::reviews, [this] { refreshReviewers(); });
    connect(&services.session, &Session::meChanged, this, &PullPage::refreshReviewers);
    connect(&services.inbox, &Inbox::sendersChanged, this, &PullPage::refreshTimeline);
    for (auto changed : {&PageChoices::unfoldedChanged, &PageChoices::closedChanged, &PageChoices::openBotRunsChanged,
             &PageChoices::unfoldAllChanged})
        connect(choices, changed, this, &PullPage::refreshFolds);
    connect(&m_detail->ownTexts(), &OwnTexts::editingTextChanged, this, &PullPage::refreshFolds);
    connect(choices, &PageChoices::jumpToChanged, this, &PullPage::scrollToJump);
    connect(&changes, &ChangeCoalescer::changed, this, [this](ChangeCoalescer::Flags flags) {
        if ((flags & ChangeCoalescer::flagsOf(Change::pull)) && isVisible())
            markOnScreen();
        if (flags & ChangeCoalescer::flagsOf(Change::stack))
            refreshStack();
    });
    connect(&services.repositories, &Repositories::conversationsStored, this, &PullPage::takeNewerItem);
    connect(&services.inbox, &Inbox::waitingStored, this, &PullPage::takeNewerItem);
    connect(&services.missions, &MissionList::missionsChanged, this, &PullPage::followIssueMission);
    connect(&services.missions, &MissionList::missionsChanged, this, &PullPage::refreshAgentEntries);
    for (auto changed : {&MissionList::agentsChanged, &MissionList::agentIDChanged})
        connect(&services.missions, changed, this, &PullPage::refreshAgentChips);
    connect(&services.agentHelp, &AgentHelp::shellRunsChanged, this, [this](const QString& key) {
        if (key == agentKey())
            refreshAgentEntries();
    });
    if (ReviewDrafts* drafts = services.reviewDrafts)
        connect(drafts, &ReviewDrafts::jobsChanged, this, [this](const QString& key) {
            if (key == agentKey())
                refreshReviewDraft();
        });
    refreshReviewDraft();
    followIssueMission();
    refreshAgentEntries();
    tickAges();
}

void PullPage::tickAges()
{
    m_timeline->setNow(m_services.clock.now());
    m_services.clock.callAfter(60'000, this, [this] { tickAges(); });
}

PullPage::~PullPage() { clearOnScreen(); }

QWidget* PullPage::makeConversation()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("page-top"));
    auto* layout = bareColumn(column, 0);
    // A taller timeline grows the conversation at once, so the diff below
    // is placed after it rather than squeezed into the old height.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_timeline = new TimelineView;
    // The column's one scroll drives what the timeline and the diff build and paint.
    new VisiblePartFollower(m_scroll, m_timeline, *m_timeline);
    m_timeline->installEventFilter(this);
    layout->addWidget(m_timeline);
    m_triageLoads = new TriageLoads(m_services.session, m_services.actions, m_data->repo(), m_data->item(), this);
    m_triage = new TriageRow(*m_triageLoads, m_services.overlays);
    connect(
        m_triage, &TriageRow::editReviewersRequested, &m_detail->reviewerEditing(), &ReviewerEditing::editReviewers);
    connect(m_triage, &TriageRow::shapeChanged, this, &PullPage::placeTriage);
    refreshReviewers();
    Opener* opener = &m_services.opener;
    connect(m_timeline, &TimelineView::foldsChanged, this, &PullPage::takeFolds);
    connect(m_timeline, &TimelineView::linkActivated, this, [opener](const QString& link) { opener->openLink(link); });
    PageChoices* choices = m_choices;
    connect(m_timeline, &TimelineView::diffRequested, this, [choices] { choices->jump(PageChoices::pageDiff()); });
    OwnTexts* texts = &m_detail->ownTexts();
    m_timeline->setOwnSave([texts](OwnText what, QString text, QString previous) {
        return texts->save(std::move(text), what, std::move(previous));
    });
    connect(m_timeline, &TimelineView::ownDeleteRequested, texts, &OwnTexts::confirmDelete);
    connect(m_timeline, &TimelineView::contentHeightChanged, this, &PullPage::fitTimeline);
    AgentHelp* agentHelp = &m_services.agentHelp;
    connect(m_timeline, &TimelineView::allowRequested, agentHelp, &AgentHelp::allowAndRetry);
    connect(m_timeline, &TimelineView::sendToAgentRequested, this, &PullPage::sendCommentToAgent);
    const auto answerFooter = [this] {
        m_timeline->setAnswerFooter([this](const AgentEntry& answer) { return answerActions(answer); });
    };
    answerFooter();
    connect(choices, &PageChoices::openAgentDiffsChanged, this, &PullPage::refreshAgentDiffs);
    // Whether the work may be pushed is known once the pull request is.
    bind(this, m_data->changes(), ConversationData::Change::pull, answerFooter);
    connect(m_timeline, &TimelineView::lineCommentFocused, this, [choices](const GHReviewComment& comment) {
        choices->setFocusComment(comment);
        choices->jump(PageChoices::pageDiff());
    });
    refreshFolds();
    refreshTimeline();
    if (m_data->isPull()) {
        m_diffSection = new DiffSection({.data = *m_data,
                                            .choices = *m_choices,
                                            .writes = m_detail->diffWrites(),
                                            .replyBox = m_detail->replyBox(),
                                            .ownTexts = m_detail->ownTexts()},
            m_services.opener, m_services.overlays, m_services.clock);
        m_diffSection->setObjectName(QStringLiteral("page-diff"));
        connect(m_diffSection->view(), &DiffView::editorMade, this, &PullPage::addSavedReplies);
        m_diffSection->followVisiblePart(m_scroll);
        connect(m_diffSection, &DiffSection::scrollRequested, this, [this](int top, bool animated) {
            scrollColumnTo(m_diffSection->mapTo(m_scroll->widget(), QPoint(0, top)).y(), animated);
        });
        layout->addSpacing(26);
        layout->addWidget(m_diffSection);
    }
    return column;
}

void PullPage::refreshTimeline()
{
    const ConversationData& data = *m_data;
    m_timeline->setNow(m_services.clock.now());
    m_timeline->setRecords({.item = data.item(),
        .comments = data.comments(),
        .reviews = data.reviews(),
        .reviewComments = data.reviewComments(),
        .me = data.me(),
        .senders = m_services.inbox.senders(),
        .pull = data.pull(),
        .diffLoaded = !data.diff().isEmpty(),
        .diffKeys = data.diffKeys(),
        .loadError = data.loadError(),
        .threads = data.threads()});
    refreshAgentChips();
    fitTimeline();
}

QString PullPage::agentKey() const
{
    const Conversation& item = m_data->item();
    return item.repo + u'#' + QString::number(item.number);
}

void PullPage::refreshAgentEntries()
{
    MissionFace* mission = m_detail->itemMission();
    if (mission != m_agentMission) {
        disconnect(m_agentMissionWatch);
        m_agentMission = mission;
        if (mission)
            m_agentMissionWatch =
                connect(&mission->changes(), &ChangeCoalescer::changed, this, &PullPage::refreshAgentEntries);
    }
    m_timeline->setAgentEntries(agentEntries(
        m_services.agentHelp.shellRuns(agentKey()), mission ? std::optional(missionEntries(*mission)) : std::nullopt));
    refreshAgentDiffs();
    refreshAgentChips();
    fitTimeline();
}

namespace {

// Comments and reviews with text of someone other than `me`.
bool takesChip(const TimelineMessage& message, const QString& me)
{
    return (message.id.startsWith(u'c') || message.id.startsWith(u'r')) && !message.text.isEmpty()
        && message.author != me;
}

}

void PullPage::refreshAgentChips()
{
    const ConversationDetail& page = *m_detail;
    const MissionFace* mission = page.itemMission();
    const bool canStart = page.canStartMission();
    const QString login = m_data->me();
    QHash<QString, TimelineView::AgentChip> chips;
    for (const TimelineMessage& message : m_timeline->messages()) {
        if (!takesChip(message, login))
            continue;
        const bool sent = mission && mission->sentComments().contains(commentKey(message.author, message.when));
        if (sent || canStart)
            chips.insert(message.id, TimelineView::AgentChip{page.agentName(), sent});
    }
    m_timeline->setAgentChips(chips);
}

std::function<void()> PullPage::githubSettingsOpener() const
{
    return [navigation = &m_services.navigation, settings = m_services.settings] {
        if (settings)
            settings->setPane(SettingsPane::github);
        navigation->setSection(AppSection::settings);
        navigation->setShowWelcome(false);
    };
}

void PullPage::addSavedReplies(LineComposer* editor)
{
    editor->addControl(new SavedRepliesButton(
        QStringLiteral("line"), [editor] { return editor->draft(); },
        [editor](const QString& text) { editor->setDraft(text); }, m_services.savedReplies, m_services.overlays,
        githubSettingsOpener()));
}

void PullPage::sendCommentToAgent(const QString& messageId)
{
    if (!m_detail->canStartMission())
        return;
    const ConversationData& data = *m_data;
    for (const TimelineMessage& message : m_timeline->messages()) {
        if (message.id != messageId)
            continue;
        const Conversation& item = data.item();
        m_services.agentHelp.sendToAgent(workOnCommentPrompt(message.author, message.text, item.number, item.isPR),
            data.repo(), item, data.missionTarget(), data.me(),
            AgentHelp::Comment{commentKey(message.author, message.when), message.author});
        return;
    }
}

void PullPage::refreshReviewDraft()
{
    ReviewDrafts* drafts = m_services.reviewDrafts;
    const std::optional<ReviewDraftJob> job = drafts ? drafts->job(agentKey()) : std::nullopt;
    if (!job) {
        delete m_reviewStrip;
        m_reviewStrip = nullptr;
        m_reviewSlot->hide();
        return;
    }
    const bool finished = m_reviewStrip && m_reviewStrip->job().isRunning() && !job->isRunning();
    if (!m_reviewStrip) {
        m_reviewStrip = new ReviewDraftStrip(*job, m_data->item().number);
        m_reviewSlot->layout()->addWidget(m_reviewStrip);
        PageChoices* choices = m_choices;
        connect(m_reviewStrip, &ReviewDraftStrip::showRequested, choices,
            [choices] { choices->jump(PageChoices::pageDiff()); });
        connect(m_reviewStrip, &ReviewDraftStrip::dismissRequested, drafts,
            [drafts, key = agentKey()] { drafts->dismiss(key); });
    }
    m_reviewStrip->setJob(*job);
    m_reviewSlot->show();
    const auto* done = std::get_if<ReviewDraftJob::Done>(&job->state);
    if (!finished || !done)
        return;
    // The draft went into the stored reply draft; the open box takes it:
    // the comments, and the summary when the box is empty.
    const std::optional<ReplyDraft> stored = m_services.inbox.draft(m_data->item());
    if (!stored)
        return;
    ReplyBox& box = m_detail->replyBox();
    if (box.reply().trimmed().isEmpty())
        box.setReply(stored->reply);
    box.setPending(stored->pending);
    if (done->comments >= 1)
        m_choices->jump(PageChoices::pageDiff());
}

QWidget* PullPage::answerActions(const AgentEntry& answer)
{
    AgentPublish* publish = m_services.agentPublish;
    MissionFace* mission = answer.mission;
    if (answer.kind != AgentEntry::Kind::answer || !mission || !publish)
        return nullptr;
    PageChoices* choices = m_choices;
    auto* actions = new AgentAnswerActions(mission, *publish,
        {.answer = answer.text,
            .item = m_data->item(),
            // Only the answer of its mission's latest run shows and publishes the mission's work.
            .last = answer.last,
            .canPush = m_detail->canPushMission(*mission),
            .reload = [data = QPointer<ConversationData>(m_data)] { return reloadAfterMove(data); },
            .toggleDiff =
                [choices, id = answer.id] {
                    QSet<QString> open = choices->openAgentDiffs();
                    if (!open.remove(id))
                        open.insert(id);
                    choices->setOpenAgentDiffs(open);
                }});
    const auto follow = [actions, choices, id = answer.id] {
        actions->setDiffShown(choices->openAgentDiffs().contains(id));
    };
    follow();
    connect(choices, &PageChoices::openAgentDiffsChanged, actions, follow);
    return actions;
}

void PullPage::refreshAgentDiffs()
{
    const QSet<QString> open = m_agentMission ? m_choices->openAgentDiffs() : QSet<QString>();
    for (const QString& id : std::as_const(m_agentDiffs))
        if (!open.contains(id))
            m_timeline->setAnswerDiff(id, nullptr);
    for (const QString& id : open)
        if (!m_timeline->answerDiff(id))
            m_timeline->setAnswerDiff(id, new AgentAnswerDiff(*m_agentMission, m_services.clock));
    m_agentDiffs = open;
    fitTimeline();
}

void PullPage::refreshFolds()
{
    const PageChoices& choices = *m_choices;
    m_timeline->setFolds({.unfolded = choices.unfolded(),
        .closed = choices.closed(),
        .openBotRuns = choices.openBotRuns(),
        .unfoldAll = choices.unfoldAll(),
        .editingText = m_detail->ownTexts().editingText()});
    fitTimeline();
}

void PullPage::takeFolds(const TimelineFolds& folds)
{
    PageChoices* choices = m_choices;
    choices->setUnfolded(folds.unfolded);
    choices->setClosed(folds.closed);
    choices->setOpenBotRuns(folds.openBotRuns);
    choices->setUnfoldAll(folds.unfoldAll);
    m_detail->ownTexts().setEditingText(folds.editingText);
}

void PullPage::refreshReviewers()
{
    m_triageLoads->setItem(m_data->item());
    m_triage->setReviewers(m_detail->reviewerEditing().reviewers(), m_detail->reviewerEditing().canEditReviewers());
    m_triage->setLead(PageLead::of(m_data->item(), m_data->pull(), m_data->me(), m_services.clock.now()));
    placeTriage();
}

void PullPage::placeTriage()
{
    m_timeline->setHeadRow(m_triage);
    fitTimeline();
}

void PullPage::openInStack(qint64 number)
{
    spawn(m_stackMove->openStackPull(number), m_stackMove, QStringLiteral("opening a stacked pull request"));
}

void PullPage::refreshStack()
{
    delete m_stackStrip;
    m_stackStrip = nullptr;
    const QList<StackPull>& stack = m_data->stack();
    if (!stack.isEmpty()) {
        m_stackStrip = new StackStrip(stack, m_data->item().number);
        connect(m_stackStrip, &StackStrip::open, this, &PullPage::openInStack);
    }
    m_timeline->setTitleRow(m_stackStrip);
    if (m_stackStrip)
        m_stackStrip->show();
    fitTimeline();
}

void PullPage::fitTimeline() { m_timeline->setFixedHeight(int(std::ceil(m_timeline->contentHeight()))); }

void PullPage::scrollColumnTo(int top, bool animated)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int value = std::clamp(top, bar->minimum(), bar->maximum());
    m_columnScroll->stop();
    m_pinnedJump.reset();
    if (!animated || !isVisible()) {
        bar->setValue(value);
        return;
    }
    m_columnScroll->setStartValue(bar->value());
    m_columnScroll->setEndValue(value);
    m_columnScroll->start();
}

void PullPage::followIssueMission()
{
    disconnect(m_issueMissionWatch);
    const Conversation& item = m_data->item();
    if (MissionFace* mission =
            item.isPR ? nullptr : m_services.missions.missionForPull(m_data->repo().fullName, item.number))
        m_issueMissionWatch = connect(&mission->changes(), &ChangeCoalescer::changed, this, &PullPage::refreshHeader);
    refreshHeader();
}

void PullPage::followMission()
{
    const MissionFace* mission = m_detail->itemMission();
    QString followed;
    if (mission) {
        const bool live = mission->status().is(MissionFace::Status::Kind::preparing)
            || mission->status().is(MissionFace::Status::Kind::running);
        followed = mission->id().toString(QUuid::WithoutBraces) + QStringLiteral("·")
            + (live ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (followed == m_missionFollowed)
        return;
    m_missionFollowed = followed;
    if (followed.isEmpty()) {
        m_missionFollow.cancel();
        return;
    }
    ConversationDetail* page = m_detail;
    m_missionFollow.start([page](Cancellation cancel) { return page->followMissionDiff(cancel); });
}

void PullPage::tickMission()
{
    followMission();
    if (m_missionShown || m_detail->runningMission())
        refreshStrip();
    QPointer<PullPage> self(this);
    m_services.clock.callAfter(1000, this, [self, turn = m_tickTurn] {
        if (self && self->isVisible() && self->m_tickTurn == turn)
            self->tickMission();
    });
}

QWidget* PullPage::makeChecks()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("checks"));
    auto* layout = bareColumn(pane, 0);
    auto* back = new PlainButton(0);
    back->add(new KitLabel(QStringLiteral("← conversation"), {.size = TypeScale::detail.size, .colour = Palette::dim}));
    attachTip(back, QStringLiteral("Back to the conversation"), QStringLiteral("v"));
    PageChoices* choices = m_choices;
    connect(back, &QAbstractButton::clicked, this, [choices] { choices->jump(PageChoices::pageTop()); });
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addSpacing(Spacing::broad);
    m_checksPane = pane;
    return pane;
}

QWidget* PullPage::makeBottom()
{
    auto* bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("page-bottom"));
    auto* column = new QVBoxLayout(bottom);
    column->setContentsMargins(36, 0, 36, Spacing::ample);
    column->setSpacing(0);
    m_statusLine = new StatusLine;
    column->addWidget(m_statusLine);
    m_footer = new NextStepFooter(m_services.overlays, m_services.features, nextStepVerbs());
    m_footer->hide();
    column->addWidget(m_footer);
    column->addSpacing(Spacing::tight);
    ReplyBox& box = m_detail->replyBox();
    m_replyBox = new ReplyBoxView(box, m_services.savedReplies, m_services.overlays, githubSettingsOpener());
    m_replyBox->setObjectName(QStringLiteral("tour.reply"));
    tourAnchor(m_replyBox, QStringLiteral("tour.reply"));
    column->addWidget(m_replyBox);
    // The saved replies open from anywhere on the page.
    auto* replies = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+R")), this);
    replies->setContext(Qt::WidgetWithChildrenShortcut);
    connect(replies, &QShortcut::activated, &box, &ReplyBox::askForSavedReplies);
    return bottom;
}

NextStepVerbs PullPage::nextStepVerbs()
{
    QPointer<PullPage> self(this);
    MergeControls* merge = &m_detail->merge();
    ReviewerEditing* reviewers = &m_detail->reviewerEditing();
    const ConversationData* data = m_data;
    PageChoices* choices = m_choices;
    StackMove* move = m_stackMove;
    NextStepVerbs verbs;
    verbs.openPull = [self](qint64 number) {
        if (self)
            self->openInStack(number);
    };
    verbs.update = [merge] { merge->updateAction(); };
    verbs.openCheckout = [self](const std::optional<QString>& name) {
        if (!self)
            return;
        std::optional<LocalApp> app;
        for (const LocalApp& installed : LocalApp::installed())
            if (name && installed.name == *name)
                app = installed;
        self->openCheckout(app);
    };
    verbs.pickReviewers = [reviewers] { reviewers->editReviewers(); };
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

NextStepPage PullPage::nextStepPage() const
{
    const ConversationData& data = *m_data;
    const std::optional<LocalApp> app = LocalApp::preferred();
    return {.item = data.item(),
        .repo = data.repo(),
        .pull = data.pull(),
        .canUpdate = data.canUpdateBranch(),
        .hasDiff = !data.diff().isEmpty(),
        .preferredApp = app ? std::optional(app->name) : std::nullopt};
}

bool PullPage::showsChecks() const { return m_choices->tab() == PageChoices::Tab::checks; }

PageStats::Facts PullPage::statFacts() const
{
    QStringList texts;
    for (const MergeGate::Blocker& blocker : m_data->blockers())
        texts << blocker.text;
    return {.item = m_data->item(),
        .pull = m_data->pull(),
        .gate = m_data->gate(),
        .checks = m_data->checks(),
        .checksLoaded = m_data->checksLoaded(),
        .reviews = m_data->reviews(),
        .blockerTexts = texts,
        .blocked = m_data->hardBlocked(),
        .me = m_data->me(),
        .checksTab = showsChecks()};
}

QList<StatusStrip::Item> PullPage::stats(bool compact) const
{
    const PageStats::Facts facts = statFacts();
    PageChoices* choices = m_choices;
    QList<StatusStrip::Item> items{{PageStats::status(facts, compact), {}}};
    if (facts.item.isPR) {
        std::function<void()> toggle;
        if (facts.checksLoaded)
            toggle = [choices] { choices->toggleTab(); };
        items << StatusStrip::Item{PageStats::checks(facts, compact), toggle};
        items << StatusStrip::Item{PageStats::reviews(facts, compact), {}};
    } else {
        items << StatusStrip::Item{PageStats::comments(facts.item.comments), {}};
    }
    // A preview opens only as an https address.
    if (const std::optional<QString>& preview = m_data->preview()) {
        const QUrl url(*preview, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QStringLiteral("https"))
            items << StatusStrip::Item{PageStats::preview(url, compact), [url] { UrlOpener::open(url); }};
    }
    // A running mission's time goes on and leads to its latest work; an
    // issue's mission that is not running shows its status and opens it.
    if (MissionFace* running = m_detail->runningMission())
        items << StatusStrip::Item{
            PageStats::working(running->agent().id, running->startedAt(), m_services.clock.now()),
            [choices = m_choices, mission = QPointer<MissionFace>(running)] {
                if (!mission)
                    return;
                const QList<AgentEntry> entries = missionEntries(*mission);
                const auto work = std::find_if(entries.crbegin(), entries.crend(),
                    [](const AgentEntry& entry) { return entry.kind == AgentEntry::Kind::work; });
                if (work != entries.crend())
                    choices->jump(work->id);
            }};
    else if (!facts.item.isPR)
        if (MissionFace* found = m_services.missions.missionForPull(m_data->repo().fullName, facts.item.number))
            if (!found->status().is(MissionFace::Status::Kind::preparing)
                && !found->status().is(MissionFace::Status::Kind::running)) {
                MissionList* missions = &m_services.missions;
                Navigation* navigation = &m_services.navigation;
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

HeaderActions::Facts PullPage::headerFacts() const
{
    const Conversation& item = m_data->item();
    HeaderActions::IssueMission mission = HeaderActions::IssueMission::none;
    if (!item.isPR)
        if (const MissionFace* found = m_services.missions.missionForPull(m_data->repo().fullName, item.number))
            mission = found->status().is(MissionFace::Status::Kind::preparing)
                    || found->status().is(MissionFace::Status::Kind::running)
                ? HeaderActions::IssueMission::live
                : HeaderActions::IssueMission::finished;
    return {.item = item,
        .repo = m_data->repo(),
        .pull = m_data->pull(),
        .gate = m_data->gate(),
        .behindBy = m_data->behindBy(),
        .base = m_data->baseBranch(),
        .canMerge = m_data->canMerge(),
        .canUpdate = m_data->canUpdateBranch(),
        .canSetDraft = m_data->canSetDraft(),
        .missionsGated = m_services.navigation.isComingSoon(AppSection::missions),
        .mission = mission};
}

void PullPage::refreshStrip()
{
    m_strip->refresh();
    m_missionShown = m_detail->runningMission() != nullptr;
}

void PullPage::refreshHeader()
{
    refreshStrip();
    m_actions->setActions(HeaderActions::build(headerFacts()), [this](const QString& id) { runAction(id); });
}

void PullPage::runAction(const QString& id)
{
    MergeControls& merge = m_detail->merge();
    PullActions& actions = m_services.actions;
    const Conversation item = m_data->item();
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
        m_detail->startMission();
    else if (id == QStringLiteral("close"))
        m_detail->closeItem();
    else if (id == QStringLiteral("revert"))
        merge.revertAction();
    else if (id == QStringLiteral("reopen"))
        spawn(actions.reopen(item), &actions, QStringLiteral("reopening a conversation"));
}

QList<DropItem> PullPage::moreMenu() const
{
    const ConversationData& data = *m_data;
    const Conversation item = data.item();
    const std::optional<GHPull>& pull = data.pull();
    const std::optional<QString> head =
        pull && pull->head.repo ? std::optional(pull->head.repo->fullName) : std::nullopt;
    const std::optional<QString> folder = pullCheckoutPath(data.repo().fullName, item.number);
    const PageMenu::Facts facts{.item = item,
        .pull = pull,
        .unfoldAll = m_choices->unfoldAll(),
        .messages = int(m_timeline->messages().size()),
        .canSetDraft = data.canSetDraft(),
        .apps = pull && item.state == QStringLiteral("open") ? LocalApp::installed() : QList<LocalApp>(),
        .fork = LocalCheckout::isFork(head, data.repo().fullName),
        .hasCheckout = folder && QFileInfo::exists(*folder + QStringLiteral("/.git"))};
    ReviewDrafts* drafts = m_services.reviewDrafts;
    const std::optional<Agent> reviewer = drafts ? drafts->reviewAgent() : std::nullopt;
    const std::optional<ReviewDraftJob> review = drafts ? drafts->job(data.key()) : std::nullopt;
    PageMenu::Review reviewFacts{
        .agent = reviewer ? std::optional(reviewer->name) : std::nullopt, .running = review && review->isRunning()};

    Overlays* overlays = &m_services.overlays;
    Inbox* inbox = &m_services.inbox;
    ModelClock* clock = &m_services.clock;
    QPointer<PullPage> self(const_cast<PullPage*>(this));
    PageMenu::Actions actions;
    actions.openOnGitHub = [url = item.url] { openExternal(url); };
    actions.copyLink = [overlays, url = item.url] {
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(url);
        overlays->showToast(QStringLiteral("Copied the link"));
    };
    actions.toggleUnfold = [choices = QPointer<PageChoices>(m_choices)] {
        if (!choices)
            return;
        choices->setUnfoldAll(!choices->unfoldAll());
        choices->setUnfolded({});
        choices->setClosed({});
    };
    actions.snoozeTomorrow = [inbox, clock, item] { inbox->hide(item, snoozeDate(clock->now())); };
    actions.snoozeNextWeek = [inbox, clock, item] { inbox->hide(item, snoozeWeekDate(clock->now())); };
    actions.done = [inbox, item] { inbox->hide(item, std::nullopt); };
    actions.copyBranch = [overlays, branch = pull ? pull->head.ref : QString()] {
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(branch);
        overlays->showToast(QStringLiteral("Copied ") + branch);
    };
    actions.convertToDraft = [merge = QPointer<MergeControls>(&m_detail->merge())] {
        if (merge)
            spawn(merge->setDraft(true), merge, QStringLiteral("converting a pull request to a draft"));
    };
    actions.checkout = [self](const std::optional<LocalApp>& app) {
        if (self)
            self->openCheckout(app);
    };
    actions.removeCheckout = [self] {
        if (self)
            Q_EMIT self->checkoutRemovalWanted(self->m_data->item(), self->m_data->repo());
    };
    actions.draftReview = [self, drafts, reviewer] {
        if (self && drafts && reviewer)
            drafts->start(self->m_data->item(), self->m_data->repo(), *reviewer, self->m_data->diff());
    };
    return PageMenu::build(facts, actions, reviewFacts);
}

void PullPage::openCheckout(const std::optional<LocalApp>& app)
{
    const std::optional<GHPull>& pull = m_data->pull();
    const std::optional<QString> head =
        pull && pull->head.repo ? std::optional(pull->head.repo->fullName) : std::nullopt;
    Overlays* overlays = &m_services.overlays;
    QPointer<PullPage> self(this);
    LocalCheckout::open(
        head, m_data->repo().fullName, app,
        [overlays](const ConfirmRequest& card) { overlays->setConfirm(std::make_shared<ConfirmRequest>(card)); },
        [self, app] {
            if (self)
                Q_EMIT self->checkoutWanted(
                    self->m_data->item(), self->m_data->repo(), app, LocalCheckout::changedFiles(self->m_data->diff()));
        });
}

void PullPage::takeCommand()
{
    const std::optional<InboxCommand>& command = m_services.inbox.inboxCommand();
    if (!command || command->id == m_handledCommand)
        return;
    m_handledCommand = command->id;
    if (isVisible())
        m_detail->handleCommand(command->key);
}

void PullPage::takeNewerItem()
{
    const QString key = m_data->key();
    for (const Conversation& listed : m_services.repositories.conversations())
        if (listed.key() == key)
            m_data->setItem(listed);
    for (const InboxItem& waiting : m_services.inbox.allWaiting())
        if (waiting.item.key() == key)
            m_data->setItem(waiting.item);
}

void PullPage::refreshStatusLine()
{
    const Conversation& item = m_data->item();
    StatusLine::Content content;
    const std::optional<MergeGate>& gate = m_data->gate();
    const std::optional<GHPull>& pull = m_data->pull();
    if (item.state == QStringLiteral("open") && gate && !gate->queued && gate->removedBecause)
        content.leftQueue = gate->removedBecause;
    // The blockers show with their next steps instead of the hint; a removal
    // from the merge queue shows alone.
    const QList<MergeGate::Blocker> blockers = content.leftQueue ? QList<MergeGate::Blocker>{} : m_data->blockers();
    if (blockers.isEmpty() && item.isPR && pull && !m_data->canMerge()) {
        content.hint = mergeStateHint(item, m_data->repo(), *pull, gate);
        content.merged = mergeStateHintIsMerged(item, *pull);
    }
    m_statusLine->show(content);
    m_stackMove->setPage(item, m_data->repo(), pull);
    m_footer->setBlockers(blockers, nextStepPage());
}

void PullPage::refreshBody()
{
    const bool checks = showsChecks();
    m_conversation->setVisible(!checks);
    m_checksPane->setVisible(checks);
    refreshChecks(checks);
}

void PullPage::refreshChecks(bool shown)
{
    if (!shown) {
        delete m_checksTab;
        delete m_checksState;
        m_checksTab = nullptr;
        m_checksState = nullptr;
        return;
    }
    if (!m_checksState) {
        const ChecksTab::Services services{m_services.session, m_services.actions, m_services.clock,
            m_services.navigation, m_services.composer, m_services.gitHubStatus};
        m_checksState = new ChecksTab(
            services, [data = QPointer<ConversationData>(m_data)] { return reloadChecks(data); }, this);
        m_checksTab = new ChecksTabView(*m_checksState, m_services.session);
        m_checksPane->layout()->addWidget(m_checksTab);
    }
    m_checksState->setPage(m_data->repo(), m_data->item(), m_data->pull(), m_data->checks(), m_data->checksLoaded());
}

void PullPage::scrollToJump()
{
    m_pinnedJump = m_choices->takeJump();
    keepJump();
}

void PullPage::keepJump()
{
    if (!m_pinnedJump)
        return;
    // A message just opened has grown the column: lay it out before measuring.
    m_scroll->widget()->layout()->activate();
    std::optional<int> top;
    if (*m_pinnedJump == QStringLiteral("page-top"))
        top = m_conversation->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
    else if (*m_pinnedJump == QStringLiteral("page-diff") && m_diffSection)
        top = m_diffSection->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
    else if (const std::optional<QRectF> frame = m_timeline->frameOf(QStringLiteral("msg-") + *m_pinnedJump)) {
        const int at = m_timeline->viewport()->mapTo(m_scroll->widget(), frame->topLeft().toPoint()).y();
        top = std::max(0, at - int(m_scroll->viewport()->height() * 0.12));
    }
    if (!top) {
        m_pinnedJump.reset();
        return;
    }
    m_columnScroll->stop();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    m_pinnedValue = std::clamp(*top, bar->minimum(), bar->maximum());
    bar->setValue(*top);
}

bool PullPage::eventFilter(QObject* watched, QEvent* event)
{
    // The timeline lays itself out again in its own resize handling, after this filter.
    if (watched == m_timeline && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &PullPage::fitTimeline, Qt::QueuedConnection);
    // The conversation changed size: the scrolled column follows in the same
    // turn, so scrolling to what grew is never held short by the old height.
    if (watched == m_conversation && event->type() == QEvent::LayoutRequest) {
        m_conversation->layout()->activate();
        m_scroll->widget()->layout()->activate();
    }
    return QWidget::eventFilter(watched, event);
}

void PullPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    markOnScreen();
    if (!m_data->isRunning())
        m_detail->start();
    ++m_tickTurn;
    tickMission();
}

void PullPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    clearOnScreen();
    m_detail->stop();
    m_missionFollow.cancel();
    m_missionFollowed.clear();
}

void PullPage::markOnScreen()
{
    const std::optional<GHPull>& pull = m_data->pull();
    Navigation::OnScreen shown{.repo = m_data->repo(), .item = m_data->item()};
    if (pull) {
        shown.head = pull->head.ref;
        shown.fork = LocalCheckout::isFork(
            pull->head.repo ? std::optional(pull->head.repo->fullName) : std::nullopt, m_data->repo().fullName);
    }
    m_services.navigation.setOnScreen(shown);
}

void PullPage::clearOnScreen()
{
    const std::optional<Navigation::OnScreen>& shown = m_services.navigation.onScreen();
    if (shown && shown->item.key() == m_data->item().key())
        m_services.navigation.setOnScreen(std::nullopt);
}
