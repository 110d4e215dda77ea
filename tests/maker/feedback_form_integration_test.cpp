#include "model/model_clock.h"
#include "model/overlays.h"
#include "maker/feedback_form.h"
#include "standin/stand_in_gate.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/url_catcher.h"
#include "support/wait.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace feedback_form_integration_test {

// Routes are registered with the leading slash. The endpoint is joined to the base URL without it,
// hence mid(1) in services().
const QString path = QStringLiteral("/api/feedback");
const QString thanks = QStringLiteral("Thanks, it's on its way.");
// The form names the endpoint's host, which here is the loopback one.
const QString unreachable = QStringLiteral("Couldn't reach 127.0.0.1. Check your connection, or email it instead.");

// A panel's form sending to the stand-in, with the panel shown.
class FeedbackFormTest : public ::testing::Test {
protected:
    // The panel starts open because its closing is one of the results tested.
    FeedbackFormTest() { overlays.setShowFeedback(true); }
    // Runs even when a fatal assertion leaves the test early, so later tests don't inherit a
    // server that drops every connection.
    ~FeedbackFormTest() override { apiStandIn().setDroppingConnections(false); }

    // Returns a fresh set each time, so a test can remove the endpoint or the mail address from
    // its copy. The long default time-out keeps it from ending a request by accident; the time-out
    // test passes 300 ms.
    FeedbackForm::Services services(std::chrono::milliseconds timeout = std::chrono::milliseconds(20'000))
    {
        return {.overlays = overlays,
            .endpoint = QUrl(apiStandIn().baseUrl() + path.mid(1)),
            .mailAddress = QStringLiteral("notes@example.invalid"),
            .appVersion = QStringLiteral("0.5.1 (7)"),
            .systemVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
            .timeout = timeout};
    }

    std::unique_ptr<FeedbackForm> form(std::chrono::milliseconds timeout = std::chrono::milliseconds(20'000))
    {
        auto made = std::make_unique<FeedbackForm>(services(timeout));
        // A message long enough to send, so tests about replies needn't set one.
        made->setMessage(QStringLiteral("Make the inbox remember its tab."));
        return made;
    }

    // Sends and waits for the end of the request.
    void sendAndWait(FeedbackForm& sent)
    {
        // A fatal assertion here leaves only this helper, not the test that called it. sending()
        // must already be true when send() returns, before any reply can have been handled.
        ASSERT_TRUE(sent.canSend());
        sent.send();
        EXPECT_TRUE(sent.sending());
        EXPECT_FALSE(sent.canSend()) << "no second send while one is under way";
        ASSERT_TRUE(waitUntil([&] { return !sent.sending(); }));
    }

    // Declared before overlays, whose initialiser uses it. Members are built in declaration order,
    // so swapping the two would hand over a clock that doesn't exist yet.
    ManualClock clock;
    Overlays overlays{clock};
};

TEST_F(FeedbackFormTest, SendNeedsThreeCharactersOfNote)
{
    const std::unique_ptr<FeedbackForm> note = form();
    // The count is taken after trimming, so " ab " has two characters while " a b " has three with
    // its inner space. It goes by characters as seen: a thumb with a skin tone and a plain thumb
    // are three code points but only two characters.
    const std::pair<const char*, bool> cases[] = {{" ab \n", false}, {"abc", true}, {"   ", false},
        {"\n\n ab\n\n", false}, {" a b ", true}, {"👍🏽👍", false}};
    for (const auto& [message, allowed] : cases) {
        note->setMessage(QString::fromUtf8(message));
        EXPECT_EQ(note->canSend(), allowed) << message;
    }
}

TEST_F(FeedbackFormTest, ASentNoteIsTrimmedAndClosesThePanelWithThanks)
{
    // Forgets what earlier tests sent, so that lastRequest() below can only be this note.
    apiStandIn().clearRequests();
    apiStandIn().route("POST", path, StandIn::json(201, "{}"));
    const std::unique_ptr<FeedbackForm> note = form();
    note->setKind(FeedbackKind::problem);
    // Blank lines and spaces at both ends go, and the line break between the sentences must stay.
    note->setMessage(QStringLiteral("\n\n  The diff froze.\nTwice.  \n\n"));
    note->setEmail(QStringLiteral(" \t "));
    EXPECT_TRUE(note->disclosure().endsWith(QStringLiteral(", and your email. Nothing else.")))
        << "blanks typed still say an address goes";
    sendAndWait(*note);

    EXPECT_FALSE(note->failure());
    EXPECT_FALSE(overlays.showFeedback());
    EXPECT_EQ(overlays.toast(), thanks);
    const RecordedRequest request = apiStandIn().lastRequest();
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));
    // Comparing the whole object also catches a field too many, which would break the promise of
    // "Nothing else" in the disclosure. The blank email is sent as an empty text, not left out.
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
        (QJsonObject{{"kind", "problem"}, {"message", "The diff froze.\nTwice."}, {"email", ""}, {"app", "0.5.1 (7)"},
            {"os", "Debian GNU/Linux 12 (bookworm)"}}));
}

TEST_F(FeedbackFormTest, RepliesOutsideTwoHundredsShowTheServicesSentenceOrAPlainOne)
{
    struct Case {
        StandInReply reply;
        std::optional<const char*> failure;
    };
    // Any of the 2xx replies counts as sent, whatever its body says. Outside them the service's
    // own sentence is shown only if "error" is a text; a number, an HTML page or an empty body
    // leads to the plain sentence.
    const Case cases[] = {
        {StandIn::json(201, "{}"), std::nullopt},
        {StandIn::statusOnly(204), std::nullopt},
        {StandIn::json(200, R"({"error":"ignored"})"), std::nullopt},
        {StandIn::json(400, R"({"error":"That note is empty."})"), "That note is empty."},
        {StandIn::statusOnly(500, "<html>Server Error</html>"), "Couldn't send it right now."},
        {StandIn::json(422, R"({"error":5})"), "Couldn't send it right now."},
        {StandIn::json(503, ""), "Couldn't send it right now."},
    };
    for (const Case& c : cases) {
        apiStandIn().route("POST", path, c.reply);
        // A success in the round before closed the panel and left a toast, so both are put back
        // before the next reply.
        overlays.setShowFeedback(true);
        overlays.dismissToast();
        const std::unique_ptr<FeedbackForm> note = form();
        note->setEmail(QStringLiteral("me@example.invalid"));
        sendAndWait(*note);
        const std::string status = std::to_string(c.reply.status);
        EXPECT_EQ(note->failure(), c.failure ? std::optional(QString::fromUtf8(*c.failure)) : std::nullopt) << status;
        EXPECT_EQ(overlays.showFeedback(), c.failure.has_value()) << status;
        EXPECT_EQ(overlays.toast().has_value(), !c.failure) << status;
        EXPECT_EQ(note->email(), QStringLiteral("me@example.invalid")) << "inputs stay";
        // The message stays in the form after success and failure alike, so it could be sent
        // again.
        EXPECT_TRUE(note->canSend()) << status;
    }
}

TEST_F(FeedbackFormTest, ANoteThatReachesNobodySaysSo)
{
    apiStandIn().route("POST", path, StandIn::json(201, "{}"));
    apiStandIn().setDroppingConnections(true);
    const std::unique_ptr<FeedbackForm> dropped = form();
    sendAndWait(*dropped);
    EXPECT_EQ(dropped->failure(), unreachable);
    apiStandIn().setDroppingConnections(false);

    // A service that never answers counts the same once the time is up.
    StandInGate gate;
    apiStandIn().route("POST", path, StandIn::json(201, "{}")).holdUntil(gate);
    const std::unique_ptr<FeedbackForm> waiting = form(std::chrono::milliseconds(300));
    sendAndWait(*waiting);
    EXPECT_EQ(waiting->failure(), unreachable);
    EXPECT_TRUE(overlays.showFeedback());
    EXPECT_FALSE(overlays.toast());
}

TEST_F(FeedbackFormTest, ALateSuccessThanksButLeavesAPanelOpenedAnew)
{
    StandInGate gate;
    apiStandIn().route("POST", path, StandIn::json(201, "{}")).holdUntil(gate);
    std::unique_ptr<FeedbackForm> first = form();
    first->send();
    // Closing hides the panel while the reply is still held. The form is then destroyed too, so
    // the request and its thanks must not depend on the form being alive.
    first->close();
    EXPECT_FALSE(overlays.showFeedback());
    first.reset();

    overlays.setShowFeedback(true);
    const std::unique_ptr<FeedbackForm> second = form();
    second->setMessage(QStringLiteral("half a thought"));
    // Only now can the first note's reply arrive, with a second panel open that it must not close
    // or empty.
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return overlays.toast().has_value(); }));
    EXPECT_EQ(overlays.toast(), thanks);
    EXPECT_TRUE(overlays.showFeedback()) << "the new panel stays";
    EXPECT_EQ(second->message(), QStringLiteral("half a thought"));
}

TEST_F(FeedbackFormTest, TheMailCarriesTheTrimmedNoteKindVersionAndSystem)
{
    const std::unique_ptr<FeedbackForm> note = form();
    // An ampersand left unencoded would end the body after "Fish ", as it separates the fields of
    // a query.
    note->setMessage(QStringLiteral("\n  Fish & chips + more\n\n"));
    const std::optional<QUrl> link = note->mailLink();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(link->path(), QStringLiteral("notes@example.invalid"));
    const QUrlQuery query(*link);
    // The kind was never set, so this also pins idea as the default.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Quillmore idea"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
        QStringLiteral("Fish & chips + more\n\n—\nkind: idea\napp: 0.5.1 (7)\nsystem: Debian GNU/Linux 12 (bookworm)"));

    UrlCatcher mail;
    // Catches the link in the test instead of starting a mail program. The handler is removed
    // before the catcher goes out of scope, since QDesktopServices would otherwise keep a pointer
    // to it.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
    note->mailInstead();
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    EXPECT_EQ(mail.opened, QList<QUrl>{*link});
    EXPECT_EQ(note->message(), QStringLiteral("\n  Fish & chips + more\n\n")) << "the form stays as it was";
}

TEST_F(FeedbackFormTest, WithoutAnEndpointTheNoteGoesByMailAndWithoutEitherNowhere)
{
    FeedbackForm::Services mailOnly = services();
    mailOnly.endpoint.reset();
    FeedbackForm byMail(mailOnly);
    byMail.setMessage(QStringLiteral("Hello there"));
    EXPECT_TRUE(byMail.canSend());
    UrlCatcher mail;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
    byMail.send();
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    // Nothing waits here: send() must have opened the link by the time it returns, and no request
    // is left under way.
    EXPECT_EQ(mail.opened.size(), 1);
    EXPECT_FALSE(byMail.sending());

    FeedbackForm::Services nothing = mailOnly;
    // An empty address counts as none, so with the endpoint gone as well there is no way to send
    // at all.
    nothing.mailAddress.clear();
    FeedbackForm nowhere(nothing);
    nowhere.setMessage(QStringLiteral("Hello there"));
    EXPECT_FALSE(nowhere.available());
    EXPECT_FALSE(nowhere.canSend());
    EXPECT_FALSE(nowhere.mailLink());
}

TEST(FeedbackVersionTest, BuildInBracketsAndDevWithoutAVersion)
{
    EXPECT_EQ(feedbackAppVersion(QStringLiteral("1.4.0"), QStringLiteral("212")), QStringLiteral("1.4.0 (212)"));
    EXPECT_EQ(feedbackAppVersion(QStringLiteral("1.4.0"), QString()), QStringLiteral("1.4.0"));
    EXPECT_EQ(feedbackAppVersion(QString(), QStringLiteral("7")), QStringLiteral("dev (7)"));
    // The text depends on the machine running the test, so only its presence is checked.
    EXPECT_FALSE(feedbackSystemVersion().isEmpty());
}

} // namespace feedback_form_integration_test
} // namespace
