/*
 * Checks reading the saved searches and recent items back from the stored defaults. Each test puts
 * JSON under search.saved or search.recent and calls the matching loader, whose first argument
 * says whether this is a showcase run. A missing value, one of the wrong shape or a single bad
 * entry gives an empty list, not a partial one.
 */
#include "inbox/saved_search.h"
#include "platform/defaults.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace saved_search_test {

class StoredListsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    Defaults defaults{folder.path() + QStringLiteral("/defaults.json")};

    // Gives an entry that reads, so a test can drop one field and know that this field is to
    // blame.
    static QJsonObject recentJson(qint64 number)
    {
        return QJsonObject{{"number", number}, {"title", "Fix it"}, {"body", ""}, {"author", "mona"}, {"state", "open"},
            {"isPR", true}, {"merged", false}, {"draft", false}, {"comments", 0}, {"created", "2026-01-01T00:00:00Z"},
            {"updated", "2026-01-02T00:00:00Z"}, {"url", "https://github.com/octo/app/pull/7"},
            {"labels", QJsonArray{}}, {"repo", "octo/app"}};
    }
};

TEST_F(StoredListsTest, SavedSearchesAreEmptyUnlessTheyRead)
{
    EXPECT_TRUE(loadSavedSearches(false, defaults).isEmpty());

    defaults.set(
        QStringLiteral("search.saved"), QJsonArray{QJsonObject{{"name", "bugs"}, {"query", "issue label:bug"}}});
    EXPECT_EQ(loadSavedSearches(false, defaults),
        QList<SavedSearch>({{QStringLiteral("bugs"), QStringLiteral("issue label:bug")}}));
    // The showcase never shows the user's own list.
    EXPECT_TRUE(loadSavedSearches(true, defaults).isEmpty());

    // The first value is no array; the second has a good entry followed by one without a query,
    // and the good one isn't kept.
    for (const QJsonValue& bad : {QJsonValue(QStringLiteral("bugs")),
             QJsonValue(QJsonArray{QJsonObject{{"name", "bugs"}, {"query", "a"}}, QJsonObject{{"name", "x"}}})}) {
        defaults.set(QStringLiteral("search.saved"), bad);
        EXPECT_TRUE(loadSavedSearches(false, defaults).isEmpty());
    }
}

TEST_F(StoredListsTest, RecentItemsAreEmptyUnlessTheyRead)
{
    EXPECT_TRUE(loadRecentItems(false, defaults).isEmpty());

    defaults.set(QStringLiteral("search.recent"), QJsonArray{recentJson(7), recentJson(3)});
    const QList<Conversation> recent = loadRecentItems(false, defaults);
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[0].key(), QStringLiteral("octo/app#7"));
    EXPECT_EQ(recent[1].number, 3);
    // The stored list is still there, so the empty result comes from the showcase flag alone.
    EXPECT_TRUE(loadRecentItems(true, defaults).isEmpty());

    QJsonObject broken = recentJson(9);
    broken.remove(QStringLiteral("title"));
    defaults.set(QStringLiteral("search.recent"), QJsonArray{recentJson(7), broken});
    EXPECT_TRUE(loadRecentItems(false, defaults).isEmpty());
}

} // namespace saved_search_test
} // namespace
