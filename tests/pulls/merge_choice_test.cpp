// The merge confirmation's choices: where a merge starts from, and what a
// confirmed one leaves for the next.

#include "pulls/merge_choice.h"

#include "platform/defaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace merge_choice_test {

// Sets the three permissions explicitly; a GHRepoSettings left at its defaults has them unset,
// which a test below treats differently from false.
GHRepoSettings allowing(bool merge, bool squash, bool rebase)
{
    GHRepoSettings settings;
    settings.allowMergeCommit = merge;
    settings.allowSquashMerge = squash;
    settings.allowRebaseMerge = rebase;
    return settings;
}

class MergeChoiceTest : public ::testing::Test {
protected:
    // Defaults::shared() outlives a single test, so choices remembered by an earlier one would
    // change the starting method and branch choice here.
    MergeChoiceTest()
    {
        for (const QString& key : Defaults::shared().keys()) {
            if (key.startsWith(QStringLiteral("merge.")))
                Defaults::shared().remove(key);
        }
    }
};

TEST_F(MergeChoiceTest, AConfirmedMethodIsPreselectedForItsRepositoryOnly)
{
    const auto all = allowing(true, true, true);
    // The caller owns the returned choice. It is deleted before the checks below, so that what
    // they read comes from the stored defaults.
    MergeChoice* choice = MergeChoice::startFor("Octo/App", all);
    EXPECT_EQ(choice->method(), "merge");
    EXPECT_FALSE(choice->deleteBranch());
    choice->setMethod("squash");
    choice->setDeleteBranch(true);
    choice->setAutoMerge(true);
    // Stores the method under the repository's name and the branch choice under one common key;
    // auto-merge is left out.
    choice->remember("Octo/App");
    delete choice;

    EXPECT_EQ(Defaults::shared().string("merge.method.Octo/App"), "squash") << "the name as given, not lower-cased";
    EXPECT_EQ(Defaults::shared().value("merge.deleteBranch"), QJsonValue(true));
    EXPECT_EQ(MergeChoice::methodFor("Octo/App", all), "squash");
    EXPECT_EQ(MergeChoice::methodFor("octo/app", all), "merge");
    std::unique_ptr<MergeChoice> elsewhere(MergeChoice::startFor("octo/lib", all));
    EXPECT_TRUE(elsewhere->deleteBranch()) << "the branch choice holds for every repository";
    EXPECT_FALSE(elsewhere->autoMerge()) << "waiting for checks is never kept";
}

TEST_F(MergeChoiceTest, AMethodTheRepositoryNoLongerAllowsGivesWayToTheFirstAllowed)
{
    // A saved method holds while the repository allows it. Without settings the saved rebase is
    // passed over for merge, while settings whose fields are unset count as allowing it.
    MergeChoice("rebase", false, false).remember("octo/app");
    EXPECT_EQ(MergeChoice::methodFor("octo/app", allowing(true, true, true)), "rebase");
    EXPECT_EQ(MergeChoice::methodFor("octo/app", allowing(false, true, false)), "squash");
    EXPECT_EQ(MergeChoice::methodFor("octo/app", std::nullopt), "merge") << "settings not loaded";
    EXPECT_EQ(MergeChoice::methodFor("octo/app", GHRepoSettings{}), "rebase") << "unsent settings allow";
}

// Storing is remember's work: the setters change the object, and destroying it saves nothing.
TEST_F(MergeChoiceTest, ACancelledChoiceStoresNothing)
{
    {
        MergeChoice choice("merge", false, false);
        choice.setMethod("rebase");
        choice.setDeleteBranch(true);
    }
    EXPECT_EQ(MergeChoice::savedMethod("octo/app"), std::nullopt);
    EXPECT_FALSE(MergeChoice::savedDeleteBranch());
}

TEST_F(MergeChoiceTest, WritingTheValueHeldIsSilent)
{
    // The arguments are method, auto-merge and delete branch, in that order: this choice starts
    // with auto-merge off and branch deletion on, so the first three writes repeat held values.
    MergeChoice choice("squash", false, true);
    QSignalSpy method(&choice, &MergeChoice::methodChanged);
    QSignalSpy branch(&choice, &MergeChoice::deleteBranchChanged);
    QSignalSpy automatic(&choice, &MergeChoice::autoMergeChanged);
    choice.setMethod("squash");
    choice.setDeleteBranch(true);
    choice.setAutoMerge(false);
    EXPECT_EQ(method.count() + branch.count() + automatic.count(), 0);
    choice.setMethod("merge");
    choice.setAutoMerge(true);
    EXPECT_EQ(method.count(), 1);
    EXPECT_EQ(automatic.count(), 1);
}

} // namespace merge_choice_test
} // namespace
