#include "agents/no_earlier_clones.h"
#include "app/main_view.h"
#include "app_shell_fixture.h"
#include "changes/changes_requests.h"
#include "model/app_model.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "changes/changes_clone.h"
#include "model/test_section_switches.h"
#include "support/temp_repo.h"
#include "ui/changes/changes_screen.h"
#include "ui/changes/changes_split_view.h"
#include "workingcopy/working_copy.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace changes_app_ui_test {

// The whole application with the user's clone of mona/app in ~/Projects/app.
class ChangesAppTest : private NoEarlierClones, public AppShellTest {
protected:
    ChangesAppTest()
    {
        repos.createOrigin();
        clonePath = QDir::homePath() + QStringLiteral("/Projects/app");
        QDir().mkpath(QDir::homePath() + QStringLiteral("/Projects"));
        TempRepo::git(repos.root(), {QStringLiteral("clone"), QStringLiteral("-q"), repos.originPath(), clonePath});
        const QString address = QStringLiteral("https://github.com/mona/app.git");
        TempRepo::git(
            clonePath, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"), address});
        TempRepo::git(clonePath,
            {QStringLiteral("config"), QStringLiteral("url.") + repos.originUrl() + QStringLiteral(".insteadOf"),
                address});
        makeApp();
        startAndWaitFor(Kind::ready);
        activate();
    }

    AppModel& model() { return app->model(); }
    MainView* mainView() { return window().findChild<MainView*>(); }
    ChangesScreen* changesScreen() { return window().findChild<ChangesScreen*>(); }

    void click(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(
            window().windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window(), widget->rect().center()));
        QApplication::processEvents();
    }
    void openChanges()
    {
        click(window().findChild<QAbstractButton*>(QStringLiteral("tab.changes")));
        ASSERT_EQ(navigation().section(), AppSection::changes);
        settleChanges();
    }
    std::optional<ChangesKey> publishedAfter(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        model().changesRequests().takeCommand();
        press(key, modifiers);
        const std::optional<ChangesCommand> command = model().changesRequests().takeCommand();
        return command ? std::optional(command->key) : std::nullopt;
    }

    TempRepo repos;
    QString clonePath;
};

TEST_F(ChangesAppTest, TheChangesSectionOpensTheUsersCloneAndItsKeysBecomeCommands)
{
    // In the inbox "j" is the inbox's.
    EXPECT_EQ(publishedAfter(Qt::Key_J), std::nullopt);

    openChanges();
    ASSERT_NE(changesScreen(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChangesSplitView*>(changesScreen()->content()) != nullptr; }));
    auto* split = qobject_cast<ChangesSplitView*>(changesScreen()->content());
    EXPECT_EQ(split->copy().path(), clonePath);
    EXPECT_EQ(split->copy().repo().fullName, QStringLiteral("mona/app"));
    EXPECT_TRUE(split->isVisible());

    EXPECT_EQ(publishedAfter(Qt::Key_J), ChangesKey::next);
    EXPECT_EQ(publishedAfter(Qt::Key_D, Qt::ShiftModifier), ChangesKey::discard);
    EXPECT_EQ(publishedAfter(Qt::Key_Down), ChangesKey::next);
    EXPECT_EQ(publishedAfter(Qt::Key_D, Qt::ControlModifier), std::nullopt);
    EXPECT_EQ(publishedAfter(Qt::Key_X), std::nullopt);
    // Two presses of one key are two commands.
    QList<ChangesCommand> seen;
    QObject::connect(&model().changesRequests(), &ChangesRequests::commandChanged, changesScreen(), [&] {
        if (model().changesRequests().command())
            seen.append(*model().changesRequests().command());
    });
    press(Qt::Key_K);
    press(Qt::Key_K);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_NE(seen[0], seen[1]);

    // A text field with the keyboard types the keys.
    auto* field = new QLineEdit(split);
    field->show();
    field->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(publishedAfter(Qt::Key_J), std::nullopt);
    EXPECT_EQ(field->text(), QStringLiteral("j"));

    // Leaving the section ends the screen and its folder watching.
    QPointer<ChangesScreen> screen(changesScreen());
    click(window().findChild<QAbstractButton*>(QStringLiteral("tab.inbox")));
    settleChanges();
    EXPECT_TRUE(screen.isNull());
}

TEST_F(ChangesAppTest, PickingAnotherRepositoryMakesItsOwnScreen)
{
    openChanges();
    QPointer<ChangesScreen> first(changesScreen());
    ASSERT_NE(first, nullptr);
    model().repositories().setSelectedRepo(QStringLiteral("mona/lib"));
    settleChanges();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(changesScreen(), nullptr);
    EXPECT_EQ(changesScreen()->clone().repo().fullName, QStringLiteral("mona/lib"));
    ASSERT_TRUE(waitUntil([&] { return !changesScreen()->clone().looking(); }));
    EXPECT_EQ(changesScreen()->clone().copy(), nullptr);
}

TEST_F(ChangesAppTest, AChangesSectionHeldBackShowsNoScreenAndTakesNoKeys)
{
    TestSectionSwitches comingSoon;
    comingSoon.read = true;
    comingSoon.off = {QStringLiteral("soon-changes")};
    navigation().setSectionSwitches(&comingSoon);
    navigation().setSection(AppSection::changes);
    settleChanges();
    EXPECT_EQ(changesScreen(), nullptr);
    EXPECT_EQ(mainView()->screen(), MainView::Screen::changes);
    EXPECT_EQ(publishedAfter(Qt::Key_J), std::nullopt);
    navigation().setSection(AppSection::inbox);
    settleChanges();
    navigation().setSectionSwitches(nullptr);
}

} // namespace changes_app_ui_test
} // namespace
