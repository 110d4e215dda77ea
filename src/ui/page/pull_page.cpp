/*
 * Builds the page of one issue or pull request and keeps its views in step with the data behind
 * it. ConversationDetail holds the data and the reader's choices; their change signals call the
 * refresh methods, which hand a view its whole current state rather than a difference. User
 * actions go the other way, from a view's signal into the choices or services, and come back as a
 * change. Showing the page starts loading and a one-second tick, and hiding it stops both. Since
 * the timeline does not scroll by itself, whatever may alter its height ends in fitTimeline().
 */
#include "ui/page/pull_page.h"

#include "agenthelp/review_drafts.h"
#include "agents/mission_face.h"
#include "compose/triage_loads.h"
#include "core/spawn.h"
#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "pulls/writes/pull_actions.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/merge_controls.h"
#include "pulls/page/page_choices.h"
#include "pulls/page/reviewer_editing.h"
#include "agenthelp/agent_help.h"
#include "pulls/replies/own_texts.h"
#include "pulls/replies/reply_box.h"
#include "pulls/replies/stack_move.h"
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
#include "ui/page/column_scroll.h"
#include "ui/page/github_settings_opener.h"
#include "ui/page/page_agent_wiring.h"
#include "ui/page/diff_section.h"
#include "ui/page/local_checkout.h"
#include "ui/page/review_draft_strip.h"
#include "ui/page/stack_strip.h"
#include "ui/page/page_lead.h"
#include "ui/page/triage_row.h"
#include "ui/pulls/merge_options_view.h"
#include "ui/pulls/reviewer_picker.h"
#include "ui/replies/saved_replies_button.h"
#include "ui/timeline/timeline_view.h"
#include "ui/workflows/checks_tab_view.h"
#include "workflows/checks_tab.h"

#include <QBoxLayout>
#include <QShortcut>
#include <QScrollArea>
#include <QUuid>

#include <cmath>

namespace {

// Run after an action elsewhere has finished, by which time the page may be gone. The QPointer is
// then null and the coroutine ends without loading.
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

// `repo` and `item` are moved into the detail object, so later code reads them back through
// m_data. The views are built before the data's change signals are connected, because the handlers
// use those views without testing for null.
PullPage::PullPage(ConversationDetail::Services services, GHRepo repo, Conversation item, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_detail(new ConversationDetail(services, std::move(repo), std::move(item), this))
    , m_data(&m_detail->data())
    , m_choices(&m_detail->choices())
{
    m_stackMove = new StackMove(
        services.session, services.repositories, services.opener, services.overlays,
        [data = QPointer<ConversationData>(m_data)] { return reloadAfterMove(data); }, this);
    auto* column = bareColumn(this, 0);

    // The callback reads m_timeline, which makeConversation() creates further down, so the heading
    // must not ask for the count while it is being constructed.
    m_heading = new PageHeading(
        services, *m_detail, [this] { return int(m_timeline->messages().size()); }, this);
    connect(m_heading, &PageHeading::checkoutWanted, this, &PullPage::checkoutWanted);
    connect(m_heading, &PageHeading::checkoutRemovalWanted, this, &PullPage::checkoutRemovalWanted);
    column->addWidget(new PanelHeader(false, m_heading->strip(), m_heading->actions()));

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
    // Lets eventFilter() see the layout requests of the conversation, which it answers at once.
    m_conversation->installEventFilter(this);
    stack->addWidget(m_conversation);
    // Both panes sit in the same stack, and refreshBody() shows one and hides the other.
    QWidget* checks = makeChecks();
    stack->addWidget(checks);
    stack->addStretch(1);
    m_scroll->setWidget(content);
    // Has to follow makeConversation(), which sets the timeline and, for a pull request, the diff
    // section passed here.
    m_columnScroll = new ColumnScroll(
        *m_scroll, {.conversation = m_conversation, .timeline = m_timeline, .diff = m_diffSection}, this);
    // An empty holder for the review draft strip, hidden until refreshReviewDraft() has a job to
    // show. It lies outside the scroll area, so the strip stays in view while the conversation
    // scrolls.
    m_reviewSlot = new QWidget;
    m_reviewSlot->setLayout(new QVBoxLayout);
    m_reviewSlot->layout()->setContentsMargins(36, Spacing::ample, 36, 0);
    m_reviewSlot->hide();
    column->addWidget(m_reviewSlot);
    auto* body = new QVBoxLayout;
    // The side margin of 36 less the 14 points of overhang leaves 22; the content's own padding
    // then brings its edge back in line with the review slot at 36.
    body->setContentsMargins(36 - 14, 0, 36 - 14, 0);
    body->addWidget(m_scroll);
    column->addLayout(body, 1);

    m_foot = new PageFoot(services, *m_detail, *m_stackMove,
        {.openPull = [this](qint64 number) { openInStack(number); },
            .openCheckout = [this](const std::optional<LocalApp>& app) { m_heading->openCheckout(app); }});
    connect(m_foot, &PageFoot::resolveWanted, this, &PullPage::resolveWanted);
    column->addWidget(m_foot);
    // The saved replies open from anywhere on the page.
    auto* replies = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+R")), this);
    // The shortcut works while the focus is on the page or one of its children, and leaves the
    // keys alone when it is elsewhere in the window.
    replies->setContext(Qt::WidgetWithChildrenShortcut);
    connect(replies, &QShortcut::activated, &m_detail->replyBox(), &ReplyBox::askForSavedReplies);

    // The empty lambda on `destroyed` owns a copy of the shared pointer. It lives as long as the
    // connection, so the choice is released when the picker goes, not when this maker returns.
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
    // A command already present when the page is built counts as handled; otherwise a new page
    // would act on a key press meant for an earlier one.
    m_handledCommand = services.inbox.inboxCommand() ? std::optional(services.inbox.inboxCommand()->id) : std::nullopt;
    connect(&services.inbox, &Inbox::inboxCommandChanged, this, &PullPage::takeCommand);
    using Change = ConversationData::Change;
    ChangeCoalescer& changes = m_data->changes();
    PageChoices* choices = m_choices;
    bind(this, changes,
        Change::diff | Change::loadError | Change::checks | Change::checksLoaded | Change::item | Change::pull,
        [this] { refreshBody(); });
    // These flags match the fields refreshTimeline() passes on, so a field added there needs its
    // flag here. The login and the senders change outside ConversationData and have their own
    // connections below.
    bind(this, changes,
        Change::item | Change::comments | Change::reviews | Change::reviewComments | Change::pull | Change::diffKeys
            | Change::diff | Change::loadError | Change::threads,
        [this] { refreshTimeline(); });
    connect(&services.session, &Session::meChanged, this, &PullPage::refreshTimeline);
    bind(this, changes, Change::item | Change::pull | Change::reviews, [this] { refreshReviewers(); });
    connect(&services.session, &Session::meChanged, this, &PullPage::refreshReviewers);
    connect(&services.inbox, &Inbox::sendersChanged, this, &PullPage::refreshTimeline);
    using Choice = PageChoices::Change;
    // In this order: the tab is built, and its folds set, before a jump scrolls in it.
    watch(this, choices->changes(), Choice::tab, [this] { refreshBody(); });
    watch(this, choices->changes(), Choice::unfolded | Choice::closed | Choice::openBotRuns | Choice::unfoldAll,
        [this] { refreshFolds(); });
    // The text being edited is handed to the timeline along with the folds, so it shares their
    // refresh.
    connect(&m_detail->ownTexts(), &OwnTexts::editingTextChanged, this, &PullPage::refreshFolds);
    watch(this, choices->changes(), Choice::jumpTo, [this] { scrollToJump(); });
    // The on-screen entry carries the head branch and fork flag, which are known once the pull
    // request arrives, so it is written again then. A hidden page must not do this, as it would
    // overwrite the entry of the page that is showing.
    connect(&changes, &ChangeCoalescer::changed, this, [this](ChangeCoalescer::Flags flags) {
        if ((flags & ChangeCoalescer::flagsOf(Change::pull)) && isVisible())
            markOnScreen();
        if (flags & ChangeCoalescer::flagsOf(Change::stack))
            refreshStack();
    });
    connect(&services.repositories, &Repositories::conversationsStored, this, &PullPage::takeNewerItem);
    connect(&services.inbox, &Inbox::waitingStored, this, &PullPage::takeNewerItem);
    // The service can be absent, and its signal covers the jobs of other conversations too, hence
    // the comparison of keys.
    if (ReviewDrafts* drafts = services.reviewDrafts)
        connect(drafts, &ReviewDrafts::jobsChanged, this, [this](const QString& key) {
            if (key == m_agents->agentKey())
                refreshReviewDraft();
        });
    // Picks up a job that began before this page existed. It needs m_agents, which
    // makeConversation() has set by now.
    refreshReviewDraft();
    m_agents->refreshEntries();
    tickAges();
}

// Each run books the next one 60 seconds later, so this is called once, from the constructor; a
// second call would start a second chain.
void PullPage::tickAges()
{
    m_timeline->setNow(m_services.clock.now());
    m_services.clock.callAfter(60'000, this, [this] { tickAges(); });
}

// Without this, navigation would go on naming an item whose page no longer exists.
PullPage::~PullPage() { clearOnScreen(); }

// The order inside matters. refreshReviewers() uses m_triageLoads and m_triage, and
// refreshTimeline() uses m_agents, so each of these is created before the first call that needs
// it. The diff section comes last, below the timeline.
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
    // fitTimeline() must run again after a change of width, as text that wraps differently changes
    // the height; eventFilter() watches for the resize.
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
    m_agents = new PageAgentWiring(m_services, *m_detail, *m_timeline,
        {.reload = [data = QPointer<ConversationData>(m_data)] { return reloadAfterMove(data); },
            .fit = [this] { fitTimeline(); }},
        this);
    // The comment is set before the jump, so it is already in place when the jump is carried out.
    connect(m_timeline, &TimelineView::lineCommentFocused, this, [choices](const GHReviewComment& comment) {
        choices->setFocusComment(comment);
        choices->jump(PageChoices::pageDiff());
    });
    refreshFolds();
    refreshTimeline();
    // An issue has no diff, so m_diffSection is not built for it and code using it has to allow
    // for that.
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
        // `top` is measured inside the diff section and is converted to the scrolled content: with
        // the section 900 points down, a top of 40 scrolls to 940. The content widget and
        // m_columnScroll are set later in the constructor, so both are looked up when the signal
        // arrives.
        connect(m_diffSection, &DiffSection::scrollRequested, this, [this](int top, bool animated) {
            m_columnScroll->scrollTo(m_diffSection->mapTo(m_scroll->widget(), QPoint(0, top)).y(), animated);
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
    // The full set of records goes over each time, and the timeline works from that alone. An
    // empty diff counts as not loaded.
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
    m_agents->refreshChips();
    fitTimeline();
}

// The button reads and replaces the draft through two callbacks. They hold a plain pointer to the
// editor, so the button must not outlive it.
void PullPage::addSavedReplies(LineComposer* editor)
{
    editor->addControl(new SavedRepliesButton(
        QStringLiteral("line"), [editor] { return editor->draft(); },
        [editor](const QString& text) { editor->setDraft(text); }, m_services.savedReplies, m_services.overlays,
        githubSettingsOpener(m_services.navigation, m_services.settings)));
}

// Brings the strip in line with the current job: removed when there is none, created on first
// sight, updated otherwise. When a running job ends well, its result is also moved into the open
// reply box.
void PullPage::refreshReviewDraft()
{
    ReviewDrafts* drafts = m_services.reviewDrafts;
    const std::optional<ReviewDraftJob> job = drafts ? drafts->job(m_agents->agentKey()) : std::nullopt;
    if (!job) {
        delete m_reviewStrip;
        m_reviewStrip = nullptr;
        m_reviewSlot->hide();
        return;
    }
    // Worked out before setJob() replaces the strip's old job. It is true just for the step from
    // running to ended, so later signals do not fill the box again, and a job that had already
    // ended when the strip was made is not taken over either.
    const bool finished = m_reviewStrip && m_reviewStrip->job().isRunning() && !job->isRunning();
    if (!m_reviewStrip) {
        m_reviewStrip = new ReviewDraftStrip(*job, m_data->item().number);
        m_reviewSlot->layout()->addWidget(m_reviewStrip);
        PageChoices* choices = m_choices;
        connect(m_reviewStrip, &ReviewDraftStrip::showRequested, choices,
            [choices] { choices->jump(PageChoices::pageDiff()); });
        connect(m_reviewStrip, &ReviewDraftStrip::dismissRequested, drafts,
            [drafts, key = m_agents->agentKey()] { drafts->dismiss(key); });
    }
    m_reviewStrip->setJob(*job);
    m_reviewSlot->show();
    // Null when the job ended in a state other than Done, in which case there is no draft to take.
    const auto* done = std::get_if<ReviewDraftJob::Done>(&job->state);
    if (!finished || !done)
        return;
    // The draft went into the stored reply draft; the open box takes it:
    // the comments, and the summary when the box is empty.
    const std::optional<ReplyDraft> stored = m_services.inbox.draft(m_data->item());
    if (!stored)
        return;
    ReplyBox& box = m_detail->replyBox();
    // Text the user has typed is kept, while whitespace alone counts as empty. The pending
    // comments are set in either case.
    if (box.reply().trimmed().isEmpty())
        box.setReply(stored->reply);
    box.setPending(stored->pending);
    if (done->comments >= 1)
        m_choices->jump(PageChoices::pageDiff());
}

// The opposite direction of takeFolds(). Both handle the same five values, so a new kind of fold
// must be added to both, or it would be lost on the way.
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

// Refreshes the whole triage row: the item behind its loads, the reviewers with the right to edit
// them, and the lead line. The row may change its height, so it is placed again at the end.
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
    // The move is a coroutine and a slot cannot wait for it, so it is spawned with m_stackMove as
    // its context.
    spawn(m_stackMove->openStackPull(number), m_stackMove, QStringLiteral("opening a stacked pull request"));
}

void PullPage::refreshStack()
{
    // The strip is rebuilt rather than updated. With an empty stack the pointer stays null, and
    // passing that to setTitleRow() takes the row away.
    delete m_stackStrip;
    m_stackStrip = nullptr;
    const QList<StackPull>& stack = m_data->stack();
    if (!stack.isEmpty()) {
        m_stackStrip = new StackStrip(stack, m_data->item().number);
        connect(m_stackStrip, &StackStrip::open, this, &PullPage::openInStack);
    }
    m_timeline->setTitleRow(m_stackStrip);
    // Qt does not show a child by itself when it is added to a parent that is already visible.
    if (m_stackStrip)
        m_stackStrip->show();
    fitTimeline();
}

// Rounded up so the last line is not clipped: a content height of 812.3 gives 813. A new height
// causes a resize, which makes eventFilter() queue another fit; once the height is the same, no
// resize follows and the cycle ends.
void PullPage::fitTimeline() { m_timeline->setFixedHeight(int(std::ceil(m_timeline->contentHeight()))); }

// Called every second, so it must do nothing while nothing has changed. The mission is reduced to
// a string of its id and whether it is live, for example "<id>·true", and the follow-up starts
// again when that differs. A mission that ends changes to "<id>·false" and so gets one more run.
// An empty string means there is no mission.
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
    m_heading->tick();
    QPointer<PullPage> self(this);
    // The turn number keeps a single chain alive. If the page is hidden and shown again within a
    // second, the waiting callback still holds turn 4 while showEvent() has moved on to 5, so the
    // old chain ends there. A hidden page ends its chain the same way, through the visibility
    // test.
    m_services.clock.callAfter(1000, this, [self, turn = m_tickTurn] {
        if (self && self->isVisible() && self->m_tickTurn == turn)
            self->tickMission();
    });
}

// Builds just the frame with its back button. The checks tab itself is added by refreshChecks()
// when it is first needed.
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

bool PullPage::showsChecks() const { return m_choices->tab() == PageChoices::Tab::checks; }

void PullPage::takeCommand()
{
    const std::optional<InboxCommand>& command = m_services.inbox.inboxCommand();
    if (!command || command->id == m_handledCommand)
        return;
    // Marked as handled even when the page is hidden, so an old command does not run when the page
    // is shown later.
    m_handledCommand = command->id;
    if (isVisible())
        m_detail->handleCommand(command->key);
}

// Looks for this item by key in both stores after either has changed. The waiting list comes
// second, so its copy is the last one handed over when both have the item.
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
        // The view goes first because it was built on a reference to the state object. Both are
        // dropped on leaving the tab and made afresh on the next visit.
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
    // Runs for a new and an existing tab alike, so this one call brings both up to date.
    m_checksState->setPage(m_data->repo(), m_data->item(), m_data->pull(), m_data->checks(), m_data->checksLoaded());
}

void PullPage::scrollToJump()
{
    // Taking a jump clears it, which comes back a turn later: the jump stays pinned.
    if (!m_choices->jumpTo())
        return;
    // A copy rather than a reference, because takeJump() may change the set and the comparison
    // below needs the earlier one.
    const QSet<QString> closed = m_choices->closed();
    std::optional<QString> jump = m_choices->takeJump();
    // The message the jump opened is laid out before it is measured.
    if (m_choices->closed() != closed)
        refreshFolds();
    m_columnScroll->pin(std::move(jump));
}

bool PullPage::eventFilter(QObject* watched, QEvent* event)
{
    // The timeline lays itself out again in its own resize handling, after this filter.
    if (watched == m_timeline && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &PullPage::fitTimeline, Qt::QueuedConnection);
    // The conversation changed size: the scrolled column follows in the same
    // turn, so scrolling to what grew is never held short by the old height.
    if (watched == m_conversation && event->type() == QEvent::LayoutRequest) {
        // The inner layout runs first, since the outer one places its rows by the size the
        // conversation has just worked out.
        m_conversation->layout()->activate();
        m_scroll->widget()->layout()->activate();
    }
    // Both cases merely react to the event; it is passed on, so the watched widgets still handle
    // it themselves.
    return QWidget::eventFilter(watched, event);
}

// Raising the turn before ticking makes callbacks left from an earlier showing stale. Loading
// starts just when it is not already running.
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
    // Without clearing this, followMission() would find the same string on the next showing and
    // leave the cancelled follow-up stopped.
    m_missionFollowed.clear();
}

// Before the pull request has loaded, the entry holds the repository and item alone. The head
// repository may be missing even afterwards, and isFork() is then given nullopt instead of a name.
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

// Another page may have put itself on screen before this one is hidden or destroyed, so the entry
// is removed only while it still names this item.
void PullPage::clearOnScreen()
{
    const std::optional<Navigation::OnScreen>& shown = m_services.navigation.onScreen();
    if (shown && shown->item.key() == m_data->item().key())
        m_services.navigation.setOnScreen(std::nullopt);
}
