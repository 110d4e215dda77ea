/*
 * Both confirmations work in two steps: a confirm function puts a card on the overlays, and the
 * card's action spawns a static coroutine. Any amount of time may pass between the two, so the
 * actions hold their objects through QPointer, and the coroutines take what they need by value
 * instead of relying on this object.
 */
#include "agenthelp/agent_publish.h"

#include "agents/mission_face.h"
#include "core/spawn.h"
#include "missions/mission_page_texts.h"
#include "missions/push_confirmation.h"
#include "model/overlays.h"
#include "pulls/writes/pull_actions.h"
#include "model/confirm_request.h"

#include <QPointer>

AgentPublish::AgentPublish(Overlays& overlays, PullActions& actions, QObject* parent)
    : QObject(parent)
    , m_overlays(overlays)
    , m_actions(actions)
{
}

QString AgentPublish::snippet(const QString& answer) { return answer.trimmed().left(160); }

QString AgentPublish::postAnchor(const MissionFace& mission, const QString& answer)
{
    // Only the snippet is hashed, so two answers of one mission that share their first 160 trimmed
    // characters share an anchor.
    return MissionPageTexts::anchorId(QStringLiteral("post"), mission) + u'-' + QString::number(qHash(snippet(answer)));
}

void AgentPublish::confirmPush(MissionFace* mission)
{
    if (!mission || mission->busy())
        return;
    QPointer<AgentPublish> self(this);
    QPointer<MissionFace> guarded(mission);
    auto asked = pushConfirmation(*mission, [self, guarded] {
        // Checked when the user confirms, not when the card opens; if either object has gone by
        // then, confirming does nothing.
        if (self && guarded)
            spawn(push(self, guarded), self, QStringLiteral("pushing an agent's work"));
    });
    if (auto* refusal = std::get_if<PushRefusal>(&asked))
        m_overlays.showToast(refusal->toast);
    else
        m_overlays.setConfirm(std::make_shared<ConfirmRequest>(std::get<ConfirmRequest>(std::move(asked))));
}

QCoro::Task<> AgentPublish::push(QPointer<AgentPublish> self, QPointer<MissionFace> mission)
{
    // Read before the first wait, since the mission may be gone when the signal is emitted. A
    // mission with a pull request URL but no target still pushes to that pull request, yet reports
    // false.
    const bool toTarget = mission->target().has_value();
    if (toTarget || mission->prURL()) {
        QCoro::Task<> pushing = mission->pushToPullRequest();
        co_await std::move(pushing);
    } else {
        QCoro::Task<> opening = mission->openPullRequest();
        co_await std::move(opening);
    }
    if (self)
        Q_EMIT self->pushed(toTarget);
}

void AgentPublish::confirmPost(
    const QString& answer, MissionFace* mission, const Conversation& item, std::function<QCoro::Task<>()> posted)
{
    if (!mission)
        return;
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Post ") + mission->agent().id + QStringLiteral("'s answer to #")
        + QString::number(item.number) + u'?';
    card->message = QStringLiteral("It goes on the pull request as a comment from you, so everyone there can see it.");
    card->confirm = QStringLiteral("post");
    card->anchor = postAnchor(*mission, answer);
    // The action captures no pointer to this object, so a confirmed card still posts after this
    // object is gone, as long as the PullActions lives.
    card->action = [actions = QPointer<PullActions>(&m_actions), guarded = QPointer<MissionFace>(mission), item, answer,
                       posted = std::move(posted)] {
        spawn(post(actions, guarded, item, answer, posted), actions, QStringLiteral("posting an agent's answer"));
    };
    m_overlays.setConfirm(card);
}

QCoro::Task<> AgentPublish::post(QPointer<PullActions> actions, QPointer<MissionFace> mission, Conversation item,
    QString answer, std::function<QCoro::Task<>()> posted)
{
    if (!actions)
        co_return;
    QCoro::Task<bool> commenting = actions->comment(item, answer);
    const bool sent = co_await std::move(commenting);
    // A comment that failed is neither recorded on the mission nor followed by the reload.
    if (!sent)
        co_return;
    // A mission that has gone meanwhile only loses the record; the comment stands and the reload
    // still runs.
    if (mission)
        mission->addPosted(snippet(answer));
    if (posted) {
        QCoro::Task<> reloading = posted();
        co_await std::move(reloading);
    }
}
