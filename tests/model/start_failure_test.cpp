/*
 * Checks how an error caught at start turns into a StartFailure, and what that failure then shows
 * the user. The parameterised suite makes an exception_ptr for each row, passes it to
 * StartFailure::classify and compares the whole result with the expected failure. The plain tests
 * after it build failures through the factory functions and check the texts, the shortened hint
 * and equality. The classify rows rely on that equality, so the last test, which pins down what
 * counts as equal, also decides how much those rows can notice.
 */
#include "model/start_failure.h"

#include "core/date_labels.h"
#include "github/github_error.h"
#include "github/json_codec.h"
#include "github/network_error.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include <functional>
#include <stdexcept>

namespace {
// Its own names, apart from the files compiled with it.
namespace start_failure_test {

using Kind = StartFailure::Kind;

// The error is held as a function and not as a ready exception, so rows with unrelated exception
// types fit in one struct. The exception_ptr is made only when the test calls that function.
struct ClassifyCase {
    const char* name;
    std::function<std::exception_ptr()> error;
    StartFailure expected;
};

// make_exception_ptr stores a copy of the static type it is given, so E has to be the concrete
// error class. Handing an error in through a reference to its base would slice it, and classify
// would see only the base.
template <class E>
std::function<std::exception_ptr()> thrown(E error)
{
    // Captured by copy, because the function is called long after the argument has gone.
    return [error] { return std::make_exception_ptr(error); };
}

// Given in UTC, so it is the same instant whatever time zone the machine uses.
const QDateTime resetAt(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc());

class Classify : public testing::TestWithParam<ClassifyCase> { };

// Payloads are compared along with the kind: the row with a wait of 45 seconds would fail if
// classify kept the reset time and lost the wait.
TEST_P(Classify, MapsEachErrorToItsFailure)
{
    EXPECT_EQ(StartFailure::classify(GetParam().error()), GetParam().expected);
}

// Among the HTTP rows only 401 gets a kind of its own; 403 and 500 become other, with the error's
// description as text. A time-out, an unknown host, a refused or lost connection and a failed TLS
// handshake all count as offline. A cancelled request and a redirect loop are network errors too,
// but say nothing about the connection, so they end up as other. A GitHubError message and the
// what() of a std::exception arrive as text unchanged.
INSTANTIATE_TEST_SUITE_P(Errors, Classify,
    testing::Values(ClassifyCase{"RateLimitedWithReset", thrown(GitHubError::rateLimited(resetAt)),
                        StartFailure::rateLimited(resetAt)},
        ClassifyCase{"RateLimitedWithoutReset", thrown(GitHubError::rateLimited(std::nullopt)),
            StartFailure::rateLimited(std::nullopt)},
        ClassifyCase{"RateLimitedWithAWait", thrown(GitHubError::rateLimited(resetAt, 45)),
            StartFailure::rateLimited(resetAt, 45)},
        ClassifyCase{"NoCLI", thrown(GitHubError::noCLI()), StartFailure::noCLI()},
        ClassifyCase{"SignedOut", thrown(GitHubError::signedOut()), StartFailure::signedOut()},
        ClassifyCase{"Http401", thrown(GitHubError::http(401, "Bad credentials")), StartFailure::tokenRejected()},
        ClassifyCase{"Http403", thrown(GitHubError::http(403, "Forbidden")),
            StartFailure::other(GitHubError::http(403, "Forbidden").description())},
        ClassifyCase{"Http500", thrown(GitHubError::http(500, "Server Error")),
            StartFailure::other(GitHubError::http(500, "Server Error").description())},
        ClassifyCase{
            "Message", thrown(GitHubError::message("No repositories.")), StartFailure::other("No repositories.")},
        ClassifyCase{"ClientTimeOut", thrown(NetworkError::timedOut()), StartFailure::offline()},
        ClassifyCase{"HostNotFound", thrown(NetworkError(NetworkError::Kind::failed, QNetworkReply::HostNotFoundError)),
            StartFailure::offline()},
        ClassifyCase{"ConnectionRefused",
            thrown(NetworkError(NetworkError::Kind::failed, QNetworkReply::ConnectionRefusedError)),
            StartFailure::offline()},
        ClassifyCase{"ConnectionLost",
            thrown(NetworkError(NetworkError::Kind::failed, QNetworkReply::RemoteHostClosedError)),
            StartFailure::offline()},
        ClassifyCase{"SecureConnectionFailed",
            thrown(NetworkError(NetworkError::Kind::failed, QNetworkReply::SslHandshakeFailedError)),
            StartFailure::offline()},
        ClassifyCase{"Cancelled", thrown(NetworkError::cancelled()),
            StartFailure::other(NetworkError::cancelled().description())},
        ClassifyCase{"TooManyRedirects",
            thrown(NetworkError(NetworkError::Kind::failed, QNetworkReply::TooManyRedirectsError)),
            StartFailure::other(
                NetworkError(NetworkError::Kind::failed, QNetworkReply::TooManyRedirectsError).description())},
        ClassifyCase{"Decoding", thrown(JsonDecodingError("login", "is missing")),
            StartFailure::other(JsonDecodingError("login", "is missing").description())},
        ClassifyCase{"AnyStdException", thrown(std::runtime_error("disk full")), StartFailure::other("disk full")}),
    CaseName());

// An int has no what() to read, so classify must supply a sentence itself. The test asks only that
// there is one and leaves its wording free.
TEST(StartFailureTest, AnErrorThatIsNoStdExceptionIsOtherWithASentence)
{
    const StartFailure failure = StartFailure::classify(std::make_exception_ptr(42));
    EXPECT_EQ(failure.kind, Kind::other);
    EXPECT_FALSE(failure.text.isEmpty());
}

// An empty commands list means the failure offers nothing to run. The button text is compared with
// retryLabel().
struct TextsCase {
    StartFailure failure;
    QString title;
    QString hint;
    QStringList commands;
    QString button;
};

// Covers the fixed texts, with the rate limit in its form without reset time or wait. The hint of
// other is its own text, passed through as it is.
TEST(StartFailureTest, EachKindHasItsTitleHintCommandsAndButton)
{
    const TextsCase cases[] = {
        {StartFailure::rateLimited(std::nullopt), "github rate limit reached", "too many requests, try again soon.", {},
            "try now"},
        {StartFailure::other("GitHub: Forbidden (403)"), "couldn't connect to github", "GitHub: Forbidden (403)", {},
            "try now"},
        {StartFailure::noCLI(), "the github cli isn't installed",
            "install gh and sign in, quillmore continues on its own.", {"sudo apt install gh", "gh auth login"},
            "check now"},
        {StartFailure::signedOut(), "not signed in to github", "sign in with gh, quillmore continues on its own.",
            {"gh auth login"}, "check now"},
        {StartFailure::offline(), "can't reach github.com", "check your connection, quillmore reconnects on its own.",
            {}, "try now"},
        {StartFailure::tokenRejected(), "github rejected the sign-in",
            "your gh token expired. sign in again in terminal.", {"gh auth login"}, "try now"},
    };
    for (const TextsCase& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(c.failure.title(), c.title);
        EXPECT_EQ(c.failure.hint(), c.hint);
        EXPECT_EQ(c.failure.commands(), c.commands);
        EXPECT_EQ(c.failure.retryLabel(), c.button);
    }
}

// A known wait goes before the reset time: with both resetAt and 60 the hint speaks of 60 seconds.
// A wait of 1 takes the singular.
TEST(StartFailureTest, RateLimitHintNamesTheWaitOrTheResetTimeInTheLocalesShortForm)
{
    // Built with the date label helper rather than written out, so the expectation follows the
    // locale the test runs in.
    const QString time = hourAndMinute(resetAt);
    EXPECT_EQ(StartFailure::rateLimited(resetAt).hint(), "too many requests, resets at " + time + ".");
    EXPECT_EQ(StartFailure::rateLimited(resetAt, 60).hint(), "too many requests, try again in 60 seconds.");
    EXPECT_EQ(StartFailure::rateLimited(std::nullopt, 1).hint(), "too many requests, try again in 1 second.");
}

// The ellipsis counts towards the limit: 90 characters stay whole, while 91 become the first 89
// plus the ellipsis, which is 90 again.
TEST(StartFailureTest, LongHintsAreCutTo90CharactersCountedAsTheReaderSeesThem)
{
    const QString ninety(90, u'x');
    EXPECT_EQ(StartFailure::other(ninety).shortHint(), ninety);
    EXPECT_EQ(StartFailure::other(ninety + "y").shortHint(), QString(89, u'x') + u'\u2026');

    // An accented letter written as two code points is one character.
    const QString accented = QStringLiteral("e\u0301");
    QString ninetyAccented;
    for (int i = 0; i < 90; ++i)
        ninetyAccented += accented;
    // These 90 letters take 180 UTF-16 units, so a limit counted in units would cut them. With one
    // letter more, 89 letters stay, which is 89 * 2 = 178 units, and no accent is parted from its
    // letter.
    EXPECT_EQ(StartFailure::other(ninetyAccented).shortHint(), ninetyAccented);
    EXPECT_EQ(StartFailure::other(ninetyAccented + accented).shortHint(), ninetyAccented.first(89 * 2) + u'\u2026');
}

// For a rate limit both the reset time and the wait count, for other the text. Kinds without a
// payload differ by kind alone.
TEST(StartFailureTest, EqualityComparesThePayloadOfItsOwnKindOnly)
{
    EXPECT_EQ(StartFailure::rateLimited(std::nullopt), StartFailure::rateLimited(std::nullopt));
    EXPECT_NE(StartFailure::rateLimited(std::nullopt), StartFailure::rateLimited(resetAt));
    EXPECT_NE(StartFailure::rateLimited(resetAt), StartFailure::rateLimited(resetAt.addSecs(60)));
    // The same instant in local time is still equal, since QDateTime compares points in time and
    // not how they are written.
    EXPECT_EQ(StartFailure::rateLimited(resetAt), StartFailure::rateLimited(resetAt.toLocalTime()));
    EXPECT_NE(StartFailure::rateLimited(std::nullopt, 60), StartFailure::rateLimited(std::nullopt));
    EXPECT_EQ(StartFailure::rateLimited(std::nullopt, 60), StartFailure::rateLimited(std::nullopt, 60));
    EXPECT_NE(StartFailure::other("a"), StartFailure::other("b"));
    EXPECT_NE(StartFailure::offline(), StartFailure::tokenRejected());
}

} // namespace start_failure_test
} // namespace
