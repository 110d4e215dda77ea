/*
 * Builds a pull-request conversation of a chosen length from fixed texts and times. conversation()
 * fills in the pull request and its diff, repeats a twelve-turn pattern of people, bots and
 * reviews, then adds a fixed ending. Times count back from one constant instant instead of the
 * clock, so they stay the same between runs. The diff keys and threads set at the start refer to
 * lines and comment ids used further down, so both places must change together. othersComments()
 * takes the finished records and picks message ids from them.
 */
#pragma once

#include "pulls/diff/diff_anchor.h"
#include "pulls/timeline/timeline_message.h"
#include "pulls/timeline/timeline_records.h"
#include "support/records.h"

#include <QDateTime>
#include <QStringList>

// A long pull-request conversation for pictures and measurements: people
// talking, bots in runs, reviews with verdicts, line comments inside and
// outside the diff, a change request and mentions of the signed-in user "me".
namespace TimelineSample {

// Code that shows ages needs this instant as its current time, or the texts would change from day
// to day.
inline const QDateTime now = QDateTime(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC);

// Counts back from now and writes UTC text: ago(30) is 11:30 on the same day. A larger argument is
// an older time.
inline QString ago(qint64 minutes) { return now.addSecs(-minutes * 60).toString(Qt::ISODate); }

inline GHUser person(const QString& login) { return Records::user(login); }

// The argument counts turns of the loop, not records. Twelve turns give eleven comments, one
// review and one line comment; the ending adds a review, three line comments and a question, even
// when the argument is 0.
inline TimelineRecords conversation(int messages)
{
    TimelineRecords records;
    records.item = Records::pull(QStringLiteral("octo/site"), 412);
    records.item.title = QStringLiteral("Scroll long conversations without stutter, and keep bot noise out of the way");
    records.item.author = QStringLiteral("ann");
    records.item.body =
        QStringLiteral("This moves the conversation to **one painted list**.\n\n"
                       "- rows keep their top and height as data\n- bodies are laid out once per width\n\n"
                       "Closes #398. See `TimelineView` for the entry point.");
    // Nine days back, one day before the point the loop counts from, so no message is older than
    // the pull request.
    records.item.created = ago(60 * 24 * 9);
    records.item.updated = ago(30);
    records.me = QStringLiteral("me");
    records.pull = GHPull{};
    records.pull->head.ref = QStringLiteral("ann/painted-timeline-with-virtual-rows");
    records.pull->base.ref = QStringLiteral("main");
    records.pull->requestedReviewers = QList<GHUser>{person(QStringLiteral("me"))};
    records.diffLoaded = true;
    records.diffKeys = {QStringLiteral("src/ui/timeline/timeline_view.cpp#RIGHT#120"),
        QStringLiteral("src/ui/timeline/timeline_view.cpp#RIGHT#188")};
    // These ids belong to the three line comments added at the end; the loop's line comments get
    // no thread.
    records.threads = QList<ReviewThread>{ReviewThread{.commentIDs = {9001}}, ReviewThread{.commentIDs = {9002}},
        ReviewThread{.isOutdated = true, .commentIDs = {9003}}};

    const QStringList people{"bob", "cat", "dan"};
    const QStringList texts{
        "Looks good so far. One question: do we still need the old list for the mission thread?",
        "I measured it on the big repository: scrolling is smooth now, even with 300 comments. The first paint "
        "still builds every row's layout, which is where most of the time goes; measuring bodies once per width "
        "and keeping only the rows near the view alive brought it down a lot.\n\n"
        "```\nfirst paint   41 ms\nmax step      3.1 ms\n```\n\nI'd still like a second pair of eyes on the cache.",
        "Could you split the painter into free functions? It would make the row layout testable without a widget, "
        "and the tests could paint a row into an image and compare the pieces. Right now the geometry and the "
        "painting are interleaved, so a change to the card inset moves the summary line too, and nobody notices "
        "until the pictures look off.",
        "Agreed with @me here, let's keep the old behaviour for folded bots.",
        "Nit: the name column looks a bit wide at the largest text size.",
    };
    // Starts at 11520 minutes and drops by 37 each turn. Up to 310 messages, the loop stays no
    // later than the closing review: 11520 - 310 * 37 = 50.
    qint64 minutes = 60 * 24 * 8;
    // One counter serves comments, reviews and line comments, so ids do not repeat within the
    // loop. Turns 0 to 6 take 100 to 106; turn 7 takes 107 for its review and 108 for its line
    // comment.
    qint64 nextId = 100;
    int made = 0;
    while (made < messages) {
        const int step = made % 12;
        minutes -= 37;
        // Three turns in a row, so that bot messages stand next to each other as a run.
        if (step == 3 || step == 4 || step == 5) {
            GHComment bot;
            bot.id = nextId++;
            bot.user = person(step == 5 ? QStringLiteral("codecov[bot]") : QStringLiteral("dependabot[bot]"));
            bot.body = step == 5 ? QStringLiteral("Coverage 84.30% (+0.20%) compared to main.")
                                 : QStringLiteral("Bumps lodash from 4.17.20 to 4.17.21.");
            bot.createdAt = ago(minutes);
            records.comments.append(bot);
        } else if (step == 7) {
            GHReview review;
            review.id = nextId++;
            review.user = person(QStringLiteral("cat"));
            // Every second review approves and has no text: turns 7 and 31 approve, turns 19 and
            // 43 comment with a text.
            review.state = made % 24 == 7 ? QStringLiteral("APPROVED") : QStringLiteral("COMMENTED");
            review.body = made % 24 == 7 ? QString() : QStringLiteral("A few notes in the code.");
            review.submittedAt = ago(minutes);
            records.reviews.append(review);
            GHReviewComment inDiff;
            inDiff.id = nextId++;
            inDiff.user = review.user;
            inDiff.body = QStringLiteral("This could be a binary search.");
            inDiff.path = QStringLiteral("src/ui/timeline/timeline_view.cpp");
            inDiff.line = 120;
            inDiff.createdAt = ago(minutes);
            inDiff.pullRequestReviewId = review.id;
            records.reviewComments.append(inDiff);
        } else {
            GHComment comment;
            comment.id = nextId++;
            // Twelve is a multiple of three, so a given step has the same person in every round,
            // while the five texts shift: step 0 is bob's both times, with text 0 in turn 0 and
            // text 2 in turn 12.
            comment.user = person(step == 10 ? QStringLiteral("me") : people[made % people.size()]);
            comment.body = texts[made % texts.size()];
            comment.createdAt = ago(minutes);
            records.comments.append(comment);
        }
        ++made;
    }

    // The end of the conversation: a review with comments in and out of the
    // diff, a change request, and a question for the user.
    GHReview review;
    review.id = 9000;
    review.user = person(QStringLiteral("dan"));
    review.state = QStringLiteral("CHANGES_REQUESTED");
    review.body = QStringLiteral("The folding is right, but two places need another look before this goes in.");
    review.submittedAt = ago(50);
    records.reviews.append(review);
    // Adds one line comment to the closing review, with its author, id and time. Without a current
    // line the comment carries only an original line, as an outdated one does.
    const auto line = [&](qint64 id, const QString& path, std::optional<qint64> at, const QString& body) {
        GHReviewComment comment;
        comment.id = id;
        comment.user = review.user;
        comment.body = body;
        comment.path = path;
        comment.line = at;
        comment.originalLine = at ? std::nullopt : std::optional<qint64>(57);
        comment.createdAt = ago(50);
        comment.pullRequestReviewId = review.id;
        records.reviewComments.append(comment);
    };
    line(9001, QStringLiteral("src/ui/timeline/timeline_view.cpp"), 188, QStringLiteral("Keep this in the model."));
    line(9002, QStringLiteral("src/pulls/timeline/a/rather/deep/folder/structure/timeline_rows.cpp"), 12,
        QStringLiteral("This file moved; the check belongs in `timelineRows`."));
    // No current line, to match the thread marked outdated for 9003 above.
    line(9003, QStringLiteral("docs/ARCHITECTURE.md"), std::nullopt, QStringLiteral("Outdated now."));
    GHComment ask;
    ask.id = 9100;
    ask.user = person(QStringLiteral("bob"));
    ask.body = QStringLiteral("@me could you take a last look today? The change request above is the only thing left.");
    ask.createdAt = ago(20);
    records.comments.append(ask);
    // Counted last so that the closing question is included; reviews and line comments are not
    // part of this number.
    records.item.comments = records.comments.size();
    return records;
}

// The messages a page offers to send to an agent: other people's comments and
// reviews with text.
inline QStringList othersComments(const TimelineRecords& records)
{
    // Keeps the order of timelineMessages(). Only the signed-in user's messages are left out by
    // author, so nothing here filters bots.
    QStringList ids;
    for (const TimelineMessage& message : timelineMessages(records)) {
        if ((message.id.startsWith(u'c') || message.id.startsWith(u'r')) && !message.text.isEmpty()
            && message.author != records.me)
            ids.append(message.id);
    }
    return ids;
}

}
