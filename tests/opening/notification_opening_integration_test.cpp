/*
 * Opens notifications and checks where each one leads and that it is marked read. A subject with a
 * conversation number is looked for in the shown list, then by opening its repository or fetching
 * it, and its web page is the last resort. Code subjects such as releases go to the code section
 * if it can show them, otherwise to their web page. Opening may go on after the call returns, so
 * the tests wait for the effect unless it is due at once.
 */
#include "support/notification_fixture.h"
#include "support/task_wait.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace notification_opening_integration_test {

TEST_F(NotificationTest, APullRequestOfTheShownListIsSelectedAndMarkedReadAtOnce)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(7)});
    const GHNotification n = pullNotification(QStringLiteral("11"), 7);
    model.notifications().setNotifications({n});

    // The call hands back no task to wait for. For an item in the shown list, both the read mark
    // and the selection are in place when it returns, so they are checked without a turn of the
    // event loop.
    opener.openNotification(n);

    EXPECT_FALSE(model.notifications().notifications().first().unread); // before the PATCH answers
    EXPECT_EQ(navigation.listTab(), ListTab::pulls);
    EXPECT_EQ(navigation.selection().value(ListTab::pulls), 7);
    // The local mark doesn't wait for the server, so the PATCH has to be waited for separately.
    ASSERT_TRUE(requestsArrive(1));
    EXPECT_EQ(requestLines(), QStringList({"PATCH /notifications/threads/11"}));
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(NotificationTest, APullRequestOfAnotherRepositoryIsSelectedOnceThatRepositoryShows)
{
    signIn();
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(7)});
    const Conversation pull = conversation(9, QStringLiteral("open"), true, QStringLiteral("octo/lib"));
    routeIssues(QStringLiteral("octo/lib"), {pull});
    // GitHub answers a marked thread with status 205 and no body.
    apiStandIn().route("PATCH", QStringLiteral("/notifications/threads/41"), StandIn::statusOnly(205));

    opener.openNotification(pullNotification(QStringLiteral("41"), 9, QStringLiteral("octo/lib")));

    // Number 9 isn't in the list of octo/app. It can be selected once octo/lib has opened and its
    // list has loaded.
    ASSERT_TRUE(waitUntil([this] { return navigation.selection().value(ListTab::pulls) == 9; }));
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(repos.conversations(), QList<Conversation>{pull});
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(NotificationTest, AConversationThatCannotBeShownOpensItsWebPage)
{
    // Another of the user's repositories, whose list lacks the pull request.
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(7)});
    // Without a client octo/lib opens with an empty list and 9 can't be fetched either, which
    // leaves the web page. The switch to octo/lib is not undone.
    opener.openNotification(pullNotification(QStringLiteral("11"), 9, QStringLiteral("octo/lib")));
    ASSERT_TRUE(waitUntil([this] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/lib/pull/9"}));
}

TEST_F(NotificationTest, SubjectsWithoutNumberOrCodeTargetOpenTheirWebPage)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(7)});
    // With no subject address there is no number to look for, so the repository's own page opens.
    const GHNotification discussion = notification(QStringLiteral("11"), QStringLiteral("Discussion"), std::nullopt);
    model.notifications().setNotifications({discussion});
    opener.openNotification(discussion);
    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/app"}));
    EXPECT_FALSE(model.notifications().notifications().first().unread);
    // A release of a repository the user doesn't have falls through to its web page.
    opener.openNotification(notification(QStringLiteral("13"), QStringLiteral("Release"),
        QStringLiteral("https://api.github.com/repos/else/where/releases/5"), QStringLiteral("else/where")));
    // The page is the list of releases: the 5 at the end of the API address doesn't appear in it.
    EXPECT_EQ(opened().last(), QStringLiteral("https://github.com/else/where/releases"));
    EXPECT_FALSE(navigation.codeRequest());
}

TEST_F(NotificationTest, CodeSubjectsOpenTheCodeSectionOfTheRepositoryAsStored)
{
    // An empty check would send code targets to the web page, so one that accepts every target is
    // set.
    opener.setCodeShowsTargets([](const CodeTarget&) { return true; });
    show({"Octo/App"}, QStringLiteral("Octo/App"), {conversation(7)});
    opener.openNotification(notification(QStringLiteral("11"), QStringLiteral("Release"),
        QStringLiteral("https://api.github.com/repos/octo/app/releases/5"), QStringLiteral("octo/app")));
    ASSERT_TRUE(waitUntil([this] { return navigation.codeRequest().has_value(); }));
    // The notification says octo/app, but the request carries the stored spelling Octo/App, the
    // same name as the selected repository.
    EXPECT_EQ(navigation.codeRequest()->repo, QStringLiteral("Octo/App"));
    // The release number is taken from the end of the subject's API address, here releases/5.
    EXPECT_EQ(navigation.codeRequest()->target, CodeTarget::releases(5));
    EXPECT_EQ(navigation.section(), AppSection::code);
}

TEST_F(NotificationTest, CodeSubjectsWhileCodeIsHeldBackOpenTheWebPage)
{
    navigation.setSectionSwitches(&switches); // never read
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(7)});
    opener.openNotification(notification(QStringLiteral("11"), QStringLiteral("CheckSuite"), std::nullopt));
    ASSERT_TRUE(waitUntil([this] { return !browser.opened.isEmpty(); }));
    // A check suite comes without an address of its own, so it leads to the actions page of its
    // repository.
    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/app/actions"}));
    EXPECT_FALSE(navigation.codeRequest());
}

TEST_F(NotificationTest, AConversationNamedInOtherLetterCaseIsFetchedAndOpened)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(7)});
    const Conversation pull = conversation(21, QStringLiteral("open"), true, QStringLiteral("octo/app"));
    // The fetch uses the notification's spelling, so the route is set up under Octo/App although
    // the list has octo/app.
    apiStandIn().route("GET", QStringLiteral("/repos/Octo/App/issues/21"), StandIn::json(200, issueJson(pull)));
    apiStandIn().route("PATCH", QStringLiteral("/notifications/threads/31"), StandIn::statusOnly(205));

    opener.openNotification(pullNotification(QStringLiteral("31"), 21, QStringLiteral("Octo/App")));

    ASSERT_TRUE(waitUntil([this] { return navigation.selection().value(ListTab::pulls) == 21; }));
    // The fetched item is added behind the shown ones: a difference in letter case must not count
    // as another repository and cause a reload.
    EXPECT_EQ(repos.conversations(), (QList<Conversation>{conversation(7), pull}));
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_TRUE(onlyRequests(2));
    QStringList lines = requestLines();
    // The fetch and the read mark don't wait for each other and may arrive in either order, so the
    // lines are sorted before they are compared.
    lines.sort();
    EXPECT_EQ(lines, QStringList({"GET /repos/Octo/App/issues/21", "PATCH /notifications/threads/31"}));
}

TEST_F(NotificationTest, ARepositoryNameThatIsNoneIsNeverFetched)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(7)});
    GHNotification odd = pullNotification(QStringLiteral("11"), 3, QStringLiteral("octo/.."));
    odd.repository.htmlUrl = QStringLiteral("https://github.com/octo");
    model.notifications().setNotifications({odd});
    opener.openNotification(odd);
    ASSERT_TRUE(waitUntil([this] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/pull/3"}));
    // Marking as read needs the thread's id and not the repository name, so this request goes out
    // even though the name is refused.
    ASSERT_TRUE(requestsArrive(1));
    EXPECT_TRUE(onlyRequests(1));
    EXPECT_EQ(requestLines(), QStringList({"PATCH /notifications/threads/11"}));
}

} // namespace notification_opening_integration_test
} // namespace
