/*
 * Fills SearchSources by hand and checks which hits buildSearchHits makes of them, in what order
 * and under which section. The tests walk through the forms a query can take: empty, a bare
 * number, a reference with a repository, free words, filters and raw qualifiers. Local sources are
 * matched against the query, while remote results go into a section of their own. ids() flattens
 * the hits, so that one list comparison checks presence, order and section together.
 */
#include "inbox/search_hit.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace search_hit_test {

Conversation pull(qint64 number, const QString& repo = QStringLiteral("octo/app"))
{
    Conversation c = Records::pull(repo, number);
    c.title = QStringLiteral("Pull %1").arg(number);
    return c;
}

Conversation issue(qint64 number, const QString& repo = QStringLiteral("octo/app"))
{
    Conversation c = Records::issue(repo, number);
    c.title = QStringLiteral("Issue %1").arg(number);
    return c;
}

QList<InboxItem> waiting(const QList<Conversation>& items)
{
    QList<InboxItem> list;
    for (const Conversation& c : items)
        list.append(InboxItem{c, InboxReason::reviewRequested});
    return list;
}

// Writes a hit as section:id, or as the id alone without a section. In the ids, t precedes a
// conversation's key, r a repository's number and s a saved query, so tocto/web#1 is t and
// octo/web#1.
QStringList ids(const QList<SearchHit>& hits)
{
    QStringList list;
    for (const SearchHit& h : hits)
        list.append(h.section.isEmpty() ? h.id : h.section + u':' + h.id);
    return list;
}

GHRepo repo(const QString& fullName, qint64 id, const std::optional<QString>& description = std::nullopt)
{
    GHRepo r = Records::repo(fullName, id);
    r.description = description;
    return r;
}

TEST(SearchHitTest, AnEmptyQueryListsFiveOfEachKindWaitingItemsFirst)
{
    SearchSources s;
    // Seven of each are offered so that the cut at five shows. Pulls and issues go in alternately,
    // yet come out grouped by kind.
    for (qint64 n = 1; n <= 7; ++n) {
        s.threads.append(pull(100 + n));
        s.threads.append(issue(200 + n));
        s.repos.append(repo(QStringLiteral("octo/r%1").arg(n), n));
    }
    // A waiting item counts towards the five of its kind: octo/web#1 leaves room for 101 to 104.
    s.visibleWaiting = waiting({pull(1, QStringLiteral("octo/web")), issue(2, QStringLiteral("octo/web"))});
    EXPECT_EQ(ids(buildSearchHits(s)),
        QStringList({"tocto/web#1", "tocto/app#101", "tocto/app#102", "tocto/app#103", "tocto/app#104", "tocto/web#2",
            "tocto/app#201", "tocto/app#202", "tocto/app#203", "tocto/app#204", "r1", "r2", "r3", "r4", "r5"}));
    const SearchHit first = buildSearchHits(s).first();
    EXPECT_EQ(first.action, SearchHit::Action::openWaiting);
    EXPECT_EQ(buildSearchHits(s)[1].action, SearchHit::Action::openThread);
}

TEST(SearchHitTest, RecentItemsLeadAnEmptyQueryOnceAndInTheirCurrentForm)
{
    SearchSources s;
    Conversation fresh = pull(1);
    // Pull 1 is now in three lists, with the new title in the waiting one alone. Once listed under
    // recent, pulls 1 and 2 aren't repeated from threads.
    fresh.title = QStringLiteral("Renamed");
    s.visibleWaiting = waiting({fresh});
    s.threads = {pull(1), pull(2)};
    for (qint64 n = 1; n <= 7; ++n)
        s.recentItems.append(pull(n));
    s.savedSearches = {{"bugs", "issue label:bug"}, {"mine", "mine"}};
    const QList<SearchHit> hits = buildSearchHits(s);
    EXPECT_EQ(ids(hits),
        QStringList({"recent:tocto/app#1", "recent:tocto/app#2", "recent:tocto/app#3", "recent:tocto/app#4",
            "recent:tocto/app#5", "saved:sissue label:bug", "saved:smine"}));
    EXPECT_EQ(hits[0].title, "Renamed") << "the waiting copy wins";
    EXPECT_EQ(hits[5].detail, "issue label:bug");
    EXPECT_EQ(hits[5].fills, "issue label:bug");
    EXPECT_EQ(hits[6].detail, std::nullopt) << "a name equal to its query has no detail";
}

TEST(SearchHitTest, ABareNumberListsItsItemsFromAnyRepositoryAndTheGoToHitOnce)
{
    SearchSources s;
    s.query = QStringLiteral("142");
    s.jump = pull(142);
    s.visibleWaiting = waiting({pull(142), issue(142, QStringLiteral("octo/web")), pull(7)});
    // The whole number has to match, so issue 1420 drops out. The repository and the saved search
    // named 142 aren't listed either.
    s.threads = {pull(142), issue(1420)};
    s.repos = {repo(QStringLiteral("octo/142"), 1)};
    s.savedSearches = {{"142", "142"}};
    EXPECT_EQ(ids(buildSearchHits(s)), QStringList({"go to:tocto/app#142", "tocto/web#142"}));
}

TEST(SearchHitTest, AReferenceWithARepositoryListsOnlyItsGoToHit)
{
    SearchSources s;
    s.query = QStringLiteral("cli#142");
    s.visibleWaiting = waiting({pull(142)});
    s.repos = {repo(QStringLiteral("octo/cli"), 1)};
    // octo/app#142 has the number but not the repository, and octo/cli by itself is no hit, so
    // without a jump nothing is left.
    EXPECT_TRUE(buildSearchHits(s).isEmpty());
    s.jump = pull(142, QStringLiteral("octo/cli"));
    EXPECT_EQ(ids(buildSearchHits(s)), QStringList({"go to:tocto/cli#142"}));
}

TEST(SearchHitTest, FreeWordsFilterTitlesNumbersRepositoriesAndDescriptions)
{
    SearchSources s;
    s.query = QStringLiteral("  Login WEB\t");
    Conversation login = issue(5, QStringLiteral("octo/web"));
    login.title = QStringLiteral("Fix the login");
    // Both words must be found, but not in one field: issue 5 has login in its title and web in
    // its repository, while pull 6 has web alone.
    s.visibleWaiting = waiting({login, pull(6, QStringLiteral("octo/web"))});
    s.repos = {repo(QStringLiteral("octo/web"), 1, QStringLiteral("Login pages")),
        repo(QStringLiteral("octo/web2"), 2, QStringLiteral(""))};
    s.savedSearches = {{"web login", "repo:web login"}, {"other", "other"}};
    const QList<SearchHit> hits = buildSearchHits(s);
    EXPECT_EQ(ids(hits), QStringList({"saved:srepo:web login", "tocto/web#5", "r1"}));
    // The description takes the place of the repository's name as the title.
    EXPECT_EQ(hits[2].title, "Login pages");
    s.query = QStringLiteral("web2");
    EXPECT_EQ(buildSearchHits(s).last().title, "octo/web2") << "an empty description gives the full name";
}

TEST(SearchHitTest, FiltersHideRepositoriesAndSavedSearchesAndRawQualifiersHideEverythingLocal)
{
    SearchSources s;
    s.me = QStringLiteral("mona");
    Conversation mine = pull(1);
    mine.author = QStringLiteral("mona");
    mine.merged = true;
    mine.state = QStringLiteral("closed");
    s.threads = {mine, pull(2)};
    s.repos = {repo(QStringLiteral("octo/app"), 1)};
    s.savedSearches = {{"x", "x"}};
    s.query = QStringLiteral("is:merged @me");
    // The query has filters but no free words, and that hides octo/app and the saved search x
    // rather than letting them through.
    EXPECT_EQ(ids(buildSearchHits(s)), QStringList({"tocto/app#1"}));
    s.query = QStringLiteral("label:bug");
    // Pull 2 is a thread too, but the raw qualifier keeps local hits out, so its remote copy is no
    // duplicate.
    s.remote = {pull(2), issue(3)};
    EXPECT_EQ(ids(buildSearchHits(s)), QStringList({"on GitHub:tocto/app#2", "on GitHub:tocto/app#3"}));
}

TEST(SearchHitTest, RemoteResultsAreListedOnceUnlessTheirLocalTwinWasCut)
{
    SearchSources s;
    s.query = QStringLiteral("pull");
    for (qint64 n = 1; n <= 13; ++n)
        s.threads.append(pull(n));
    // The 13 matching threads are cut to 12. Remote pull 1 repeats a listed hit and is dropped;
    // pull 13 repeats the one that was cut and stays, and 99 is new, which gives 12 + 2 = 14.
    s.remote = {pull(1), pull(13), pull(99)};
    const QStringList got = ids(buildSearchHits(s));
    EXPECT_EQ(got.size(), 14);
    EXPECT_EQ(got.mid(12), QStringList({"on GitHub:tocto/app#13", "on GitHub:tocto/app#99"}));
}

TEST(SearchHitTest, StateWordsAndColours)
{
    Conversation draft = pull(1);
    draft.draft = true;
    Conversation merged = pull(2);
    merged.merged = true;
    // The state is closed beside the merged flag, so the word merged shows that the flag takes
    // precedence.
    merged.state = QStringLiteral("closed");
    Conversation closed = issue(3);
    closed.state = QStringLiteral("closed");
    const SearchHit d = conversationHit(draft, SearchHit::Action::openConversation);
    EXPECT_EQ(d.state, "draft");
    EXPECT_EQ(d.stateColor, QColor(0x6F, 0xE0, 0x9A));
    EXPECT_EQ(conversationHit(merged, {}).state, "merged");
    EXPECT_EQ(conversationHit(merged, {}).stateColor, QColor(0x5B, 0xD6, 0x8A));
    EXPECT_EQ(conversationHit(closed, {}).state, "closed");
    EXPECT_EQ(conversationHit(closed, {}).stateColor, QColor(0x5C, 0x5C, 0x59));
    // The owner is dropped: octo/app becomes app.
    EXPECT_EQ(conversationHit(closed, {}).repo, "app");
    EXPECT_EQ(conversationHit(closed, {}).kind, SearchHit::Kind::issue);
}

} // namespace search_hit_test
} // namespace
