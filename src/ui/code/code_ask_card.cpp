/*
 * Draws one question about a file and follows the mission that works on it: its steps while it is
 * live, then the answer, the file's change and a row of actions. A newer ask arrives through
 * setAsk and a change in the mission list through followMission; unless the ask is unchanged, both
 * end in refresh, which redraws from the mission's present state. followMission has to set
 * m_mission before refresh runs, because refresh and the two show methods read it.
 */
#include "ui/code/code_ask_card.h"

#include "agenthelp/agent_publish.h"
#include "agenthelp/code_answer.h"
#include "agenthelp/code_asks.h"
#include "agents/mission_face.h"
#include "changes/review/parse_next_step.h"
#include "missions/mission_list.h"
#include "missions/mission_page_texts.h"
#include "model/showcase.h"
#include "ui/ask/code_answer_text.h"
#include "ui/ask/code_chat_line.h"
#include "ui/code/code_file_change.h"
#include "ui/code/code_steps.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double cardIndent = 64;
constexpr int outerSpace = 6;
constexpr double actionSize = TypeScale::body.size;
const QString testFirst = QStringLiteral("Run the tests that cover this change, and tell me whether they pass.");

}

CodeAskCard::CodeAskCard(const CodeAsk& ask, const GHRepo& repo, const CodeServices& services, QWidget* parent)
    : QWidget(parent)
    , m_ask(ask)
    , m_repo(repo)
    , m_services(services)
    , m_body(new QWidget(this))
    , m_column(new QVBoxLayout(m_body))
    , m_question(new KitLabel(ask.question, {.size = TypeScale::primary.size, .colour = Palette::text}))
    , m_change(new CodeFileChange({}, ask.path))
{
    setObjectName(QStringLiteral("codeAskCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(qRound(CodeChatLine::columnWidth(cardIndent)), outerSpace, 0, outerSpace);
    outer->setSpacing(0);
    outer->addWidget(m_body);

    m_column->setContentsMargins(Spacing::ample, Spacing::wide, Spacing::generous, Spacing::wide);
    m_column->setSpacing(Spacing::roomy);
    m_question->setObjectName(QStringLiteral("askQuestion"));
    m_question->setWordWrap(true);
    m_column->addWidget(
        new CodeChatLine(QStringLiteral("you"), Palette::dim, CodeChatLine::chatColumn, m_question, m_body));
    m_changeRow = CodeChatLine::indented(m_change, CodeChatLine::chatColumn, 0, m_body);
    m_column->addWidget(m_changeRow);

    watch(this, services.missions.changes(), MissionList::Change::missions, [this] { followMission(); });
    connect(&services.codeAsks, &CodeAsks::asksChanged, this, [this](const QString& fullName) {
        if (fullName != m_repo.fullName)
            return;
        // The signal names only the repository, so the ask itself is fetched here. If there is
        // none, the card keeps the one it has.
        if (const std::optional<CodeAsk> newer = m_services.codeAsks.ask(fullName))
            setAsk(*newer);
    });
    followMission();
}

void CodeAskCard::setAsk(const CodeAsk& ask)
{
    if (ask == m_ask)
        return;
    // Compared before m_ask is overwritten. A follow-up in the same mission can keep the watch and
    // the steps; another mission needs both replaced.
    const bool sameMission = ask.mission == m_ask.mission;
    m_ask = ask;
    m_question->setText(ask.question);
    if (sameMission)
        refresh();
    else
        followMission();
}

QString CodeAskCard::dismissTip(bool undoes)
{
    return undoes ? QStringLiteral("Hide it, and undo its change to this file") : QStringLiteral("Hide it");
}

void CodeAskCard::followMission()
{
    MissionFace* mission = m_services.missions.missionWithId(m_ask.mission);
    // A missing mission takes this branch even when m_mission compares equal to it, so the old
    // watch and steps are dropped in that case too.
    if (mission != m_mission || !mission) {
        // Without this the previous mission would go on refreshing the card next to the new one.
        disconnect(m_watch);
        // The steps belong to the mission they were made for.
        delete m_steps;
        m_steps = nullptr;
        m_mission = mission;
        if (mission)
            m_watch = watch(this, mission->changes(), ~ChangeCoalescer::Flags(0), [this] { refresh(); });
    }
    refresh();
}

void CodeAskCard::refresh()
{
    MissionFace* mission = m_mission;
    m_body->setVisible(mission);
    if (!mission)
        return;
    // Starts at the ask's own place in the log, so both the steps and the answer come from this
    // part alone.
    const QList<MissionLine> lines = linesSince(mission->log(), m_ask.logStart);
    const bool live = MissionList::isActive(*mission);
    if (live && m_steps) {
        m_steps->setLines(lines, true);
    } else if (live) {
        m_steps = new CodeSteps(*mission, lines, true, m_services, m_body);
        m_steps->setObjectName(QStringLiteral("askSteps"));
        // Index 1 is directly below the question, which the constructor put at 0.
        m_column->insertWidget(1, m_steps);
    } else {
        delete m_steps;
        m_steps = nullptr;
    }
    // The answer is split into its text and its suggested steps. While the mission is live an
    // empty text is passed instead, which removes an answer left from before.
    const NextStepSplit split = parseNextStep(answerText(lines).value_or(QString()));
    showAnswer(live ? QString() : split.text);

    const bool fileChanged = mission->changedFiles().contains(m_ask.path);
    m_change->setDiff(mission->diff());
    m_changeRow->setVisible(!live && !m_change->lines().isEmpty());
    if (live) {
        delete m_actions;
        m_actions = nullptr;
        // Forgetting the shape makes the comparison below fail once the mission ends, so the row
        // deleted here is built again even if its values are the same as before.
        m_shape.reset();
        return;
    }
    // The row is rebuilt only when one of these values changes: busy going from true to false, for
    // example, brings a new, enabled "Propose" button. Any further value that decides how the row
    // looks has to join Shape, or the row would go stale.
    const Shape shape{.fileChanged = fileChanged,
        .prURL = mission->prURL(),
        .busy = mission->busy(),
        .step = split.steps.isEmpty() ? std::nullopt : std::optional(split.steps.first())};
    if (shape != m_shape)
        showActions(shape);
}

void CodeAskCard::showAnswer(const QString& text)
{
    // An equal text is skipped only if its line still exists or none is needed.
    if (text == m_answerText && (m_answer || text.isEmpty()))
        return;
    delete m_answer;
    m_answer = nullptr;
    m_answerText = text;
    if (text.isEmpty())
        return;
    auto* line =
        new CodeChatLine(m_mission->agent().id, Palette::good, CodeChatLine::chatColumn, codeAnswerText(text), m_body);
    line->setObjectName(QStringLiteral("askAnswer"));
    m_answer = line;
    // Placed by the change row's position, not a fixed index: with the question at 0 and the
    // change at 1, the answer takes 1 and pushes the change to 2.
    m_column->insertWidget(m_column->indexOf(m_changeRow), line);
}

void CodeAskCard::showActions(const Shape& shape)
{
    delete m_actions;
    m_shape = shape;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("askActions"));
    auto* layout = bareRow(row, 14);
    QPointer<MissionFace> mission = m_mission;
    // The first match wins: an opened pull request hides "Propose" even though the file changed,
    // and a suggested step shows only when neither applies. With no match the row has just
    // "dismiss".
    if (shape.prURL) {
        PlainButton* opened = plainTextButton(QStringLiteral("pull request opened ↗"), Palette::good, actionSize, row);
        opened->setObjectName(QStringLiteral("askOpened"));
        connect(opened, &QAbstractButton::clicked, this, [url = *shape.prURL] { openExternal(url); });
        layout->addWidget(opened);
    } else if (shape.fileChanged) {
        auto* propose = new StyledButton(QStringLiteral("Propose this fix →"), CodePrimaryButtonStyle{}, row);
        propose->setObjectName(QStringLiteral("askPropose"));
        propose->setEnabled(!shape.busy);
        confirmAnchor(propose, {MissionPageTexts::anchorId(QStringLiteral("push"), *mission)});
        // The guarded pointer makes a click do nothing once the mission is gone.
        connect(propose, &QAbstractButton::clicked, this, [this, mission] {
            if (mission)
                m_services.agentPublish.confirmPush(mission);
        });
        layout->addWidget(propose);
        PlainButton* test = plainTextButton(QStringLiteral("test it first"), Palette::soft, actionSize, row);
        test->setObjectName(QStringLiteral("askTestFirst"));
        connect(
            test, &QAbstractButton::clicked, this, [this] { m_services.codeAsks.followUpCodeAsk(testFirst, m_repo); });
        layout->addWidget(test);
    } else if (shape.step) {
        auto* step = new StyledButton(*shape.step + QStringLiteral(" →"), CodePrimaryButtonStyle{}, row);
        step->setObjectName(QStringLiteral("askStep"));
        // The follow-up sends the step's bare text; the arrow belongs to the label alone.
        connect(step, &QAbstractButton::clicked, this,
            [this, text = *shape.step] { m_services.codeAsks.followUpCodeAsk(text, m_repo); });
        layout->addWidget(step);
    }
    // Decides both the tip and the explanation at the end of the row. Once a pull request exists,
    // the tip no longer speaks of undoing.
    const bool undoes = shape.fileChanged && !shape.prURL;
    PlainButton* dismiss = plainTextButton(QStringLiteral("dismiss"), Palette::dim, actionSize, row);
    dismiss->setObjectName(QStringLiteral("askDismiss"));
    attachTip(dismiss, dismissTip(undoes));
    connect(dismiss, &QAbstractButton::clicked, this, [this] { m_services.codeAsks.dismissCodeAsk(m_repo); });
    layout->addWidget(dismiss);
    layout->addSpacing(Spacing::base);
    layout->addStretch(1);
    if (undoes) {
        auto* explain = new KitLabel(QStringLiteral("opens a pull request for review"),
            {.size = actionSize, .colour = Palette::faint, .elide = Qt::ElideRight}, row);
        explain->setObjectName(QStringLiteral("askExplain"));
        layout->addWidget(explain);
    }
    m_actions = CodeChatLine::indented(row, CodeChatLine::chatColumn, 0, m_body);
    m_column->addWidget(m_actions);
}

void CodeAskCard::paintEvent(QPaintEvent*)
{
    // isHidden reports the body's own flag as set by refresh, whereas isVisible would also depend
    // on the parents being shown.
    if (m_body->isHidden())
        return;
    QPainter painter(this);
    const QRect body = m_body->geometry();
    painter.fillRect(QRectF(body.left(), body.top(), 2, body.height()), Palette::white(0.10));
}
