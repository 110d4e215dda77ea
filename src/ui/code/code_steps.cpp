/*
 * Shows an agent's log lines for one question, either as short step sentences or as the command
 * view. Log growth, mission changes, the commands setting and the text size all lead to refresh,
 * which picks one of the two views and brings it up to date from m_lines and m_last. In the
 * sentence view, refresh goes on to showSteps for the rows and fold, then to the progress line and
 * showApproval. Widgets are reused from one pass to the next, and only the approval row is made
 * anew when its commands change. The mission is held weakly, so code that runs later checks it
 * first.
 */
#include "ui/code/code_steps.h"

#include "agenthelp/code_step.h"
#include "agents/mission_face.h"
#include "batches/batches.h"
#include "missions/mission_list.h"
#include "model/navigation.h"
#include "platform/defaults.h"
#include "agenthelp/agent_help.h"
#include "pulls/timeline/agent_approval.h"
#include "ui/ask/show_commands_switch.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spinner.h"
#include "ui/kit/spring.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"
#include "ui/timeline/agent_work_block.h"
#include "ui/timeline/approval_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr double rowSize = TypeScale::body.size;
constexpr double foldSize = TypeScale::detail.size;
constexpr int stepMarkWidth = 12;
constexpr int partGap = 8;
constexpr int elementGap = 6;
constexpr int approvalAbove = 4;
constexpr int commandsTrailing = 12;

// The Code view's name column, which the steps sit under.
int nameColumn() { return qRound(62 * scaleFontSize(13) / 13); }

bool showCommands() { return Defaults::shared().boolValue(QString::fromLatin1(ShowCommandsSwitch::codeKey), false); }

// Made without a parent; the layout it is added to gives it one.
Spinner* greenSpinner()
{
    auto* spinner = new Spinner;
    spinner->setFixedWidth(stepMarkWidth);
    spinner->setAlignment(Qt::AlignCenter);
    spinner->setFont(monoFont(rowSize));
    QPalette colours = spinner->palette();
    colours.setColor(QPalette::WindowText, Palette::good);
    spinner->setPalette(colours);
    return spinner;
}

// Sums up an approval so that two can be compared: newlines part the commands and a tab parts the
// two lists. Pending "a" and "b" with offered "c" gives "a", newline, "b", tab, "c". No approval
// gives an empty string, which a real approval cannot give because of its tab.
QString approvalKey(const std::optional<CommandApproval>& approval)
{
    return approval ? approval->pending.join(u'\n') + u'\t' + approval->offered.join(u'\n') : QString();
}

}

// One step: its mark, its sentence and what followed it. Updated in place.
class CodeSteps::Row final : public QWidget {
public:
    // Makes every part a step could need once; setStep later only switches parts on and off and
    // changes their words, so a row can pass from live to finished, or to another step, without
    // being rebuilt.
    explicit Row(std::function<void()> follow)
        : m_spinner(greenSpinner())
        , m_mark(new KitLabel(QString(), {.size = rowSize}))
        , m_sentence(new KitLabel(QString(), {.size = rowSize, .elide = Qt::ElideRight}))
        , m_note(new KitLabel(QString(), {.size = rowSize, .elide = Qt::ElideRight}))
        , m_number(new KitLabel(QString(), {.size = rowSize, .colour = Palette::faint}))
        , m_follow(new PlainButton(0))
    {
        auto* row = bareRow(this, partGap);
        m_mark->setFixedWidth(stepMarkWidth);
        m_mark->setAlignment(Qt::AlignCenter);
        row->addWidget(m_spinner);
        row->addWidget(m_mark);
        m_sentence->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addWidget(m_sentence);
        row->addWidget(m_note);
        // These two keep their full width when the row gets narrow, so the sentence is what gives
        // way and is cut.
        for (QWidget* kept : std::initializer_list<QWidget*>{m_number, m_follow})
            kept->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(m_number);
        m_follow->setObjectName(QStringLiteral("code-steps-follow"));
        m_follow->setCursor(Qt::PointingHandCursor);
        m_follow->add(
            new KitLabel(QStringLiteral("· follow in missions"), {.size = rowSize, .colour = Palette::faint}));
        connect(m_follow, &QAbstractButton::clicked, this, std::move(follow));
        row->addWidget(m_follow);
        row->addStretch(1);
    }

    // A live step shows the spinner, its number and the follow button; a finished one shows the
    // mark and, if it has a result, the note. A finished step "Ran npm test" with the result "12
    // passing" reads "✓ Ran npm test · 12 passing". Here total is the number of all steps, folded
    // ones included.
    void setStep(const CodeStep& step, bool live, qsizetype total)
    {
        const bool approval = needsApproval(step.result);
        m_spinner->setVisible(live);
        m_mark->setVisible(!live);
        // Waiting for approval is tested before failure, here and for the colours, so a step that
        // is both shows "!" and not the cross.
        m_mark->setText(approval ? QStringLiteral("!")
                : step.failed    ? QStringLiteral("\u2715")
                                 : QStringLiteral("\u2713"));
        m_mark->setColour(approval ? Palette::warn : step.failed ? Palette::danger : Palette::good);
        m_sentence->setText(step.text);
        m_sentence->setColour(live ? Palette::text : Palette::soft);
        m_number->setVisible(live);
        m_follow->setVisible(live);
        m_number->setText(QStringLiteral("· step ") + QString::number(total));
        m_note->setVisible(!live && step.result);
        // The text is set even when the note is hidden, so a missing result has to be replaced by
        // an empty string here.
        m_note->setText(
            approval ? QStringLiteral("· needs your OK") : QStringLiteral("· ") + step.result.value_or(QString()));
        m_note->setColour(approval ? Palette::warn
                : step.failed      ? Palette::faded(Palette::danger, 0.85)
                                   : Palette::faint);
    }

    // Asks isVisibleTo and not isVisible, so the answer is right even while the window itself is
    // not on screen.
    QString text() const
    {
        QString shown = (m_spinner->isVisibleTo(this) ? QStringLiteral("spinner") : m_mark->givenText()) + u' '
            + m_sentence->givenText();
        for (const KitLabel* note : {m_note, m_number}) {
            if (note->isVisibleTo(this))
                shown += u' ' + note->givenText();
        }
        return shown;
    }

    PlainButton* follow() const { return m_follow->isVisibleTo(this) ? m_follow : nullptr; }

private:
    Spinner* m_spinner;
    KitLabel* m_mark;
    KitLabel* m_sentence;
    KitLabel* m_note;
    KitLabel* m_number;
    PlainButton* m_follow;
};

// The mission is taken by reference and so must exist now, but it may go away later. The first
// refresh comes last, once all the widgets it touches are in place.
CodeSteps::CodeSteps(
    MissionFace& mission, QList<MissionLine> lines, bool last, const CodeServices& services, QWidget* parent)
    : QWidget(parent)
    , m_mission(&mission)
    , m_services(services)
    , m_lines(std::move(lines))
    , m_last(last)
    , m_column(new QVBoxLayout(this))
    , m_sentences(new QWidget)
    , m_fold(new PlainButton(0))
    , m_foldLabel(new KitLabel(QString(), {.size = foldSize, .colour = Palette::faint}))
    , m_rowColumn(new QVBoxLayout)
    , m_progress(new QWidget)
    , m_progressLabel(new KitLabel(QString(), {.size = rowSize, .colour = Palette::text}))
{
    setObjectName(QStringLiteral("code-steps"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_sentences);
    auto* sentences = bareColumn(m_sentences, elementGap);
    m_fold->setObjectName(QStringLiteral("code-steps-fold"));
    m_fold->setCursor(Qt::PointingHandCursor);
    m_fold->add(m_foldLabel);
    connect(m_fold, &QAbstractButton::clicked, this, &CodeSteps::unfold);
    sentences->addWidget(m_fold, 0, Qt::AlignLeft);
    m_rowColumn->setSpacing(elementGap);
    sentences->addLayout(m_rowColumn);
    auto* progress = bareRow(m_progress, partGap);
    progress->addWidget(greenSpinner());
    progress->addWidget(m_progressLabel, 1);
    sentences->addWidget(m_progress);
    watch(this, mission.changes(),
        MissionFace::Change::status | MissionFace::Change::agent | MissionFace::Change::untrusted
            | MissionFace::Change::run | MissionFace::Change::worktree | MissionFace::Change::pullRequest,
        [this] { refresh(); });
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QString::fromLatin1(ShowCommandsSwitch::codeKey))
            refresh();
    });
    // The left indent is computed from the scaled font size, so it has to be set again. If size 13
    // scales to 15, the column is 62 * 15 / 13, rounded to 72.
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] { refresh(); });
    refresh();
}

CodeSteps::~CodeSteps() = default;

// Does nothing when neither value changed, so it can be called on every mission change.
void CodeSteps::setLines(QList<MissionLine> lines, bool last)
{
    if (lines == m_lines && last == m_last)
        return;
    m_lines = std::move(lines);
    m_last = last;
    refresh();
}

void CodeSteps::refresh()
{
    // Once the mission is gone, what was last shown stays as it is.
    if (!m_mission)
        return;
    const bool commands = showCommands();
    m_column->setContentsMargins(nameColumn(), 0, commands ? commandsTrailing : 0, 0);
    m_sentences->setVisible(!commands);
    if (commands) {
        // The command view is made when first needed, then kept and hidden when the setting goes
        // off. While it shows, the sentence rows are not updated; the pass after switching back
        // brings them up to date.
        if (!m_work) {
            m_work = new AgentWorkBlock(m_mission, m_lines, m_last);
            m_column->addWidget(m_work);
            connect(m_work, &AgentWorkBlock::allowRequested, this,
                [this](MissionFace* mission, const CommandApproval& approval) {
                    m_services.agentHelp.allowAndRetry(mission, approval);
                });
        }
        m_work->setRun(m_lines, m_last);
        m_work->show();
        return;
    }
    if (m_work)
        m_work->hide();
    // Only the newest question can be in progress; an active mission may already be working on a
    // later one.
    const bool inProgress = m_last && MissionList::isActive(*m_mission);
    const QList<CodeStep> steps = codeSteps(m_lines);
    showSteps(steps, inProgress);
    // The progress line covers the time before the first step; from then on the live row's spinner
    // takes over.
    m_progress->setVisible(inProgress && steps.isEmpty());
    m_progressLabel->setText(m_mission->status().is(MissionFace::Status::Kind::preparing)
            ? QStringLiteral("Getting a copy of the repository ready")
            : QStringLiteral("Reading the question"));
    showApproval();
}

// Shows the newest steps, one row each. With seven steps and four kept when folded, hidden is 3,
// the rows show steps[3] to steps[6], and the last row, if live, reads "step 7". Rows belong to
// positions and not to steps: as the log grows, a row is given the next step's content.
void CodeSteps::showSteps(const QList<CodeStep>& steps, bool live)
{
    const qsizetype hidden = m_expanded ? 0 : std::max<qsizetype>(0, steps.size() - shownStepsWhenFolded);
    m_fold->setVisible(hidden > 0);
    m_foldLabel->setText(earlierStepsLabel(hidden));
    const qsizetype shown = steps.size() - hidden;
    // Surplus rows go from the end. Deleting a widget also takes it out of its layout.
    while (m_rows.size() > shown)
        delete m_rows.takeLast();
    while (m_rows.size() < shown) {
        auto* row = new Row([this] { followInMissions(); });
        m_rowColumn->addWidget(row);
        m_rows.append(row);
    }
    for (qsizetype i = 0; i < shown; ++i)
        m_rows[i]->setStep(steps[hidden + i], live && i == shown - 1, steps.size());
}

void CodeSteps::showApproval()
{
    const std::optional<CommandApproval> approval = m_last ? CommandApproval::of(*m_mission, m_lines) : std::nullopt;
    const QString key = approvalKey(approval);
    // The same commands keep the same row; without this check each refresh would replace it, even
    // under the person's pointer.
    if (key == m_approvalShown)
        return;
    m_approvalShown = key;
    delete m_approval;
    // Cleared before the early return below, so approvalRow() cannot hand out the deleted row.
    m_approval = nullptr;
    if (!approval)
        return;
    m_approval = new ApprovalRow(*approval, m_mission->agent().id, m_mission->repo().fullName);
    m_approval->setContentsMargins(0, approvalAbove, 0, 0);
    // Goes to the end of the column, under the steps and the progress line. The cast relies on
    // bareColumn having given m_sentences a QVBoxLayout.
    static_cast<QVBoxLayout*>(m_sentences->layout())->addWidget(m_approval);
    connect(m_approval, &ApprovalRow::allowRequested, this, [this](const CommandApproval& allowed) {
        // The mission may have gone since the row was made.
        if (m_mission)
            m_services.agentHelp.allowAndRetry(m_mission, allowed);
    });
}

void CodeSteps::unfold()
{
    const int from = height();
    m_expanded = true;
    refresh();
    const int to = sizeHint().height();
    if (to <= from)
        return;
    // Holds the old height until the spring's first step; otherwise the full height could show for
    // a moment.
    setMaximumHeight(from);
    Motion::spring(this, Springs::quick, [this, from, to](double position) {
        setMaximumHeight(position >= 1 ? QWIDGETSIZE_MAX : from + qRound((to - from) * position));
    });
}

void CodeSteps::followInMissions()
{
    if (!m_mission)
        return;
    // Selection and pane are set before the section changes, so the missions section comes up with
    // this mission already chosen.
    m_services.missions.setSelectedMission(m_mission->id());
    m_services.batches.setNewBatch(false);
    m_services.missions.setMissionsPane(MissionsPane::missions);
    m_services.navigation.setSection(AppSection::missions);
    m_services.navigation.setShowWelcome(false);
}

QStringList CodeSteps::shownRows() const
{
    // Gives an empty list while the command view shows, although the rows still exist behind it.
    QStringList texts;
    if (m_sentences->isVisibleTo(this)) {
        for (const Row* row : m_rows)
            texts.append(row->text());
    }
    return texts;
}

QString CodeSteps::foldText() const { return m_fold->isVisibleTo(this) ? m_foldLabel->givenText() : QString(); }

QString CodeSteps::progressText() const
{
    return m_progress->isVisibleTo(this) ? m_progressLabel->givenText() : QString();
}

// The block is kept after its first use, so its existence alone does not mean that it shows.
AgentWorkBlock* CodeSteps::workBlock() const { return m_work && m_work->isVisibleTo(this) ? m_work : nullptr; }

PlainButton* CodeSteps::followButton() const
{
    if (!m_sentences->isVisibleTo(this))
        return nullptr;
    // At most the last row is live, so the first button found is the only one.
    for (const Row* row : m_rows) {
        if (PlainButton* follow = row->follow())
            return follow;
    }
    return nullptr;
}
