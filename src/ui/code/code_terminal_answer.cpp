/*
 * Brings one answer's widgets up to date, making again just the parts whose input differs.
 * `setEntry` drives it: it splits the suggested steps from the words, shows the words, sums up the
 * actions row in a `Shape`, rebuilds that row when the shape differs from the last one, then
 * opens, updates or closes the diff. The column runs words, references, actions, diff, and the
 * insert positions rely on the words being placed first. A click on the changes button only
 * reports the answer's id; the new state shows once `setEntry` runs again.
 */
#include "ui/code/code_terminal_answer.h"

#include "agenthelp/agent_publish.h"
#include "agenthelp/code_asks.h"
#include "agenthelp/issue_numbers.h"
#include "agents/mission_face.h"
#include "changes/review/parse_next_step.h"
#include "missions/mission_list.h"
#include "missions/mission_page_texts.h"
#include "model/showcase.h"
#include "pulls/timeline/agent_placement.h"
#include "ui/ask/code_answer_text.h"
#include "ui/ask/code_chat_line.h"
#include "ui/code/code_refs.h"
#include "ui/diff/diff_height.h"
#include "ui/diff/diff_view.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spring.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

#include <utility>

namespace {

const LineNoteWords noteWords{
    QStringLiteral("for the agent's follow-up"), QStringLiteral("add note"), QStringLiteral("note"), false};

// Folds `box` open or shut on a spring; a box folded shut goes.
void fold(QWidget* box, bool opening)
{
    // The callbacks hold the box through a guarded pointer, so a step that comes after its
    // deletion does nothing.
    const QPointer<QWidget> held(box);
    // Starting from zero keeps the box from showing at full height before the first step.
    if (opening)
        box->setMaximumHeight(0);
    QVariantAnimation* spring = Motion::spring(
        box, Springs::quick,
        [held, opening](double position) {
            // The size hint is read anew at each step, so content that grows midway is followed.
            // With a hint of 400, position 0.25 gives 100 when opening and 300 when closing.
            if (held)
                held->setMaximumHeight(
                    int(std::round((opening ? position : 1 - position) * held->sizeHint().height())));
        },
        QStringLiteral("changesSpring"));
    // Once open, the cap is lifted so that later growth isn't clipped. Once shut, the box is
    // deleted later rather than at once, because this runs inside a signal of its own animation.
    QObject::connect(spring, &QAbstractAnimation::finished, box, [held, opening] {
        if (held && opening)
            held->setMaximumHeight(QWIDGETSIZE_MAX);
        else if (held)
            held->deleteLater();
    });
}

}

CodeTerminalAnswer::CodeTerminalAnswer(
    const GHRepo& repo, const CodeServices& services, std::function<void(const QString&)> toggle, QWidget* parent)
    : QWidget(parent)
    , m_repo(repo)
    , m_services(services)
    , m_toggle(std::move(toggle))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("terminalAnswer"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(Spacing::roomy);
}

QString CodeTerminalAnswer::changesTip(qsizetype files)
{
    return QString::number(files) + QStringLiteral(" file") + (files == 1 ? QString() : QStringLiteral("s"))
        + QStringLiteral(" changed on this computer");
}

void CodeTerminalAnswer::setEntry(const AgentEntry& entry, MissionFace& mission, bool changesOpen)
{
    const NextStepSplit split = parseNextStep(entry.text);
    showText(split.text, mission.agent().id);
    // An earlier answer, or the newest one while the mission is active, has no shape: its actions
    // row goes and its diff closes.
    const bool settled = entry.last && !MissionList::isActive(mission);
    std::optional<Shape> shape;
    if (settled)
        shape = Shape{.id = entry.id,
            .step = split.steps.isEmpty() ? std::nullopt : std::optional(split.steps.first()),
            .files = mission.changedFiles().size(),
            .prURL = mission.prURL(),
            .busy = mission.busy(),
            .open = changesOpen};
    // Both start out empty, so an answer that isn't settled builds no row.
    if (shape != m_shape)
        showActions(shape, mission);
    // Called even when the shape is unchanged, because the diff's lines can change while the
    // number of files stays the same.
    showDiff(settled && changesOpen, mission);
}

void CodeTerminalAnswer::showText(const QString& text, const QString& agent)
{
    // Testing the widget as well as the text lets a first answer with empty text still get its
    // line.
    if (m_said && text == m_text)
        return;
    m_text = text;
    delete m_said;
    m_said = new CodeChatLine(agent, Palette::good, CodeChatLine::chatColumn, codeAnswerText(text), this);
    m_said->setObjectName(QStringLiteral("answerSaid"));
    m_column->insertWidget(0, m_said);
    // The references are made at the first text that names a number, updated in place after that,
    // and removed when a text names none.
    const QList<qint64> numbers = issueNumbersIn(text);
    if (numbers.isEmpty()) {
        delete m_refs;
        m_refs = nullptr;
    } else if (m_refs) {
        m_refs->setNumbers(numbers);
    } else {
        m_refs = new CodeRefs(m_repo, numbers, m_services, this);
        m_column->insertWidget(1, m_refs);
    }
}

void CodeTerminalAnswer::showActions(const std::optional<Shape>& shape, MissionFace& mission)
{
    // Deleting the row also takes it out of the column, so the new one can be placed afresh.
    // Without a shape the answer is left with no row.
    delete m_actions;
    m_actions = nullptr;
    m_shape = shape;
    if (!shape)
        return;
    auto* row = new QWidget;
    auto* layout = bareRow(row, 10);
    const bool changes = shape->files > 0;
    // The button can outlive the mission, so its click checks this pointer first.
    QPointer<MissionFace> held(&mission);
    // The suggested step wins over proposing the changes. Step and changes without a pull request
    // show the step; changes alone show the proposal; changes with a pull request show neither,
    // just the toggle and the link. A step without changes shows whether or not there is a pull
    // request.
    if (shape->step && !(changes && shape->prURL)) {
        auto* step = new StyledButton(*shape->step + QStringLiteral(" →"), CodePrimaryButtonStyle{}, row);
        step->setObjectName(QStringLiteral("answerStep"));
        connect(step, &QAbstractButton::clicked, this,
            [this, text = *shape->step] { m_services.codeAsks.askAboutCode(text, std::nullopt, m_repo); });
        layout->addWidget(step, 0, Qt::AlignVCenter);
    } else if (changes && !shape->prURL) {
        auto* propose = new StyledButton(QStringLiteral("Propose these changes →"), CodePrimaryButtonStyle{}, row);
        propose->setObjectName(QStringLiteral("answerPropose"));
        // Busy is part of the shape, so the row is made again, with the button enabled or not,
        // when it flips.
        propose->setEnabled(!shape->busy);
        confirmAnchor(propose, {MissionPageTexts::anchorId(QStringLiteral("push"), mission)});
        connect(propose, &QAbstractButton::clicked, this, [this, held] {
            if (held)
                m_services.agentPublish.confirmPush(held);
        });
        layout->addWidget(propose, 0, Qt::AlignVCenter);
    }
    if (changes) {
        auto* toggle =
            new StyledButton(shape->open ? QStringLiteral("hide the changes") : QStringLiteral("show the changes"),
                MiniButtonStyle{}, row);
        toggle->setObjectName(QStringLiteral("answerChanges"));
        attachTip(toggle, changesTip(shape->files));
        connect(toggle, &QAbstractButton::clicked, this, [this, id = shape->id] { m_toggle(id); });
        layout->addWidget(toggle, 0, Qt::AlignVCenter);
    }
    if (shape->prURL) {
        PlainButton* opened =
            plainTextButton(QStringLiteral("pull request opened ↗"), Palette::good, TypeScale::body.size, row);
        opened->setObjectName(QStringLiteral("answerOpened"));
        connect(opened, &QAbstractButton::clicked, this, [url = *shape->prURL] { openExternal(url); });
        layout->addWidget(opened, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    m_actions = CodeChatLine::indented(row, CodeChatLine::chatColumn, 0, this);
    m_actions->setObjectName(QStringLiteral("answerActions"));
    // Right below the references, or the words if there are none: index 2 or 1. An open diff
    // therefore stays under a row that is made again.
    m_column->insertWidget(m_column->indexOf(m_refs ? m_refs : m_said) + 1, m_actions);
}

void CodeTerminalAnswer::showDiff(bool open, MissionFace& mission)
{
    if (!open) {
        // Cleared before the fold, so that `fitDiff` and the event filter leave the closing view
        // alone while its height shrinks. The box deletes itself when shut, and opening again
        // meanwhile makes a new view.
        m_diff = nullptr;
        if (QWidget* closing = std::exchange(m_diffBox, nullptr))
            fold(closing, false);
        return;
    }
    if (!m_diff) {
        m_diff = new DiffView(m_services.clock);
        m_diff->setObjectName(QStringLiteral("answerDiff"));
        // Resize and show events are watched on the view itself, paint events on its viewport,
        // where a scroll area paints.
        m_diff->installEventFilter(this);
        m_diff->viewport()->installEventFilter(this);
        m_diffBox = CodeChatLine::indented(m_diff, CodeChatLine::chatColumn, 0, this);
        m_column->addWidget(m_diffBox);
        fold(m_diffBox, true);
    }
    // Unchanged lines aren't handed over again. The second test covers a view that hasn't had its
    // inputs yet though its lines already match, as when both are empty.
    if (m_diff->inputs().lines != mission.diff() || !m_diff->inputs().rowsFirst) {
        DiffView::Inputs in;
        in.lines = mission.diff();
        in.rowsFirst = true;
        in.notes.words = noteWords;
        m_diff->setInputs(in);
    }
    fitDiff();
}

void CodeTerminalAnswer::fitDiff()
{
    if (m_diff)
        fitDiffHeight(*m_diff, DiffFit::CappedToWindow);
}

bool CodeTerminalAnswer::eventFilter(QObject* watched, QEvent* event)
{
    // A fold or a new width changes the diff's height, fitted once the paint is over.
    if (m_diff && watched == m_diff && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitDiff();
    // Queued, so the height isn't changed in the middle of a paint. The diff may be closed by the
    // time the call runs, which `fitDiff` checks.
    if (m_diff && watched == m_diff->viewport() && event->type() == QEvent::Paint)
        QMetaObject::invokeMethod(this, &CodeTerminalAnswer::fitDiff, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}
