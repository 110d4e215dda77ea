/*
 * Fills the composer, hides its sheet twice and looks at what is left each time. The first write
 * of false finds the sheet already closed, so the values stay; the second follows a write of true
 * and is a real change from open to closed. That change empties what the mission would work on,
 * while the draft and the continuing id outlive it.
 */
#include "root/app_model.h"
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_composer_test {

TEST(MissionComposerTest, ClosingTheSheetForgetsWhatTheMissionWouldWorkOn)
{
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model(AppModel::Setup{.clock = &clock, .showcase = QStringList{}});
    MissionComposer& composer = model.composer();
    Conversation issue;
    issue.number = 3;
    issue.repo = QStringLiteral("octo/app");
    const auto fill = [&] {
        composer.setDraft(QStringLiteral("Fix the flaky test"));
        composer.setContinuing(QUuid::createUuid());
        composer.setRepo(Records::repo(QStringLiteral("octo/app")));
        composer.setAttached(issue);
        composer.setIssue(MissionComposer::Issue{Records::repo(QStringLiteral("octo/app")), 3});
        composer.setTarget(MissionComposer::Target{Records::repo(QStringLiteral("octo/app")), MissionTarget{}});
        composer.setQuotes(QStringLiteral("@someone"));
    };

    // Writing false while closed clears nothing.
    fill();
    composer.setShowSheet(false);
    EXPECT_TRUE(composer.repo());
    EXPECT_TRUE(composer.quotes());

    // No second fill is needed: the write above cleared nothing, so the values from the first fill
    // are what this closing has to drop.
    composer.setShowSheet(true);
    composer.setShowSheet(false);
    EXPECT_FALSE(composer.repo());
    EXPECT_FALSE(composer.attached());
    EXPECT_FALSE(composer.issue());
    EXPECT_FALSE(composer.target());
    EXPECT_FALSE(composer.quotes());
    EXPECT_EQ(composer.draft(), QStringLiteral("Fix the flaky test"));
    EXPECT_TRUE(composer.continuing());
}

} // namespace mission_composer_test
} // namespace
