#include "support/manual_clock.h"
#include "opening/showcase_opening.h"
#include "root/app_model.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace showcase_opening_test {

class ShowcaseOpeningTest : public ::testing::Test {
protected:
    ShowcaseOpeningTest()
    {
        repos.setRepos({Records::repo(QStringLiteral("octo/app"))});
        repos.setSelectedRepo(QStringLiteral("octo/app"));
        navigation.setSection(AppSection::settings);
        navigation.setShowWelcome(true);
    }

    void open(const QString& value) { openShowcaseScreen(value, navigation, repos, model.missions(), model.opener()); }

    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Repositories& repos = model.repositories();
    Navigation& navigation = model.navigation();
};

// A first showcase run still has its welcome up when start-up opens the named
// screen: the screen must come out from under it.
TEST_F(ShowcaseOpeningTest, TheScreenItNamesShowsOverAPendingWelcome)
{
    const QList<std::pair<QString, AppSection>> cases{{QStringLiteral("pulls:42"), AppSection::inbox},
        {QStringLiteral("changes"), AppSection::changes}, {QStringLiteral("code"), AppSection::code},
        {QStringLiteral("missions"), AppSection::missions}};
    for (const auto& [value, section] : cases) {
        navigation.setSection(AppSection::settings);
        navigation.setShowWelcome(true);
        open(value);
        EXPECT_EQ(navigation.section(), section) << value.toStdString();
        EXPECT_FALSE(navigation.showWelcome()) << value.toStdString();
    }
    EXPECT_EQ(navigation.listTab(), ListTab::pulls);
    EXPECT_EQ(navigation.selection().value(ListTab::pulls), 42);

    // A value that names no screen leaves the welcome where it was.
    for (const QString& value : {QStringLiteral("pulls"), QStringLiteral("pulls:abc"), QStringLiteral("Code"),
             QStringLiteral("settings"), QString()}) {
        navigation.setSection(AppSection::settings);
        navigation.setShowWelcome(true);
        open(value);
        EXPECT_EQ(navigation.section(), AppSection::settings) << value.toStdString();
        EXPECT_TRUE(navigation.showWelcome()) << value.toStdString();
    }
}

}
}
