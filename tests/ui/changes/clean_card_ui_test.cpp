/*
 * Shows the card for a clone with nothing to commit over real git repositories, and checks its
 * words, buttons and commit list. A test first shapes the clone with git, then refreshes the copy,
 * and then shows the card, which reads its facts from that copy. Commit facts arrive later and
 * some changes fade, so the helpers wait for the facts and end the fades before anything is
 * checked. A table of branch states covers the sentence and next step for each, and the other
 * tests click through pushing, opening commits, starting a review and opening the editor.
 */
#include "ui/changes/clean_card.h"

#include "changes/changes_services.h"
#include "changes/clean_card_state.h"
#include "root/app_model.h"
#include "model/overlays.h"
#include "platform/defaults.h"
#include "support/fake_programs.h"
#include "support/ui_snapshot.h"
#include "support/url_catcher.h"
#include "support/wait.h"
#include "ui/changes/clean_card_commits.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/tip_hover.h"
#include "support/changes_screen_fixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QTest>
#include <QVariantAnimation>

namespace {

// The card of a clean clone over real git, offscreen, with the application's
// state objects; web pages land in `browser`, and the only editor on the PATH
// is a fake one.
class CleanCardTest : public ChangesScreenFixture {
protected:
    CleanCardTest()
    {
        // A choice of editor left in the settings could decide the open button's name, so it is
        // cleared before the card is made.
        Defaults::shared().remove(QStringLiteral("openWith"));
        // The fake editor records its arguments and writes its working folder to a file, which
        // also serves as the sign that it has started.
        editors.add({.name = QStringLiteral("zed"), .recordArguments = true, .script = "pwd > \"$FAKE_DIR/zed.cwd\""});
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    }
    // URL handlers are global to the application. Left in place, this one would point at a browser
    // object that is gone after the test.
    ~CleanCardTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // Makes a new card over the present screen state, in place of an earlier one. Call it after
    // refresh(), unless the test wants the state before the first read.
    CleanCard& show()
    {
        card = std::make_unique<CleanCard>(*screen, services);
        card->resize(680, 560);
        card->show();
        settle();
        return *card;
    }
    // Lets the commit facts load and every fade end.
    void settle()
    {
        if (!card)
            return;
        // A copy that has never been read has no facts to wait for. Without the second condition
        // the wait would run to its limit in the test of the reading state.
        EXPECT_TRUE(waitUntil([&] { return card->state().loadedFacts() || !copy->loaded(); }));
        QCoreApplication::processEvents();
        endFades();
    }
    void endFades()
    {
        // Busy fades are moved to their end, so snapshots and visibility checks don't depend on
        // timing.
        for (QVariantAnimation* fade : card->findChildren<QVariantAnimation*>(QStringLiteral("busyFade")))
            fade->setCurrentTime(fade->duration());
        QCoreApplication::processEvents();
    }
    // The message is also the file's content, so a new message makes a real change to commit.
    void commitFile(const QString& path, const QString& message)
    {
        write(path, message.toUtf8() + "\n");
        commitAll(message);
    }

    KitLabel* text(const char* name) const { return card->findChild<KitLabel*>(QString::fromLatin1(name)); }
    // Asks whether the part would be visible within the card, so parents hidden inside the card
    // count too. A part that doesn't exist counts as not shown.
    bool shows(const char* name) const
    {
        QWidget* found = card->findChild<QWidget*>(QString::fromLatin1(name));
        return found && found->isVisibleTo(card.get());
    }
    PlainButton* pill(const char* name) const { return card->findChild<PlainButton*>(QString::fromLatin1(name)); }
    // The texts of the action buttons in the order of the row's children. The tests compare the
    // whole list, so an extra button or a changed order fails as well.
    QStringList pills() const
    {
        QStringList out;
        for (PlainButton* button :
            card->findChild<QWidget*>(QStringLiteral("cleanActions"))->findChildren<PlainButton*>())
            out.append(button->text());
        return out;
    }
    CleanCardCommits& commits() const { return *card->findChild<CleanCardCommits*>(); }
    void snap(const QString& name) { saveSnapshot(*card, QStringLiteral("changes"), name); }

    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    ChangesServices services{model.overlays(), model.changesRequests(), model.session(), model.repositories(),
        model.navigation(), model.missions(), model.compose(), model.opener(), clock, model.reviewDrafts()};
    FakePrograms editors;
    UrlCatcher browser;
    std::unique_ptr<CleanCard> card;
};

TEST_F(CleanCardTest, BeforeTheFirstStatusTheCardOnlySaysItIsReading)
{
    // The screen state refers to the copy, so it must go before the copy is replaced. The new copy
    // has not been read yet, which is the state under test.
    screen.reset();
    copy = std::make_unique<WorkingCopy>(repo, clonePath, clock);
    screen = std::make_unique<ChangesScreenState>(*copy);
    show();
    EXPECT_TRUE(shows("cleanReading"));
    EXPECT_EQ(text("cleanReading")->givenText(), "reading your clone…");
    EXPECT_EQ(text("cleanPrompt")->givenText(), QFileInfo(clonePath).fileName() + " $ git status");
    EXPECT_FALSE(shows("cleanStatusLine"));
    EXPECT_FALSE(shows("cleanCommits"));
    EXPECT_FALSE(shows("cleanActions"));
    snap(QStringLiteral("clean-tree-reading"));

    // The same card has to move on from reading to the full view once the status arrives; it is
    // not made again.
    refresh();
    settle();
    EXPECT_FALSE(shows("cleanReading"));
    EXPECT_EQ(text("cleanStatusLine")->givenText(), "on main, up to date with origin/main");
    EXPECT_TRUE(shows("cleanCommits"));
}

TEST_F(CleanCardTest, ANarrowPaneCutsTheTextsInsteadOfTheCard)
{
    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a subject long enough to be cut short in a narrow pane"));
    refresh();
    show();
    // At 430 wide the face must stay between 24 and 430 - 24 = 406, however long the commit's
    // subject is.
    card->resize(430, 560);
    QCoreApplication::processEvents();
    const QRect face = card->findChild<QWidget*>(QStringLiteral("cleanCardFace"))->geometry();
    EXPECT_GE(face.left(), 24);
    EXPECT_LE(face.right(), card->width() - 24);
    snap(QStringLiteral("clean-tree-narrow"));
}

TEST_F(CleanCardTest, ThePromptsTipWritesTheHomeFolderAsATilde)
{
    show();
    EXPECT_EQ(text("cleanPrompt")->findChild<TipHover*>()->text(), CleanCardState::shownPath(clonePath));
    // Checked with a path known to be under the home folder, since the clone's own path may lie
    // elsewhere.
    EXPECT_EQ(CleanCardState::shownPath(QDir::homePath() + "/src/site"), "~/src/site");
}

// One way a clean clone can stand: how to get there with git, then the
// sentence, the pills and whether commits are listed.
class CleanCardVariantTest;
// The class is only declared above, which is enough here, because setUp takes it by reference.
struct Variant {
    const char* name;
    std::function<void(CleanCardVariantTest&)> setUp;
    QString sentence;
    QStringList pills;
    bool listsCommits;
};

// The fixture's members are protected, and the setUp functions of the table are not members of it,
// so those they need are made public here.
class CleanCardVariantTest : public CleanCardTest, public ::testing::WithParamInterface<Variant> {
public:
    using CleanCardTest::commitFile;
    using CleanCardTest::git;
    using CleanCardTest::repos;
    // A new repository whose branch main has no commit yet. The screen state goes first, as it
    // refers to the copy being replaced. The caller still has to refresh.
    void useEmptyClone()
    {
        const QString empty = repos.root() + QStringLiteral("/empty");
        QDir().mkpath(empty);
        git({"init", "-q", "-b", "main", empty});
        screen.reset();
        copy = std::make_unique<WorkingCopy>(repo, empty, clock);
        screen = std::make_unique<ChangesScreenState>(*copy);
    }
};

void theirsAndFetched(CleanCardVariantTest& test, int count)
{
    // Each round writes a different number, so every commit has a real change. Fetching without
    // merging moves origin/main alone and leaves the local branch count commits behind.
    for (int n = 0; n < count; ++n)
        test.repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("theirs.txt"), QByteArray::number(n)}});
    test.git({"fetch", "-q"});
}

constexpr const char* openZed = "open in zed";

std::vector<Variant> variants()
{
    return {
        {"even", [](CleanCardVariantTest&) {}, "on main, up to date with origin/main", {openZed}, true},
        {"ahead", [](CleanCardVariantTest& t) { t.commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a")); },
            "on main, 1 commit ahead of origin/main", {"push ↑1", openZed}, true},
        {"behind", [](CleanCardVariantTest& t) { theirsAndFetched(t, 1); }, "on main, 1 commit behind origin/main",
            {"pull ↓1", openZed}, true},
        {"diverged",
            [](CleanCardVariantTest& t) {
                // Three commits are fetched and two made locally, so the branch is 2 ahead and 3
                // behind. The step offered is the pull, not the push.
                theirsAndFetched(t, 3);
                t.commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
                t.commitFile(QStringLiteral("b.txt"), QStringLiteral("Add b"));
            },
            "on main, 2 commits to push and 3 commits to pull", {"pull ↓3", openZed}, true},
        {"no_upstream",
            [](CleanCardVariantTest& t) {
                // The new branch has no upstream, so there is nothing to count against and the
                // step is to publish it.
                t.git({"switch", "-q", "-c", "topic"});
                t.commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
            },
            "on topic, not on GitHub yet", {"publish branch", openZed}, true},
        {"detached",
            [](CleanCardVariantTest& t) {
                // The sentence goes on with a commit that differs in each run, so the table holds
                // only its beginning and the test compares the start of the text.
                t.git({"checkout", "-q", "--detach"});
            },
            "HEAD is detached at ", {openZed}, true},
        {"no_commits", [](CleanCardVariantTest& t) { t.useEmptyClone(); }, "on main, no commits yet", {openZed}, false},
    };
}

TEST_P(CleanCardVariantTest, TheCardSaysWhereTheBranchStandsAndOffersItsNextStep)
{
    const Variant& variant = GetParam();
    // The order matters: git shapes the clone, the refresh reads it, and only then is the card
    // made.
    variant.setUp(*this);
    refresh();
    show();
    EXPECT_TRUE(text("cleanStatusLine")->givenText().startsWith(variant.sentence))
        << text("cleanStatusLine")->givenText().toStdString();
    EXPECT_EQ(text("cleanSentence")->givenText(), "nothing to commit, working tree clean");
    EXPECT_EQ(pills(), variant.pills);
    EXPECT_EQ(shows("cleanCommits"), variant.listsCommits);
    snap(QStringLiteral("clean-tree-") + QString::fromLatin1(variant.name));
}

// GoogleTest allows only letters, digits and underscores in these names, which is why the table
// writes no_upstream. The same names end the snapshots' names.
INSTANTIATE_TEST_SUITE_P(Branches, CleanCardVariantTest, ::testing::ValuesIn(variants()),
    [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

TEST_F(CleanCardTest, PushingFromTheCardShowsTheBusyWordThenTheButtonsComeBack)
{
    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
    refresh();
    show();
    ASSERT_TRUE(pill("cleanStep"));
    // Row 0 is the newest commit, here the one not pushed yet. Its tip changes below once the push
    // has gone through.
    EXPECT_EQ(commits().tipOf(0), "Only on this computer until you push");

    QTest::mouseClick(pill("cleanStep"), Qt::LeftButton);
    // Lets the card react to the started push without waiting for its end, so that the busy word
    // can be seen in place of the buttons.
    settleChanges();
    ASSERT_TRUE(shows("cleanBusy"));
    EXPECT_EQ(text("cleanBusy")->givenText(), "pushing…");
    EXPECT_EQ(pills(), QStringList{});
    endFades();
    snap(QStringLiteral("clean-tree-busy"));

    ASSERT_TRUE(waitUntil([&] { return !copy->busy(); }, 30000));
    settle();
    // Asks the origin itself: its main must now be the local HEAD, whatever the card says.
    EXPECT_EQ(repos.originCommit(QStringLiteral("main")), git({"rev-parse", "HEAD"}).output());
    EXPECT_EQ(text("cleanStatusLine")->givenText(), "on main, up to date with origin/main");
    EXPECT_EQ(pills(), QStringList{QStringLiteral("open in zed")});
    EXPECT_EQ(commits().tipOf(0), "Open the commit");
}

TEST_F(CleanCardTest, ClickingAPushedCommitOpensItAndAnUnpushedOneDoesNothing)
{
    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
    refresh();
    show();
    // Row 0 is the commit made here, which has no page yet; row 1 is the one the clone came with.
    // Clicking the first must open nothing before the second opens its page.
    ASSERT_EQ(card->state().commits().size(), 2);
    QTest::mouseClick(&commits(), Qt::LeftButton, {}, commits().rowRect(0).center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser.opened.isEmpty());

    QTest::mouseClick(&commits(), Qt::LeftButton, {}, commits().rowRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); }));
    EXPECT_TRUE(browser.opened.first().toString().endsWith("/octo/site/commit/" + card->state().commits()[1].sha));
}

TEST_F(CleanCardTest, TheReviewOfferShowsOnlyWithAHookAndCommitsToReview)
{
    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
    refresh();
    show();
    // There is already a commit to review, but without an offer set the button stays away.
    EXPECT_FALSE(pill("cleanReview"));

    int started = 0;
    // The offer gives the name used in the tip and the function that the button calls. One commit
    // is not on main yet, hence "review 1 commit".
    card->state().setReviewOffer(CleanCardState::ReviewOffer{QStringLiteral("Pilot"), [&] { ++started; }});
    settle();
    ASSERT_TRUE(pill("cleanReview"));
    EXPECT_EQ(pills(), (QStringList{"push ↑1", "review 1 commit", "open in zed"}));
    EXPECT_EQ(pill("cleanReview")->findChild<TipHover*>()->text(), "Have Pilot review what isn't on main yet");
    snap(QStringLiteral("clean-tree-review-offer"));
    QTest::mouseClick(pill("cleanReview"), Qt::LeftButton);
    EXPECT_EQ(started, 1);
}

TEST_F(CleanCardTest, OpenInTheEditorStartsItOnTheClone)
{
    show();
    ASSERT_TRUE(pill("cleanOpen"));
    QTest::mouseClick(pill("cleanOpen"), Qt::LeftButton);
    // The editor starts as a separate process, so the test waits for the file its script writes.
    // Its one argument must be the clone's folder.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(editors.path() + QStringLiteral("/zed.cwd")); }));
    ASSERT_EQ(editors.invocations(QStringLiteral("zed")).size(), 1);
    EXPECT_EQ(editors.invocations(QStringLiteral("zed"))[0], QStringList{clonePath});
}

}
