#include "opening_support.h"
#include "support/task_wait.h"
#include "support/wait.h"

#include <QJsonDocument>

namespace {

// Builds an entry as the model holds it. Without a `url` the subject has none, as with check
// suites and some discussions. The short name is the part after the slash: "octo/app" gives "app".
GHNotification notification(const QString& id, const QString& type, const std::optional<QString>& url,
    const QString& fullName = QStringLiteral("octo/app"), bool unread = true)
{
    GHNotification n;
    n.id = id;
    n.unread = unread;
    n.reason = QStringLiteral("subscribed");
    n.updatedAt = QStringLiteral("2026-01-01T10:00:00Z");
    n.subject.title = QStringLiteral("Something happened");
    n.subject.url = url;
    n.subject.type = type;
    n.repository.fullName = fullName;
    n.repository.name = fullName.section(u'/', 1);
    n.repository.htmlUrl = QStringLiteral("https://github.com/") + fullName;
    return n;
}

// The number travels only in the subject's API address: 7 in octo/app gives a path ending in
// /repos/octo/app/pulls/7, from which the model has to read it back.
GHNotification pullNotification(const QString& id, qint64 number, const QString& fullName = QStringLiteral("octo/app"))
{
    return notification(id, QStringLiteral("PullRequest"),
        QStringLiteral("https://api.github.com/repos/") + fullName + QStringLiteral("/pulls/") + QString::number(number),
        fullName);
}

class NotificationActionsTest : public OpeningTest {
protected:
    NotificationActionsTest()
    {
        // Thread 11 succeeds and thread 12 fails, so a test picks the outcome by the id it gives
        // an entry. Other threads need a route of their own.
        apiStandIn().route("PATCH", QStringLiteral("/notifications/threads/11"), StandIn::statusOnly(205));
        apiStandIn().route("PATCH", QStringLiteral("/notifications/threads/12"), StandIn::errorReply(500, QStringLiteral("boom")));
        apiStandIn().route("PUT", QStringLiteral("/notifications"), StandIn::statusOnly(205));
    }

    // Waits until `count` requests have reached the stand-in.
    bool requestsArrive(qsizetype count)
    {
        // Uses "at least", so a surplus request ends the wait too; exact numbers are checked with
        // onlyRequests or by comparing the request lines.
        return waitUntil([this, count] { return requestLines().size() >= count; });
    }

    // True when, once everything sent has arrived, exactly `count` requests did.
    bool onlyRequests(qsizetype count)
    {
        // Settling comes first: a count taken right away would miss a request that is still on its
        // way, and a check for zero would pass too early.
        settle();
        return requestLines().size() == count;
    }
};

TEST_F(NotificationActionsTest, MarkingReadChangesTheListAtOnceAndSendsOnePatch)
{
    signIn();
    const GHNotification one = pullNotification(QStringLiteral("11"), 1);
    const GHNotification two = pullNotification(QStringLiteral("12"), 2);
    model.setNotifications({one, two});

    model.markNotificationRead(one);
    // Checked before any wait, so the entry has to change without the server's answer.
    EXPECT_FALSE(model.notifications().at(0).unread);
    EXPECT_TRUE(model.notifications().at(1).unread);
    EXPECT_EQ(model.unreadNotificationCount(), 1);

    // A failed request leaves the entry read; nothing reports it.
    model.markNotificationRead(two);
    EXPECT_EQ(model.unreadNotificationCount(), 0);
    ASSERT_TRUE(requestsArrive(2));
    QStringList lines = requestLines();
    // The two requests are independent and may arrive in either order.
    lines.sort();
    EXPECT_EQ(lines, QStringList({"PATCH /notifications/threads/11", "PATCH /notifications/threads/12"}));
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/notifications/threads/11")).first().body.isEmpty());
    EXPECT_FALSE(model.toast());
    EXPECT_EQ(model.unreadNotificationCount(), 0);
}

TEST_F(NotificationActionsTest, ReadNotificationsAndASignedOutModelSendNothing)
{
    const GHNotification unread = pullNotification(QStringLiteral("11"), 1);
    model.setNotifications({unread});
    model.markNotificationRead(unread); // no client
    EXPECT_TRUE(model.notifications().first().unread);
    // Without a client the list stays unread too, so it never claims something GitHub wasn't told.
    model.markAllNotificationsRead();
    EXPECT_TRUE(model.notifications().first().unread);

    signIn();
    // A copy that is already read, passed while signed in: now the read flag, not a missing
    // client, is what stops the request.
    GHNotification read = unread;
    read.unread = false;
    model.markNotificationRead(read);
    EXPECT_TRUE(onlyRequests(0));
}

TEST_F(NotificationActionsTest, AnEntryThatChangedMeanwhileStaysButGitHubIsTold)
{
    signIn();
    const GHNotification shown = pullNotification(QStringLiteral("11"), 1);
    GHNotification reloaded = shown;
    // Same id but a later update, as if the list was reloaded while the older entry was on screen.
    // The newer entry must stay unread, since the user hasn't seen that update, yet the request
    // for the thread still goes out.
    reloaded.updatedAt = QStringLiteral("2026-01-02T10:00:00Z");
    model.setNotifications({reloaded});
    model.markNotificationRead(shown);
    EXPECT_EQ(model.notifications(), QList<GHNotification> {reloaded});
    ASSERT_TRUE(requestsArrive(1));
    EXPECT_EQ(requestLines(), QStringList({"PATCH /notifications/threads/11"}));
}

TEST_F(NotificationActionsTest, AnIdThatIsNoPathSegmentIsNeverSent)
{
    signIn();
    QList<GHNotification> odd;
    // An id becomes the last segment of the request path. Dots, slashes, backslashes or nothing at
    // all there could make the request address something else, so these are marked read in the
    // list but never sent.
    for (const char* id : {"..", "../../user", "1/2", ".", "", "a\\b"})
        odd.append(pullNotification(QString::fromLatin1(id), 1));
    model.setNotifications(odd);
    for (const GHNotification& n : odd)
        model.markNotificationRead(n);
    EXPECT_EQ(model.unreadNotificationCount(), 0);
    EXPECT_TRUE(onlyRequests(0));
}

TEST_F(NotificationActionsTest, MarkingAllReadSendsOnePutOnlyWhenSomethingIsUnread)
{
    signIn();
    GHNotification read = pullNotification(QStringLiteral("11"), 1);
    read.unread = false;
    model.setNotifications({read});
    model.markAllNotificationsRead();
    // One entry that is already read: there is nothing to change and so no request.
    EXPECT_TRUE(onlyRequests(0));

    // The read entry sits between two unread ones, so the loop below shows that marking all keeps
    // the order and drops nothing.
    const QList<GHNotification> list {pullNotification(QStringLiteral("12"), 2), read, pullNotification(QStringLiteral("13"), 3)};
    model.setNotifications(list);
    model.markAllNotificationsRead();
    ASSERT_EQ(model.notifications().size(), 3);
    for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_FALSE(model.notifications().at(i).unread);
        EXPECT_EQ(model.notifications().at(i).id, list.at(i).id);
    }
    ASSERT_TRUE(requestsArrive(1));
    // The wait above shows that a request came; this shows that no second one follows, one for
    // each entry for instance.
    EXPECT_TRUE(onlyRequests(1));
    EXPECT_EQ(requestLines(), QStringList({"PUT /notifications"}));
    EXPECT_EQ(QJsonDocument::fromJson(apiStandIn().requestsTo(QStringLiteral("/notifications")).first().body).object(),
        (QJsonObject {{QStringLiteral("read"), true}}));
}

TEST_F(NotificationActionsTest, APullRequestOfTheShownListIsSelectedAndMarkedReadAtOnce)
{
    signIn();
    // Pull request 7 is already in the shown list, so opening it needs no fetch and all the checks
    // up to the request can run without waiting.
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(7)});
    const GHNotification n = pullNotification(QStringLiteral("11"), 7);
    model.setNotifications({n});

    model.openNotification(n);

    EXPECT_FALSE(model.notifications().first().unread); // before the PATCH answers
    EXPECT_EQ(model.missionTab(), MissionTab::pulls);
    EXPECT_EQ(model.selection().value(MissionTab::pulls), 7);
    ASSERT_TRUE(requestsArrive(1));
    EXPECT_EQ(requestLines(), QStringList({"PATCH /notifications/threads/11"}));
    // A conversation shown in the app must not open in the browser as well.
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(NotificationActionsTest, APullRequestOfAnotherRepositoryIsSelectedOnceThatRepositoryShows)
{
    signIn();
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(7)});
    const Conversation pull = conversation(9, QStringLiteral("open"), true, QStringLiteral("octo/lib"));
    // The list served for octo/lib holds pull request 9, so it can be selected once that
    // repository has loaded.
    routeIssues(QStringLiteral("octo/lib"), {pull});
    apiStandIn().route("PATCH", QStringLiteral("/notifications/threads/41"), StandIn::statusOnly(205));

    model.openNotification(pullNotification(QStringLiteral("41"), 9, QStringLiteral("octo/lib")));

    // Switching the repository involves a request, so the selection only appears after the event
    // loop has run.
    ASSERT_TRUE(waitUntil([this] { return model.selection().value(MissionTab::pulls) == 9; }));
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(model.threads(), QList<Conversation> {pull});
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(NotificationActionsTest, AConversationThatCannotBeShownOpensItsWebPage)
{
    // Another of the user's repositories, whose list lacks the pull request.
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(7)});
    // Nobody is signed in, so octo/lib gets selected with an empty list and number 9 can't be
    // found in it. The browser then gets the page made from the repository's address and
    // "/pull/9".
    model.openNotification(pullNotification(QStringLiteral("11"), 9, QStringLiteral("octo/lib")));
    ASSERT_TRUE(waitUntil([this] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/lib/pull/9"}));
}

TEST_F(NotificationActionsTest, SubjectsWithoutNumberOrCodeTargetOpenTheirWebPage)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(7)});
    // No address means no number, and a discussion has no code target, so what remains is the
    // repository's own page.
    const GHNotification discussion = notification(QStringLiteral("11"), QStringLiteral("Discussion"), std::nullopt);
    model.setNotifications({discussion});
    model.openNotification(discussion);
    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/app"}));
    EXPECT_FALSE(model.notifications().first().unread);
    // A release of a repository the user doesn't have falls through to its web page.
    model.openNotification(notification(QStringLiteral("13"), QStringLiteral("Release"),
        QStringLiteral("https://api.github.com/repos/else/where/releases/5"), QStringLiteral("else/where")));
    // The web page is the list of releases; the id 5 from the API address isn't part of it.
    EXPECT_EQ(opened().last(), QStringLiteral("https://github.com/else/where/releases"));
    EXPECT_FALSE(model.codeRequest());
}

TEST_F(NotificationActionsTest, CodeSubjectsOpenTheCodeSectionOfTheRepositoryAsStored)
{
    show({"Octo/App"}, QStringLiteral("Octo/App"), {conversation(7)});
    model.openNotification(notification(QStringLiteral("11"), QStringLiteral("Release"),
        QStringLiteral("https://api.github.com/repos/octo/app/releases/5"), QStringLiteral("octo/app")));
    ASSERT_TRUE(waitUntil([this] { return model.codeRequest().has_value(); }));
    // The notification says octo/app while the user's list says Octo/App. The names match
    // regardless of letter case, and the request carries the spelling of the list.
    EXPECT_EQ(model.codeRequest()->repo, QStringLiteral("Octo/App"));
    EXPECT_EQ(model.codeRequest()->target, CodeTarget::releases(5));
    EXPECT_EQ(model.section(), AppSection::code);
}

TEST_F(NotificationActionsTest, CodeSubjectsWhileCodeIsHeldBackOpenTheWebPage)
{
    // Switches that haven't been read yet are enough to hold Code back, so the key lookup is left
    // empty.
    setSectionSwitches(SectionSwitches {.hasRead = [] { return false; }, .isKeyOff = {}});
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(7)});
    model.openNotification(notification(QStringLiteral("11"), QStringLiteral("CheckSuite"), std::nullopt));
    ASSERT_TRUE(waitUntil([this] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/app/actions"}));
    EXPECT_FALSE(model.codeRequest());
}

TEST_F(NotificationActionsTest, AConversationNamedInOtherLetterCaseIsFetchedAndOpened)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(7)});
    // Not in the shown list, so the model has to fetch this one conversation. The route uses the
    // notification's spelling, Octo/App, because that is how the request is sent.
    const Conversation pull = conversation(21, QStringLiteral("open"), true, QStringLiteral("octo/app"));
    apiStandIn().route("GET", QStringLiteral("/repos/Octo/App/issues/21"), StandIn::json(200, issueJson(pull)));
    apiStandIn().route("PATCH", QStringLiteral("/notifications/threads/31"), StandIn::statusOnly(205));

    model.openNotification(pullNotification(QStringLiteral("31"), 21, QStringLiteral("Octo/App")));

    ASSERT_TRUE(waitUntil([this] { return model.selection().value(MissionTab::pulls) == 21; }));
    // The fetched pull request joins the end of the shown list. The repository isn't switched,
    // since both spellings name the same one.
    EXPECT_EQ(model.threads(), (QList<Conversation> {conversation(7), pull}));
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/app"));
    // One GET and one PATCH: the list itself must not be loaded again.
    EXPECT_TRUE(onlyRequests(2));
    QStringList lines = requestLines();
    lines.sort();
    EXPECT_EQ(lines, QStringList({"GET /repos/Octo/App/issues/21", "PATCH /notifications/threads/31"}));
}

TEST_F(NotificationActionsTest, ARepositoryNameThatIsNoneIsNeverFetched)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(7)});
    GHNotification odd = pullNotification(QStringLiteral("11"), 3, QStringLiteral("octo/.."));
    // The helper would have put the odd name into the web address, so it is replaced by a plain
    // one. The expected page is this address plus "/pull/3".
    odd.repository.htmlUrl = QStringLiteral("https://github.com/octo");
    model.setNotifications({odd});
    model.openNotification(odd);
    ASSERT_TRUE(waitUntil([this] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/pull/3"}));
    ASSERT_TRUE(requestsArrive(1));
    EXPECT_TRUE(onlyRequests(1));
    // Marking the thread read depends on its id, not on the repository, so that request still goes
    // out while no GET does.
    EXPECT_EQ(requestLines(), QStringList({"PATCH /notifications/threads/11"}));
}

}
