/*
 * Shows buttons for the diff, the push and the post in one row and keeps their text and visibility
 * in step with a mission. Clicks go to the publish object or to the callbacks in Inputs. The bound
 * kinds of mission change and setDiffShown both lead to refresh, which works out the whole row
 * afresh, so no button keeps a state of its own that could fall behind.
 */
#include "ui/timeline/agent_answer_actions.h"

#include "agenthelp/agent_publish.h"
#include "agents/mission_face.h"
#include "missions/mission_list.h"
#include "missions/mission_page_texts.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>

namespace {

constexpr double postedSize = TypeScale::secondary.size;

}

AgentAnswerActions::AgentAnswerActions(MissionFace* mission, AgentPublish& publish, Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_mission(mission)
    , m_publish(publish)
    , m_inputs(std::move(inputs))
    , m_diff(new StyledButton(QStringLiteral("view diff"), MiniButtonStyle{}))
    , m_push(new StyledButton(QString(), MiniButtonStyle{MiniButtonStyle::Tone::go}))
    , m_post(new StyledButton(QStringLiteral("post to thread ↗"), MiniButtonStyle{}))
    , m_posted(new KitLabel(QStringLiteral("posted ✓"), {.size = postedSize, .colour = Palette::good}))
{
    setObjectName(QStringLiteral("agent-answer-actions"));
    auto* row = bareRow(this, 8);
    row->addWidget(m_diff);
    row->addWidget(m_push);
    row->addWidget(m_post);
    row->addWidget(m_posted);
    attachTip(m_push, QStringLiteral("Asks first"), MissionPageTexts::pushBranch(*mission));
    attachTip(m_post, QStringLiteral("Post it as your comment"));
    m_diffTip = attachTip(m_diff, QString());
    confirmAnchor(m_push, {MissionPageTexts::anchorId(QStringLiteral("push"), *mission)});
    // Reads m_inputs because the parameter was already moved from in the initialiser list.
    confirmAnchor(m_post, {AgentPublish::postAnchor(*mission, m_inputs.answer)});
    connect(m_diff, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a page that sets no toggle needs this check.
        if (m_inputs.toggleDiff)
            m_inputs.toggleDiff();
    });
    connect(m_push, &QAbstractButton::clicked, this, [this] { m_publish.confirmPush(m_mission); });
    connect(m_post, &QAbstractButton::clicked, this,
        [this] { m_publish.confirmPost(m_inputs.answer, m_mission, m_inputs.item, m_inputs.reload); });
    using Change = MissionFace::Change;
    bind(this, mission->changes(),
        Change::status | Change::busy | Change::sent | Change::diff | Change::uncommitted | Change::pullRequest,
        [this] { refresh(); });
}

// Needs a finished mission with changed files. With a target, or with no pull request yet, that is
// enough; with a pull request of its own and no target, uncommitted() must hold too.
bool AgentAnswerActions::offersPush(const MissionFace& mission, bool canPush)
{
    if (!canPush || mission.changedFiles().isEmpty() || !mission.status().is(MissionFace::Status::Kind::done))
        return false;
    return mission.target() || !mission.prURL() || mission.uncommitted();
}

QString AgentAnswerActions::pushLabel(const MissionFace& mission)
{
    // The target is asked first, so a mission that has both a target and a pull request URL names
    // the target's number.
    if (mission.target())
        return QStringLiteral("push to #") + QString::number(mission.target()->pr);
    if (mission.prURL())
        return QStringLiteral("push to its pull request");
    return QStringLiteral("open pull request");
}

QString AgentAnswerActions::diffTip(qsizetype files)
{
    return QString::number(files) + QStringLiteral(" file") + (files == 1 ? QString() : QStringLiteral("s"))
        + QStringLiteral(" changed on this computer");
}

void AgentAnswerActions::setDiffShown(bool shown)
{
    if (shown == m_diffShown)
        return;
    m_diffShown = shown;
    refresh();
}

void AgentAnswerActions::refresh()
{
    // The pointer clears itself when the mission is destroyed; the row then keeps what it last
    // showed.
    if (!m_mission)
        return;
    const qsizetype files = m_mission->changedFiles().size();
    const bool settled = m_inputs.last && files > 0 && !MissionList::isActive(*m_mission);
    m_diff->setText(m_diffShown ? QStringLiteral("hide diff") : QStringLiteral("view diff"));
    m_diff->setVisible(settled);
    m_diffTip->setText(diffTip(files));
    m_push->setText(pushLabel(*m_mission));
    m_push->setVisible(settled && offersPush(*m_mission, m_inputs.canPush));
    m_push->setEnabled(!m_mission->busy());
    // Does not depend on `settled`, so answers of earlier runs can be posted too. The button and
    // the posted mark exclude each other.
    const bool posted = m_mission->posted().contains(AgentPublish::snippet(m_inputs.answer));
    m_post->setVisible(!posted);
    m_posted->setVisible(posted);
    adjustSize();
}
