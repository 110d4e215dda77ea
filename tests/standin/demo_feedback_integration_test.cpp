/*
 * Sends feedback notes over HTTP to the demo's server running in the test's own process. One test
 * goes through FeedbackForm and follows the result into the overlays; the other posts a body
 * directly and reads the refusal.
 */
#include "model/overlays.h"
#include "maker/feedback_form.h"
#include "standin/demo_github.h"
#include "standin/demo_sample.h"
#include "standin/github_stand_in.h"
#include "support/manual_clock.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace demo_feedback_integration_test {

// The demo's server playing the maker's feedback endpoint.
class DemoFeedbackTest : public ::testing::Test {
protected:
    // The order of these members matters: demo is built on server and overlays on clock, so each
    // must come after what it uses, and is destroyed before it.
    GitHubStandIn server;
    DemoGitHub demo{server, DemoSample::make(), QDateTime(QDate(2026, 12, 17), QTime(21, 0), Qt::UTC)};
    ManualClock clock;
    Overlays overlays{clock};
};

TEST_F(DemoFeedbackTest, TakesANoteFromThePanelWithoutAToken)
{
    // Opened first, so that finding it closed at the end shows that the successful send closed it.
    overlays.setShowFeedback(true);
    FeedbackForm form({.overlays = overlays,
        .endpoint = QUrl(server.baseUrl() + QStringLiteral("api/feedback")),
        .mailAddress = QString(),
        .appVersion = QStringLiteral("0.5.1 (1)"),
        .systemVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)")});
    form.setMessage(QStringLiteral("The demo works."));
    form.send();
    // Sending goes on after send() returns; the outcome can be read once the form is no longer
    // sending.
    ASSERT_TRUE(waitUntil([&] { return !form.sending(); }));
    EXPECT_FALSE(form.failure());
    EXPECT_EQ(overlays.toast(), QStringLiteral("Thanks, it's on its way."));
    EXPECT_FALSE(overlays.showFeedback());
    EXPECT_FALSE(server.lastRequest().hasHeader("Authorization"));
}

TEST_F(DemoFeedbackTest, RefusesANoteWithoutAMessageInItsOwnWords)
{
    // Declared before the reply, so that it is destroyed after it.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("api/feedback")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Valid JSON with a kind but no message, so the refusal is about the content and not the
    // syntax.
    const std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArrayLiteral(R"({"kind":"idea"})")));
    ASSERT_TRUE(waitUntil([&reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
    EXPECT_EQ(QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("error")).toString(),
        QStringLiteral("The note has no message."));
}

} // namespace demo_feedback_integration_test
} // namespace
