// Opening a pull request's code from its page: a fork's code reaches an app
// only after the warning; the file manager never warns.

#include "ui/page/local_checkout.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace local_checkout_test {

// The second field is the name that appears in the card's title and on its confirm button.
const LocalApp editor{"code", "VS Code", false, "code"};

// Records both outcomes of one call: the cards asked for and how often opening began. A warning
// that holds things back shows as one card with `started` still 0.
struct Opened {
    QList<ConfirmRequest> asked;
    int started = 0;
};

// No `head` means the fork is gone, and no `app` means the file manager. A card is only stored
// here, never confirmed, so a test decides itself when to run its action.
void openFrom(Opened& opened, const std::optional<QString>& head, const std::optional<LocalApp>& app)
{
    LocalCheckout::open(
        head, "Octo/App", app, [&](const ConfirmRequest& card) { opened.asked << card; }, [&] { ++opened.started; });
}

// Repository names are compared without regard to case, so "octo/app" is not taken for a fork of
// "Octo/App".
TEST(LocalCheckout, SameRepositoryInAnotherCaseOpensAtOnce)
{
    Opened opened;
    openFrom(opened, QString("octo/app"), editor);
    EXPECT_TRUE(opened.asked.isEmpty());
    EXPECT_EQ(opened.started, 1);
}

TEST(LocalCheckout, ForkCodeWaitsForTheWarning)
{
    Opened opened;
    openFrom(opened, QString("mallory/app"), editor);
    ASSERT_EQ(opened.asked.size(), 1);
    EXPECT_EQ(opened.started, 0);
    const ConfirmRequest& card = opened.asked[0];
    EXPECT_EQ(card.title, "Open code from @mallory's fork in VS Code?");
    EXPECT_EQ(card.warning, "From @mallory's fork, not Octo/App");
    EXPECT_EQ(card.confirm, "open in VS Code");
    EXPECT_FALSE(card.destructive);
    EXPECT_EQ(card.anchor, std::nullopt);
    EXPECT_EQ(card.subject, std::nullopt);
    // Confirming the card is what starts the opening: `started` goes from 0 to 1 only here.
    card.action();
    EXPECT_EQ(opened.started, 1);
}

// With no head repository there is no owner to name, so the texts say "a fork" and the warning is
// still shown.
TEST(LocalCheckout, DeletedForkIsAFork)
{
    Opened opened;
    openFrom(opened, std::nullopt, editor);
    ASSERT_EQ(opened.asked.size(), 1);
    EXPECT_EQ(opened.asked[0].title, "Open code from a fork in VS Code?");
    EXPECT_EQ(opened.asked[0].warning, "From a fork, not Octo/App");
}

// Uses the deleted fork, which does warn when an app is given, so the missing app alone makes the
// difference.
TEST(LocalCheckout, TheFileManagerNeverWarns)
{
    Opened opened;
    openFrom(opened, std::nullopt, std::nullopt);
    EXPECT_TRUE(opened.asked.isEmpty());
    EXPECT_EQ(opened.started, 1);
}

TEST(LocalCheckout, ChangedFilesAreTheDiffsFileHeaders)
{
    const QList<DiffLine> diff{
        {"file", 0, 0, "src/a.cpp"}, {"hunk", 0, 0, ""}, {"add", 0, 1, "x"}, {"file", 0, 0, "README.md"}};
    // Only the "file" rows count, in diff order, so the hunk and added rows leave no entry.
    EXPECT_EQ(LocalCheckout::changedFiles(diff), QStringList({"src/a.cpp", "README.md"}));
    EXPECT_TRUE(LocalCheckout::changedFiles({}).isEmpty());
    // Empty parts between slashes are skipped, so the leading slash does not give an empty owner.
    EXPECT_EQ(LocalCheckout::forkOwner(QString("/mallory//app")), "mallory");
}

} // namespace local_checkout_test
} // namespace
