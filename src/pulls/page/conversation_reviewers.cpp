// Who reviews the pull request, and changing who is asked.

#include "pulls/page/conversation_detail.h"

#include "core/spawn.h"
#include "model/confirm_request.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/session.h"
#include "platform/defaults.h"
#include "pulls/actions/pull_actions.h"
#include "pulls/reviews/copilot_review.h"

#include <QPointer>

#include <algorithm>

namespace {

// The picker's id for Copilot, whatever login GitHub reports for it. applyReviewers and
// sendReviewers compare against it. reviewers() uses the display name "Copilot" as its id instead,
// so ids from the two lists must not be mixed.
const QString copilotId = QStringLiteral("copilot");

bool isCopilot(const QString& login)
{
    return isHostedReviewerLogin(login);
}

// The latest verdict per reviewer, by login lower-cased. A later plain
// comment keeps an earlier approval or change request, as GitHub does.
QList<GHReview> latestReviews(const QList<GHReview>& reviews, const QString& author, bool withCopilot)
{
    // Expects the reviews oldest first, since a later one replaces an earlier one. APPROVED then
    // COMMENTED stays APPROVED, APPROVED then DISMISSED becomes DISMISSED, and COMMENTED then
    // APPROVED becomes APPROVED.
    QList<GHReview> kept;
    for (const GHReview& review : reviews) {
        // Skips reviews not submitted yet, those without a user, and the author's own replies. The
        // lookups and the sort below dereference user unchecked and rely on this.
        if (review.state == QLatin1String("PENDING") || !review.user || review.user->login == author)
            continue;
        if (!withCopilot && isCopilot(review.user->login))
            continue;
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [&](const GHReview& k) { return k.user->login == review.user->login; });
        if (same == kept.end()) {
            kept.append(review);
            continue;
        }
        const bool verdict = same->state == QLatin1String("APPROVED") || same->state == QLatin1String("CHANGES_REQUESTED");
        if (verdict && review.state == QLatin1String("COMMENTED"))
            continue;
        *same = review;
    }
    // Ignoring case puts "alice" before "Bob", where a plain comparison would put capitals first.
    std::stable_sort(kept.begin(), kept.end(), [](const GHReview& a, const GHReview& b) {
        return a.user->login.toLower() < b.user->login.toLower();
    });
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
    // "team:core" goes to teams as "core", and "alice" goes to users unchanged. A GitHub login
    // cannot contain a colon, so the prefix cannot be mistaken for a person.
    const QLatin1String team("team:");
    for (const QString& id : ids) {
        if (id.startsWith(team))
            teams.append(id.mid(team.size()));
        else
            users.append(id);
    }
}

// Upper limits for loadReviewerPeople. In a large repository, people or teams past these pages are
// not added to the picker.
constexpr int assigneePages = 3;
constexpr int teamPages = 1;

} // namespace

// The reviewers with their state, for showing. nullopt means there is no loaded pull request to
// speak of, while an empty list means that nobody was asked and nobody has reviewed.
std::optional<QList<PageReviewer>> ConversationDetail::reviewers() const
{
    if (!isPull() || !m_pull)
        return std::nullopt;
    QList<PageReviewer> list;
    // Open requests are listed before reviews. Someone who approved and was then asked again is
    // therefore shown as requested, because the review loop skips ids already in the list.
    for (const GHUser& user : m_pull->requestedReviewers.value_or(QList<GHUser>()))
        list.append({isCopilot(user.login) ? QStringLiteral("Copilot") : user.login, user.avatarUrl,
                     PageReviewer::State::requested});
    // The @ keeps a team apart from a person whose login equals its slug.
    for (const GHTeam& team : m_pull->requestedTeams.value_or(QList<GHTeam>()))
        list.append({u'@' + team.slug, std::nullopt, PageReviewer::State::requested});
    for (const GHReview& review : latestReviews(m_reviews, m_item.author, true)) {
        const QString id = isCopilot(review.user->login) ? QStringLiteral("Copilot") : review.user->login;
        if (hasId(list, id))
            continue;
        // Any other state, a dismissed review included, is shown as commented. reviewerPeople()
        // does tell dismissed reviews apart.
        const PageReviewer::State state = review.state == QLatin1String("APPROVED") ? PageReviewer::State::approved
            : review.state == QLatin1String("CHANGES_REQUESTED")                   ? PageReviewer::State::changes
                                                                                    : PageReviewer::State::commented;
        list.append({id, review.user->avatarUrl, state});
    }
    return list;
}

// Missing permissions count as not being allowed to push.
bool ConversationDetail::canEditReviewers() const
{
    return isOpen() && m_repo.permissions && m_repo.permissions->push.value_or(false);
}

// The rows of the picker: Copilot first if it is listed, then requested people, requested teams,
// and those who have reviewed without an open request. The id is a login, "team:" plus a slug, or
// copilotId. The note is more than text for the reader, as requestedReviewerIds() decides by it.
QList<ReviewerPerson> ConversationDetail::reviewerPeople() const
{
    if (!m_pull)
        return {};
    const QList<GHUser> requested = m_pull->requestedReviewers.value_or(QList<GHUser>());
    const bool copilotRequested
        = std::any_of(requested.begin(), requested.end(), [](const GHUser& u) { return isCopilot(u.login); });
    const bool copilotReviewed = std::any_of(m_reviews.begin(), m_reviews.end(),
                                             [](const GHReview& r) { return r.user && isCopilot(r.user->login); });
    QList<ReviewerPerson> people;
    for (const GHUser& user : requested) {
        if (!isCopilot(user.login))
            people.append({user.login, user.login, user.avatarUrl, QStringLiteral("requested")});
    }
    for (const GHTeam& team : m_pull->requestedTeams.value_or(QList<GHTeam>()))
        people.append({QStringLiteral("team:") + team.slug, team.name, std::nullopt, QStringLiteral("requested")});
    // Copilot is left out of these reviews because it gets a single row of its own below.
    for (const GHReview& review : latestReviews(m_reviews, m_item.author, false)) {
        if (hasId(people, review.user->login))
            continue;
        const QString note = review.state == QLatin1String("APPROVED") ? QStringLiteral("approved")
            : review.state == QLatin1String("CHANGES_REQUESTED")       ? QStringLiteral("changes requested")
            : review.state == QLatin1String("DISMISSED")               ? QStringLiteral("dismissed")
                                                                        : QStringLiteral("commented");
        people.append({review.user->login, review.user->login, review.user->avatarUrl, note});
    }
    const std::optional<GHUser>& me = m_services.session.me();
    // An open request keeps Copilot in the list in any case, so the request stays visible.
    // Otherwise it is offered unless CopilotReview::refused() says no for this repository and
    // login at the current time. A finished review gives the note "reviewed", which does not count
    // as requested, so Copilot can be ticked again.
    if (copilotRequested)
        people.prepend({copilotId, QStringLiteral("Copilot"), std::nullopt, QStringLiteral("reviewing")});
    else if (!CopilotReview::refused(Defaults::shared(), m_services.clock.now(), m_repo.fullName, me ? me->login : QString()))
        people.prepend({copilotId, QStringLiteral("Copilot"), std::nullopt,
                        copilotReviewed ? QStringLiteral("reviewed") : QStringLiteral("automated reviewer")});
    return people;
}

// The ids that start out ticked. It compares the notes set in reviewerPeople(), so rewording
// "requested" or "reviewing" there has to be matched here, or open requests would appear unticked.
QSet<QString> ConversationDetail::requestedReviewerIds() const
{
    QSet<QString> ids;
    for (const ReviewerPerson& person : reviewerPeople()) {
        if (person.note == QLatin1String("requested") || person.note == QLatin1String("reviewing"))
            ids.insert(person.id);
    }
    return ids;
}

void ConversationDetail::setReviewerPickerMaker(ReviewerPickerMaker maker)
{
    m_reviewerPickerMaker = std::move(maker);
}

// Opens the card at once with the people already known. The card's closures own the choice, while
// the loader gets only a weak pointer to it and adds more people when they arrive.
void ConversationDetail::editReviewers()
{
    if (!m_pull)
        return;
    const std::optional<GHUser>& me = m_services.session.me();
    // The card holds the choice; the fetch fills it while it lasts.
    auto choice = std::make_shared<ReviewerChoice>(reviewerPeople(), requestedReviewerIds(), m_item.author,
                                                   me ? me->login : QString());
    spawn(loadReviewerPeople(choice.get()), this, QStringLiteral("loading the people to ask for a review"));
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Reviewers for #") + QString::number(m_item.number);
    card->subject = m_item.title;
    card->message = QStringLiteral("Ticked people are asked to review. Untick to take a request back.");
    card->confirm = QStringLiteral("request");
    card->anchor = QStringLiteral("triage-reviewers");
    if (m_reviewerPickerMaker) {
        card->content = [maker = m_reviewerPickerMaker, choice] { return maker(choice); };
    }
    card->label = [choice] { return choice->verb(); };
    // Works out the changes from the choice only on confirmation, so ticks made after the fetch
    // came in count as well.
    card->action = [self = QPointer(this), choice] {
        if (self)
            self->applyReviewers(*choice);
    };
    m_services.overlays.setConfirm(card);
}

// Fetches the people and teams that can be asked and adds them to the open card. Without a
// signed-in client the card keeps its first list.
QCoro::Task<> ConversationDetail::loadReviewerPeople(QPointer<ReviewerChoice> choice)
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    // Built before the first wait, and gh is a local copy, so nothing after a wait reads the page.
    const QString base = QStringLiteral("repos/") + m_repo.fullName;
    QList<GHUser> users;
    QList<GHTeam> teams;
    // Each fetch has its own try, so that a refused team list does not cost the people already
    // fetched.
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
    // The choice goes away with its card, which may have been closed during the fetches.
    if (choice)
        choice->fill(users, teams);
}

// Turns the ticks into requests to make and to take back. If alice was requested and the person
// unticks her and ticks bob, ask is [bob] and release is [alice]. A card confirmed without changes
// sends nothing.
void ConversationDetail::applyReviewers(const ReviewerChoice& choice)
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

// Copilot is asked through its own request, and everyone else goes into one updateReviewers call
// after it. With ask [copilot, bob] and release [alice], Copilot is requested first, then bob is
// added and alice removed together.
QCoro::Task<> ConversationDetail::sendReviewers(QStringList ask, QStringList release)
{
    QPointer self(this);
    // Takes Copilot out of the list and notes whether it was there, so its id is never sent as a
    // login.
    const bool copilotAdded = ask.removeAll(copilotId) > 0;
    release.removeAll(copilotId);
    if (copilotAdded) {
        const std::optional<GHUser>& me = m_services.session.me();
        const CopilotReview::Asker asker {m_services.session.gh(), me ? me->login : QString(), m_repo.fullName};
        auto pending3 = CopilotReview::request(m_item, asker, Defaults::shared(), m_services.clock,
                                                           m_services.overlays);
        const bool asked = co_await std::move(pending3);
        // The steps below use members, so they cannot go on once the page is gone.
        if (!self)
            co_return;
        // With Copilot as the only change there is no second call to trigger a reload, so it
        // happens here, and only if the request went through.
        if (ask.isEmpty() && release.isEmpty()) {
            if (asked)
                co_await reloadPull();
            co_return;
        }
    }
    if (ask.isEmpty() && release.isEmpty())
        co_return;
    QStringList askUsers, askTeams, releaseUsers, releaseTeams;
    splitReviewerIds(ask, askUsers, askTeams);
    splitReviewerIds(release, releaseUsers, releaseTeams);
    auto pending4 = m_services.actions.updateReviewers(m_item, askUsers, askTeams, releaseUsers, releaseTeams);
    const bool updated = co_await std::move(pending4);
    // One reload after the combined call picks up the Copilot request as well.
    if (updated && self)
        co_await reloadPull();
}
