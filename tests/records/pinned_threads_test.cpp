/*
 * Checks that mergePinned() appends pinned conversations to a repository's list without repeating
 * or replacing what the list already has.
 */
#include "records/pinned_threads.h"

#include "support/conversation_numbers.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace pinned_threads_test {

Conversation thread(qint64 number, const QString& repo = QStringLiteral("octo/app"))
{
    return Records::issue(repo, number);
}

TEST(MergePinnedTest, AddsThePinnedItemsOfTheRepositoryTheListLacks)
{
    Conversation pinnedTwo = thread(2);
    pinnedTwo.title = QStringLiteral("pinned copy");
    const QList<Conversation> pinned{
        thread(4), thread(5, QStringLiteral("octo/lib")), pinnedTwo, thread(9, QStringLiteral("Octo/App")), thread(3)};

    // Of the pinned items, 5 belongs to another repository and 2 is already listed. That leaves 4,
    // 9 and 3, added in pinned order; 9 counts because repository names match in any case.
    const QList<Conversation> merged = mergePinned({thread(2), thread(1)}, pinned, QStringLiteral("octo/APP"));
    EXPECT_EQ(numbersOf(merged), QList<qint64>({2, 1, 4, 9, 3}));
    EXPECT_NE(merged[0].title, QStringLiteral("pinned copy")); // the list's own entry stays
    EXPECT_TRUE(mergePinned({}, pinned, QStringLiteral("other/repo")).isEmpty());
}

} // namespace pinned_threads_test
} // namespace
