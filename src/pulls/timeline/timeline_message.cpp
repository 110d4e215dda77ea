/*
 * Merges issue comments, reviews and line comments without a loaded review into one list, sorts it
 * by time text and puts the description in front. The first letter of each message id tells its
 * kind, and ownTextOf reads that letter back to choose what can be edited, so ids and that lookup
 * must change together. The other functions derive verdicts, bot status and display names from
 * single values and keep no state.
 */
#include "pulls/timeline/timeline_message.h"

#include <algorithm>

namespace {

const QString ghost = QStringLiteral("ghost");
const QString botLoginSuffix = QStringLiteral("[bot]");

QString loginOf(const std::optional<GHUser>& user) { return user ? user->login : ghost; }

std::optional<QString> avatarOf(const std::optional<GHUser>& user) { return user ? user->avatarUrl : std::nullopt; }

bool isCopilotLogin(const QString& login)
{
    return login == QLatin1String("copilot-pull-request-reviewer[bot]")
        || login == QLatin1String("copilot-pull-request-reviewer") || login == QLatin1String("Copilot");
}

}

std::optional<Verdict> reviewVerdict(const QString& state, qsizetype lineCount)
{
    if (state == QLatin1String("APPROVED"))
        return Verdict{QStringLiteral("approved"), VerdictTone::approved};
    if (state == QLatin1String("CHANGES_REQUESTED"))
        return Verdict{QStringLiteral("requested changes"), VerdictTone::changesRequested};
    if (state == QLatin1String("DISMISSED"))
        return Verdict{QStringLiteral("review dismissed"), VerdictTone::dismissed};
    // Any other state depends on the line comments alone: two give "commented", none gives no
    // verdict, and timelineMessages then drops the review unless it has a text.
    if (lineCount > 0)
        return Verdict{QStringLiteral("commented"), VerdictTone::commented};
    return std::nullopt;
}

QList<TimelineMessage> timelineMessages(const TimelineRecords& records)
{
    const Conversation& item = records.item;
    const QString& me = records.me;
    QList<TimelineMessage> later;

    for (qsizetype i = 0; i < records.comments.size(); ++i) {
        const GHComment& comment = records.comments.at(i);
        TimelineMessage message;
        // The number is the position in the list, not GitHub's id: the third comment is "c2".
        // Removing an earlier comment therefore shifts the ids after it; recordId is what names
        // the record itself.
        message.id = QStringLiteral("c") + QString::number(i);
        message.author = loginOf(comment.user);
        message.avatar = avatarOf(comment.user);
        message.when = comment.createdAt;
        message.text = comment.body.value_or(QString());
        // A comment without an id is not marked as own, since ownTextOf would have no record to
        // point at.
        message.own = comment.user && comment.user->login == me && comment.id;
        message.recordId = comment.id;
        later.append(std::move(message));
    }

    // Pending reviews are included on purpose. Their line comments then count as belonging to a
    // known review, and the stray loop below skips them instead of showing them on their own.
    QSet<qint64> reviewIds;
    for (const GHReview& review : records.reviews)
        reviewIds.insert(review.id);

    for (const GHReview& review : records.reviews) {
        if (review.state == QLatin1String("PENDING"))
            continue;
        QList<GHReviewComment> lines;
        for (const GHReviewComment& comment : records.reviewComments) {
            if (comment.pullRequestReviewId == review.id)
                lines.append(comment);
        }
        const QString text = review.body.value_or(QString()).trimmed();
        const std::optional<Verdict> verdict = reviewVerdict(review.state, lines.size());
        // No verdict here also means no line comments, so skipping the review loses nothing to
        // show.
        if (!verdict && text.isEmpty())
            continue;
        TimelineMessage message;
        message.id = QStringLiteral("r") + QString::number(review.id);
        message.author = loginOf(review.user);
        message.avatar = avatarOf(review.user);
        message.when = review.submittedAt.value_or(item.updated);
        message.text = text;
        message.verdict = verdict;
        message.lines = std::move(lines);
        // A review made only of line comments has no text of its own to edit, so it is not marked
        // as own.
        message.own = review.user && review.user->login == me && !text.isEmpty();
        message.recordId = review.id;
        later.append(std::move(message));
    }

    // Stray line comments leave text, own and recordId at their defaults: the body is read from
    // lines, and ownTextOf gives none for them.
    for (const GHReviewComment& comment : records.reviewComments) {
        if (comment.pullRequestReviewId && reviewIds.contains(*comment.pullRequestReviewId))
            continue;
        TimelineMessage message;
        message.id = QStringLiteral("l") + QString::number(comment.id);
        message.author = loginOf(comment.user);
        message.avatar = avatarOf(comment.user);
        message.when = comment.createdAt;
        message.lines = {comment};
        later.append(std::move(message));
    }

    // The times are compared as text, which gives time order only while they share one ISO 8601
    // layout and time zone.
    std::stable_sort(
        later.begin(), later.end(), [](const TimelineMessage& a, const TimelineMessage& b) { return a.when < b.when; });

    // Added after the sort so that it stays at index 0 whatever its time; botRuns and
    // laterMessageCount rely on that place.
    TimelineMessage description;
    description.id = QStringLiteral("body");
    description.author = item.author;
    description.avatar = item.avatar;
    description.when = item.created;
    description.text = item.body.isEmpty() ? QStringLiteral("No description.") : item.body;
    description.dim = item.body.isEmpty();
    description.own = !me.isEmpty() && item.author == me;

    QList<TimelineMessage> messages;
    messages.reserve(later.size() + 1);
    messages.append(std::move(description));
    messages.append(std::move(later));
    return messages;
}

bool hasBotName(const QString& login)
{
    return login.endsWith(botLoginSuffix) || login == QLatin1String("github-actions")
        || login == QLatin1String("Copilot");
}

bool fromBot(const QString& author, const Senders& senders)
{
    // A stored choice wins in both directions, so a login ending in "[bot]" can count as a person.
    // Only the lookup is lower-cased; hasBotName gets the login as written.
    const auto choice = senders.constFind(author.toLower());
    if (choice != senders.cend())
        return *choice;
    return hasBotName(author);
}

QString timelineDisplayName(const QString& author, const QString& me)
{
    if (author == me)
        return QStringLiteral("you");
    // Must come before the suffix is cut, or "copilot-pull-request-reviewer[bot]" would show as
    // "copilot-pull-request-reviewer".
    if (isCopilotLogin(author))
        return QStringLiteral("Copilot");
    return author.endsWith(botLoginSuffix) ? author.chopped(botLoginSuffix.size()) : author;
}

std::optional<OwnText> ownTextOf(const TimelineMessage& message, qint64 number)
{
    if (!message.own)
        return std::nullopt;
    // Tested before recordId, because the description has none and would otherwise be refused.
    if (message.id == QLatin1String("body"))
        return OwnText::description(number);
    if (!message.recordId)
        return std::nullopt;
    if (message.id.startsWith(u'c'))
        return OwnText::comment(*message.recordId);
    if (message.id.startsWith(u'r'))
        return OwnText::review(number, *message.recordId);
    return std::nullopt;
}
