/*
 * Drives the reviewer picker through the choice it is built on. People are filled into the choice
 * and read back as rows, while a click on a row is read back from the choice. The first test takes
 * one picker from loading, through a full list and a search, to a search without a match; the
 * second just draws a picture.
 */
#include "ui/pulls/reviewer_picker.h"

#include "support/ui_snapshot.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace reviewer_picker_ui_test {

using Person = ReviewerChoice::Person;

TEST(ReviewerPickerTest, ListHeightEmptyTextsAndTicking)
{
    ReviewerChoice choice({}, {}, "author", "me");
    ReviewerPicker picker(choice);
    picker.resize(320, picker.sizeHint().height());
    // With no rows the list still keeps the height of one, 28, which leaves room for the text
    // shown in their place.
    EXPECT_EQ(picker.listHeight(), 28);
    EXPECT_EQ(picker.emptyText(), "Loading people…");

    QList<GHUser> users;
    for (int i = 0; i < 10; ++i)
        users << GHUser{QStringLiteral("user%1").arg(i), std::nullopt};
    choice.fill(users, {});
    EXPECT_EQ(picker.rows().size(), 10);
    // The height stops growing at seven rows: ten people give 196 and not 280.
    EXPECT_EQ(picker.listHeight(), 7 * 28);
    EXPECT_EQ(picker.emptyText(), QString());

    picker.searchField()->setText(QStringLiteral("user3"));
    ASSERT_EQ(picker.rows().size(), 1);
    EXPECT_EQ(picker.listHeight(), 28);
    // The tick is made while the search is still on, and the filtered row has to stay and show it.
    picker.rows().first()->click();
    EXPECT_EQ(choice.picked(), QSet<QString>({"user3"}));
    ASSERT_EQ(picker.rows().size(), 1);
    EXPECT_TRUE(picker.rows().first()->picked());

    picker.searchField()->setText(QStringLiteral("nobody"));
    EXPECT_EQ(picker.emptyText(), "Nobody matches.");
}

TEST(ReviewerPickerGallery, PeopleTeamsAndTheHostedReviewer)
{
    ReviewerChoice choice({{"copilot", "Copilot", std::nullopt, "requested"}, {"dan", "dan", std::nullopt, "approved"},
                              {"eve", "eve", std::nullopt, "changes requested"}},
        {"copilot", "eve"}, "author", "me");
    choice.fill(
        {{"me", std::nullopt}, {"bob", std::nullopt}, {"a-rather-long-login-that-does-not-fit-at-all", std::nullopt}},
        {{"frontend", "Frontend"}});
    choice.toggle("dan");
    ReviewerPicker picker(choice);
    picker.resize(300, picker.sizeHint().height());
    picker.show();
    saveSnapshot(picker, QStringLiteral("diff"), QStringLiteral("reviewer_picker"));
}

} // namespace reviewer_picker_ui_test
} // namespace
