#include "support/opening_support.h"
#include "support/wait.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace link_opening_integration_test {

// Mail links open too; the catcher collects them with the web addresses.
class OpenLinkTest : public OpeningTest {
protected:
    OpenLinkTest() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &browser, "open"); }
    ~OpenLinkTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
};

TEST_F(OpenLinkTest, APageOfAKnownRepositoryOpensInTheApplication)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1), conversation(7)});
    opener.openLink(QStringLiteral("https://github.com/OCTO/app/pull/7/files"));
    ASSERT_TRUE(waitUntil([this] { return navigation.selection().value(ListTab::pulls) == 7; }));
    EXPECT_TRUE(requestLines().isEmpty()) << "found in the shown list";
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(OpenLinkTest, AReferenceNotListedIsFetched)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    const Conversation twelve = conversation(12, QStringLiteral("open"), false);
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/12"), StandIn::json(200, issueJson(twelve)));
    opener.openLink(QStringLiteral("octo/app#12"));
    ASSERT_TRUE(waitUntil([this] { return navigation.selection().value(ListTab::issues) == 12; }));
    EXPECT_EQ(requestLines(), QStringList({"GET /repos/octo/app/issues/12"}));
}

TEST_F(OpenLinkTest, WhatCannotBeShownOpensInTheBrowserOnlyAsAWebOrMailAddress)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {});
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/app/issues/404"), StandIn::errorReply(404, QStringLiteral("Not Found")));

    // A page that can't be fetched opens as the page.
    opener.openLink(QStringLiteral("https://github.com/octo/app/pull/404"));
    ASSERT_TRUE(waitUntil([this] { return !opened().isEmpty(); }));
    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/app/pull/404"}));

    // A typed reference that can't be fetched shows nothing.
    opener.openLink(QStringLiteral("octo/app#404"));
    settle();
    // Short names and walks out of the repository path are never fetched.
    opener.openLink(QStringLiteral("app#5"));
    opener.openLink(QStringLiteral("../..#5"));
    settle();
    EXPECT_EQ(requestLines(), QStringList({"GET /repos/octo/app/issues/404", "GET /repos/octo/app/issues/404"}));

    for (const char* text : {"142", "mailto:mona@example.com", "file:///etc/passwd", "javascript:alert(1)",
             "quillmore://octo/app", "https://example.com/a"})
        opener.openLink(QString::fromLatin1(text));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened(),
        QStringList({"https://github.com/octo/app/pull/404", "mailto:mona@example.com", "https://example.com/a"}));
}

} // namespace link_opening_integration_test
} // namespace
