/*
 * Turns the loaded pull request and its reviews into two reviewer lists, one for the page's chips
 * and one for the card, and sends the card's changes to GitHub. In both lists a pending request
 * wins over the same person's past review. editReviewers builds the choice from reviewerPeople and
 * requestedReviewerIds, starts the fetch that adds to it, and shows the card. Confirming runs
 * applyReviewers, then sendReviewers, which reloads the pull request so that the lists follow. The
 * card's callbacks share the choice, while the fetch only watches it.
 */
#include "pulls/page/reviewer_editing.h"

#include "core/spawn.h"
#include "model/confirm_request.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/session.h"
#include "platform/defaults.h"
#include "pulls/writes/pull_actions.h"
#include "pulls/page/conversation_data.h"
#include "pulls/reviews/copilot_review.h"

#include <QPointer>

#include <algorithm>

namespace {

// The card's id for Copilot, whatever login GitHub uses. It is taken out of the id lists before
// they are split into logins and teams, since Copilot is asked by a call of its own.
const QString copilotId = QStringLiteral("copilot");

bool isCopilot(const QString& login) { return isHostedReviewerLogin(login); }

// The latest verdict per reviewer, by login lower-cased. A later plain
// comment keeps an earlier approval or change request, as GitHub does.
QList<GHReview> latestReviews(const QList<GHReview>& reviews, const QString& author, bool withCopilot)
{
    QList<GHReview> kept;
    for (const GHReview& review : reviews) {
        // Drafts not yet submitted, reviews without an account and the author's own replies don't
        // count as reviewing. Past this line a review has a user, which the later dereferences
        // rely on.
        if (review.state == QLatin1String("PENDING") || !review.user || review.user->login == author)
            continue;
        if (!withCopilot && isCopilot(review.user->login))
            continue;
        const auto same = std::find_if(
            kept.begin(), kept.end(), [&](const GHReview& k) { return k.user->login == review.user->login; });
        if (same == kept.end()) {
            kept.append(review);
            continue;
        }
        // Only a comment is held back by a verdict: APPROVED then COMMENTED stays APPROVED, while
        // APPROVED then DISMISSED becomes DISMISSED and COMMENTED then APPROVED becomes APPROVED.
        // This needs the reviews oldest first.
        const bool verdict =
            same->state == QLatin1String("APPROVED") || same->state == QLatin1String("CHANGES_REQUESTED");
        if (verdict && review.state == QLatin1String("COMMENTED"))
            continue;
        *same = review;
    }
    std::stable_sort(kept.begin(), kept.end(),
        [](const GHReview& a, const GHReview& b) { return a.user->login.toLower() < b.user->login.toLower(); });
    return kept;
}

bool hasId(const QList<PageReviewer>& list, const QString& id)
{
    return std::any_of(list.begin(), list.end(), [&](const PageReviewer& r) { return r.id == id; });
}

bool hasId(const QList<ReviewerPerson>& list, const QString& id)
{
    return std::any_of(list.begin(), list.end(), [&](const ReviewerPerson& p) { return p.id == id; });
}

// Team ids ("team:" + slug) become slugs; the others are logins.
void splitReviewerIds(const QStringList& ids, QStringList& users, QStringList& teams)
{
    // "team:core" goes to teams as "core", and "amy" to users. A GitHub login cannot hold a colon,
    // so the prefix cannot clash with one.
    const QLatin1String team("team:");
    for (const QString& id : ids) {
        if (id.startsWith(team))
            teams.append(id.mid(team.size()));
        else
            users.append(id);
    }
}

// Caps on the pages fetched for the card, so that a large organisation costs few requests. Those
// past the caps are missing from the card unless already listed.
constexpr int assigneePages = 3;
constexpr int teamPages = 1;

} // namespace

ReviewerEditing::ReviewerEditing(ConversationData& data, Session& session, PullActions& actions, Overlays& overlays,
    ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_data(data)
    , m_session(session)
    , m_actions(actions)
    , m_overlays(overlays)
    , m_clock(clock)
{
}

std::optional<QList<PageReviewer>> ReviewerEditing::reviewers() const
{
    if (!m_data.isPull() || !m_data.pull())
        return std::nullopt;
    QList<PageReviewer> list;
    // Requests go in first so that the duplicate check below drops the older review of someone
    // asked again: amy, who approved and was asked once more, shows as requested.
    for (const GHUser& user : m_data.pull()->requestedReviewers.value_or(QList<GHUser>()))
        list.append({isCopilot(user.login) ? QStringLiteral("Copilot") : user.login, user.avatarUrl,
            PageReviewer::State::requested});
    for (const GHTeam& team : m_data.pull()->requestedTeams.value_or(QList<GHTeam>()))
        list.append({u'@' + team.slug, std::nullopt, PageReviewer::State::requested});
    for (const GHReview& review : latestReviews(m_data.reviews(), m_data.item().author, true)) {
        const QString id = isCopilot(review.user->login) ? QStringLiteral("Copilot") : review.user->login;
        if (hasId(list, id))
            continue;
        // A dismissed review ends up as commented here, whereas the card has a note of its own for
        // it.
        const PageReviewer::State state = review.state == QLatin1String("APPROVED") ? PageReviewer::State::approved
            : review.state == QLatin1String("CHANGES_REQUESTED")                    ? PageReviewer::State::changes
                                                                                    : PageReviewer::State::commented;
        list.append({id, review.user->avatarUrl, state});
    }
    return list;
}

bool ReviewerEditing::canEditReviewers() const { return m_data.isOpen() && m_data.canPush(); }

QList<ReviewerPerson> ReviewerEditing::reviewerPeople() const
{
    if (!m_data.pull())
        return {};
    // Held in a local because value_or returns a fresh list at each call, and begin and end must
    // come from the same one.
    const QList<GHUser> requested = m_data.pull()->requestedReviewers.value_or(QList<GHUser>());
    const bool copilotRequested =
        std::any_of(requested.begin(), requested.end(), [](const GHUser& u) { return isCopilot(u.login); });
    const QList<GHReview>& reviews = m_data.reviews();
    const bool copilotReviewed = std::any_of(
        reviews.begin(), reviews.end(), [](const GHReview& r) { return r.user && isCopilot(r.user->login); });
    QList<ReviewerPerson> people;
    for (const GHUser& user : requested) {
        if (!isCopilot(user.login))
            people.append({user.login, user.login, user.avatarUrl, QStringLiteral("requested")});
    }
    // The id carries the prefix that splitReviewerIds looks for, while the row shows the team's
    // name.
    for (const GHTeam& team : m_data.pull()->requestedTeams.value_or(QList<GHTeam>()))
        people.append({QStringLiteral("team:") + team.slug, team.name, std::nullopt, QStringLiteral("requested")});
    for (const GHReview& review : latestReviews(m_data.reviews(), m_data.item().author, false)) {
        if (hasId(people, review.user->login))
            continue;
        const QString note = review.state == QLatin1String("APPROVED") ? QStringLiteral("approved")
            : review.state == QLatin1String("CHANGES_REQUESTED")       ? QStringLiteral("changes requested")
            : review.state == QLatin1String("DISMISSED")               ? QStringLiteral("dismissed")
                                                                       : QStringLiteral("commented");
        people.append({review.user->login, review.user->login, review.user->avatarUrl, note});
    }
    // Copilot goes to the front. A running request is listed even when refused() would hold, so
    // that the card shows it ticked; otherwise a refusal leaves the row out.
    if (copilotRequested)
        people.prepend({copilotId, QStringLiteral("Copilot"), std::nullopt, QStringLiteral("reviewing")});
    else if (!CopilotReview::refused(Defaults::shared(), m_clock.now(), m_data.repo().fullName, m_data.me()))
        people.prepend({copilotId, QStringLiteral("Copilot"), std::nullopt,
            copilotReviewed ? QStringLiteral("reviewed") : QStringLiteral("automated reviewer")});
    return people;
}

// Reads the notes that reviewerPeople wrote, so the two texts must stay the same in both places.
// With Copilot reviewing, amy requested and bob approved, the result is copilot and amy; bob
// starts unticked and can be asked again.
QSet<QString> ReviewerEditing::requestedReviewerIds() const
{
    QSet<QString> ids;
    for (const ReviewerPerson& person : reviewerPeople()) {
        if (person.note == QLatin1String("requested") || person.note == QLatin1String("reviewing"))
            ids.insert(person.id);
    }
    return ids;
}

void ReviewerEditing::setReviewerPickerMaker(ReviewerPickerMaker maker) { m_reviewerPickerMaker = std::move(maker); }

void ReviewerEditing::editReviewers()
{
    if (!m_data.pull())
        return;
    // The card holds the choice; the fetch fills it while it lasts.
    auto choice =
        std::make_shared<ReviewerChoice>(reviewerPeople(), requestedReviewerIds(), m_data.item().author, m_data.me());
    // The fetch's parameter turns this plain pointer into a weak one, so closing the card can free
    // the choice while the requests still run.
    spawn(loadReviewerPeople(choice.get()), this, QStringLiteral("loading the people to ask for a review"));
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Reviewers for #") + QString::number(m_data.item().number);
    card->subject = m_data.item().title;
    card->message = QStringLiteral("Ticked people are asked to review. Untick to take a request back.");
    card->confirm = QStringLiteral("request");
    card->anchor = QStringLiteral("triage-reviewers");
    if (m_reviewerPickerMaker) {
        card->content = [maker = m_reviewerPickerMaker, choice] { return maker(choice); };
    }
    card->label = [choice] { return choice->verb(); };
    // The card is handed to the overlays and may outlast this object, hence the weak pointer.
    card->action = [self = QPointer(this), choice] {
        if (self)
            self->applyReviewers(*choice);
    };
    m_overlays.setConfirm(card);
}

QCoro::Task<> ReviewerEditing::loadReviewerPeople(QPointer<ReviewerChoice> choice)
{
    const std::optional<GitHub> gh = m_session.gh();
    if (!gh)
        co_return;
    // Built before the first wait: afterwards this coroutine uses only its own locals and
    // parameter, not the object.
    const QString base = QStringLiteral("repos/") + m_data.repo().fullName;
    QList<GHUser> users;
    QList<GHTeam> teams;
    try {
        auto pending1 = gh->getAllPages<GHUser>(base + QStringLiteral("/assignees"), {}, assigneePages);
        users = co_await std::move(pending1);
    } catch (...) {
        // The card works with the people it already lists.
    }
    try {
        auto pending2 = gh->getAllPages<GHTeam>(base + QStringLiteral("/teams"), {}, teamPages);
        teams = co_await std::move(pending2);
    } catch (...) {
        // As above: teams are left out.
    }
    // Called once, after both lists, and with empty ones too, since a failed fetch must still end
    // the loading state.
    if (choice)
        choice->fill(users, teams);
}

// Works on the differences from the starting ticks: if copilot and amy began ticked and the user
// leaves only bob, ask holds bob and release holds amy.
void ReviewerEditing::applyReviewers(const ReviewerChoice& choice)
{
    QStringList ask;
    QStringList release;
    for (const ReviewerPerson& person : choice.adding())
        ask.append(person.id);
    for (const ReviewerPerson& person : choice.removing()) {
        // A Copilot review, once asked, cannot be taken back here.
        if (person.id != copilotId)
            release.append(person.id);
    }
    if (ask.isEmpty() && release.isEmpty())
        return;
    spawn(sendReviewers(ask, release), this, QStringLiteral("changing the reviewers"));
}

QCoro::Task<> ReviewerEditing::sendReviewers(QStringList ask, QStringList release)
{
    // Guards the members after a wait, as the object can be destroyed meanwhile.
    QPointer self(this);
    // removeAll also tells whether Copilot was in the list; its id is no login and must not reach
    // updateReviewers.
    const bool copilotAdded = ask.removeAll(copilotId) > 0;
    release.removeAll(copilotId);
    if (copilotAdded) {
        const CopilotReview::Asker asker{m_session.gh(), m_data.me(), m_data.repo().fullName};
        auto pending3 = CopilotReview::request(m_data.item(), asker, Defaults::shared(), m_clock, m_overlays);
        const bool asked = co_await std::move(pending3);
        if (!self)
            co_return;
        // With only Copilot to ask this is the end, and the reload depends on its answer.
        if (ask.isEmpty() && release.isEmpty()) {
            if (asked)
                co_await m_data.reloadPull();
            co_return;
        }
    }
    if (ask.isEmpty() && release.isEmpty())
        co_return;
    QStringList askUsers, askTeams, releaseUsers, releaseTeams;
    splitReviewerIds(ask, askUsers, askTeams);
    splitReviewerIds(release, releaseUsers, releaseTeams);
    auto pending4 = m_actions.updateReviewers(m_data.item(), askUsers, askTeams, releaseUsers, releaseTeams);
    const bool updated = co_await std::move(pending4);
    if (updated && self)
        co_await m_data.reloadPull();
}
