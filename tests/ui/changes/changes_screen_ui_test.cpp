/*
 * Drives the whole Changes screen over real folders and clones: it looks for a clone of the
 * repository, then shows either a card that offers to make or choose one, or the split view of the
 * clone it found. Tests arrange the disk and the remembered clone first, then show the screen and
 * wait for the search to end. What is open is read from the screen's content widget, which is
 * replaced as the state changes, so it is fetched anew each time. Later tests cover what makes an
 * open screen search or read again.
 */
#include "ui/changes/changes_screen.h"

#include "changes/changes_clone.h"
#include "support/changes_clone_fixture.h"
#include "changes/changes_requests.h"
#include "support/ui_snapshot.h"
#include "ui/changes/changes_split_view.h"
#include "ui/changes/no_clone_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "workingcopy/working_copy.h"

#include <QTest>

namespace {
// Its own names, apart from the files compiled with it.
namespace changes_screen_ui_test {

class ChangesScreenTest : public ChangesCloneFixture {
protected:
    ChangesScreenTest()
    {
        // The screen takes ownership of the chooser, so a plain pointer is kept first to let a
        // test set its answer later. That pointer is good only while the screen lives.
        auto answering = std::make_unique<AnsweringChooser>();
        picker = answering.get();
        screen = std::make_unique<ChangesScreen>(services, repo, std::move(answering));
        screen->resize(980, 700);
    }

    // Showing the screen lets the search go on, and its result arrives on a later turn of the
    // event loop. Call this before asking for card() or split(), which are null while the search
    // runs.
    void showAndSearch()
    {
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return !screen->clone().looking(); }));
        settleChanges();
    }
    NoCloneCard* card() const { return screen->content()->findChild<NoCloneCard*>(); }
    // Null unless the split view is the present content, which is how the tests tell the two
    // outcomes apart.
    ChangesSplitView* split() const { return qobject_cast<ChangesSplitView*>(screen->content()); }
    QString openPath() const { return split() ? split()->copy().path() : QString(); }

    // The screen is built from these services in the constructor's body, when the members exist.
    // It is declared last, so it is destroyed before them.
    ChangesServices services{model.overlays(), model.changesRequests(), model.session(), model.repositories(),
        model.navigation(), model.missions(), model.compose(), model.opener(), clock, model.reviewDrafts()};
    AnsweringChooser* picker = nullptr;
    std::unique_ptr<ChangesScreen> screen;
};

TEST_F(ChangesScreenTest, LooksFirstThenOffersToCloneOrToUseAClone)
{
    // The one folder for projects in this home, so the card proposes it: hence "cd ~/Developer"
    // below.
    QDir().mkpath(home(QStringLiteral("Developer")));
    EXPECT_EQ(screen->content()->objectName(), QStringLiteral("lookingForClone"));
    // Shown, so that its spinner turns; the search ends on a later turn.
    screen->show();
    saveSnapshot(*screen, QStringLiteral("changes"), QStringLiteral("looking"));
    showAndSearch();
    ASSERT_NE(card(), nullptr);
    QStringList texts;
    for (const KitLabel* label : card()->findChildren<KitLabel*>())
        texts.append(label->givenText());
    for (const char* text : {"octo/site", "~ $ git status", "no clone of site on this computer", "cd ~/Developer",
             "gh repo clone octo/site", "~/Developer"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(card()->cloneButton()->isEnabled());
    EXPECT_FALSE(card()->targetText()->isVisibleTo(card()));
    saveSnapshot(*screen, QStringLiteral("changes"), QStringLiteral("no-clone"));

    // "copy" reads "copied" for a moment.
    QTest::mouseClick(card()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(card()->copyButton()->text(), QStringLiteral("copied"));
    // 1600 ms on the manual clock is past the moment for which "copied" stays, so no real waiting
    // is needed.
    clock.advance(1600);
    EXPECT_EQ(card()->copyButton()->text(), QStringLiteral("copy"));
}

TEST_F(ChangesScreenTest, AnExistingTargetHoldsCloneBackUntilAnotherFolderIsChosen)
{
    // Both Projects and src could hold the clone, but Projects, proposed first, already has a
    // folder named site. Cloning there is held back, and the card says why.
    QDir().mkpath(home(QStringLiteral("Projects/site")));
    QDir().mkpath(home(QStringLiteral("src")));
    showAndSearch();
    ASSERT_NE(card(), nullptr);
    EXPECT_FALSE(card()->cloneButton()->isEnabled());
    EXPECT_TRUE(card()->targetText()->isVisibleTo(card()));
    EXPECT_EQ(card()->targetText()->givenText(),
        QStringLiteral("~/Projects/site already exists. use it, or pick another folder."));
    saveSnapshot(*screen, QStringLiteral("changes"), QStringLiteral("no-clone-target-exists"));

    const QList<DropItem> items = screen->clone().rootItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1].title, QStringLiteral("~/src"));
    // Runs the entry as if it had been picked from the menu. There is no ~/src/site, so cloning is
    // possible again and the warning goes.
    items[1].action();
    EXPECT_TRUE(card()->cloneButton()->isEnabled());
    EXPECT_FALSE(card()->targetText()->isVisibleTo(card()));
}

TEST_F(ChangesScreenTest, UsingAnExistingCloneOpensItsSplitView)
{
    const QString path = makeClone(repos.root() + QStringLiteral("/mine"));
    showAndSearch();
    ASSERT_NE(card(), nullptr);
    // The answer is a folder inside the clone, yet the clone's root is what must open.
    picker->answer = path + QStringLiteral("/src");
    QTest::mouseClick(card()->existingButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return split() != nullptr; }));
    EXPECT_EQ(openPath(), path);
}

TEST_F(ChangesScreenTest, AReloadOrAReturnSearchesAgainAndLeavingStopsTheWatching)
{
    const QString first = makeClone(repos.root() + QStringLiteral("/first"));
    const QString second = makeClone(repos.root() + QStringLiteral("/second"));
    rememberClone(first);
    showAndSearch();
    EXPECT_EQ(openPath(), first);

    // The screen is still open on the first clone here; the reload makes it search again and find
    // the newly remembered one.
    rememberClone(second);
    model.changesRequests().bumpReload();
    ASSERT_TRUE(waitUntil([&] { return openPath() == second; }));

    WorkingCopy* copy = &split()->copy();
    EXPECT_NE(copy->watcher(), nullptr);
    // Hiding drops the watcher while the copy itself is still there to be asked.
    screen->hide();
    EXPECT_EQ(copy->watcher(), nullptr);
    // Coming back opens the clone afresh.
    QPointer<WorkingCopy> old(copy);
    screen->show();
    // The QPointer turns null if the old copy is deleted, so a new copy counts as different even
    // if it lands at the same address.
    ASSERT_TRUE(waitUntil([&] { return split() && &split()->copy() != old; }));
    EXPECT_EQ(openPath(), second);
    EXPECT_NE(split()->copy().watcher(), nullptr);
}

TEST_F(ChangesScreenTest, TheApplicationBecomingActiveRereadsTheOpenClone)
{
    showAndSearch();
    QWidget* shownCard = screen->content();
    // The signal is sent by hand in place of a real switch between applications. With no clone
    // open the card must stay the very same widget, not a rebuilt one.
    Q_EMIT static_cast<QGuiApplication*>(qApp)->applicationStateChanged(Qt::ApplicationActive);
    settleChanges();
    EXPECT_EQ(screen->content(), shownCard);

    const QString path = makeClone(repos.root() + QStringLiteral("/mine"));
    rememberClone(path);
    model.changesRequests().bumpReload();
    // Opening reads the clone, fetches, and reads it again.
    ASSERT_TRUE(waitUntil([&] { return split() && split()->copy().tick() >= 2; }));
    // Taken only after both reads of the opening. Otherwise the second of them could raise the
    // tick and pass for the reread that the activation should cause.
    const int tick = split()->copy().tick();
    writeFile(path + QStringLiteral("/new.txt"), "new\n");
    Q_EMIT static_cast<QGuiApplication*>(qApp)->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(waitUntil([&] { return split()->copy().tick() > tick; }));
    // The new file was never added to git, and it is listed among the unstaged ones.
    ASSERT_EQ(split()->copy().status().unstaged.size(), 1);
    EXPECT_EQ(split()->copy().status().unstaged[0].path, QStringLiteral("new.txt"));
}

} // namespace changes_screen_ui_test
} // namespace
