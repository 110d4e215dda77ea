/*
 * Lays out the file column once and remakes the right pane as the state moves on. Selection
 * changes and screen flags lead to showPane, which computes the wanted pane as a plain value and
 * compares it with the one shown. When they differ, the old widget is deleted and makePane builds
 * the next with its own tab bar and footer, or the clean card alone. The split made here is shared
 * by the header, the list, the tab bar and the footers.
 */
#include "ui/changes/changes_split_view.h"

#include "agenthelp/review_drafts.h"
#include "agents/agent.h"
#include "changes/changes_screen_state.h"
#include "changes/changes_split.h"
#include "changes/clean_card_state.h"
#include "missions/mission_list.h"
#include "ui/changes/all_changes.h"
#include "ui/changes/branch_bar.h"
#include "ui/changes/change_detail.h"
#include "ui/changes/change_list_view.h"
#include "ui/changes/changes_column_header.h"
#include "ui/changes/changes_footer.h"
#include "ui/changes/changes_tab_bar.h"
#include "ui/changes/clean_card.h"
#include "ui/changes/commit_box.h"
#include "ui/changes/in_progress_banner.h"
#include "ui/changes/review_pane.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/shell/split_screen.h"
#include "workingcopy/working_copy.h"

#include <QVBoxLayout>

using Change = ChangesScreenState::Change;

ChangesSplitView::ChangesSplitView(const ChangesServices& services, ChangesScreenState& screen, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_screen(screen)
    , m_copy(screen.copy())
    , m_split(new ChangesSplit(screen, services.overlays, services.requests, {}, this))
{
    setObjectName(QStringLiteral("changesSplit"));
    // Captures a pointer to the drafts object itself, not to the services parameter, which may be
    // gone when the hook runs. The agent is looked up at each call, so a later choice of agent is
    // picked up.
    const auto hook = [split = m_split, drafts = &services.reviewDrafts] {
        split->setReviewHook({.agent = [drafts] { return drafts->reviewAgent(); }});
    };
    hook();
    // The header's tip names the agent, which may be found after the screen shows.
    connect(&services.missions, &MissionList::agentsChanged, m_split, hook);

    auto* column = new QWidget;
    auto* stack = bareColumn(column, 0);
    stack->addWidget(new ChangesColumnHeader(*m_split, screen, column));
    stack->addWidget(new BranchBar(screen, services, column));
    auto* banner = new InProgressBanner(screen, column);
    stack->addWidget(banner);
    stack->addSpacing(0);
    m_list = new ChangeListView(*m_split, screen, column);
    stack->addWidget(m_list, 1);
    m_commitBox = new CommitBox(screen, services, column);
    stack->addWidget(m_commitBox);
    // The split asks for the focus by signal and so needs no knowledge of the commit box.
    connect(m_split, &ChangesSplit::commitFocusWanted, m_commitBox, &CommitBox::focusSummary);

    auto* detail = new QWidget;
    m_paneColumn = bareColumn(detail, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new SplitScreen(services.repositories, services.navigation, services.missions, false, column, detail, this));

    watch(this, m_split->changes(), ChangesSplit::Change::selected, [this] { showPane(); });
    // Clearing m_hasPane must come before showPane. When review A gives way to review B, the
    // wanted pane can equal the shown one, and without the reset the pane built for A would stay.
    // File and all-changes panes are left alone, since their tab bar and footer follow the review
    // themselves.
    connect(&screen.changes(), &ChangeCoalescer::changed, this, [this](ChangeCoalescer::Flags flags) {
        // A new review gets a new pane; the clean card's offer comes and goes with it.
        if (flags & ChangeCoalescer::flagsOf(Change::review)
            && (m_shown.kind == ChangesPane::Kind::review || m_shown.kind == ChangesPane::Kind::clean))
            m_hasPane = false;
        if (flags & ChangeCoalescer::flagsOf(Change::status | Change::loaded | Change::tab | Change::review))
            showPane();
    });
    showPane();
}

ChangesSplitView::~ChangesSplitView() = default;

// Everything that decides the pane is read here, afresh at each call. With no change selected the
// id is an empty string.
ChangesPane ChangesSplitView::currentPane() const
{
    const std::optional<GitChange> shown = m_split->selectedChange();
    return changesPane(!m_split->gitChanges().isEmpty(), m_copy.loaded(), m_screen.tab(), m_screen.review() != nullptr,
        shown ? shown->id() : QString());
}

void ChangesSplitView::showPane()
{
    const ChangesPane wanted = currentPane();
    // Status updates arrive often; an equal pane is kept, so its widgets and their state survive
    // them. m_hasPane covers the first call, when m_shown holds only its default.
    if (m_hasPane && wanted == m_shown)
        return;
    m_shown = wanted;
    m_hasPane = true;
    delete m_pane;
    m_pane = makePane(wanted);
    m_paneColumn->addWidget(m_pane, 1);
}

QWidget* ChangesSplitView::makePane(const ChangesPane& pane)
{
    if (pane.kind == ChangesPane::Kind::clean) {
        auto* card = new CleanCard(m_screen, m_services, this);
        // The agents may be found after the card shows, or change.
        const auto offer = [this, state = &card->state()] {
            const std::optional<Agent> agent = m_screen.review() ? std::nullopt : m_services.reviewDrafts.reviewAgent();
            state->setReviewOffer(agent ? std::optional(CleanCardState::ReviewOffer{agent->name,
                                      [screen = &m_screen, agent = *agent] { screen->startReview(agent); }})
                                        : std::nullopt);
        };
        // The card is the context of both connections, so they end when the pane is replaced,
        // together with the state pointer that the lambda holds.
        connect(&m_services.missions, &MissionList::agentsChanged, card, offer);
        connect(&m_services.missions, &MissionList::agentIDChanged, card, offer);
        // The signals report later changes only, so the present agent is offered at once.
        offer();
        return card;
    }
    auto* bar = new ChangesTabBar(
        m_screen, m_split->fileCount(), [split = m_split] { split->startReview(); }, this);
    // The bar received the file count as a number, and a status change need not remake the pane,
    // so the count has to be passed on.
    watch(bar, m_screen.changes(), Change::status, [this, bar] { bar->setFiles(m_split->fileCount()); });
    if (pane.kind == ChangesPane::Kind::review) {
        auto* review = new ReviewPane(
            m_screen, *m_screen.review(), m_services, bar, new ChangesFooter(*m_split, m_services, std::nullopt), this);
        connect(review, &ReviewPane::openRequested, m_split, &ChangesSplit::openFinding);
        return review;
    }
    if (pane.kind == ChangesPane::Kind::all)
        return new AllChanges(m_screen, m_services, bar, new ChangesFooter(*m_split, m_services, std::nullopt), this);
    // Without a selection the detail gets an empty change, while the footer gets the empty
    // optional and can tell that nothing is offered.
    const std::optional<GitChange> shown = m_split->selectedChange();
    return new ChangeDetail(
        m_screen, shown.value_or(GitChange{}), m_services, bar, new ChangesFooter(*m_split, m_services, shown), this);
}
