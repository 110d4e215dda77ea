/*
 * Checks the rules of a dropdown list without any widget: which rows a query leaves, how high the
 * list may be, where the arrow keys go and what Return picks. Rows from a state pass through the
 * filter first, and the resulting list is what moving and choosing work on. The highlight is
 * handed in as a row id, or as nothing, so no call depends on an earlier one.
 */
#include "ui/kit/drop_list.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace drop_list_test {

// Keywords stay unset when none are given.
DropItem row(const char* title, bool disabled = false, bool pinned = false, const char* keywords = nullptr)
{
    DropItem item;
    item.title = QString::fromUtf8(title);
    item.disabled = disabled;
    item.pinned = pinned;
    if (keywords)
        item.keywords = QString::fromUtf8(keywords);
    return item;
}

QStringList titles(const QList<DropItem>& rows)
{
    QStringList list;
    for (const DropItem& r : rows)
        list.append(r.title);
    return list;
}

class DropListTest : public ::testing::Test {
protected:
    // One pinned row, one disabled row and one found by its keywords, so each rule has a row that
    // tells it apart.
    DropState state = [] {
        DropState s;
        s.items = {row("Recent", false, true), row("main"), row("develop", false, false, "dev trunk"),
            row("release/2.0", true), row("Feature/Login")};
        return s;
    }();
};

TEST_F(DropListTest, TheQueryKeepsUnpinnedRowsByTitleOrKeywordsInOrder)
{
    // The query is trimmed and its case ignored: the third one becomes "e", which drops only main.
    // Blanks alone count as no query. "recent" finds nothing because the pinned row is not among
    // those returned.
    const struct {
        const char* query;
        QStringList kept;
    } cases[] = {
        {"", {"main", "develop", "release/2.0", "Feature/Login"}},
        {"   ", {"main", "develop", "release/2.0", "Feature/Login"}},
        {" \tE ", {"develop", "release/2.0", "Feature/Login"}},
        {"trunk", {"develop"}},
        {"feature/", {"Feature/Login"}},
        {"recent", {}},
        {"zzz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titles(DropList::shown(state, QString::fromUtf8(c.query))), c.kept) << c.query;
}

TEST_F(DropListTest, ACustomCallbackOffersTheTypedTextUnlessARowHasThatTitle)
{
    QStringList passed;
    state.custom = [&passed](const QString& text) { passed.append(text); };

    const QList<DropItem> typed = DropList::shown(state, QStringLiteral("  Hotfix "));
    ASSERT_EQ(titles(typed), QStringList{QStringLiteral("use Hotfix")});
    EXPECT_EQ(typed.last().detail, QStringLiteral("as typed"));
    typed.last().action();
    EXPECT_EQ(passed, QStringList{QStringLiteral("Hotfix")});

    // The title matches apart from case, so no row for the typed text is added.
    EXPECT_EQ(titles(DropList::shown(state, QStringLiteral("MAIN"))), QStringList{QStringLiteral("main")});
    // A pinned row of that title does not count.
    EXPECT_EQ(titles(DropList::shown(state, QStringLiteral("recent"))), QStringList{QStringLiteral("use recent")});
}

TEST_F(DropListTest, TheListHeightHoldsWholeRowsBetweenThreeAndEleven)
{
    DropState plain;
    // A row is 32 high and the list adds 8: eleven rows make 360, three make 104. A room of 120
    // fits three rows, 40 still gets the minimum of three, and 200 is exactly six.
    EXPECT_EQ(DropList::maxHeight(plain, 1000), 360);
    EXPECT_EQ(DropList::maxHeight(plain, 120), 104);
    EXPECT_EQ(DropList::maxHeight(plain, 40), 104);
    EXPECT_EQ(DropList::maxHeight(plain, 200), 200);

    DropState searched = state; // one pinned row
    searched.filter = QStringLiteral("filter");
    searched.items.append(row("Pinned too", false, true));
    // 37 for the search row, 2 × 32 + 9 for the pinned section.
    EXPECT_EQ(DropList::maxHeight(searched, 300), 168);
    EXPECT_EQ(DropList::maxHeight(searched, 600), 360);
}

TEST_F(DropListTest, ArrowKeysMoveOverEnabledRowsAndStopAtTheEnds)
{
    const QList<DropItem> rows = DropList::shown(state, {});
    const QUuid main = rows[0].id, develop = rows[1].id, disabled = rows[2].id, login = rows[3].id;

    EXPECT_EQ(DropList::move(rows, std::nullopt, +1), main);
    EXPECT_EQ(DropList::move(rows, std::nullopt, -1), login);
    // Skips the disabled release row between the two.
    EXPECT_EQ(DropList::move(rows, develop, +1), login);
    EXPECT_EQ(DropList::move(rows, login, +1), login);
    EXPECT_EQ(DropList::move(rows, main, -1), main);
    // From a disabled or pinned row under the pointer, as if nothing were highlighted.
    EXPECT_EQ(DropList::move(rows, disabled, +1), main);
    // The pinned row's id is not in the list at all, so moving up starts from the end.
    EXPECT_EQ(DropList::move(rows, state.items[0].id, -1), login);
    EXPECT_EQ(DropList::move({row("off", true)}, std::nullopt, +1), std::nullopt);
    EXPECT_EQ(DropList::move({}, std::nullopt, -1), std::nullopt);
}

TEST_F(DropListTest, ReturnPicksTheHighlightOrTheFirstRowUnlessDisabled)
{
    const QList<DropItem> rows = DropList::shown(state, {});
    EXPECT_EQ(DropList::chosen(rows, rows[1].id)->title, QStringLiteral("develop"));
    EXPECT_EQ(DropList::chosen(rows, std::nullopt)->title, QStringLiteral("main"));
    EXPECT_FALSE(DropList::chosen(rows, rows[2].id));
    EXPECT_FALSE(DropList::chosen({}, std::nullopt));
    // A disabled first row means no choice; Return does not go on to the next enabled one.
    EXPECT_FALSE(DropList::chosen({row("off", true), row("on")}, std::nullopt));
}

} // namespace drop_list_test
} // namespace
