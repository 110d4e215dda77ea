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
#include "support/write_file.h"
#include "ui/changes/changes_screen.h"
#include "changes/changes_split.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "ui/changes/changes_split_view.h"
#include "ui/changes/commit_box.h"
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
    // The command a key press published; the open split view takes it at once.
    std::optional<ChangesKey> publishedAfter(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        std::optional<ChangesKey> published;
        QObject context;
        QObject::connect(&model().changesRequests(), &ChangesRequests::commandChanged, &context, [&] {
            if (const std::optional<ChangesCommand>& command = model().changesRequests().command(); command && !published)
                published = command->key;
        });
        press(key, modifiers);
        return published;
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

    // Three changes; keys walk them and act on the shown one.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeFile(clonePath + u'/' + QString::fromUtf8(name), "new\n");
    split->copy().scheduleRefresh();
    ASSERT_TRUE(waitUntil([&] { return split->split().changes().size() == 3; }));
    const auto shown = [&] { return split->split().selectedChange().value_or(GitChange {}).path; };
    EXPECT_EQ(shown(), QStringLiteral("a.txt"));
    press(Qt::Key_J);
    EXPECT_EQ(shown(), QStringLiteral("b.txt"));
    press(Qt::Key_Down);
    EXPECT_EQ(shown(), QStringLiteral("c.txt"));
    // Two presses of one key are two commands.
    press(Qt::Key_K);
    press(Qt::Key_K);
    EXPECT_EQ(shown(), QStringLiteral("a.txt"));
    press(Qt::Key_X);
    press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(model().overlays().confirm(), nullptr);
    press(Qt::Key_D, Qt::ShiftModifier);
    ASSERT_NE(model().overlays().confirm(), nullptr);
    EXPECT_EQ(model().overlays().confirm()->title, QStringLiteral("Discard your changes to a.txt?"));
    model().overlays().setConfirm(nullptr);
    QApplication::processEvents();

    // "c" puts the keyboard into the commit summary, which then types the keys.
    press(Qt::Key_C);
    auto* summary = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(split->commitBox()->isAncestorOf(summary));
    press(Qt::Key_J);
    EXPECT_EQ(summary->text(), QStringLiteral("j"));
    EXPECT_EQ(shown(), QStringLiteral("a.txt"));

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
