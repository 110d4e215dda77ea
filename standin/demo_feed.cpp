#include "demo_github.h"

// The release feed the demo's updater and beta notes read: a stable release
// newer than the running one, and two betas of the next version with notes of
// their own. Served without the token, like any feed.

namespace {

struct DemoFeedItem {
    const char* version;
    int build;
    bool beta;
    int daysAgo;
    const char* notes; // the description's list items
};

const DemoFeedItem feedItems[] = {
    {"0.6.0-beta.2", 612, true, 1,
        "<li>Missions can wait for a check to pass before they push</li>"
        "<li>The inbox remembers the scroll position of each tab</li>"},
    {"0.6.0-beta.1", 611, true, 5,
        "<li>Release notes for betas in the settings</li>"
        "<li>The inbox remembers the scroll position of each tab</li>"},
    {"0.5.2", 520, false, 3,
        "<li>Quicker start with many repositories</li><li>Fixes &amp; polish in the settings</li>"},
    {"0.5.1", 510, false, 20, "<li>Fixes for the notifications panel</li>"},
};

} // namespace

void DemoGitHub::serveFeed()
{
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<rss version=\"2.0\" xmlns:sparkle=\"https://quillmore.dev/xml/feed\">\n"
                      "<channel>\n<title>Quillmore</title>\n";
    for (const DemoFeedItem& item : feedItems) {
        const QByteArray published = m_started.addDays(-item.daysAgo).toUTC().toString(Qt::RFC2822Date).toUtf8();
        feed += "<item>\n<title>Quillmore " + QByteArray(item.version) + "</title>\n";
        feed += "<pubDate>" + published + "</pubDate>\n";
        feed += "<sparkle:version>" + QByteArray::number(item.build) + "</sparkle:version>\n";
        feed += "<sparkle:shortVersionString>" + QByteArray(item.version) + "</sparkle:shortVersionString>\n";
        if (item.beta)
            feed += "<sparkle:channel>beta</sparkle:channel>\n";
        feed += "<link>https://quillmore.dev/download/" + QByteArray(item.version) + "</link>\n";
        feed += "<description><![CDATA[<ul>" + QByteArray(item.notes) + "</ul>]]></description>\n</item>\n";
    }
    feed += "</channel>\n</rss>\n";
    m_server.route("GET", QStringLiteral("/feed.xml"),
        StandInReply{200, {{"Content-Type", "application/rss+xml; charset=utf-8"}}, feed});
}
