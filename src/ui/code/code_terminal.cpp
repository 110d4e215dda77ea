/*
 * Shows the running conversation about one repository, with the ask box under it. followMission
 * finds the repository's Code mission and watches it; its changes, and those of the repository's
 * shell runs, lead to refresh. That merges both sources into entries, filters them with shownItems
 * and matches them by id against the widgets in m_items, so that existing widgets are kept, new
 * ones made and leftover ones deleted. placeItems then puts them in order, and showEmpty shows the
 * invitation when there is none.
 */
#include "ui/code/code_terminal.h"

#include "agenthelp/code_asks.h"
#include "agents/mission_face.h"
#include "missions/mission_list.h"
#include "agenthelp/agent_help.h"
#include "pulls/timeline/agent_entries.h"
#include "ui/ask/code_ask_box.h"
#include "ui/ask/code_chat_line.h"
#include "ui/code/code_steps.h"
#include "ui/code/code_terminal_answer.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bare_scroll_area.h"
#include "ui/kit/bind.h"
#include "ui/kit/card_environment.h"
#include "ui/kit/fade_edges.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_header.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"
#include "ui/timeline/shell_block.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// How close to the end a scroll still counts as being at the bottom.
constexpr int bottomSlack = 4;

const QStringList suggestions{QStringLiteral("What's waiting on me?"), QStringLiteral("Run the tests"),
    QStringLiteral("What changed this week?"), QStringLiteral("Explain this repository")};

// Accepts a null mission, which counts as not live.
bool isLive(const MissionFace* mission) { return mission && MissionList::isActive(*mission); }

// A part with its own margins around it.
QWidget* framed(QWidget* part, const QMargins& margins)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(margins);
    row->setSpacing(0);
    // The part becomes a child of the box, so deleting the box deletes the part too.
    row->addWidget(part);
    return box;
}

}

CodeTerminal::CodeTerminal(const GHRepo& repo, const CodeServices& services, QWidget* parent)
    : QWidget(parent)
    , m_repo(repo)
    , m_services(services)
    , m_scroll(bareScrollArea(this))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
    , m_empty(new QWidget(m_content))
    , m_invite(new KitLabel(QString(), {.size = TypeScale::primary.size, .colour = Palette::soft}, m_empty))
    , m_promise(new KitLabel(QString(), {.size = TypeScale::primary.size, .colour = Palette::faint}, m_empty))
{
    setObjectName(QStringLiteral("codeTerminal"));
    const Agent* agent = services.agentHelp.currentAgent();
    // The box only collects input: questions and commands go to codeAsks with this repository, and
    // the results come back through the signals connected below. Without a current agent the box
    // gets no agent id.
    m_box = new CodeAskBox(
        {.repoName = repo.name,
            .language = repo.language,
            .suggestions = suggestions,
            .prompt = QStringLiteral("Ask a question, or describe what you want done…"),
            .ask = [this](
                       const QString& question) { m_services.codeAsks.askAboutCode(question, std::nullopt, m_repo); },
            .run = [this](const QString& command) { m_services.codeAsks.runCodeCommand(command, m_repo); },
            .agentId = agent ? std::optional(agent->id) : std::nullopt},
        this);

    m_empty->setObjectName(QStringLiteral("terminalEmpty"));
    m_empty->setMinimumHeight(240);
    auto* empty = bareColumn(m_empty, 8);
    empty->addStretch(1);
    for (KitLabel* line : {m_invite, m_promise}) {
        line->setWordWrap(true);
        empty->addWidget(line);
    }

    m_column->setContentsMargins(0, Spacing::section, 0, Spacing::generous);
    m_column->setSpacing(Spacing::wide);
    // The stretch takes up spare height above the items, so a short conversation sits at the
    // bottom, next to the box. Items are appended after it and after m_empty.
    m_column->addStretch(1);
    m_column->addWidget(m_empty);
    m_scroll->setObjectName(QStringLiteral("terminalScroll"));
    m_content->setAutoFillBackground(false);
    m_scroll->setWidget(m_content);
    fadeEdges(m_scroll, 22, 16);

    auto* layout = bareColumn(this, 0);
    layout->addWidget(m_scroll, 1);
    QWidget* boxFrame = framed(m_box, QMargins(0, 0, 0, 20));
    // Kept so that applySides can give the box the same sides as the conversation.
    m_boxRow = boxFrame->layout();
    layout->addWidget(boxFrame);
    applySides();

    // Opens on the newest items and follows them, unless the person scrolled up.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // When the content grows, the old value is no longer at the end, so the decision rests on
    // m_atBottom as the last scroll left it. With a maximum of 500, a value of 497 counts as the
    // bottom, since 497 >= 496; if the maximum then becomes 640, the bar moves to 640. From 490 it
    // would stay where it is.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_atBottom)
            bar->setValue(maximum);
    });
    connect(bar, &QScrollBar::valueChanged, this,
        [this, bar](int value) { m_atBottom = value >= bar->maximum() - bottomSlack; });

    // A change of agents matters too: followMission always ends in refresh, which rewrites the
    // invitation for the current agent.
    watch(this, services.missions.changes(),
        MissionList::Change::missions | MissionList::Change::agents | MissionList::Change::agentID,
        [this] { followMission(); });
    connect(&services.agentHelp, &AgentHelp::shellRunsChanged, this, [this](const QString& key) {
        // The signal carries the key of the runs that changed; those of other repositories are
        // ignored.
        if (key == CodeAsks::shellKey(m_repo.fullName))
            refresh();
    });
    followMission();
}

bool CodeTerminal::event(QEvent* event)
{
    // The sides depend on where the widget sits among the cards, so they are worked out again when
    // that may have changed and when it is shown.
    const int type = event->type();
    if (type == CardEnvironment::changedEvent() || type == QEvent::ParentChange || type == QEvent::Show)
        applySides();
    return QWidget::event(event);
}

void CodeTerminal::applySides()
{
    // Until the constructor has stored the box's row, there is nothing to line up.
    if (!m_boxRow)
        return;
    // The page's header sets the sides, so the chat lines up with the tab bar above.
    const QPair<int, int> sides = PanelHeader::insets(CardEnvironment::tight(this), CardEnvironment::rightmost(this));
    // Only left and right are replaced; top and bottom keep what the constructor gave them.
    for (QLayout* layout : {static_cast<QLayout*>(m_column), m_boxRow}) {
        const QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(sides.first, margins.top(), sides.second, margins.bottom());
    }
}

// Leaves out the entries that would say nothing to the person, and keeps the order of the rest.
// Answers and shell runs always stay.
QList<AgentEntry> CodeTerminal::shownItems(const QList<AgentEntry>& entries, const QString& fullName, bool live)
{
    const QString idlePrompt = QStringLiteral("Working copy for the Code view of ") + fullName;
    QList<AgentEntry> shown;
    for (const AgentEntry& entry : entries) {
        switch (entry.kind) {
        case AgentEntry::Kind::asked:
            // This text starts the working copy and is no question of the person's. The whole
            // entry has to match, so it must stay the same as the text the mission is started
            // with.
            if (entry.text == idlePrompt)
                continue;
            break;
        case AgentEntry::Kind::work:
            // Work without lines would be an empty block. The newest one of a live mission stays,
            // because CodeSteps shows its progress line there.
            if (entry.lines.isEmpty() && !(entry.last && live))
                continue;
            break;
        case AgentEntry::Kind::answer:
        case AgentEntry::Kind::shell:
            break;
        }
        shown.append(entry);
    }
    return shown;
}

// Cuts at the first blank line: "Why?", a blank line and "Details" gives "Why?". Text without a
// blank line comes back whole.
QString CodeTerminal::firstParagraph(const QString& text)
{
    const qsizetype end = text.indexOf(QStringLiteral("\n\n"));
    return end < 0 ? text : text.left(end);
}

MissionFace* CodeTerminal::mission() const { return m_mission; }

void CodeTerminal::toggleChanges(const QString& answerId)
{
    // Removing fails when the id is not in the set, and then it is added, so each call flips the
    // state. The set outlives the widgets, so an answer whose widget is made again keeps its
    // changes open.
    if (!m_openChanges.remove(answerId))
        m_openChanges.insert(answerId);
    refresh();
}

// Takes the first mission in the list that is a code session for this repository, or none.
void CodeTerminal::followMission()
{
    MissionFace* found = nullptr;
    for (MissionFace* mission : m_services.missions.missions()) {
        if (mission->codeSession() && mission->repo().fullName == m_repo.fullName) {
            found = mission;
            break;
        }
    }
    // Watches only when the mission is a different one, ending the old watch first; otherwise each
    // change of the list would add another connection and refresh would run several times per
    // change.
    if (found != m_mission) {
        disconnect(m_watch);
        m_mission = found;
        if (found)
            m_watch = watch(this, found->changes(), ~ChangeCoalescer::Flags(0), [this] { refresh(); });
    }
    refresh();
}

// With m_items holding a and b, and entries b and c, b is taken and reused, c is made, and a is
// left over and deleted.
void CodeTerminal::refresh()
{
    MissionFace* mission = m_mission;
    const QList<AgentEntry> entries =
        shownItems(agentEntries(m_services.agentHelp.shellRuns(CodeAsks::shellKey(m_repo.fullName)),
                       mission ? std::optional(missionEntries(*mission)) : std::nullopt),
            m_repo.fullName, isLive(mission));
    QStringList order;
    QHash<QString, Item> kept;
    for (const AgentEntry& entry : entries) {
        const bool ofMission = entry.kind == AgentEntry::Kind::work || entry.kind == AgentEntry::Kind::answer;
        // makeItem and updateItem use the mission for work and answers, and the run for shell
        // entries, without checking them, so entries that lack theirs must stop here.
        if ((ofMission && !mission) || (entry.kind == AgentEntry::Kind::shell && !entry.run))
            continue;
        // Taking the item out of m_items leaves only those without an entry in it once the loop
        // ends.
        Item item = m_items.take(entry.id);
        // A question's words are its identity: new words make a new line.
        if (item.view && entry.kind == AgentEntry::Kind::asked && item.text != entry.text)
            delete item.view;
        // Relies on view becoming null when its widget is deleted, as after the line above. A new
        // item stores the entry's lines at once, so updateItem does not set them a second time.
        if (!item.view)
            item = Item{makeItem(entry), entry.text, entry.lines, entry.last};
        updateItem(item, entry);
        kept.insert(entry.id, item);
        order.append(entry.id);
    }
    for (const Item& gone : std::as_const(m_items))
        delete gone.view;
    m_items = kept;
    // New content alone does not touch the layout; it is filled again only when ids appear, go or
    // move.
    if (order != m_order) {
        m_order = order;
        placeItems();
    }
    showEmpty();
}

// The widget comes back without a parent and gets one when placeItems adds it to the column. Work
// and shell entries are complete from the start, while an answer stays empty until updateItem
// calls setEntry.
QWidget* CodeTerminal::makeItem(const AgentEntry& entry)
{
    switch (entry.kind) {
    case AgentEntry::Kind::asked: {
        auto* words =
            new KitLabel(firstParagraph(entry.text), {.size = TypeScale::primary.size, .colour = Palette::text});
        words->setWordWrap(true);
        auto* line = new CodeChatLine(QStringLiteral("you"), Palette::dim, CodeChatLine::chatColumn, words);
        QWidget* asked = framed(line, QMargins(0, 6, 0, 0));
        asked->setObjectName(QStringLiteral("terminalAsked"));
        return asked;
    }
    case AgentEntry::Kind::work: {
        auto* steps = new CodeSteps(*m_mission, entry.lines, entry.last, m_services);
        steps->setObjectName(QStringLiteral("terminalSteps"));
        return steps;
    }
    case AgentEntry::Kind::answer:
        return new CodeTerminalAnswer(m_repo, m_services, [this](const QString& id) { toggleChanges(id); });
    case AgentEntry::Kind::shell:
        break;
    }
    // Reached only for shell entries, whose run refresh has already checked.
    QWidget* shell = CodeChatLine::indented(new ShellBlock(entry.run), CodeChatLine::chatColumn, 12);
    shell->setObjectName(QStringLiteral("terminalShell"));
    return shell;
}

// Brings work and answers up to date in place. A question is replaced by refresh when its words
// change, and a shell block gets nothing from here.
void CodeTerminal::updateItem(Item& item, const AgentEntry& entry)
{
    if (entry.kind == AgentEntry::Kind::work && (entry.lines != item.lines || entry.last != item.last)) {
        item.lines = entry.lines;
        item.last = entry.last;
        // The casts hold because makeItem returns these two kinds unwrapped; putting them in a
        // frame, as with questions, would break them.
        static_cast<CodeSteps*>(item.view.data())->setLines(entry.lines, entry.last);
    } else if (entry.kind == AgentEntry::Kind::answer) {
        // Passed on at every refresh, since the mission's state or the open flag may have changed
        // while the entry stayed the same.
        static_cast<CodeTerminalAnswer*>(item.view.data())
            ->setEntry(entry, *m_mission, m_openChanges.contains(entry.id));
    }
}

void CodeTerminal::placeItems()
{
    // All are taken out before any is added, because addWidget appends: going from a, b to a, c, b
    // by adding c alone would give a, b, c. Taking a widget out does not delete it, and for a new
    // one it does nothing.
    for (const QString& id : std::as_const(m_order))
        m_column->removeWidget(m_items.value(id).view);
    for (const QString& id : std::as_const(m_order))
        m_column->addWidget(m_items.value(id).view);
}

void CodeTerminal::showEmpty()
{
    m_empty->setVisible(m_order.isEmpty());
    // The texts are only needed while they show, so they are set again each time the conversation
    // is empty.
    if (!m_order.isEmpty())
        return;
    if (const Agent* agent = m_services.agentHelp.currentAgent()) {
        m_invite->setText(
            QStringLiteral("Ask anything about ") + m_repo.name + QStringLiteral(", or describe what you want done."));
        m_promise->setText(agent->name
            + QStringLiteral(" works in its own copy on this computer. Nothing is pushed until you say so."));
        m_promise->show();
    } else {
        m_invite->setText(QStringLiteral("Install a coding agent in Settings › Missions to ask here."));
        m_promise->hide();
    }
}
