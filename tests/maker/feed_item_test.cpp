// Reading the release feed: its items, the beta notes kept from it and the
// feeds refused outright.

#include "maker/beta_notes.h"
#include "maker/app_release.h"
#include "maker/feed_item.h"

#include <gtest/gtest.h>

namespace {
namespace feed_item_test {

// One feed item, with defaults that make it valid, so a test names just the fields it is about.
// The tests use designated initialisers, which C++ requires in declaration order, so moving a
// field here breaks them.
struct Entry {
    QString version;
    QString build = QStringLiteral("100");
    QString channel; // none when empty
    QString date = QStringLiteral("Tue, 15 Dec 2026 10:00:00 +0000");
    QString description = QStringLiteral("<ul><li>One</li></ul>");
};

// Builds a whole feed as bytes, with the items in the order given. That order matters to the
// tests, since the reader's sorting has to be visible against it.
QByteArray feedOf(const QList<Entry>& entries, const QString& channelExtra = {})
{
    QString xml = QStringLiteral("<?xml version=\"1.0\"?><rss xmlns:sparkle=\"https://example.org/feed\"><channel>")
        + channelExtra;
    for (const Entry& e : entries) {
        // The three values go in through one arg() call, which replaces all places in a single
        // pass. Chained calls would also replace a %2 that happened to stand inside a version.
        xml += QStringLiteral("<item><sparkle:shortVersionString>%1</sparkle:shortVersionString>"
                              "<sparkle:version>%2</sparkle:version><pubDate>%3</pubDate>")
                   .arg(e.version, e.build, e.date);
        // A stable item carries no channel element at all, rather than an empty one.
        if (!e.channel.isEmpty())
            xml += QStringLiteral("<sparkle:channel>%1</sparkle:channel>").arg(e.channel);
        xml += QStringLiteral("<description><![CDATA[%1]]></description></item>").arg(e.description);
    }
    return (xml + QStringLiteral("</channel></rss>")).toUtf8();
}

QStringList versions(const QList<Release>& releases)
{
    QStringList found;
    for (const Release& release : releases)
        found.append(release.version);
    return found;
}

TEST(ReleaseFeedTest, KeepsTheBetasNoStableReleaseCaughtUpWith)
{
    const QString beta = QStringLiteral("1.4.0-beta.3");
    // A beta is kept only while it is newer than the stable item beside it. 1.4 pads to 1.4.0 and
    // so beats 1.4.0-beta.3, and an equal version is enough to drop the beta. An item without a
    // channel counts as stable even when its version reads like a beta, as 1.4.0-beta.5 does.
    const struct {
        const char* stable;
        bool kept;
    } cases[] = {
        {"1.4.0", false},
        {"1.3.9", true},
        {"1.4", false},
        {"1.4.0-beta.5", false},
        {"1.4.0-beta.3", false},
        {"1.4.0-beta.2", true},
    };
    for (const auto& c : cases) {
        const QList<Release> notes = BetaNotes::parse(
            feedOf({{.version = beta, .channel = QStringLiteral("beta")}, {.version = QString::fromUtf8(c.stable)}}));
        EXPECT_EQ(notes.size(), c.kept ? 1 : 0) << c.stable;
    }
}

TEST(ReleaseFeedTest, OrdersBetasByBuildAndTitlesThem)
{
    // The items stand out of order on purpose, and none is stable, so no beta is dropped for being
    // overtaken. The spaces around one channel name must be trimmed for that item to count.
    const QList<Release> notes = BetaNotes::parse(feedOf({
        {.version = QStringLiteral("2.0.0-beta.1"), .build = QStringLiteral("120"), .channel = QStringLiteral("beta")},
        {.version = QStringLiteral("2.0.0-beta.2"),
            .build = QStringLiteral("130"),
            .channel = QStringLiteral(" beta ")},
        {.version = QStringLiteral("2.0.0-beta.x"), .build = QStringLiteral("120"), .channel = QStringLiteral("beta")},
        {.version = QStringLiteral("2.1.0"), .build = QStringLiteral("12a"), .channel = QStringLiteral("beta")},
        {.version = QString(), .build = QStringLiteral("1"), .channel = QStringLiteral("beta")},
    }));
    // Highest build first: 130, then the two at 120 in feed order, then 1. The build 12a isn't a
    // number and sorts below even 1, but its item is still kept.
    EXPECT_EQ(versions(notes), (QStringList{"2.0.0-beta.2", "2.0.0-beta.1", "2.0.0-beta.x", "", "2.1.0"}));
    QStringList titles;
    for (const Release& release : notes)
        titles.append(release.title);
    // What follows "-beta." becomes the title's ending, number or not. A version without that part
    // is shown whole, and an empty one leaves the bare word.
    EXPECT_EQ(titles, (QStringList{"Beta 2", "Beta 1", "Beta x", "Beta", "Beta 2.1.0"}));
    // A capitalised channel is not the beta channel.
    EXPECT_TRUE(
        BetaNotes::parse(feedOf({{.version = QStringLiteral("3.0.0-beta.1"), .channel = QStringLiteral("Beta")}}))
            .isEmpty());
}

TEST(ReleaseFeedTest, ReadsDaysAndLeavesUnreadableOnesEmpty)
{
    // RSS dates may name their zone instead of giving its offset.
    const QList<Release> notes = BetaNotes::parse(feedOf({
        {.version = QStringLiteral("1.0.0-beta.4"),
            .build = QStringLiteral("4"),
            .channel = QStringLiteral("beta"),
            .date = QStringLiteral("Fri, 18 Dec 2026 12:00:00 GMT")},
        {.version = QStringLiteral("1.0.0-beta.3"),
            .build = QStringLiteral("3"),
            .channel = QStringLiteral("beta"),
            .date = QStringLiteral("Thu, 17 Dec 2026 04:00:00 PST")},
        {.version = QStringLiteral("1.0.0-beta.2"),
            .build = QStringLiteral("2"),
            .channel = QStringLiteral("beta"),
            .date = QStringLiteral("Wed, 16 Dec 2026 12:00:00 +0000")},
        {.version = QStringLiteral("1.0.0-beta.1"),
            .build = QStringLiteral("1"),
            .channel = QStringLiteral("beta"),
            .date = QStringLiteral("2026-12-01")},
    }));
    // Fatal, because the lines below index into the list. It also shows that an unreadable date
    // costs an item its date and not its place.
    ASSERT_EQ(notes.size(), 4);
    EXPECT_EQ(notes[0].date, QStringLiteral("2026-12-18"));
    // 04:00 PST is 12:00 UTC, the same hour as in the two neighbouring items. Noon keeps the day
    // the same in UTC and in the zone named, so the result doesn't hang on which of them the
    // reader uses.
    EXPECT_EQ(notes[1].date, QStringLiteral("2026-12-17"));
    EXPECT_EQ(notes[2].date, QStringLiteral("2026-12-16"));
    // An ISO day isn't in the RSS form, so it is left empty instead of being passed through,
    // although the output has that very form.
    EXPECT_EQ(notes[3].date, QString());
}

TEST(ReleaseFeedTest, RefusesDocumentTypesEntitiesAndBrokenXml)
{
    // Each feed is refused for its document type, its undeclared entity or its missing end tags.
    // The undeclared sparkle prefix isn't the cause, since ReadsItemFieldsOnly reads a feed
    // without that declaration too.
    const QByteArray hostile[] = {
        // Entities declared in a document type, expanded into a huge text.
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
        "<rss><channel><item><sparkle:shortVersionString>1.0-beta.1</sparkle:shortVersionString>"
        "<sparkle:channel>beta</sparkle:channel><description>&b;</description></item></channel></rss>",
        // An external entity.
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<rss><channel><item><description>&x;</description></item></channel></rss>",
        // A document type alone.
        "<?xml version=\"1.0\"?><!DOCTYPE rss SYSTEM \"https://example.org/rss.dtd\"><rss><channel/></rss>",
        // An entity nobody declared.
        "<rss><channel><item><sparkle:channel>beta</sparkle:channel><description>&nope;</description></item>"
        "</channel></rss>",
        // Not closed.
        "<rss><channel><item><sparkle:channel>beta</sparkle:channel>",
    };
    for (const QByteArray& feed : hostile) {
        // A refused feed gives no value, which keeps it apart from a readable feed with an empty
        // list. BetaNotes::parse() folds both into an empty list.
        EXPECT_FALSE(readFeedItems(feed)) << feed.constData();
        EXPECT_TRUE(BetaNotes::parse(feed).isEmpty());
    }
}

TEST(ReleaseFeedTest, ReadsItemFieldsOnly)
{
    // The channel has a description and a link of its own, which must not end up in the item. The
    // notes are escaped twice: XML turns &amp;amp; into &amp;, and reading the HTML turns that
    // into a plain ampersand.
    const QByteArray feed = "<rss><channel><description>channel</description><link>https://example.org/</link>"
                            "<item><sparkle:shortVersionString> 0.6.0 </sparkle:shortVersionString>"
                            "<sparkle:version>-7</sparkle:version><link> https://example.org/get </link>"
                            "<description>&lt;li&gt;a &amp;amp; b&lt;/li&gt;&lt;li&gt;c&lt;/li&gt;</description>"
                            "</item></channel></rss>";
    const std::optional<QList<FeedItem>> items = readFeedItems(feed);
    // The optional has to be checked before the list, since items-> on an empty one is undefined.
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1);
    const FeedItem& item = items->first();
    EXPECT_EQ(item.version, QStringLiteral("0.6.0"));
    // Builds are signed, so a negative one is read as it stands and not treated as unreadable.
    EXPECT_EQ(item.build, -7);
    EXPECT_FALSE(item.beta);
    EXPECT_EQ(item.link, QStringLiteral("https://example.org/get"));
    // Escaped as characters, the same notes as in a CDATA block.
    EXPECT_EQ(item.notes, (QStringList{"a & b", "c"}));
}

TEST(ReleaseFeedTest, NoteLinesAndPlainText)
{
    // Text without list items is one note, an item left open runs to the end, and items that are
    // blank once their tags are gone are dropped. Tags are removed before entities are decoded, so
    // an escaped <b> survives as visible text.
    const struct {
        const char* html;
        QStringList notes;
    } cases[] = {
        {"Just one change.", {"Just one change."}},
        {"<ul><li>First</li><li>Second &amp; third</li></ul>", {"First", "Second & third"}},
        {"<ul><li> <b></b> </li><li>  </li><li>Kept</li>", {"Kept"}},
        {"<li class=\"x\">No split</li>", {"No split"}},
        {"<li>Open ended", {"Open ended"}},
        {"<li>&lt;b&gt;shown&lt;/b&gt; &quot;q&quot; &#39;a&#x27;</li>", {"<b>shown</b> \"q\" 'a'"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(feedNoteLines(QString::fromUtf8(c.html)), c.notes) << c.html;
}

TEST(ReleaseFeedTest, CombinesBetasIntoOneEntry)
{
    // Newest first, as combined() expects: the first entry supplies the notes. y is left out of
    // the earlier list because Beta 3 has it, and z appears once although two betas carry it.
    const QList<Release> betas = {
        {QStringLiteral("1.0-beta.3"), {}, QStringLiteral("Beta 3"), {"x", "y"}, {}, {}},
        {QStringLiteral("1.0-beta.2"), {}, QStringLiteral("Beta 2"), {"y", "z"}, {}, {}},
        {QStringLiteral("1.0-beta.1"), {}, QStringLiteral("Beta 1"), {"z", "w"}, {}, {}},
    };
    const std::optional<Release> combined = Release::combined(betas);
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->notes, (QStringList{"x", "y"}));
    EXPECT_EQ(combined->earlier, (QStringList{"z", "w"}));
    // The only item has no channel and is therefore stable, so parse() returns no betas and there
    // is nothing to combine.
    EXPECT_FALSE(Release::combined(BetaNotes::parse(feedOf({{.version = QStringLiteral("1.0")}}))));
}

} // namespace feed_item_test
} // namespace
