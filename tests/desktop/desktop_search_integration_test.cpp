/*
 * Tests the index behind the desktop's own search and the two D-Bus interfaces that serve it.
 * Changes to the inbox's waiting list, the recent items and the pinned ones feed a DesktopSearch,
 * whose items are then looked up by words and opened by identifiers such as octo/app#2. The first
 * fixture drives that object directly on a signed-in model, with stored settings reset and a clock
 * that tests move by hand. The second adds a service on a private bus and asks it as a GNOME or
 * KDE search would, expecting the same items and the same effect in the application.
 */
#include "desktop/desktop_search.h"
#include "desktop/desktop_search_service.h"
#include "desktop/krunner_runner.h"
#include "support/opening_support.h"
#include "private_bus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QSignalSpy>

namespace {

// A model signed in as "me" whose desktop search starts empty, with the
// setting absent (on).
class DesktopSearchTest : public OpeningTest {
protected:
    // Settings left by another test would change the result, so they are removed before the index
    // is touched. Clearing comes last, because emptying the recent items may itself cause a
    // rebuild.
    DesktopSearchTest()
    {
        Defaults::shared().remove(QStringLiteral("spotlight.on"));
        Defaults::shared().remove(QStringLiteral("search.recent"));
        model.inbox().setRecentItems({});
        search.clear();
    }
    ~DesktopSearchTest() override { Defaults::shared().remove(QStringLiteral("search.recent")); }

    // An open pull request whose title contains its number. Items with the same number in
    // different repositories are still different items, because the identifier includes the
    // repository.
    static Conversation item(qint64 number, const QString& repo = QStringLiteral("octo/app"))
    {
        Conversation c = conversation(number, QStringLiteral("open"), true, repo);
        c.title = QStringLiteral("Fix the login page %1").arg(number);
        return c;
    }

    // Makes these conversations the inbox's whole waiting list, replacing the previous one; it
    // does not wait for time to pass. The index has followed by the time it returns, so tests
    // check it straight away.
    void wait(const QList<Conversation>& conversations)
    {
        QList<InboxItem> waiting;
        for (const Conversation& c : conversations)
            waiting.append(InboxItem{c, InboxReason::reviewRequested});
        model.inbox().setAllWaiting(waiting);
    }

    // Keeps the order of the index, which the tests compare as well as the content.
    QStringList identifiers() const
    {
        QStringList ids;
        for (const SearchItem& i : search.items())
            ids.append(i.identifier);
        return ids;
    }

    // A reference to the model's own search, not a second one, so changes made through the model
    // show up here.
    DesktopSearch& search = model.desktopSearch();
};

TEST_F(DesktopSearchTest, HoldsWaitingThenRecentThenPinnedEachOnceAndAtMostThreeHundred)
{
    // Item 1 is both pinned and waiting, so it must appear once, at its waiting place. The order
    // is then octo/app#1 (waiting), octo/app#2 and octo/lib#1 (recent), and octo/app#3 (pinned).
    repos.setPinned({item(3), item(1)});
    model.inbox().setRecentItems({item(2), item(1, QStringLiteral("octo/lib"))});
    wait({item(1)});
    EXPECT_EQ(identifiers(), (QStringList{"octo/app#1", "octo/app#2", "octo/lib#1", "octo/app#3"}))
        << "the pinned octo/app#1 is the waiting one";

    QList<Conversation> many;
    for (qint64 n = 1; n <= 301; ++n)
        many.append(item(n, QStringLiteral("octo/many")));
    // The other two sources are emptied so that the 301 waiting items alone fill the index. 300
    // remain and the last is #300, which shows that the excess is cut from the end.
    model.inbox().setRecentItems({});
    repos.setPinned({});
    wait(many);
    ASSERT_EQ(search.items().size(), 300);
    EXPECT_EQ(search.items().last().identifier, QStringLiteral("octo/many#300"));
}

TEST_F(DesktopSearchTest, RebuildsOnlyWhenAKeyAnUpdateTimeOrAStateChanges)
{
    Conversation first = item(1);
    wait({first});
    ASSERT_EQ(search.items().size(), 1);

    // Just the title differs; key, update time and state are the same. The index must keep the old
    // title, which shows that these three decide and not the full content.
    Conversation retitled = first;
    retitled.title = QStringLiteral("A new title");
    wait({retitled});
    EXPECT_EQ(search.items().first().title, first.title) << "same time and state: not indexed again";

    retitled.updated = QStringLiteral("2026-01-02T10:00:00Z");
    wait({retitled});
    EXPECT_EQ(search.items().first().title, QStringLiteral("A new title"));

    // Opening one adds it after the waiting ones.
    model.inbox().rememberRecent(item(9));
    // Unlike the changes made through wait(), this one needs settleChanges before the index is
    // checked.
    settleChanges();
    EXPECT_EQ(identifiers(), (QStringList{"octo/app#1", "octo/app#9"}));
}

TEST_F(DesktopSearchTest, TheSettingOffIndexesNothingAndKeepsWhatWasThereUntilCleared)
{
    wait({item(1)});
    Defaults::shared().set(QStringLiteral("spotlight.on"), false);
    // While the setting is off a new list is ignored, but what was indexed before stays. It takes
    // followSetting to empty the index.
    wait({item(1), item(2)});
    EXPECT_EQ(identifiers(), QStringList{"octo/app#1"});
    search.followSetting();
    EXPECT_TRUE(search.items().isEmpty());

    // A value that is no Boolean reads as on; switching on indexes at once.
    Defaults::shared().set(QStringLiteral("spotlight.on"), QStringLiteral("yes"));
    // Item 2 arrived while the setting was off and is found now, so switching on reads the current
    // lists and doesn't restore the old index.
    search.followSetting();
    EXPECT_EQ(identifiers(), (QStringList{"octo/app#1", "octo/app#2"}));
}

TEST_F(DesktopSearchTest, ItemsCarryTheirNameNumberKindAuthorAndStatus)
{
    Conversation merged = item(7, QStringLiteral("octo/site"));
    merged.merged = true;
    // GitHub reports a merged pull request as closed. The description must say "merged", so the
    // merged flag has to win over the state.
    merged.state = QStringLiteral("closed");
    Conversation issue = conversation(8, QStringLiteral("closed"), false, QStringLiteral("octo/site"));
    // An address that can't be used must leave the item without one, while the item itself stays
    // in the index and can be found.
    issue.url = QStringLiteral("not a web address");
    wait({merged, issue});

    const SearchItem pull = *search.item(QStringLiteral("octo/site#7"));
    EXPECT_EQ(pull.title, QStringLiteral("Fix the login page 7"));
    EXPECT_EQ(pull.description, QStringLiteral("site #7 · pull request by me · merged"));
    EXPECT_EQ(pull.keywords, (QStringList{"site", "octo/site", "#7", "7", "me", "pull request", "Quillmore"}));
    EXPECT_EQ(pull.url, QUrl(QStringLiteral("https://github.com/octo/site/pull/7")));
    const SearchItem closed = *search.item(QStringLiteral("octo/site#8"));
    EXPECT_EQ(closed.description, QStringLiteral("site #8 · issue by me · closed"));
    EXPECT_EQ(closed.url, std::nullopt);

    // Every term has to match and case doesn't count. "login" and "issue" each fit one of the two
    // items but no item has both, so nothing is found. Blank terms and an empty list find nothing,
    // rather than everything.
    const struct {
        QStringList terms;
        QStringList found;
    } cases[] = {
        {{"LOGIN"}, {"octo/site#7"}},
        {{"site", "#8"}, {"octo/site#8"}},
        {{"octo/site"}, {"octo/site#7", "octo/site#8"}},
        {{"quillmore", "issue"}, {"octo/site#8"}},
        {{"login", "issue"}, {}},
        {{" ", ""}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search.find(c.terms), c.found) << c.terms.join(u'|').toStdString();
}

TEST_F(DesktopSearchTest, OpeningAWaitingItemSelectsItInTheInboxOnceWithinTwoSeconds)
{
    wait({item(1), item(2)});
    QSignalSpy raised(&navigation, &Navigation::mainWindowWanted);
    // The application starts out in another section with the welcome page showing, so each check
    // after the open proves something that the open had to change.
    navigation.setSection(AppSection::code);
    navigation.setShowWelcome(true);

    search.open(QStringLiteral("octo/app#2"));
    EXPECT_EQ(raised.size(), 1);
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_FALSE(navigation.showWelcome());
    EXPECT_EQ(navigation.listTab(), ListTab::all);
    EXPECT_EQ(model.inbox().everywhereSelection(), QStringLiteral("octo/app#2"));

    // The desktop may deliver one choice twice.
    model.inbox().setEverywhereSelection(std::nullopt);
    // 1.5 seconds is still inside the two-second limit, so the same identifier is ignored: no
    // raise, and the selection cleared just above stays empty.
    clock.advance(1500);
    search.open(QStringLiteral("octo/app#2"));
    EXPECT_EQ(raised.size(), 1);
    EXPECT_EQ(model.inbox().everywhereSelection(), std::nullopt);

    // The limit applies to a repeat of the same result only. A different one opens at once,
    // although no time has passed.
    search.open(QStringLiteral("octo/app#1"));
    EXPECT_EQ(model.inbox().everywhereSelection(), QStringLiteral("octo/app#1")) << "another result opens";
    // Exactly two seconds later the repeat counts as a new choice. That makes three raises: #2
    // once and #1 twice.
    clock.advance(2000);
    search.open(QStringLiteral("octo/app#1"));
    EXPECT_EQ(raised.size(), 3);
}

TEST_F(DesktopSearchTest, ANoLongerListedResultIsFetchedByItsNumber)
{
    signIn();
    show({QStringLiteral("octo/app")}, QStringLiteral("octo/app"), {});
    // This conversation is neither waiting, recent nor pinned, so the index can't supply it and it
    // has to be fetched.
    const Conversation gone = item(12);
    // GitHub's issues address also answers for pull requests, so a number is enough to ask without
    // knowing which of the two it is.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/12"), StandIn::json(200, issueJson(gone)));

    search.open(QStringLiteral("octo/app#12"));
    // The fetch runs in the background; the conversation turning up among the pinned ones is the
    // sign that it has finished.
    ASSERT_TRUE(waitUntil([&] { return repos.pinned().contains(gone); }));
    EXPECT_EQ(requestLines().first(), QStringLiteral("GET /repos/octo/app/issues/12"));
    EXPECT_TRUE(navigation.selection().values().contains(12));
}

TEST_F(DesktopSearchTest, ResultsThatNameNothingOnlyRaiseTheWindow)
{
    signIn();
    QSignalSpy raised(&navigation, &Navigation::mainWindowWanted);
    // Each of these fails in its own way: no number, two # signs, a number in words, no
    // repository, and nothing after the #. They all differ, so the limit on repeats doesn't
    // swallow any and five raises are expected.
    for (const char* identifier : {"octo/app", "octo/app#1#2", "octo/app#twelve", "#12", "octo/app#"})
        search.open(QString::fromLatin1(identifier));
    // Gives a request that was wrongly started the time to show up before the list is checked for
    // being empty.
    settle();
    EXPECT_EQ(raised.size(), 5);
    EXPECT_TRUE(requestLines().isEmpty());
    EXPECT_EQ(navigation.section(), AppSection::inbox);
}

TEST_F(DesktopSearchTest, ClearingForgetsTheItemsAndTheSignature)
{
    wait({item(1)});
    ASSERT_FALSE(search.items().isEmpty());
    search.clear();
    EXPECT_TRUE(search.items().isEmpty());
    // The very same list as before. If the signature had survived the clearing, this would count
    // as unchanged and the index would stay empty.
    wait({item(1)});
    EXPECT_EQ(identifiers(), QStringList{"octo/app#1"}) << "the signature was forgotten too";
}

// The providers served on a bus of the test's own, asked as the desktop asks.
class DesktopSearchBusTest : public DesktopSearchTest {
protected:
    // Skips rather than fails where no bus can be started. The service and the client get separate
    // connections, so the calls really cross the bus. The types must be registered before the
    // replies' nested lists and structs can be read.
    void SetUp() override
    {
        if (!bus.isUp())
            GTEST_SKIP() << "no dbus-daemon here";
        service = std::make_unique<DesktopSearchService>(search, bus.connect());
        client = bus.connect();
        KRunnerRunner::registerTypes();
        qDBusRegisterMetaType<QList<QVariantMap>>();
    }

    // The service lives in this same process, so a blocking call would keep it from ever
    // answering. The call is sent asynchronously and events are handled until it finishes, or
    // until its five seconds run out. An error also comes back as a reply, so callers look at its
    // type where that matters.
    QDBusMessage ask(
        const QString& path, const QString& interface, const QString& method, const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(DesktopSearchService::busName, path, interface, method);
        call.setArguments(arguments);
        const QDBusPendingCall pending = client.asyncCall(call, 5000);
        EXPECT_TRUE(waitUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }

    QDBusMessage askShell(const QString& method, const QVariantList& arguments)
    {
        return ask(DesktopSearchService::searchProviderPath, QStringLiteral("org.gnome.Shell.SearchProvider2"), method,
            arguments);
    }

    QDBusMessage askRunner(const QString& method, const QVariantList& arguments)
    {
        return ask(DesktopSearchService::runnerPath, QStringLiteral("org.kde.krunner1"), method, arguments);
    }

    PrivateBus bus;
    std::unique_ptr<DesktopSearchService> service;
    // QDBusConnection has no default constructor, so this starts as an unconnected one and is
    // replaced in SetUp.
    QDBusConnection client{QString()};
};

TEST_F(DesktopSearchBusTest, TheShellFindsDescribesAndOpensTheItems)
{
    EXPECT_TRUE(service->isServing());
    wait({item(1), item(2)});

    QDBusMessage reply = askShell(QStringLiteral("GetInitialResultSet"), {QStringList{"LOGIN"}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toStringList(), (QStringList{"octo/app#1", "octo/app#2"}));
    // The shell passes the earlier results along with the longer list of words, and the answer
    // narrows them: "#2" leaves just the second item.
    reply = askShell(
        QStringLiteral("GetSubsearchResultSet"), {QStringList{"octo/app#1", "octo/app#2"}, QStringList{"login", "#2"}});
    EXPECT_EQ(reply.arguments().value(0).toStringList(), QStringList{"octo/app#2"});

    // The shell may still hold identifiers from an earlier search. One the index doesn't know is
    // left out without turning the whole reply into an error.
    reply = askShell(QStringLiteral("GetResultMetas"), {QStringList{"octo/app#2", "octo/gone#4"}});
    const auto metas = qdbus_cast<QList<QVariantMap>>(reply.arguments().value(0));
    ASSERT_EQ(metas.size(), 1) << "an identifier no longer held is left out";
    EXPECT_EQ(metas[0].value("id").toString(), QStringLiteral("octo/app#2"));
    EXPECT_EQ(metas[0].value("name").toString(), QStringLiteral("Fix the login page 2"));
    EXPECT_EQ(metas[0].value("description").toString(), QStringLiteral("app #2 · pull request by me · open"));

    QSignalSpy raised(&navigation, &Navigation::mainWindowWanted);
    navigation.setSection(AppSection::settings);
    // The arguments are the identifier, the words searched for and a timestamp. The timestamp is
    // written as 0u because the call's signature wants an unsigned number.
    askShell(QStringLiteral("ActivateResult"), {QStringLiteral("octo/app#2"), QStringList{"login"}, 0u});
    EXPECT_EQ(raised.size(), 1);
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_EQ(model.inbox().everywhereSelection(), QStringLiteral("octo/app#2"));

    // "Search in the application" brings its own search forward.
    session.setPhase(Session::Phase::of(Session::Phase::Kind::ready));
    askShell(QStringLiteral("LaunchSearch"), {QStringList{"login"}, 0u});
    // The second raise is from LaunchSearch; the first was the activated result. It opens the
    // application's search without choosing an item.
    EXPECT_EQ(raised.size(), 2);
    EXPECT_TRUE(model.overlays().showSearch());
}

TEST_F(DesktopSearchBusTest, TheRunnerMatchesEveryWordAndRunsTheMatch)
{
    wait({item(1), item(2)});
    QDBusMessage reply = askRunner(QStringLiteral("Actions"), {});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_TRUE(qdbus_cast<QList<RunnerAction>>(reply.arguments().value(0)).isEmpty());

    // The runner sends one string where the shell sends a list of words. Both words must match:
    // "app" is in the repository's name and "login" is in the title.
    reply = askRunner(QStringLiteral("Match"), {QStringLiteral("app login")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const auto matches = qdbus_cast<QList<RunnerMatch>>(reply.arguments().value(0));
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0].id, QStringLiteral("octo/app#1"));
    EXPECT_EQ(matches[0].text, QStringLiteral("Fix the login page 1"));
    // The runner's matches carry a number instead of relying on their order alone, so the item
    // waiting first needs the higher one.
    EXPECT_GT(matches[0].relevance, matches[1].relevance) << "waiting order first";
    EXPECT_EQ(matches[1].properties.value("subtext").toString(), QStringLiteral("app #2 · pull request by me · open"));
    EXPECT_EQ(matches[1].properties.value("urls").toStringList(), QStringList{"https://github.com/octo/app/pull/2"});
    reply = askRunner(QStringLiteral("Match"), {QStringLiteral("nothing like it")});
    EXPECT_TRUE(qdbus_cast<QList<RunnerMatch>>(reply.arguments().value(0)).isEmpty());

    // The second argument names an action. It is empty because Actions offered none, and the match
    // is then simply opened.
    askRunner(QStringLiteral("Run"), {QStringLiteral("octo/app#1"), QString()});
    EXPECT_EQ(model.inbox().everywhereSelection(), QStringLiteral("octo/app#1"));
}

}
