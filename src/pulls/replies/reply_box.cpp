/*
 * Holds what the user is composing under a conversation and works out from it the labels, colours
 * and buttons to show and whether a send is possible. The setters write through assignProperty
 * with a signal of their own, and the constructor ties the signals that matter for display to
 * changed(), so derived values are computed when asked for. send() picks the route by mode and
 * text: postReply() for GitHub, runCommand() for a command, or the agent. The page has to supply
 * item, repository and pull request first, since labels and sends read the stored copies.
 */
#include "pulls/replies/reply_box.h"

#include "core/character_count.h"
#include "core/property.h"
#include "core/text_cutting.h"
#include "model/drop_state.h"
#include "model/feature_gate.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "pulls/writes/pull_actions.h"
#include "agenthelp/agent_help.h"

namespace {

// These strings are passed to submitReview() as they are. The initial value of m_reviewEvent in
// the header repeats the first one, so the two must change together: if they differed, a fresh box
// would count as active and a plain reply on a pull request would go out as a review.
const QString comment = QStringLiteral("COMMENT");
const QString approve = QStringLiteral("APPROVE");
const QString requestChanges = QStringLiteral("REQUEST_CHANGES");

// An event that is neither of the two verdicts gets the colour of a plain comment.
ReplyTone eventTone(const QString& event)
{
    if (event == approve)
        return ReplyTone::green;
    if (event == requestChanges)
        return ReplyTone::red;
    return ReplyTone::offWhite;
}

}

ReplyBox::ReplyBox(PullActions& actions, AgentHelp& agent, Navigation& navigation, const FeatureGate& gate,
    Overlays& overlays, Reload reload, QObject* parent)
    : QObject(parent)
    , m_actions(&actions)
    , m_agent(agent)
    , m_navigation(navigation)
    , m_gate(gate)
    , m_overlays(overlays)
    , m_reload(std::move(reload))
{
    // repliesRequestChanged isn't in this list: none of the derived values reads m_repliesRequest.
    for (auto signal : {&ReplyBox::replyChanged, &ReplyBox::replyModeChanged, &ReplyBox::reviewEventChanged,
             &ReplyBox::pendingChanged, &ReplyBox::replyFocusedChanged, &ReplyBox::itemChanged, &ReplyBox::repoChanged,
             &ReplyBox::pullChanged, &ReplyBox::meChanged, &ReplyBox::canStartMissionChanged,
             &ReplyBox::agentNameChanged, &ReplyBox::missionTargetChanged})
        connect(this, signal, this, &ReplyBox::changed);
    // canSend() reads the busy flag and active() reads the open dropdown straight from the
    // overlays, so without these two connections a change there would go unnoticed.
    connect(&overlays, &Overlays::busyChanged, this, &ReplyBox::changed);
    connect(&overlays, &Overlays::dropdownChanged, this, &ReplyBox::changed);
}

void ReplyBox::setReply(const QString& value) { assignProperty(this, m_reply, value, &ReplyBox::replyChanged); }
void ReplyBox::setReplyMode(ReplyMode value) { assignProperty(this, m_replyMode, value, &ReplyBox::replyModeChanged); }
void ReplyBox::setReviewEvent(const QString& value)
{
    assignProperty(this, m_reviewEvent, value, &ReplyBox::reviewEventChanged);
}
void ReplyBox::setPending(const QList<PendingComment>& value)
{
    assignProperty(this, m_pending, value, &ReplyBox::pendingChanged);
}
void ReplyBox::setReplyFocused(bool value)
{
    assignProperty(this, m_replyFocused, value, &ReplyBox::replyFocusedChanged);
}
void ReplyBox::setRepliesRequest(int value)
{
    assignProperty(this, m_repliesRequest, value, &ReplyBox::repliesRequestChanged);
}
void ReplyBox::setItem(const Conversation& value) { assignProperty(this, m_item, value, &ReplyBox::itemChanged); }
void ReplyBox::setRepo(const GHRepo& value) { assignProperty(this, m_repo, value, &ReplyBox::repoChanged); }
void ReplyBox::setPull(const std::optional<GHPull>& value)
{
    assignProperty(this, m_pull, value, &ReplyBox::pullChanged);
}
void ReplyBox::setMe(const QString& value) { assignProperty(this, m_me, value, &ReplyBox::meChanged); }
void ReplyBox::setCanStartMission(bool value)
{
    assignProperty(this, m_canStartMission, value, &ReplyBox::canStartMissionChanged);
}
void ReplyBox::setAgentName(const QString& value)
{
    assignProperty(this, m_agentName, value, &ReplyBox::agentNameChanged);
}
void ReplyBox::setMissionTarget(const std::optional<MissionTarget>& value)
{
    assignProperty(this, m_missionTarget, value, &ReplyBox::missionTargetChanged);
}

QString ReplyBox::key() const { return m_repo.fullName + u'#' + QString::number(m_item.number); }

// Focus isn't needed: an empty, unfocused box stays active while it holds one pending comment, a
// verdict other than a comment, or a mode other than github. An open dropdown counts only if its
// id is that of this page's saved replies.
bool ReplyBox::active() const
{
    return m_replyFocused || !m_reply.isEmpty() || m_reviewEvent != comment || !m_pending.isEmpty()
        || m_replyMode != ReplyMode::github || (m_overlays.dropdown() && m_overlays.dropdown()->id == repliesId());
}

// Exactly 36 characters without a line break are still short, and 37 are long.
bool ReplyBox::isLong() const { return m_reply.contains(u'\n') || characterCount(m_reply) > 36; }

QString ReplyBox::placeholder() const
{
    switch (m_replyMode) {
    case ReplyMode::github:
        return QStringLiteral("reply…");
    case ReplyMode::ask:
        return QStringLiteral("ask ") + m_agentName + QStringLiteral(" about #") + QString::number(m_item.number)
            + QStringLiteral(", or type $ to run a command…");
    case ReplyMode::shell:
        // With a pull request whose head is "fix-1" this reads "a command to run on fix-1…";
        // without one, and with "main" as the default branch, it reads "a branch from main…".
        return (m_pull ? QStringLiteral("a command to run on ") + m_pull->head.ref
                       : QStringLiteral("a branch from ") + m_repo.defaultBranch)
            + QStringLiteral("…");
    }
    // Each mode returns above, so only a value outside the enumerators gets here.
    return {};
}

ReplyBox::Glyph ReplyBox::glyph() const
{
    switch (m_replyMode) {
    case ReplyMode::ask:
        return {QStringLiteral("›"), ReplyTone::green};
    case ReplyMode::shell:
        return {QStringLiteral("$"), ReplyTone::offWhite};
    case ReplyMode::github:
        break;
    }
    // Focus changes the colour only for a plain comment. A chosen verdict keeps its own colour,
    // focused or not.
    if (m_reviewEvent == comment)
        return {QStringLiteral("❯"), m_replyFocused ? ReplyTone::offWhite : ReplyTone::darkGrey};
    return {QStringLiteral("❯"), eventTone(m_reviewEvent)};
}

bool ReplyBox::showsReviewButtons() const
{
    // GitHub doesn't accept an approval or a request for changes from the author of the pull
    // request, so the author gets the plain comment box.
    return m_item.isPR && m_item.state == QLatin1String("open") && m_item.author != m_me;
}

QList<ReplyBox::ModeButton> ReplyBox::modeRow() const
{
    QList<ModeButton> row;
    const bool reviews = showsReviewButtons();
    const bool github = m_replyMode == ReplyMode::github;
    if (reviews) {
        const std::pair<QString, QString> events[] = {
            {comment, QStringLiteral("comment")},
            {approve, QStringLiteral("approve")},
            {requestChanges, QStringLiteral("changes")},
        };
        for (const auto& [event, label] : events) {
            // In ask or shell mode no review button is selected, although m_reviewEvent keeps its
            // verdict and shows it again once the mode is back to github.
            const bool selected = github && m_reviewEvent == event;
            row.append({ModeButton::Kind::review, label, event, ReplyMode::github, selected,
                selected ? eventTone(event) : ReplyTone::grey, std::nullopt});
        }
    }
    if (!m_canStartMission)
        return row;
    auto mode = [this](ReplyMode mode, QString label, ReplyTone tone, QString tip) {
        const bool selected = m_replyMode == mode;
        return ModeButton{ModeButton::Kind::mode, std::move(label), QString(), mode, selected,
            selected ? tone : ReplyTone::grey, std::move(tip)};
    };
    // The review buttons include a comment button that leads back to github mode, so this one is
    // added only where they are missing. The full row then has six entries with reviews (three,
    // the rule, two modes) and four without.
    if (!reviews)
        row.append(mode(
            ReplyMode::github, QStringLiteral("comment"), ReplyTone::offWhite, QStringLiteral("A comment on GitHub")));
    row.append({ModeButton::Kind::rule});
    row.append(mode(ReplyMode::ask, QStringLiteral("› ask ") + m_agentName, ReplyTone::green,
        QStringLiteral("Ask ") + m_agentName + QStringLiteral(" in a working copy of this branch; only you see it")));
    row.append(mode(ReplyMode::shell, QStringLiteral("$ shell"), ReplyTone::offWhite,
        QStringLiteral("Run a command in that working copy")));
    return row;
}

std::optional<QString> ReplyBox::pendingCount() const
{
    if (m_pending.isEmpty())
        return std::nullopt;
    const qsizetype n = m_pending.size();
    return QString::number(n) + QStringLiteral(" line comment") + (n == 1 ? QString() : QStringLiteral("s"));
}

QString ReplyBox::sendLabel() const
{
    switch (m_replyMode) {
    case ReplyMode::ask:
        return QStringLiteral("ask");
    case ReplyMode::shell:
        return QStringLiteral("run");
    case ReplyMode::github:
        break;
    }
    return QStringLiteral("send");
}

ReplyTone ReplyBox::sendTone() const
{
    return m_replyMode == ReplyMode::github ? eventTone(m_reviewEvent) : ReplyTone::offWhite;
}

bool ReplyBox::canSend() const
{
    if (m_overlays.busy())
        return false;
    // Trimmed as in send(), so a reply of nothing but spaces doesn't count as typed.
    const bool typed = !m_reply.trimmed().isEmpty();
    if (m_replyMode != ReplyMode::github)
        return typed && m_canStartMission;
    // An approval can go out with nothing else. A comment or a request for changes needs text or
    // at least one pending line comment.
    return m_reviewEvent == approve || typed || !m_pending.isEmpty();
}

QString ReplyBox::sendTip() const
{
    switch (m_replyMode) {
    case ReplyMode::ask:
        return QStringLiteral("Ask ") + m_agentName;
    case ReplyMode::shell:
        return QStringLiteral("Run it in the working copy");
    case ReplyMode::github:
        break;
    }
    if (m_reviewEvent == approve)
        return QStringLiteral("Approve");
    if (m_reviewEvent == requestChanges)
        return QStringLiteral("Request changes");
    return m_pending.isEmpty() ? QStringLiteral("Send") : QStringLiteral("Submit review");
}

void ReplyBox::chooseMode(ReplyMode mode)
{
    setReplyMode(mode);
    setReplyFocused(true);
}

void ReplyBox::chooseReviewEvent(const QString& event)
{
    // Each setter signals by itself, so a listener can see github mode with the previous verdict
    // before the next call changes it.
    setReplyMode(ReplyMode::github);
    setReviewEvent(event);
}

bool ReplyBox::missionsAllowed()
{
    // Asked at the moment of a send, whereas canSend() looks only at m_canStartMission. The
    // feature gate isn't consulted when the section is unavailable.
    return m_navigation.ensureSectionAvailable(AppSection::missions) && m_gate.allows(Feature::missions, std::nullopt);
}

void ReplyBox::runCommand(const QString& text)
{
    // In shell mode the text may come without the sign and is used as it is. Only one sign is cut:
    // "$$x" becomes "$x".
    const QString command = text.startsWith(u'$') ? trimBlanks(text.mid(1)) : text;
    // The empty command is ruled out first, so a lone "$" never reaches the section check and
    // stays in the box.
    if (command.isEmpty() || !missionsAllowed())
        return;
    if (m_agent.runInWorkingCopy(
            command, m_repo, m_item, m_missionTarget, m_item.repo + u'#' + QString::number(m_item.number)))
        setReply(QString());
}

QCoro::Task<> ReplyBox::send()
{
    // Checked here too, so a send started while the overlays are busy does nothing, whichever way
    // it was triggered.
    if (!canSend())
        co_return;
    const QString text = m_reply.trimmed();
    // The mode is tested before the "$": in github mode "$ ls" is posted as a comment, while in
    // ask mode the same text runs as a command.
    if (m_replyMode == ReplyMode::github) {
        co_await postReply(text);
    } else if (m_replyMode == ReplyMode::shell || text.startsWith(u'$')) {
        runCommand(text);
    } else if (missionsAllowed() && m_agent.sendToAgent(text, m_repo, m_item, m_missionTarget, m_me)) {
        setReply(QString());
    }
}

QCoro::Task<> ReplyBox::postReply(QString text)
{
    if (!m_actions)
        co_return;
    QPointer<ReplyBox> self(this);
    // On a pull request one pending line comment is enough to make a review, even with the verdict
    // still at comment. Anything that isn't a pull request gets a plain comment.
    const bool review = m_item.isPR && (m_reviewEvent != comment || !m_pending.isEmpty());
    bool posted = false;
    if (review) {
        // The head commit as the page last set it, so none while no pull request is loaded.
        const std::optional<QString> head = m_pull ? m_pull->head.sha : std::nullopt;
        posted = co_await m_actions->submitReview(m_item, m_reviewEvent, text, m_pending, head);
    } else {
        posted = co_await m_actions->comment(m_item, text);
    }
    // The object may have been destroyed during the post. On a failure nothing is cleared, so the
    // same reply can be sent again.
    if (!posted || !self)
        co_return;
    // All three are reset together: a verdict or pending comment left behind would turn the next
    // plain reply on a pull request into a review.
    setReply(QString());
    setPending({});
    setReviewEvent(comment);
    // Comes last because the object may be gone after this wait, and no member is used beyond it.
    if (m_reload)
        co_await m_reload();
}
