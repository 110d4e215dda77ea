/*
 * Exercises the inbox's saved searches and recent items through a whole AppModel: what is kept in
 * memory, what the toast says and what is stored. After a change the tests load the stored list
 * again and compare it, so memory and storage have to stay in step. A model set up with a showcase
 * repository stores neither list.
 */
#include "root/app_model.h"
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace saved_searches_test {

class SavedSearchesTest : public ::testing::Test {
protected:
    // No toast and a toast with empty text read the same here.
    QString toast() { return model.overlays().toast().value_or(QString()); }

    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Inbox& inbox = model.inbox();
};

TEST_F(SavedSearchesTest, SavingTrimsAndSkipsWhatIsSavedAlready)
{
    inbox.saveSearch(QStringLiteral(" \tis:open @me\t "));
    EXPECT_EQ(inbox.savedSearches(), QList<SavedSearch>({{"is:open @me", "is:open @me"}}));
    EXPECT_EQ(toast(), QStringLiteral("Saved \u201cis:open @me\u201d to your searches"));
    EXPECT_EQ(loadSavedSearches(false), inbox.savedSearches());

    // Clears the toast of the first save, so an empty one afterwards shows that neither the
    // duplicate in capitals nor the blank query raised another.
    model.overlays().dismissToast();
    inbox.saveSearch(QStringLiteral("IS:OPEN @ME"));
    inbox.saveSearch(QStringLiteral(" \t"));
    EXPECT_EQ(inbox.savedSearches().size(), 1);
    EXPECT_EQ(toast(), QString()) << "nothing saved, nothing said";
}

TEST_F(SavedSearchesTest, RemovingOffersAnUndoThatRestoresTheOrder)
{
    for (const char* query : {"bugs", "pr @me", "repo:web"})
        inbox.saveSearch(QString::fromLatin1(query));
    const QList<SavedSearch> before = inbox.savedSearches();

    inbox.removeSavedSearch({"pr @me", "pr @me"});
    EXPECT_EQ(toast(), QStringLiteral("Removed \u201cpr @me\u201d"));
    EXPECT_EQ(loadSavedSearches(false), QList<SavedSearch>({{"bugs", "bugs"}, {"repo:web", "repo:web"}}));
    // toastUndo() returns the action, which the second pair of parentheses runs; pr @me goes back
    // between its neighbours, not to the end.
    model.overlays().toastUndo()();
    EXPECT_EQ(inbox.savedSearches(), before);
    EXPECT_EQ(loadSavedSearches(false), before);
}

TEST_F(SavedSearchesTest, RecentItemsKeepOnePerKeyNewestFirstAndAtMostEight)
{
    // After nine items the list runs from 9 down to 2, with 1 pushed out. Remembering 5 again
    // moves it to the front and drops nothing.
    for (qint64 number = 1; number <= 9; ++number)
        inbox.rememberRecent(Records::issue(QStringLiteral("octo/app"), number));
    inbox.rememberRecent(Records::issue(QStringLiteral("octo/app"), 5));
    QList<qint64> numbers;
    for (const Conversation& c : inbox.recentItems())
        numbers.append(c.number);
    EXPECT_EQ(numbers, QList<qint64>({5, 9, 8, 7, 6, 4, 3, 2}));
    EXPECT_EQ(loadRecentItems(false), inbox.recentItems());
}

TEST(SavedSearchesShowcaseTest, AShowcaseRunWritesNothing)
{
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{QStringLiteral("octo/app")}}};
    model.inbox().rememberRecent(Records::issue(QStringLiteral("octo/app"), 1));
    model.inbox().saveSearch(QStringLiteral("bugs"));
    // Loaded as a normal run, since loading with true gives an empty list even when something is
    // stored.
    EXPECT_TRUE(loadRecentItems(false).isEmpty());
    EXPECT_TRUE(loadSavedSearches(false).isEmpty());
}

} // namespace saved_searches_test
} // namespace
