/*
 * Checks which conversations of a repository count as waiting for the user, and in what order.
 * Small helpers build conversations that differ just in number, author and state, and reduce the
 * result to a list of numbers. The tests then vary one input at a time: the login, the missions'
 * pull requests, the hidden items and the choices about senders. The current time is passed in, so
 * the end of a snooze can be tested without waiting.
 */
#include "inbox/waiting_threads.h"

#include "support/conversation_numbers.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace waiting_threads_test {

const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

Conversation thread(qint64 number, const QString& author, const QString& state = QStringLiteral("open"))
{
    Conversation c = Records::pull(QStringLiteral("octo/app"), number);
    c.author = author;
    c.state = state;
    // The same time for each thread, two hours before now, so that age can't decide the order. It
    // is also the time that the hidden entries are compared with.
    c.updated = QStringLiteral("2026-01-01T10:00:00Z");
    return c;
}

QList<qint64> waiting(const QList<Conversation>& conversations, const QString& login, const QSet<qint64>& pulls = {},
    const HiddenItems& hidden = {}, const Senders& senders = {}, const QDateTime& at = now)
{
    // The numbers keep the order of the result, so the comparisons below check the sorting as well
    // as the choice.
    return numbersOf(waitingThreads(conversations, login, pulls, hidden, senders, at));
}

TEST(WaitingThreadsTest, OpenItemsOfOthersAndTheMissionsPulls)
{
    const QList<Conversation> list{thread(1, QStringLiteral("mona")), thread(2, QStringLiteral("hubot")),
        thread(3, QStringLiteral("hubot"), QStringLiteral("closed")), thread(7, QStringLiteral("mona"))};
    // Number 1 is the user's own and number 3 is closed. Number 7 is the user's own too, and waits
    // only once it is named among the missions' pull requests.
    EXPECT_EQ(waiting(list, QStringLiteral("mona")), QList<qint64>({2}));
    EXPECT_EQ(waiting(list, QStringLiteral("mona"), {7}), QList<qint64>({2, 7}));
    // Signed out: every open item waits.
    EXPECT_EQ(waiting(list, QString(), {7}), QList<qint64>({1, 2, 7}));
}

TEST(WaitingThreadsTest, DoneAndSnoozedItemsWaitAgainOnNewsOrWhenTheSnoozeEnds)
{
    const QString stamp = QStringLiteral("2026-01-01T10:00:00Z");
    const QList<Conversation> list{thread(1, QStringLiteral("hubot")), thread(2, QStringLiteral("hubot")),
        thread(3, QStringLiteral("hubot")), thread(4, QStringLiteral("hubot"))};
    // An entry hides an item as long as the item's time isn't newer than the one stored. Number 1
    // has equal times and stays hidden, while number 2 was changed a day after it was marked done
    // and waits again.
    const HiddenItems hidden{
        {QStringLiteral("octo/app#1"), HiddenItem{std::nullopt, stamp}},
        {QStringLiteral("octo/app#2"), HiddenItem{std::nullopt, QStringLiteral("2025-12-31T10:00:00Z")}},
        {QStringLiteral("octo/app#3"), HiddenItem{now.addSecs(3600), stamp}},
        {QStringLiteral("octo/lib#4"), HiddenItem{std::nullopt, stamp}}, // another repository's key
    };
    EXPECT_EQ(waiting(list, QStringLiteral("mona"), {}, hidden), QList<qint64>({2, 4}));
    // The snooze ends.
    EXPECT_EQ(waiting(list, QStringLiteral("mona"), {}, hidden, {}, now.addSecs(3600)), QList<qint64>({2, 3, 4}));

    Conversation changed = thread(1, QStringLiteral("hubot"));
    changed.updated = QStringLiteral("2026-01-01T11:00:00Z");
    EXPECT_EQ(waiting({changed}, QStringLiteral("mona"), {}, hidden), QList<qint64>({1}));
}

TEST(WaitingThreadsTest, BotsComeAfterPeople)
{
    const QList<Conversation> list{thread(1, QStringLiteral("dependabot[bot]")), thread(2, QStringLiteral("ci-runner")),
        thread(3, QStringLiteral("hubot")), thread(4, QStringLiteral("renovate[bot]"))};
    const Senders senders{{QStringLiteral("ci-runner"), true}, {QStringLiteral("renovate[bot]"), false}};
    // The choices override the names both ways: ci-runner goes to the bots and renovate[bot] to
    // the people. Within each half the order of the list remains.
    EXPECT_EQ(waiting(list, QStringLiteral("mona"), {}, {}, senders), QList<qint64>({3, 4, 1, 2}));
}

} // namespace waiting_threads_test
} // namespace
