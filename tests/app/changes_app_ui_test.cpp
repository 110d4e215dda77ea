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
#include "support/ui_snapshot.h"
#include "support/write_file.h"
#include "ui/changes/changes_screen.h"
#include "changes/changes_split.h"
#include "changes/diff_texts_load.h"
#include "ui/kit/plain_button.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "ui/changes/all_changes.h"
#include "ui/changes/change_detail.h"
#include "ui/changes/changes_split_view.h"
#include "ui/changes/changes_tab_bar.h"
#include "ui/changes/clean_card.h"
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

// The whole window in each state of the screen, under <build>/ui-snapshots/changes/.
TEST_F(ChangesAppTest, SnapshotsOfTheScreenInItsStates)
{
    window().resize(1400, 860);
    TempRepo::git(clonePath, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Mona")});
    TempRepo::git(clonePath, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("mona@example.com")});
    writeFile(clonePath + QStringLiteral("/README.md"), "# app\n\nBuilds pages.\nKeeps a cache on disk.\n");
    TempRepo::git(clonePath, {QStringLiteral("add"), QStringLiteral("README.md")});
    QDir().mkpath(clonePath + QStringLiteral("/src"));
    writeFile(clonePath + QStringLiteral("/src/cache.txt"), "keep\nparsed\nfront matter\n");
    writeFile(clonePath + QStringLiteral("/notes.txt"), "try a bigger cache\n");
    openChanges();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChangesSplitView*>(changesScreen()->content()) != nullptr; }));
    auto* split = qobject_cast<ChangesSplitView*>(changesScreen()->content());
    const auto paneLoaded = [&] {
        if (auto* detail = qobject_cast<ChangeDetail*>(split->pane()))
            return !detail->load().loading() && detail->load().text().has_value();
        if (auto* all = qobject_cast<AllChanges*>(split->pane()))
            return !all->load().loading() && !all->load().texts().isEmpty();
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return split->split().changes().size() == 3 && paneLoaded(); }));
    press(Qt::Key_J);
    ASSERT_TRUE(waitUntil(paneLoaded));
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-selected-file"));

    auto* tabs = split->pane()->findChild<ChangesTabBar*>();
    ASSERT_NE(tabs, nullptr);
    click(tabs->button(ChangesTab::all));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<AllChanges*>(split->pane()) && paneLoaded(); }));
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-all-changes"));

    split->copy().setTab(ChangesTab::file);
    press(Qt::Key_C);
    for (const QChar c : QStringLiteral("#42: keep the cache on disk"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QApplication::processEvents();
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-commit-text"));

    // A merge that stops on a conflict shows its banner and the conflicted file.
    TempRepo::git(clonePath, {QStringLiteral("stash"), QStringLiteral("--include-untracked")});
    TempRepo::git(clonePath, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("other")});
    writeFile(clonePath + QStringLiteral("/README.md"), "# app, from the other branch\n");
    TempRepo::git(clonePath, {QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("Other")});
    TempRepo::git(clonePath, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-")});
    writeFile(clonePath + QStringLiteral("/README.md"), "# app, from here\n");
    TempRepo::git(clonePath, {QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("Here")});
    TempRepo::tryGit(clonePath, {QStringLiteral("merge"), QStringLiteral("other")});
    split->copy().scheduleRefresh();
    ASSERT_TRUE(waitUntil([&] { return split->copy().inProgress().has_value() && paneLoaded(); }));
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-merging"));

    TempRepo::git(clonePath, {QStringLiteral("merge"), QStringLiteral("--abort")});
    split->copy().scheduleRefresh();
    ASSERT_TRUE(waitUntil([&] { return split->copy().loaded() && split->split().changes().isEmpty()
                                    && qobject_cast<CleanCard*>(split->pane()); }));
    settleChanges();
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-clean"));

    model().repositories().setSelectedRepo(QStringLiteral("mona/lib"));
    settleChanges();
    ASSERT_TRUE(waitUntil([&] { return changesScreen() && !changesScreen()->clone().looking(); }));
    QApplication::processEvents();
    saveSnapshot(window(), QStringLiteral("changes"), QStringLiteral("app-no-clone"));
}

} // namespace changes_app_ui_test
} // namespace
