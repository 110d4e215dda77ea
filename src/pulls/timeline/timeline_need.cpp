/*
 * Gathers what waits on the signed-in user in three passes, whose order is the display order: the
 * review request, the mentions, then the change requests. The last pass uses two sources:
 * latestVerdicts decides from the raw reviews who still asks for changes, and the built messages
 * supply the time and the jump target. The mention and change request passes store message ids as
 * targets, which needTargets collects into a set.
 */
#include "pulls/timeline/timeline_need.h"

#include "pulls/diff/markdown_one_line.h"

#include <QMap>
#include <QRegularExpression>

namespace {

constexpr int gistLimit = 90;

bool sameLogin(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The reviewers' latest verdicts by login (ordered as plain text), dismissed
// reviewers left out.
QMap<QString, QString> latestVerdicts(const QList<GHReview>& reviews)
{
    // Each insert replaces the reviewer's earlier state, so the list must run from oldest to
    // newest. Other states are passed over: a request for changes followed by a plain comment
    // still stands, while a later approval replaces it.
    QMap<QString, QString> latest;
    for (const GHReview& review : reviews) {
        if (!review.user)
            continue;
        if (review.state == QLatin1String("APPROVED") || review.state == QLatin1String("CHANGES_REQUESTED")
            || review.state == QLatin1String("DISMISSED"))
            latest.insert(review.user->login, review.state);
    }
    // Removed only after the loop, because a dismissal must first overwrite the earlier verdict;
    // skipping it inside the loop would leave the old request standing.
    latest.removeIf([](const auto& entry) { return entry.value() == QLatin1String("DISMISSED"); });
    return latest;
}

QString mentionText(const TimelineMessage& message)
{
    // Line comment bodies are included, so a mention made only there still counts and can reach
    // the gist. The line break keeps the end of one body from joining the start of the next.
    QStringList parts{message.text};
    for (const GHReviewComment& comment : message.lines)
        parts.append(comment.body);
    return parts.join(u'\n');
}

}

bool mentions(const QString& text, const QString& login)
{
    if (login.isEmpty())
        return false;
    // For the login "bob", "@Bob," matches, but "a@bob", "@bobby" and "@bob-x" do not. Escaping
    // keeps the brackets of a login such as "x[bot]" from acting as a character class.
    const QRegularExpression pattern(
        QStringLiteral("(?<![\\w@.])@") + QRegularExpression::escape(login) + QStringLiteral("(?![\\w-])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

std::optional<qsizetype> openThreadCount(const std::optional<QList<ReviewThread>>& threads)
{
    // None means not loaded, which differs from a loaded list with zero open threads.
    if (!threads)
        return std::nullopt;
    return std::count_if(threads->cbegin(), threads->cend(),
        [](const ReviewThread& thread) { return !thread.isResolved && !thread.isOutdated; });
}

QList<TimelineNeed> timelineNeeds(const QList<TimelineMessage>& messages, const TimelineRecords& records)
{
    QList<TimelineNeed> needs;
    if (records.item.state != QLatin1String("open"))
        return needs;
    const QString& me = records.me;

    if (records.item.isPR && records.pull && records.pull->requestedReviewers && !me.isEmpty()) {
        const QList<GHUser>& asked = *records.pull->requestedReviewers;
        if (std::any_of(asked.cbegin(), asked.cend(), [&](const GHUser& user) { return sameLogin(user.login, me); })) {
            needs.append(TimelineNeed{
                .id = QStringLiteral("review"),
                .kind = TimelineNeed::Kind::reviewRequest,
                .glyph = QStringLiteral("●"),
                .who = me,
                .what = QStringLiteral("review requested"),
                .gist = QStringLiteral("read the diff, then approve or request changes"),
                .when = records.item.updated,
            });
        }
    }

    if (!me.isEmpty()) {
        // Only messages after the user's last one can hold an unanswered mention. With authors
        // bob, me, amy the start is 2; if the user never wrote it stays 0 and the description is
        // searched too; if the user wrote last, nothing is searched.
        qsizetype start = 0;
        for (qsizetype i = messages.size() - 1; i >= 0; --i) {
            if (sameLogin(messages.at(i).author, me)) {
                start = i + 1;
                break;
            }
        }
        for (qsizetype i = start; i < messages.size(); ++i) {
            const TimelineMessage& message = messages.at(i);
            if (sameLogin(message.author, me))
                continue;
            const QString text = mentionText(message);
            if (!mentions(text, me))
                continue;
            needs.append(TimelineNeed{
                .id = QStringLiteral("m") + message.id,
                .kind = TimelineNeed::Kind::mention,
                .glyph = QStringLiteral("@"),
                .who = message.author,
                .what = QStringLiteral("asked you"),
                .gist = markdownOneLine(text, gistLimit),
                .when = message.when,
                .target = message.id,
            });
        }
    }

    if (!messages.isEmpty()) {
        const std::optional<qsizetype> open = openThreadCount(records.threads);
        std::optional<QString> chip;
        // The count covers the threads of all reviewers, so every change request carries the same
        // chip. Zero open threads give no chip.
        if (open && *open >= 1)
            chip = QString::number(*open) + QStringLiteral(" unresolved");
        const QMap<QString, QString> latest = latestVerdicts(records.reviews);
        for (auto entry = latest.cbegin(); entry != latest.cend(); ++entry) {
            if (entry.value() != QLatin1String("CHANGES_REQUESTED"))
                continue;
            // Walks back from the newest message, so the need points at the reviewer's most recent
            // request, and the break keeps it to one need per reviewer. The text compared here is
            // the one reviewVerdict writes; rewording it there alone would make these needs
            // vanish.
            for (qsizetype i = messages.size() - 1; i >= 0; --i) {
                const TimelineMessage& message = messages.at(i);
                if (message.author != entry.key() || !message.verdict
                    || message.verdict->text != QLatin1String("requested changes"))
                    continue;
                needs.append(TimelineNeed{
                    .id = QStringLiteral("x") + message.id,
                    .kind = TimelineNeed::Kind::changeRequest,
                    .glyph = QStringLiteral("✕"),
                    .who = entry.key(),
                    .what = QStringLiteral("requested changes"),
                    .chip = chip,
                    .when = message.when,
                    .target = message.id,
                });
                break;
            }
        }
    }
    return needs;
}

QSet<QString> needTargets(const QList<TimelineNeed>& needs)
{
    QSet<QString> targets;
    for (const TimelineNeed& need : needs) {
        // A review request has no target, since it leads to the diff.
        if (need.target)
            targets.insert(*need.target);
    }
    return targets;
}
